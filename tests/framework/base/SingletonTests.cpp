// Component singletons ("Boot/<Type>" creation, look-up, replacement after
// destruction, duplicates) and plain singletons (Init once, Release).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "framework/base/MonoSingleton.h"
#include "framework/base/Singleton.h"
#include "tests/common/EngineFixture.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;

namespace {

// SurvivesSceneLoads compares scene names with this text, so it has to match the engine's name for
// the scene that holds surviving objects.
constexpr const char* kPersistentSceneName = "Persistent";

// Asks the root's scene, so for a child the answer is that of the hierarchy it hangs in.
bool SurvivesSceneLoads(const SceneObject* go) {
    return go->GetTransform()->root()->GetSceneObject()->GetScene().name() == kPersistentSceneName;
}

// Objects named `name` in the loaded scenes, inactive ones included.
int CountNamed(const std::string& name) {
    int n = 0;
    // Goes through the transforms because SceneObject::Find returns a single object, which could
    // not show that a second "Boot" exists.
    for (auto* t : SceneObject::FindComponents<Transform>(true))
        if (t->Name() == name) ++n;
    return n;
}

}  // namespace

// A named namespace: the component's object is named after its short type name.
namespace singleton_tests {

// Counts its own Init and Dispose calls. The counters are static because tests read them after the
// instance that raised them has been destroyed.
class Service : public MonoSingleton<Service> {
public:
    static inline int inits = 0;
    static inline int disposes = 0;
    void Dispose() override { ++disposes; }

protected:
    void Init() override { ++inits; }
};

}  // namespace singleton_tests

namespace {

using singleton_tests::Service;

class MonoSingletonTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The counters outlive a test, so each test starts them from zero; this comes after the
        // base set-up so that nothing done there is counted.
        Service::inits = 0;
        Service::disposes = 0;
    }
};

// Each row sets up a different "Boot" before the first Instance() call, then checks which parent
// the new object got, where it lies and how often it woke.
TEST_F(MonoSingletonTest, InstanceBuildsBootTypeUnderTheBootObjectItFindsOrCreates) {
    struct Case {
        const char* label;
        bool bootExists;
        bool bootActive;
        Vector3 bootPosition;
        int bootsAfter;  // objects named "Boot", inactive ones included
        bool bootPersistentAfter;
    };
    const Case cases[] = {
        {"no Boot: created and marked to survive", false, false, {0, 0, 0}, 1, true},
        {"active Boot: reused, not marked by the accessor", true, true, {5, 2, 0}, 1, false},
        {"inactive Boot is not found: a second one is made", true, false, {0, 0, 0}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A restart drops the objects of the previous row. Without it the second row would get the
        // Service of the first and create nothing.
        Engine::Shutdown();
        Engine::Start();
        if (c.bootExists) {
            SceneObject* boot = SceneObject::Create("Boot");
            // With Boot at (5, 2, 0), a child attached without keeping its world placement would
            // land at (5, 2, 0) too; the check below expects it still at the origin.
            boot->GetTransform()->SetPosition(c.bootPosition);
            boot->SetActive(c.bootActive);
        }
        // The restart does not touch static counters, so the count from the previous row has to be
        // cleared here.
        Service::inits = 0;

        Service* s = Service::Instance();
        ASSERT_NE(s, nullptr);
        SceneObject* go = s->GetSceneObject();
        EXPECT_EQ(go->Name(), "Service");
        ASSERT_NE(go->GetTransform()->parent(), nullptr);
        SceneObject* boot = go->GetTransform()->parent()->GetSceneObject();
        EXPECT_EQ(boot->Name(), "Boot");
        // In the third row this tells the newly made Boot from the inactive one, which has the
        // same name.
        EXPECT_TRUE(boot->IsActiveInHierarchy());
        EXPECT_EQ(boot->GetTransform()->parent(), nullptr);
        EXPECT_EQ(SurvivesSceneLoads(boot), c.bootPersistentAfter);
        EXPECT_EQ(CountNamed("Boot"), c.bootsAfter);
        EXPECT_EQ(go->GetTransform()->position(), Vector3(0, 0, 0)) << "world placement kept";
        EXPECT_EQ(Service::inits, 1) << "woke once, inside the accessor";

        EXPECT_EQ(Service::Instance(), s);
        EXPECT_EQ(Service::Inst(), s);
        EXPECT_EQ(SceneObject::FindComponents<Service>(true).size(), 1u) << "a second call creates nothing";
    }
}

// The component sits on a root object that is not called "Boot", so a created instance or a
// changed parent would show at once.
TEST_F(MonoSingletonTest, ComponentPlacedInTheSceneIsReturnedWithoutCreatingAnything) {
    SceneObject* holder = SceneObject::Create("Holder");
    auto* placed = holder->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), placed);
    EXPECT_EQ(SceneObject::Find("Boot"), nullptr);
    EXPECT_EQ(holder->GetTransform()->parent(), nullptr) << "no re-parenting of a found component";
}

