/*
 * Keeps two tables for the whole run: shaders by name, and property names with their integer ids.
 * Find only looks a shader up, while Register checks its arguments and then adds or updates an
 * entry. PropertyId hands out an id on first request, and IDToPropertyName reverses it.
 */
#include "engine/render/Shader.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"

namespace Kiva {

struct ShaderRegistry {
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;

    // Runs on the first Get(), so the built-in shaders are there before any lookup. It calls Add
    // directly, as calling Get() here would re-enter the static's initialisation.
    ShaderRegistry() {
        Add("Sprites/Default", Shader::kTransparentQueue);
        Add("UI/Default", Shader::kTransparentQueue);
        Add("Unlit/Texture", Shader::kGeometryQueue);
        Add("Unlit/Transparent", Shader::kTransparentQueue);
        Add("Particles/Additive", Shader::kTransparentQueue);
    }
    Shader* Add(std::string_view name, int queue) {
        auto it = shaders.find(name);
        if (it != shaders.end() && !it->second->IsDestroyed()) {
            // A live shader keeps its address and only its queue changes, so pointers already
            // handed out stay valid.
            it->second->renderQueue_ = queue;
            return it->second.get();
        }
        if (it != shaders.end()) shaders.erase(it);  // a destroyed shader is replaced
        auto s = std::unique_ptr<Shader>(new Shader(name, queue));
        Shader* raw = s.get();
        shaders.emplace(std::string(name), std::move(s));
        return raw;
    }
    static ShaderRegistry& Get() {
        static ShaderRegistry* r = new ShaderRegistry();  // lives for the run
        return *r;
    }
};

namespace {
// The two members mirror each other: names[id] is the key that byName maps to id. They must grow
// together.
struct PropertyIds {
    std::unordered_map<std::string, int> byName;
    std::vector<std::string> names;
};
PropertyIds& Ids() {
    static PropertyIds* p = new PropertyIds();  // lives for the run
    return *p;
}
}  // namespace

Shader* Shader::Find(std::string_view name) {
    auto& m = ShaderRegistry::Get().shaders;
    auto it = m.find(name);
    return it == m.end() || it->second->IsDestroyed() ? nullptr : it->second.get();
}

Shader* Shader::Register(std::string_view name, int renderQueue) {
    if (name.empty()) {
        Log::Error("Shader.Register: empty shader name");
        return nullptr;
    }
    if (renderQueue < 0 || renderQueue > 5000) {
        Log::Error("Shader.Register: render queue " + std::to_string(renderQueue) + " of '" + std::string(name) +
                   "' is outside 0..5000");
        return nullptr;
    }
    return ShaderRegistry::Get().Add(name, renderQueue);
}

int Shader::PropertyId(std::string_view propertyName) {
    PropertyIds& p = Ids();
    std::string key(propertyName);
    if (auto it = p.byName.find(key); it != p.byName.end()) return it->second;
    // The next id is the current count, so the first name gets 0 and the second 1. Ids depend on
    // the order of requests and should not be saved.
    const int id = static_cast<int>(p.names.size());
    // Copied here before the next line moves key away.
    p.names.push_back(key);
    p.byName.emplace(std::move(key), id);
    return id;
}

std::string Shader::IDToPropertyName(int id) {
    const PropertyIds& p = Ids();
    // The sign is tested first, because a negative id cast to size_t would become a huge index.
    if (id < 0 || static_cast<std::size_t>(id) >= p.names.size()) return {};
    return p.names[static_cast<std::size_t>(id)];
}

}  // namespace Kiva
