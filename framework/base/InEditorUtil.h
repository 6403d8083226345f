#pragma once
// InEditorUtil: calls that do real work only inside the engine's editor. On a
// device the editor look-ups answer null, notifications only reach the log
// and object creation is plain. Nothing in the game calls them.
// Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/core/TypeInfo.h"

namespace Zu::Vantor {

class InEditorUtil {
public:
    // The editor's code module; none on a device.
    static const void* editorAssembly() { return nullptr; }
    static const Kiva::Type* FindEditorType(std::string_view TypeName);
    static std::string WindowNameToTypeName(std::string_view WindowName);
    // Writes `message` to the engine log at `alsoLog` when given; otherwise nothing.
    static void ShowNotification(std::string_view message, std::string_view windowTypeName = {},
                                 std::optional<Kiva::LogType> alsoLog = std::nullopt);
    // A new object `name` carrying the (registered) component types, under
    // `parent` keeping local values when parent is present.
    static Kiva::SceneObject* CreateGameObject(std::string_view name, const std::vector<const Kiva::Type*>& types);
    static Kiva::SceneObject* CreateGameObject(std::string_view name, Kiva::Transform* parent,
                                               const std::vector<const Kiva::Type*>& types);
};

}  // namespace Zu::Vantor
