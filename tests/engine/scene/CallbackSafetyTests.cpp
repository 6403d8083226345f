// Callbacks whose target goes away under them: a hook that destroys its own
// object and throws, a render callback throwing anything, survival marks set
// on a child, and destruction requested while destruction runs. The sanitizer
// build is what catches reads of freed memory here.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/os/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TempDir.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;
using Tavo::Testing::TempDir;

namespace {

// Runs `onHook` from the hook named in `hook`.
class Trap : public ScriptBehaviour {
public:
    std::string hook;
    std::function<void(Trap&)> onHook;
    int updates = 0;

    void Awake() override { Fire("Awake"); }
    void Start() override { Fire("Start"); }
    void Update() override {
        ++updates;
        Fire("Update");
    }
    void OnDestroy() override { Fire("OnDestroy"); }
    void OnApplicationQuit() override { Fire("OnApplicationQuit"); }

private:
    void Fire(const char* h) {
        if (hook != h || !onHook) return;
        auto f = std::move(onHook);
        f(*this);  // may free this component
    }
};

Trap* MakeTrap(const char* name, const char* hook, std::function<void(Trap&)> f) {
    SceneObject* o = SceneObject::Create(name);
    auto* t = o->AddComponent<Trap>();
    t->hook = hook;
    t->onHook = std::move(f);
    return t;
}

using CallbackSafetyTest = EngineFixture;

}  // namespace

// The log line of a hook that destroyed its own object and then threw is
// built from what was captured before the call.
TEST_F(CallbackSafetyTest, HookThatDestroysItselfAndThrowsIsLoggedByName) {
    struct Case {
        const char* hook;
        bool quit;
    };
    for (const Case& c : {Case{"Update", false}, Case{"Start", false}, Case{"OnApplicationQuit", true}}) {
        SCOPED_TRACE(c.hook);
        Engine::Shutdown();
        Engine::Start();
        MakeTrap("Doomed", c.hook, [](Trap& t) {
            Object::DestroyNow(t.GetSceneObject());
            throw std::runtime_error("after self-destruction");
        });
        LogCapture log;
        if (c.quit) Application::Quit();
        Frames(2);
        EXPECT_EQ(log.Count(LogType::Exception), 1u) << log.Dump();
        EXPECT_TRUE(log.Contains("after self-destruction")) << log.Dump();
        if (!c.quit) {
            EXPECT_TRUE(log.Contains(std::string(c.hook) + " of 'Doomed' threw")) << log.Dump();
        }
        EXPECT_EQ(SceneObject::Find("Doomed"), nullptr);
    }
}

TEST_F(CallbackSafetyTest, RenderCallbackThrowingAnythingIsLoggedAndTheFrameGoesOn) {
    int frames = 0;
    Engine::SetRenderCallback([&] {
        ++frames;
        throw 42;
    });
    LogCapture log;
    EXPECT_NO_THROW(Frames(2));
    Engine::SetRenderCallback(nullptr);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(log.Count(LogType::Exception), 2u) << log.Dump();
}

TEST_F(CallbackSafetyTest, KeepingAChildAcrossSceneLoadsKeepsItsWholeTree) {
    TempDir dir("keep-child");
    std::ofstream(dir / "Next.scene") << R"({"objects": [{"name": "inNext"}]})";
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* child = SceneObject::Create("Child");
    child->GetTransform()->SetParent(root->GetTransform(), false);
    const Ref<SceneObject> r(root), c(child);
    KeepAcrossSceneLoads(child);
    ASSERT_TRUE(SceneManager::LoadSceneNow((dir / "Next.scene").string()).IsValid());
    ASSERT_NE(r, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(child->GetTransform()->parent(), root->GetTransform());
    EXPECT_NE(SceneObject::Find("inNext"), nullptr);
}

// An OnDestroy that destroys another object: that object goes in the same
// destruction phase, without one more Update.
TEST_F(CallbackSafetyTest, DestroyRequestedDuringDestructionIsCarriedOutInTheSamePhase) {
    Trap* victim = MakeTrap("Victim", "", nullptr);
    Trap* killer = MakeTrap("Killer", "OnDestroy", [victim](Trap&) { Object::Destroy(victim->GetSceneObject()); });
    const Ref<Trap> v(victim);
    Frames(1);
    Object::Destroy(killer->GetSceneObject());
    Frames(1);
    EXPECT_EQ(v, nullptr) << "the victim would get one more Update and die a frame late";
}
