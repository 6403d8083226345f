// Scene and template files, with the components the app installs: any text
// either loads or is refused with an error; what loads wakes, runs a frame,
// copies and is destroyed again, so the next input starts from the same world.
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "app/Install.h"
#include "engine/main/Engine.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::vector<Kiva::SceneObject*> Roots() {
    std::vector<Kiva::SceneObject*> roots;
    for (Kiva::Transform* t : Kiva::SceneObject::FindComponents<Kiva::Transform>(true))
        if (t->parent() == nullptr) roots.push_back(t->GetSceneObject());
    return roots;
}

// The engine's own objects (made at start-up) stay; everything else goes.
const std::set<Kiva::SceneObject*>& Baseline() {
    static const std::set<Kiva::SceneObject*> baseline = [] {
        Kiva::Engine::Step(1.0 / 60.0);  // start hooks make their objects in the first frame
        const auto roots = Roots();
        return std::set<Kiva::SceneObject*>(roots.begin(), roots.end());
    }();
    return baseline;
}

void DestroyAllButBaseline() {
    for (Kiva::SceneObject* r : Roots())
        if (!Baseline().count(r)) Kiva::Object::DestroyNow(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tavo::Fuzz::StartEngine(&Tavo::App::InstallLayers);
    (void)Baseline();
    static const Kiva::SceneHandle scene = Kiva::SceneManager::CreateScene("Fuzz");
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const bool loaded = Kiva::SceneFile::LoadTextInto(text, "fuzz.scene", scene.handle);
    if (Kiva::SceneObject* root = Kiva::ObjectTemplate::Parse(text, "fuzz.tmpl")) {
        if (Kiva::SceneObject* copy = Kiva::Instantiate(root, nullptr, false)) (void)copy;
        Kiva::Object::DestroyNow(root);
    }
    if (loaded || size % 4 == 0) Kiva::Engine::Step(1.0 / 60.0);
    DestroyAllButBaseline();
    return 0;
}