// After the registered component is destroyed, Instance() must not hand it out again: it takes
// another live component if there is one, otherwise it builds a new one under Boot.
TEST_F(MonoSingletonTest, DestroyedInstanceCountsAsMissing) {
    struct Case {
        const char* label;
        bool anotherExists;
    };
    for (const Case& c : {Case{"another component is found", true}, Case{"none left: a new one is created", false}}) {
        SCOPED_TRACE(c.label);
        Engine::Shutdown();
        Engine::Start();
        Service* first = Service::Instance();
        Service* other = nullptr;
        // Added while the first is still registered, so it is merely present in the scene when the
        // first one goes.
        if (c.anotherExists) other = SceneObject::Create("Other")->AddComponent<Service>();
        Object::Destroy(first->GetSceneObject());
        // Destroy takes effect at the end of the frame, so one frame has to run before the first
        // instance counts as destroyed.
        Frames(1);

        Service* next = Service::Instance();
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(next->IsDestroyed());
        if (c.anotherExists) {
            EXPECT_EQ(next, other);
        } else {
            EXPECT_EQ(next->GetSceneObject()->Name(), "Service");
            EXPECT_EQ(next->GetTransform()->parent()->GetSceneObject()->Name(), "Boot");
        }
    }
}

// A duplicate is neither destroyed nor ignored: both components run Init and both root objects are
// moved to survive scene loads, while Instance() stays with the first.
TEST_F(MonoSingletonTest, SecondComponentIsKeptAndAlsoRunsInit) {
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    auto* first = a->AddComponent<Service>();
    auto* second = b->AddComponent<Service>();
    Frames(1);

    EXPECT_EQ(Service::Instance(), first) << "the first to wake is registered";
    EXPECT_FALSE(second->IsDestroyed());
    EXPECT_EQ(Service::inits, 2);
    EXPECT_TRUE(SurvivesSceneLoads(a));
    EXPECT_TRUE(SurvivesSceneLoads(b));
}

TEST_F(MonoSingletonTest, DestroySelfDisposesAndDestroysAtOnce) {
    Service* s = Service::Instance();
    // A Ref compares equal to null once its object is destroyed, which a raw pointer would not. It
    // is taken before DestroySelf because s must not be used afterwards.
    Ref<SceneObject> go = s->GetSceneObject();
    s->DestroySelf();
    EXPECT_EQ(Service::disposes, 1);
    EXPECT_TRUE(go == nullptr) << "destroyed immediately, not at the end of the frame";
    Service* next = Service::Instance();
    EXPECT_NE(next, nullptr);
    // One Init for the destroyed instance and one for its replacement.
    EXPECT_EQ(Service::inits, 2);
}

// Plain singletons ------------------------------------------------------------

class Config : public Singleton<Config> {
public:
    static inline int constructed = 0;
    static inline int inits = 0;
    static inline int disposes = 0;
    // Holds what instance() returned during Init, so a test can compare it with the pointer the
    // outer call returns.
    static inline Config* seenInInit = nullptr;
    Config() { ++constructed; }
    void Init() override {
        ++inits;
        seenInInit = instance();  // must not recurse into a second creation
    }
    void Dispose() override { ++disposes; }
};

TEST(Singleton, InitRunsOnceAndSeesTheStoredInstance) {
    // The stored instance is shared by the tests of one process. Releasing it first makes the next
    // call construct again; otherwise both counters would stay at 0.
    Config::Release();
    Config::constructed = Config::inits = 0;
    Config* a = Config::instance();
    Config* b = Config::Inst();
    EXPECT_EQ(a, b);
    EXPECT_EQ(Config::constructed, 1);
    EXPECT_EQ(Config::inits, 1);
    EXPECT_EQ(Config::seenInInit, a);
}

TEST(Singleton, ReleaseGivesAFreshInstanceWithoutDispose) {
    // Makes sure there is something to release; its construction is kept out of the counts by the
    // reset that follows.
    Config::instance();
    Config::constructed = Config::inits = Config::disposes = 0;
    Config::Release();
    Config* fresh = Config::instance();
    EXPECT_NE(fresh, nullptr);
    // The count proves that the instance is new. Comparing addresses would not, since the
    // allocator may reuse the old one.
    EXPECT_EQ(Config::constructed, 1);
    EXPECT_EQ(Config::inits, 1);
    EXPECT_EQ(Config::disposes, 0);
    Config::Release();
    Config::Release();  // nothing stored: harmless
    EXPECT_EQ(Config::disposes, 0);
}

}  // namespace
