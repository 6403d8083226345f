// Hooks that change the world while the engine is walking it: destroying,
// deactivating, re-parenting or adding components from inside Awake, OnEnable,
// Start, Update, OnDisable, OnDestroy and the parent-changed and quit hooks.
// Each case must leave a consistent world and touch no freed memory (the
// sanitizer build is what catches the latter).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/os/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;
using Journal = std::vector<std::string>;

namespace {

// Journals every hook as "<object>.<Hook>" and runs the action set for that
// hook (once) on the object named in the action table.
class Saboteur : public ScriptBehaviour {
public:
    using Action = std::function<void(Saboteur&)>;
    // One journal shared by all instances. Being a function-local static, it outlives the
    // components, so the lines of a destroyed one can still be compared.
    static Journal& J() {
        static Journal j;
        return j;
    }
    // (object name, hook) -> action
    static std::map<std::pair<std::string, std::string>, Action>& Actions() {
        static std::map<std::pair<std::string, std::string>, Action> a;
        return a;
    }

    void Awake() override { Hook("Awake"); }
    void OnEnable() override { Hook("OnEnable"); }
    void Start() override { Hook("Start"); }
    void Update() override { Hook("Update"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }
    void OnParentChanged() override { Hook("OnParentChanged"); }
    void OnApplicationQuit() override { Hook("OnApplicationQuit"); }

private:
    // Journals first and acts second, so hooks set off by the action land after the line of the
    // hook that caused them. With "a.OnEnable" destroying "b", the journal reads "a.OnEnable",
    // "b.OnDestroy".
    void Hook(const char* hook) {
        const std::string name = Name();
        J().push_back(name + "." + hook);
        auto it = Actions().find({name, hook});
        if (it == Actions().end()) return;
        // The action is moved to a local and its entry erased before the call. The closure then
        // lives on the stack even if this component is freed, the action may change the table
        // itself, and a nested run of the same hook finds nothing to repeat.
        Action a = std::move(it->second);
        Actions().erase(it);
        a(*this);  // may free this component: nothing is read after it
    }
};

// Each case arms an action with On(), triggers the engine, then compares the journal and looks at
// what is left through Named(). The journal, the action table and the object table are static, so
// they must be emptied between cases.
class ReentryTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Saboteur::J().clear();
        Saboteur::Actions().clear();
    }
    void TearDown() override {
        // The tables are emptied before the engine goes down, so a hook that runs during the base
        // teardown finds no leftover action and just adds a journal line.
        Made().clear();
        Saboteur::Actions().clear();
        EngineFixture::TearDown();
    }
    static Journal& J() { return Saboteur::J(); }
    // Holds one action per object and hook: arming the same pair again replaces the pending one.
    // It must be armed before the hook fires, and for Awake that means before AddComponent.
    static void On(const std::string& obj, const std::string& hook, Saboteur::Action a) { Saboteur::Actions()[{obj, hook}] = std::move(a); }

    // root "p" with children "a", "b", "c" (each with a Saboteur), all awake.
    SceneObject* Family() {
        SceneObject* p = Make("p");
        // The children wake as roots and are moved afterwards, so building the family already
        // journals Awake, OnEnable and OnParentChanged lines. Cases that compare the whole journal
        // clear it after this.
        for (const char* n : {"a", "b", "c"}) Make(n)->GetTransform()->SetParent(p->GetTransform());
        return p;
    }
    static SceneObject* Make(const std::string& name) {
        SceneObject* o = SceneObject::Create(name);
        // Recorded before the component is added, because AddComponent on an active object runs
        // Awake at once and its action may look the object up by name. Reusing a name replaces the
        // earlier entry, and Sweep() then no longer reaches that object.
        Made()[name] = o;
        o->AddComponent<Saboteur>();
        return o;
    }
    // The last object made with this name, active or not, in a scene or not;
    // null once destroyed.
    static Ref<SceneObject> Named(const std::string& name) {
        // Uses find rather than operator[], so asking for a name that was not made, such as "late"
        // in most cases, gives a null Ref and adds no entry.
        auto it = Made().find(name);
        return it == Made().end() ? Ref<SceneObject>() : it->second;
    }
    static std::map<std::string, Ref<SceneObject>>& Made() {
        static std::map<std::string, Ref<SceneObject>> m;
        return m;
    }
    // Destroys every object made by the test case.
    void Sweep() {
        // Actions go first: one that did not fire in the case would otherwise run during the
        // destruction below.
        Saboteur::Actions().clear();
        for (auto& [name, o] : Made())
            if (o != nullptr) Object::DestroyNow(o.Get());
        Made().clear();
        Saboteur::Actions().clear();
        // Last, because the destruction above journals OnDisable and OnDestroy lines that would
        // show up in the next case.
        J().clear();
    }
};

