// The scene model's widely included headers must stay light: they see the
// JSON library's forward declarations at most. Only registration and
// file-reading code includes the full JSON header (through
// engine/scene/ComponentRegistry.h). This file includes nothing else, so a
// heavy include shows up as a build error here (a compile-time check: the
// file has no test cases).
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "a scene-model header includes <nlohmann/json.hpp>; include <nlohmann/json_fwd.hpp> and keep the JSON code behind the registration header"
#endif
