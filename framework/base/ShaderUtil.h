#pragma once
// ShaderUtil: shader property ids the framework looks up often, computed once.
#include "engine/render/Shader.h"

namespace Zu::Vantor {

class ShaderUtil {
public:
    // The property id of the main colour, "_Color".
    static inline const int ID_Color = Kiva::Shader::PropertyId("_Color");
};

}  // namespace Zu::Vantor