// Counts whole-line matches, so "a.Start" does not match "aa.Start". The cast to int lets results
// be compared with plain int literals.
int Count(const Journal& j, const std::string& line) { return static_cast<int>(std::count(j.begin(), j.end(), line)); }

}  // namespace

// Awake runs inside AddComponent, so the object or the new component may be gone by the time the
// call returns. The result of AddComponent is therefore ignored and the object is checked through
// a Ref.
TEST_F(ReentryTest, AwakeThatDestroysItsObjectEndsAddComponentSafely) {
    struct Case {
        const char* what;
        Saboteur::Action action;
        bool objectSurvives;  // still there when AddComponent returns
        int starts;           // over the next two frames
    };
    const std::vector<Case> cases = {
        {"destroys its object", [](Saboteur& s) { Object::DestroyNow(s.GetSceneObject()); }, false, 0},
        {"destroys itself", [](Saboteur& s) { Object::DestroyNow(&s); }, true, 0},
        {"deactivates its object", [](Saboteur& s) { s.GetSceneObject()->SetActive(false); }, true, 0},
        // Present until the end of the first frame, so it starts once.
        {"defers its own destruction", [](Saboteur& s) { Object::Destroy(s.GetSceneObject()); }, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        J().clear();
        // Created directly rather than with Make(), so that the Ref and the action are in place
        // before the component wakes. Sweep() does not know this object, which is why the case
        // destroys a surviving one itself.
        SceneObject* o = SceneObject::Create("x");
        Ref<SceneObject> ro = o;
        On("x", "Awake", c.action);
        o->AddComponent<Saboteur>();
        EXPECT_EQ(ro != nullptr, c.objectSurvives);
        // The deferred case starts in the first frame and is gone at its end. The second frame
        // would expose a second or late Start.
        Frames(2);
        EXPECT_EQ(Count(J(), "x.Start"), c.starts);
        if (ro != nullptr) Object::DestroyNow(ro.Get());
        Sweep();
    }
}

// The expected journals show who had been enabled when the action struck. When "a" destroys "p",
// "p" and "a" get OnDisable before OnDestroy, while "b" and "c", not yet reached by the walk, get
// OnDestroy alone. When "p" moves "b" out, "b" is enabled at once as a root and is not enabled
// again by the walk.
TEST_F(ReentryTest, HookDuringActivationOfATreeLeavesAConsistentTree) {
    struct Case {
        const char* what;
        const char* obj;
        const char* hook;
        Saboteur::Action action;
        Journal expected;  // hooks logged by SetActive(true) on "p"
    };
    const std::vector<Case> cases = {
        {"child destroys a later sibling", "a", "OnEnable", [](Saboteur&) { Object::DestroyNow(Named("b").Get()); },
         {"p.OnEnable", "a.OnEnable", "b.OnDestroy", "c.OnEnable"}},
        {"child destroys the parent", "a", "OnEnable", [](Saboteur&) { Object::DestroyNow(Named("p").Get()); },
         {"p.OnEnable", "a.OnEnable", "p.OnDisable", "a.OnDisable", "p.OnDestroy", "a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}},
        {"child deactivates the parent", "a", "OnEnable", [](Saboteur&) { Named("p")->SetActive(false); },
         {"p.OnEnable", "a.OnEnable", "p.OnDisable", "a.OnDisable"}},
        {"parent moves a child away", "p", "OnEnable",
         [](Saboteur&) { Named("b")->GetTransform()->SetParent(nullptr); },
         {"p.OnEnable", "b.OnEnable", "b.OnParentChanged", "a.OnEnable", "c.OnEnable"}},
        {"parent deactivates a later child", "a", "OnEnable", [](Saboteur&) { Named("b")->SetActive(false); },
         {"p.OnEnable", "a.OnEnable", "c.OnEnable"}},
        {"parent destroys itself", "p", "OnEnable", [](Saboteur& s) { Object::DestroyNow(s.GetSceneObject()); },
         {"p.OnEnable", "p.OnDisable", "p.OnDestroy", "a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* p = Family();
        p->SetActive(false);
        // Drops the lines from building and deactivating the family, leaving just what the
        // activation below produces.
        J().clear();
        On(c.obj, c.hook, c.action);
        Ref<SceneObject> rp = p;
        // The action may destroy "p" in here, so the raw pointer is not used afterwards and the
        // objects are fetched again by name.
        p->SetActive(true);
        EXPECT_EQ(J(), c.expected);
        // Whatever is left is consistent: an active object's components are
        // enabled exactly when the object is active in the hierarchy.
        for (const char* n : {"p", "a", "b", "c"}) {
            Ref<SceneObject> o = Named(n);
            if (o == nullptr) continue;
            const Transform* parent = o->GetTransform()->parent();
            const bool shouldBeActive = o->IsActiveSelf() && (!parent || parent->GetSceneObject()->IsActiveInHierarchy());
            EXPECT_EQ(o->IsActiveInHierarchy(), shouldBeActive) << n;
            if (auto* s = o->GetComponent<Saboteur>()) {
                EXPECT_EQ(s->IsEnabledInHierarchy(), o->IsActiveInHierarchy()) << n;
            }
        }
        // Runs the survivors through a frame, so a stale reference left in the engine's lists has
        // a chance to be hit before the sweep.
        Frames(1);
        Sweep();
    }
}

// Components that collect their children when they wake (render sorting,
// followers, views) must see the children that are about to wake with them.
TEST_F(ReentryTest, ChildrenAreActiveInTheHierarchyWhileTheirParentWakes) {
    SceneObject* p = SceneObject::Create("p");
    p->SetActive(false);
    p->AddComponent<Saboteur>();
    for (const char* n : {"a", "b"}) {
        SceneObject* k = SceneObject::Create(n);
        // Parented before the component is added. The child is then inactive through "p", so its
        // Awake waits for the activation, and no OnParentChanged line enters the journal.
        k->GetTransform()->SetParent(p->GetTransform());
        k->AddComponent<Saboteur>();
    }
    std::vector<std::size_t> found;
    auto count = [&](Saboteur& s) {
        std::vector<Saboteur*> all;
        // The search includes the searching object's own component: "p", "a" and "b" make the 3
        // expected each time. A 1 would mean the children were not yet active when their parent's
        // hook ran.
        s.GetComponentsInChildren(all);
        found.push_back(all.size());
    };
    On("p", "Awake", count);
    p->SetActive(true);  // first activation: Awake
    // Armed after the first activation, whose own OnEnable must not use up the action. That leaves
    // one count from Awake and one from the re-activation.
    On("p", "OnEnable", count);
    p->SetActive(false);
    p->SetActive(true);  // re-activation: OnEnable only
    EXPECT_EQ(found, (std::vector<std::size_t>{3, 3}));
    EXPECT_EQ(J(), (Journal{"p.Awake", "p.OnEnable", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "p.OnDisable",
                            "a.OnDisable", "b.OnDisable", "p.OnEnable", "a.OnEnable", "b.OnEnable"}));
    Object::DestroyNow(p);
}

// Destruction disables the whole tree first and then runs OnDestroy from the root down, so what a
// hook can still change depends on the pass. Moving "b" out in OnDisable saves it: it is enabled
// again as a root and has no OnDestroy line. A child attached during OnDestroy is disabled and
// goes last, after "c".
TEST_F(ReentryTest, HookDuringDeactivationOrDestructionOfATree) {
    struct Case {
        const char* what;
        bool destroy;  // DestroyNow(p) rather than SetActive(false)
        const char* obj;
        const char* hook;
        Saboteur::Action action;
        Journal expected;
    };
    const std::vector<Case> cases = {
        {"disable: child destroys a later sibling", false, "a", "OnDisable",
         [](Saboteur&) { Object::DestroyNow(Named("b").Get()); },
         {"p.OnDisable", "a.OnDisable", "b.OnDisable", "b.OnDestroy", "c.OnDisable"}},
        {"disable: parent re-activates itself", false, "p", "OnDisable", [](Saboteur& s) { s.GetSceneObject()->SetActive(true); },
         {"p.OnDisable", "p.OnEnable"}},
        {"destroy: root destroys itself again", true, "p", "OnDisable", [](Saboteur& s) { Object::DestroyNow(s.GetSceneObject()); },
         {"p.OnDisable", "a.OnDisable", "b.OnDisable", "c.OnDisable", "p.OnDestroy", "a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}},
        {"destroy: child destroys a later sibling in OnDestroy", true, "a", "OnDestroy",
         [](Saboteur&) { Object::DestroyNow(Named("b").Get()); },
         {"p.OnDisable", "a.OnDisable", "b.OnDisable", "c.OnDisable", "p.OnDestroy", "a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}},
        {"destroy: child destroys the root in OnDestroy", true, "b", "OnDestroy",
         [](Saboteur&) { Object::DestroyNow(Named("p").Get()); },
         {"p.OnDisable", "a.OnDisable", "b.OnDisable", "c.OnDisable", "p.OnDestroy", "a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}},
        {"destroy: root adds components in OnDestroy", true, "p", "OnDestroy",
         [](Saboteur& s) {
             SceneObject* o = s.GetSceneObject();
             // The added components would journal under "p" as well, yet the expected list has a
             // single "p.OnDestroy" and no second Awake: components added at this stage get no
             // hooks.
             for (int i = 0; i < 8; ++i) o->AddComponent<Saboteur>();
         },
         {"p.OnDisable", "a.OnDisable", "b.OnDisable", "c.OnDisable", "p.OnDestroy", "a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}},
        {"destroy: child moves itself out in OnDisable and survives", true, "b", "OnDisable",
         [](Saboteur& s) { s.GetTransform()->SetParent(nullptr); },
         {"p.OnDisable", "a.OnDisable", "b.OnDisable", "b.OnEnable", "b.OnParentChanged", "c.OnDisable", "p.OnDestroy",
          "a.OnDestroy", "c.OnDestroy"}},
        {"destroy: root gains a new child in OnDestroy", true, "p", "OnDestroy",
         [](Saboteur& s) { Make("late")->GetTransform()->SetParent(s.GetTransform()); },
         {"p.OnDisable", "a.OnDisable", "b.OnDisable", "c.OnDisable", "p.OnDestroy", "late.Awake", "late.OnEnable", "late.OnDisable",
          "late.OnParentChanged", "a.OnDestroy", "b.OnDestroy", "c.OnDestroy", "late.OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* p = Family();
        // Gets Start and the first Update out of the way, so that the journal cleared next holds
        // just the hooks of the deactivation or destruction.
        Frames(1);
        J().clear();
        On(c.obj, c.hook, c.action);
        Ref<SceneObject> rp = p;
        if (c.destroy)
            Object::DestroyNow(p);
        else
            p->SetActive(false);
        EXPECT_EQ(J(), c.expected);
        EXPECT_EQ(rp == nullptr, c.destroy);
        if (c.destroy) {
            // "b" is left out because one case lets it escape. In that case the count below
            // expects its component as the one left, and otherwise none, which also covers the
            // eight added during OnDestroy.
            for (const char* n : {"p", "a", "c", "late"}) EXPECT_TRUE(Named(n) == nullptr) << n;
            EXPECT_EQ(SceneObject::FindComponents<Saboteur>(true).size(), Named("b") != nullptr ? 1u : 0u);
        }
        for (const char* n : {"p", "a", "b", "c"}) {
            Ref<SceneObject> o = Named(n);
            if (o == nullptr) continue;
            const Transform* parent = o->GetTransform()->parent();
            EXPECT_EQ(o->IsActiveInHierarchy(), o->IsActiveSelf() && (!parent || parent->GetSceneObject()->IsActiveInHierarchy())) << n;
            EXPECT_EQ(o->GetComponent<Saboteur>()->IsEnabledInHierarchy(), o->IsActiveInHierarchy()) << n;
        }
        Frames(1);
        Sweep();
    }
}

// "a" destroys "b", which is still waiting for the same hook, and then itself. "b" must be skipped
// and "c" must still get its turn exactly once, so the walk may neither visit a removed entry nor
// lose its place.
TEST_F(ReentryTest, FramePhaseHooksThatDestroyOthersImmediately) {
    struct Case {
        const char* what;
        const char* hook;
    };
    for (const Case& c : {Case{"Start", "Start"}, Case{"Update", "Update"}, Case{"OnApplicationQuit", "OnApplicationQuit"}}) {
        SCOPED_TRACE(c.what);
        Make("a");
        Make("b");
        Make("c");
        J().clear();
        On("a", c.hook, [](Saboteur&) {
            Object::DestroyNow(Named("b").Get());
            Object::DestroyNow(Named("a").Get());
        });
        // Wrapped in std::string to compare the text, since == on two const char* compares
        // addresses. The extra frame lets the objects start before quitting is requested.
        if (std::string(c.hook) == "OnApplicationQuit") {
            Frames(1);
            Application::Quit();
        }
        Frames(1);
        EXPECT_EQ(Count(J(), std::string("c.") + c.hook), 1);
        EXPECT_EQ(Count(J(), std::string("b.") + c.hook), 0);
        EXPECT_TRUE(Named("a") == nullptr);
        EXPECT_TRUE(Named("b") == nullptr);
        Sweep();
        // Each case ends with an engine restart, so a quit request or other engine state does not
        // carry over. Sweep() comes first, while the engine that owns the objects is still
        // running.
        Engine::Shutdown();
        Engine::Start();
    }
}

// By the time the root's OnDestroy runs, its children are already committed to destruction, unlike
// in OnDisable, where a child may still leave. A move that went through would turn "a" into a
// root, which the root count of 0 rules out.
TEST_F(ReentryTest, MovingAnObjectOutOfATreeBeingDestroyedIsRefused) {
    LogCapture log;
    Family();
    On("p", "OnDestroy", [](Saboteur&) { Named("a")->GetTransform()->SetParent(nullptr); });
    Object::DestroyNow(Named("p").Get());
    EXPECT_TRUE(log.Contains(LogType::Error, "'a' is being destroyed and cannot be moved"));
    EXPECT_TRUE(Named("a") == nullptr) << "it goes with its parent";
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
}

TEST_F(ReentryTest, ParentChangedHookThatDestroysItsObject) {
    SceneObject* p = Make("p");
    SceneObject* x = Make("x");
    Ref<SceneObject> rx = x;
    On("x", "OnParentChanged", [](Saboteur& s) { Object::DestroyNow(s.GetSceneObject()); });
    // The hook frees "x" inside this call, so SetParent has to cope with its object vanishing, and
    // the test reads just the Ref afterwards. The child count shows that "p" keeps no entry for
    // it.
    x->GetTransform()->SetParent(p->GetTransform());
    EXPECT_TRUE(rx == nullptr);
    EXPECT_EQ(p->GetTransform()->childCount(), 0);
}

TEST_F(ReentryTest, RectTransformAddedInTheFrameOfCreationReplacesTheTransformSafely) {
    SceneObject* o = SceneObject::Create("ui");
    // A Ref to the original transform, which turns null when the RectTransform takes its place.
    // The frames that follow give any work still queued for the old one the chance to surface.
    Ref<Transform> old = o->GetTransform();
    auto* rt = o->AddComponent<RectTransform>();
    EXPECT_EQ(o->GetTransform(), rt);
    EXPECT_TRUE(old == nullptr);
    Frames(2);
    EXPECT_EQ(o->GetRectTransform(), rt);
}

TEST_F(ReentryTest, AwakeDuringASceneLoadThatDestroysAnotherRoot) {
    const char* scene = R"({"objects": [
        {"name": "a", "components": [{"type": "Saboteur"}]},
        {"name": "b", "components": [{"type": "Saboteur"}]},
        {"name": "c", "components": [{"type": "Saboteur"}]}]})";
    // The loader finds component types by registered name, so this has to come before the scene
    // text that mentions "Saboteur" is loaded.
    ComponentRegistry::Register<Saboteur>("Saboteur");
    On("a", "Awake", [](Saboteur&) {
        // Objects loaded from text are not in Made(), so "b" is looked up among the scene's roots.
        // It is found there because the roots exist before the first Awake runs; it is then
        // destroyed before its own turn, leaving 2 of 3.
        for (SceneObject* r : SceneManager::GetSceneByName("Fixture").GetRootObjects())
            if (r->Name() == "b") Object::DestroyNow(r);
    });
    SceneHandle s = SceneManager::CreateScene("Fixture");
    ASSERT_TRUE(SceneFile::LoadTextInto(scene, "fixture.scene", s.handle));
    EXPECT_EQ(Count(J(), "b.Awake"), 0);
    EXPECT_EQ(Count(J(), "c.Awake"), 1);
    EXPECT_EQ(s.rootCount(), 2);
}

TEST_F(ReentryTest, UnloadingTheActiveSceneAlsoTakesObjectsMadeByItsOnDestroy) {
    // Taken before the second scene is created, so the handle refers to the scene that "a" is made
    // in and that is unloaded below.
    SceneHandle boot = SceneManager::GetActiveScene();
    SceneManager::CreateScene("Other");
    Make("a");
    On("a", "OnDestroy", [](Saboteur&) { Make("orphan"); });
    // This only requests the unload, and a non-null result means it was accepted. The frames below
    // carry it out, and with it the OnDestroy that makes "orphan".
    ASSERT_NE(SceneManager::UnloadSceneAsync(boot), nullptr);
    Frames(2);
    EXPECT_EQ(Count(J(), "orphan.OnDestroy"), 1) << "an object made while its scene goes away goes with it";
    EXPECT_EQ(Count(J(), "orphan.Update"), 0);
    EXPECT_TRUE(Named("orphan") == nullptr);
    Sweep();
}
