#pragma once
// Shader: a named shader program as the data model sees it: its name and the
// render queue its materials draw in unless they override it. Shaders live in
// a registry for the whole run; Find looks one up by name.
//
// Shader properties are addressed by name or by an integer id from
// PropertyId (the same name always gives the same id within a run).
//
// Built-in shaders (registered on first use of the registry):
//   "Sprites/Default"  queue 3000   "UI/Default"        queue 3000
//   "Unlit/Texture"    queue 2000   "Unlit/Transparent" queue 3000
//   "Particles/Additive" queue 3000
// Main thread only.
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace Kiva {

class Shader final : public Object {
public:
    static constexpr int kGeometryQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    // The shader named `name`, or null when none is registered.
    static Shader* Find(std::string_view name);
    // Registers a shader (or updates the queue of a registered one) and
    // returns it. An empty name or a queue outside 0..5000 is refused with an
    // error (null).
    static Shader* Register(std::string_view name, int renderQueue);

    // The id of a shader property name; a new name gets the next id.
    static int PropertyId(std::string_view propertyName);
    // The name behind an id from PropertyId; empty for an unknown id.
    static std::string IDToPropertyName(int id);

    int renderQueue() const { return renderQueue_; }

private:
    Shader(std::string_view name, int renderQueue) : Object(name), renderQueue_(renderQueue) {}
    friend struct ShaderRegistry;
    int renderQueue_;
};

}  // namespace Kiva
