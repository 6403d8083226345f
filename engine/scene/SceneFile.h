#pragma once
// Scene and template files: JSON trees of objects with their components and
// field values.
//
//   {"objects": [ <object>, ... ]}          a scene
//   {"object": <object>}                    an object template
//   <object> = {
//     "name": "Boot", "id": "boot",          id: target of {"ref": "boot"} fields
//     "active": true, "layer": 0, "tag": "Untagged",
//     "transform": {"position": [x,y,z], "rotation": [ex,ey,ez] (degrees), "scale": [x,y,z]},
//     "rect": {"anchorMin": [..], "anchorMax": [..], "pivot": [..],
//              "anchoredPosition": [..], "sizeDelta": [..]},   (gives a RectTransform)
//     "components": [{"type": "EntryPoint", "enabled": true, "fields": {...}}],
//     "children": [ <object>, ... ]
//   }
//
// Errors (malformed JSON, an unknown component or field, a value of the wrong
// kind, a dangling reference, nesting deeper than kMaxSceneFileDepth) are
// logged naming the file and the object path, and nothing of the file is kept.
// Templates are read by ObjectTemplate (engine/scene/ObjectTemplate.h) with
// the same loader.
#include <filesystem>
#include <string>
#include <string_view>

namespace Kiva {

// The deepest "children" nesting a scene or template file may have (a root is
// level 1); far beyond any real scene, and well inside the loader's stack.
inline constexpr int kMaxSceneFileDepth = 256;

class SceneFile {
public:
    // Builds the scene file's objects as roots of scene `sceneHandle` and
    // wakes them. False (error logged) on failure.
    static bool LoadInto(const std::filesystem::path& file, int sceneHandle);
    static bool LoadTextInto(std::string_view text, std::string_view sourceName, int sceneHandle);
};

}  // namespace Kiva
