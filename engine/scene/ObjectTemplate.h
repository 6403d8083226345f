#pragma once
// Object templates: a template file ({"object": <object>}, the format in
// engine/scene/SceneFile.h) read into an object tree that lives outside every
// scene. Read by the scene-file loader (SceneFile.cpp); Instantiate copies it.
#include <filesystem>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Kiva {

class SceneObject;

class ObjectTemplate {
public:
    // Reads a template; the returned root lives outside every scene (it never
    // wakes and global finds skip it) until destroyed. Null on error.
    static SceneObject* Load(const std::filesystem::path& file);
    static SceneObject* Parse(std::string_view text, std::string_view sourceName);
    static SceneObject* FromJson(const nlohmann::json& objectJson, std::string_view sourceName);
    static bool IsTemplate(const SceneObject* obj);
};

}  // namespace Kiva
