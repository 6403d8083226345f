// Hook order across add-component, activation, instantiation, scene loads and
// destruction.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::HookRecorder;
using Tavo::Testing::LogCapture;
using Journal = std::vector<std::string>;

namespace {

// Pins the exact order of component hooks by comparing one shared journal with a written-out list.
// HookRecorder components append "object.Hook" entries to it while a test creates, activates,
// copies, loads or destroys objects and steps the engine with Frames(n). SetUp empties the
// journal, and tests clear it again midway to look at one step alone. Because whole lists are
// compared, a missing, repeated or misplaced hook fails the test as surely as a wrong one.
class LifecycleTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The scene text used further down names this type by string, so the name must be known
        // before that load.
        ComponentRegistry::Register<HookRecorder>("HookRecorder");
        // The journal is reached through a static accessor and outlives a single test, so entries
        // left by an earlier one have to go.
        J().clear();
    }
    static Journal& J() { return HookRecorder::Journal(); }
};

class Thrower : public ScriptBehaviour {
public:
    int updates = 0;
    void Update() override {
        // Counted before the throw, so the counter gives the number of calls although none of them
        // returns normally.
        ++updates;
        throw std::runtime_error("boom");
    }
};

}  // namespace

TEST_F(LifecycleTest, AddComponentWakesInsideTheCallAndStartsBeforeFirstUpdate) {
    SceneObject* a = SceneObject::Create("a");
    a->AddComponent<HookRecorder>();
    EXPECT_EQ(J(), (Journal{"a.Awake", "a.OnEnable"}));
    Frames(1);
    EXPECT_EQ(J(), (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    Frames(1);
    // The second frame adds just Update and LateUpdate: 5 entries + 2 = 7. A repeated Start would
    // make it 8.
    EXPECT_EQ(J().size(), 7u);
}

TEST_F(LifecycleTest, InactiveObjectWakesAtFirstActivation) {
    SceneObject* a = SceneObject::Create("a");
    a->SetActive(false);
    a->AddComponent<HookRecorder>();
    // While the object is inactive even Awake is held back, so two whole frames leave the journal
    // empty.
    Frames(2);
    EXPECT_TRUE(J().empty());
    a->SetActive(true);
    EXPECT_EQ(J(), (Journal{"a.Awake", "a.OnEnable"}));
    // Switching off and on again yields the OnDisable/OnEnable pair but no second Awake: waking
    // happens once in a component's life.
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(J(), (Journal{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButStartsOnlyWhenEnabled) {
    SceneObject* a = SceneObject::Create("a");
    auto* r = a->AddComponent<HookRecorder>();
    // Awake and OnEnable have already run inside AddComponent. Disabling before the first frame
    // leaves Start pending, and it stays pending through both frames until the behaviour is
    // enabled again.
    r->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(J(), (Journal{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    J().clear();
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(J(), (Journal{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesActiveDescendantsInHierarchyOrder) {
    SceneObject* p = SceneObject::Create("p");
    SceneObject* c1 = SceneObject::Create("c1");
    SceneObject* c2 = SceneObject::Create("c2");
    SceneObject* g = SceneObject::Create("g");
    c1->GetTransform()->SetParent(p->GetTransform());
    c2->GetTransform()->SetParent(p->GetTransform());
    g->GetTransform()->SetParent(c1->GetTransform());
    for (SceneObject* o : {p, c1, c2, g}) o->AddComponent<HookRecorder>();
    // c2 is switched off on its own beforehand, so it is already disabled when p goes down and
    // must not report a second OnDisable.
    c2->SetActive(false);
    J().clear();
    p->SetActive(false);
    // The parent comes first, then c1, then c1's child g; the hooks run inside SetActive, before
    // any frame.
    EXPECT_EQ(J(), (Journal{"p.OnDisable", "c1.OnDisable", "g.OnDisable"}));
    EXPECT_FALSE(g->IsActiveInHierarchy());
    // Deactivating an ancestor changes the effective state of g, not its own flag, which is why g
    // would come back together with p.
    EXPECT_TRUE(g->IsActiveSelf());
    J().clear();
    Frames(1);
    EXPECT_TRUE(J().empty()) << "inactive objects get no updates";
}

TEST_F(LifecycleTest, SceneLoadRunsEveryAwakeBeforeAnyStart) {
    // Root a holds child b, and c is a second root. The expected order a, b, c is therefore file
    // order with a child directly after its parent.
    const char* scene = R"({"objects": [
        {"name": "a", "components": [{"type": "HookRecorder"}],
         "children": [{"name": "b", "components": [{"type": "HookRecorder"}]}]},
        {"name": "c", "components": [{"type": "HookRecorder"}]}]})";
    SceneHandle s = SceneManager::CreateScene("Fixture");
    ASSERT_TRUE(SceneFile::LoadTextInto(scene, "fixture.scene", s.handle));
    // Each object gets Awake and OnEnable as a pair before the next object wakes, and this is
    // finished when the load call returns. Start waits for the next frame.
    EXPECT_EQ(J(), (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}));
    J().clear();
    Frames(1);
    // The passes do not interleave per object: the three Starts come first, then the Updates, then
    // the LateUpdates, each in the same a, b, c order.
    EXPECT_EQ(J(), (Journal{"a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                            "c.LateUpdate"}));
}

TEST_F(LifecycleTest, InstantiateWakesTheCopyInsideTheCallAndNeverStartsThere) {
    SceneObject* src = SceneObject::Create("t");
    src->AddComponent<HookRecorder>();
    // One frame puts the source's own Start behind it, so the Start seen after copying can belong
    // to the copy alone.
    Frames(1);
    J().clear();
    SceneObject* copy = Instantiate(src);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "t(Clone)");
    EXPECT_EQ(J(), (Journal{"t(Clone).Awake", "t(Clone).OnEnable"}));
    J().clear();
    Frames(1);
    // The copy starts before the source's Update, yet its Update comes after the source's, since
    // it joined the frame lists later.
    EXPECT_EQ(J(), (Journal{"t(Clone).Start", "t.Update", "t(Clone).Update", "t.LateUpdate", "t(Clone).LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* child = SceneObject::Create("child");
    child->GetTransform()->SetParent(a->GetTransform());
    a->AddComponent<HookRecorder>();
    child->AddComponent<HookRecorder>();
    // The raw pointers dangle once the frame ends. A Ref can still be asked, and compares equal to
    // null when its object is gone.
    Ref<SceneObject> ra = a, rc = child;
    // Saved while the object is alive, to be compared with what the Ref reports after destruction.
    const int id = a->InstanceId();
    Frames(1);
    J().clear();

    Object::Destroy(a);
    Object::Destroy(a);  // twice is harmless
    EXPECT_TRUE(ra != nullptr) << "present until the end of the frame";
    EXPECT_TRUE(J().empty());
    Frames(1);
    // Objects marked for destruction still get a complete frame. Then the whole subtree is
    // disabled before the first OnDestroy, so parent and child are both present while OnDisable
    // runs.
    EXPECT_EQ(J(), (Journal{"a.Update", "child.Update", "a.LateUpdate", "child.LateUpdate", "a.OnDisable", "child.OnDisable",
                            "a.OnDestroy", "child.OnDestroy"}));
    EXPECT_TRUE(ra == nullptr);
    EXPECT_TRUE(rc == nullptr) << "children go with their parent";
    EXPECT_EQ(ra.InstanceId(), id) << "identity stays readable";
    EXPECT_EQ(ra.Name(), "a");
    EXPECT_EQ(SceneObject::Find("a"), nullptr);
}

// A removal from the frame lists leaves a hole that is closed once per
// frame; the rest keep their creation order through removals and additions
// over several frames, and a component destroyed by an earlier Start of the
// same start pass never starts.
TEST_F(LifecycleTest, FrameListsKeepCreationOrderThroughRemovals) {
    struct Killer : ScriptBehaviour {
        Ref<Component> victim;
        void Start() override { Object::DestroyNow(victim.Get()); }
    };
    std::vector<SceneObject*> o;
    for (const char* n : {"a", "b", "c", "d"}) {
        o.push_back(SceneObject::Create(n));
        o.back()->AddComponent<HookRecorder>();
    }
    Frames(1);
    J().clear();
    // Removes just the component, at once: b's two hooks are in the journal before the frame
    // begins. Destroy on c is deferred, so c still updates and its hooks close the frame.
    Object::DestroyNow(o[1]->GetComponent<HookRecorder>());
    Object::Destroy(o[2]);
    Frames(1);
    EXPECT_EQ(J(), (Journal{"b.OnDisable", "b.OnDestroy", "a.Update", "c.Update", "d.Update", "a.LateUpdate", "c.LateUpdate",
                            "d.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
    J().clear();
    auto* killer = SceneObject::Create("k")->AddComponent<Killer>();
    // Creation order k, v, e is also start order. The killer's Start runs first and removes v,
    // which is awake and queued but has not started.
    killer->victim = SceneObject::Create("v")->AddComponent<HookRecorder>();
    SceneObject::Create("e")->AddComponent<HookRecorder>();
    Frames(1);
    // v leaves between the wake entries and e.Start, and has no Start of its own. The killer
    // records nothing. The older a and d stay ahead of the new e.
    EXPECT_EQ(J(), (Journal{"v.Awake", "v.OnEnable", "e.Awake", "e.OnEnable", "v.OnDisable", "v.OnDestroy", "e.Start", "a.Update",
                            "d.Update", "e.Update", "a.LateUpdate", "d.LateUpdate", "e.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyImmediateRunsHooksInsideTheCall) {
    SceneObject* a = SceneObject::Create("a");
    auto* r = a->AddComponent<HookRecorder>();
    Ref<HookRecorder> ref = r;
    J().clear();
    Object::DestroyNow(r);
    EXPECT_EQ(J(), (Journal{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(a->GetComponent<HookRecorder>(), nullptr);
    std::vector<Ref<HookRecorder>> list{ref};
    EXPECT_TRUE(list[0] == nullptr) << "lists may still hold a destroyed object";
}

// The thrower is created first, so "good.Update" twice shows that the exception did not cut either
// frame short. Two calls and two log entries also show that a throwing behaviour is not switched
// off.
TEST_F(LifecycleTest, ThrowingUpdateIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    auto* t = SceneObject::Create("bad")->AddComponent<Thrower>();
    SceneObject::Create("good")->AddComponent<HookRecorder>();
    Frames(2);
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(log.Count(LogType::Exception), 2u);
    EXPECT_TRUE(log.Contains(LogType::Exception, "boom"));
    EXPECT_EQ(std::count(J().begin(), J().end(), "good.Update"), 2);
}
