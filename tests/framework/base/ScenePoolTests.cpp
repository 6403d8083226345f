/*
 * Drives the two scene object pools through get, release, limit, load and clear, and checks what
 * stays cached, what is destroyed and which hooks run. Hook calls go to one journal shared by the
 * whole process, so a test that compares it needs it emptied beforehand. Asynchronous loads run
 * against a hand-driven agent and operation, which lets a test look at the pool before and after a
 * load completes. Objects are watched through Ref handles, whose IsAlive can still be asked after
 * the object has been destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/TextAsset.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "framework/base/ComponentPool.h"
#include "framework/base/IGetFromPool.h"
#include "framework/base/IReleaseToPool.h"
#include "framework/base/KivaObjectPool.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

namespace {

using Kiva::Ref;
using Kiva::SceneObject;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;
using Zu::Vantor::ComponentPool;
using Zu::Vantor::IAsyncOperation;
using Zu::Vantor::KivaObjectPool;

// Journals the pool hooks as "<object>.get" / "<object>.release".
std::vector<std::string>& Journal() {
    // A function-local static lives until the process ends, so entries carry over from one test to
    // the next until something clears them.
    static std::vector<std::string> j;
    return j;
}

// Writes the name of its own scene object, so in a hierarchy the journal shows which objects were
// reached and in what order. It ignores the pool it is handed.
class PoolHookProbe : public Kiva::ScriptBehaviour, public Zu::Vantor::IGetFromPool, public Zu::Vantor::IReleaseToPool {
public:
    void onGetFromPool(Zu::Vantor::IObjectPool*) override { Journal().push_back(GetSceneObject()->Name() + ".get"); }
    void onReleaseToPool(Zu::Vantor::IObjectPool*) override { Journal().push_back(GetSceneObject()->Name() + ".release"); }
};

// An operation that completes when the test says so.
class ManualOperation final : public IAsyncOperation {
public:
    std::string path;
    const Kiva::Type* type = nullptr;
    // Not owned: the test that calls Finish keeps the object alive.
    Kiva::Object* result = nullptr;
    bool done = false;
    bool released = false;
    std::vector<Zu::Vantor::AsyncOperationCallback> subscribers;

    // Stores the result and sets done before calling the subscribers, so a callback that queries
    // the operation already sees it finished. The callbacks run inside this call, and clearing the
    // list afterwards stops a second Finish from calling them again.
    void Finish(Kiva::Object* r) {
        result = r;
        done = true;
        for (auto& s : subscribers) s(this);
        subscribers.clear();
    }

    const std::string& AssetPath() const override { return path; }
    void Release() override { released = true; }
    int OperationHandle() const override { return 1; }
    // Stays null until done is set, so a caller cannot pick up a result early.
    Kiva::Object* GetResultAsObject() const override { return done ? result : nullptr; }
    // Does not block; before Finish it returns null.
    Kiva::Object* WaitResult() override { return result; }
    const Kiva::Type* ResultType() const override { return type; }
    float Progress() const override { return done ? 1.0f : 0.0f; }
    bool IsDone() const override { return done; }
    bool IsValid() const override { return true; }
    void AddCompleted(Zu::Vantor::AsyncOperationCallback cb) override { subscribers.push_back(std::move(cb)); }
    void RemoveCompleted(const Zu::Vantor::AsyncOperationCallback& cb) override { std::erase(subscribers, cb); }
    Kiva::ObjectTask AsyncTask() override { return Kiva::ObjectTask::FromResult(std::any()); }

protected:
    // The requested type is ignored, so a caller gets the same object whatever type it asks for.
    Kiva::Object* GetResultOfType(const Kiva::Type&) const override { return GetResultAsObject(); }
};

// Starts operations that stay pending until the test finishes them. A release is only recorded and
// the operation is not deleted, so both the pool and the test can still use its pointer
// afterwards.
class ManualAgent final : public Zu::Vantor::ILoadAssetAsyncAgent {
public:
    // Owns the operations. Holding them by unique_ptr keeps the raw pointers given to pools valid
    // when the vector grows.
    std::vector<std::unique_ptr<ManualOperation>> started;
    std::vector<IAsyncOperation*> releasedOps;

    IAsyncOperation* LoadAssetAsync(std::string_view path, const Kiva::Type& type) override {
        auto op = std::make_unique<ManualOperation>();
        op->path = std::string(path);
        // Keeps the address rather than a copy, so the type must outlive the operation. The tests
        // pass what Kiva::TypeOf returns.
        op->type = &type;
        started.push_back(std::move(op));
        return started.back().get();
    }
    void ReleaseOperation(IAsyncOperation* op) override { releasedOps.push_back(op); }
};

// A pool whose stored limit can be made negative, as a serialised value can be.
class UnlimitedPool : public KivaObjectPool {
public:
    // Writes the field directly because SetMaxCacheNumber(-1) leaves the limit as it was, which
    // LoweringTheLimitKeepsTheOldestEntries checks.
    UnlimitedPool() { _maxCacheNumber = -1; }
};

// Gives each test a pool named "items" with the scene object "Item" as its preset, plus helpers
// for taking and returning instances in bulk.
class ScenePools : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Journal().clear();
        template_ = SceneObject::Create("Item");
        pool_ = SceneObject::Create("Pool")->AddComponent<KivaObjectPool>();
        pool_->poolName = "items";
        pool_->SetPresetAsset(template_.Get());
    }

    // Nothing is released between the gets, so the instances are all distinct. They are held as
    // Ref so that Alive can ask about them after the pool has destroyed some.
    std::vector<Ref<SceneObject>> Take(int n) {
        std::vector<Ref<SceneObject>> out;
        for (int i = 0; i < n; ++i) out.emplace_back(pool_->GetInstance(nullptr));
        return out;
    }
    // Releases from index 0 upwards, so the highest index is the newest entry in the cache. The
    // tests on order and trimming depend on this.
    void Give(std::vector<Ref<SceneObject>>& items) {
        for (auto& i : items) pool_->ReleaseObject(i.Get());
    }
    static int Alive(const std::vector<Ref<SceneObject>>& items) {
        int n = 0;
        for (const auto& i : items) n += i.IsAlive() ? 1 : 0;
        return n;
    }

    Ref<SceneObject> template_;
    KivaObjectPool* pool_ = nullptr;
};

TEST_F(ScenePools, NewPoolHasItsDefaults) {
    // This pool has neither a preset nor load parameters, so it has nothing to copy and GetObject
    // is expected to return null.
    auto* fresh = SceneObject::Create("Fresh")->AddComponent<KivaObjectPool>();
    EXPECT_EQ(fresh->maxCacheNumber(), 8);
    EXPECT_TRUE(fresh->callMethodGet);
    EXPECT_TRUE(fresh->callMethodRelease);
    EXPECT_EQ(fresh->countInactive(), 0);
    EXPECT_FALSE(fresh->CanGetObject());
    EXPECT_EQ(fresh->GetObject(), nullptr);
}

TEST_F(ScenePools, CacheLimitDecidesWhatIsKept) {
    struct Case {
        int limit;  // -1: a negative stored limit
        int released;
        int cached;
    };
    // With limit 8 and nine releases, the ninth finds eight cached and is destroyed. Limit 0 keeps
    // nothing, a negative limit keeps all twelve, and limit 2 with two releases fills the cache
    // exactly without losing one.
    const Case cases[] = {{8, 9, 8}, {0, 3, 0}, {-1, 12, 12}, {2, 2, 2}};
    for (const Case& c : cases) {
        KivaObjectPool* pool = c.limit < 0 ? SceneObject::Create("U")->AddComponent<UnlimitedPool>()
                                           : SceneObject::Create("P")->AddComponent<KivaObjectPool>();
        pool->SetPresetAsset(template_.Get());
        // Skipped for the negative case, where UnlimitedPool has already stored -1 in its
        // constructor.
        if (c.limit >= 0) pool->SetMaxCacheNumber(c.limit);
        std::vector<Ref<SceneObject>> items;
        for (int i = 0; i < c.released; ++i) items.emplace_back(pool->GetInstance(nullptr));
        for (auto& i : items) pool->ReleaseObject(i.Get());
        // Runs a frame before liveness is counted, so objects whose destruction waits for the end
        // of the frame are gone by then.
        Frames(1);
        EXPECT_EQ(pool->countInactive(), c.cached) << c.limit;
        EXPECT_EQ(Alive(items), c.cached) << c.limit;
        // At the limit the newcomer goes, never an older cached one.
        if (c.cached > 0 && c.cached < c.released) {
            // Only the first case gets here: items[0] must survive and items[8] must be gone.
            EXPECT_TRUE(items.front().IsAlive());
            EXPECT_FALSE(items.back().IsAlive());
        }
    }
}

TEST_F(ScenePools, LoweringTheLimitKeepsTheOldestEntries) {
    auto items = Take(6);
    Give(items);
    // A negative value is ignored, so the default limit of 8 remains and all six entries stay
    // cached.
    pool_->SetMaxCacheNumber(-1);
    EXPECT_EQ(pool_->maxCacheNumber(), 8);
    // Trims at once from the newest end: items 0, 1 and 2 stay, while 3, 4 and 5 are destroyed.
    pool_->SetMaxCacheNumber(3);
    Frames(1);
    EXPECT_EQ(pool_->countInactive(), 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(items[static_cast<std::size_t>(i)].IsAlive(), i < 3) << i;
}

TEST_F(ScenePools, InstancesComeBackNewestFirstAndDestroyedOnesAreSkipped) {
    auto items = Take(3);
    Give(items);
    // The cache holds items 0, 1, 2 with 2 as the newest. Destroying it outside the pool leaves a
    // dead entry on top, which the next get must drop to reach item 1, leaving only item 0
    // counted. DestroyNow makes the entry dead without waiting for a frame.
    Kiva::Object::DestroyNow(items[2].Get());
    EXPECT_EQ(pool_->GetInstance(nullptr), items[1].Get());
    EXPECT_EQ(pool_->countInactive(), 1);
    EXPECT_EQ(pool_->GetInstance(nullptr), items[0].Get());
}

TEST_F(ScenePools, InstancesAreActiveAtTopLevelOrUnderTheParent) {
    SceneObject* top = pool_->GetInstance(nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->IsActiveSelf());
    EXPECT_EQ(top->GetTransform()->parent(), nullptr);
    pool_->ReleaseObject(top);
    EXPECT_FALSE(top->IsActiveSelf());
    // A cached instance is parked under the pool's own transform, so each get has to move it out
    // again.
    EXPECT_EQ(top->GetTransform()->parent(), pool_->GetTransform());

    SceneObject* parent = SceneObject::Create("Parent");
    // The cache holds only the object just released, so this get reuses it and must both reparent
    // and reactivate it.
    SceneObject* child = pool_->GetInstance(parent->GetTransform());
    EXPECT_EQ(child, top);
    EXPECT_EQ(child->GetTransform()->parent(), parent->GetTransform());
    EXPECT_TRUE(child->IsActiveSelf());
    // The one cached instance is in use by now, so this makes a new one. GetObject takes no parent
    // and must also deliver at top level.
    EXPECT_EQ(pool_->GetObject<SceneObject>()->GetTransform()->parent(), nullptr);
}

TEST_F(ScenePools, PoolWithoutAssetAdoptsTheFirstReleasedObject) {
    auto* empty = SceneObject::Create("Empty")->AddComponent<KivaObjectPool>();
    SceneObject* loose = SceneObject::Create("Loose");
    // The released object becomes the preset instead of a cache entry. That is why the next get
    // returns a clone and not the object itself.
    empty->ReleaseObject(loose);
    EXPECT_EQ(empty->presetAsset(), loose);
    EXPECT_FALSE(loose->IsActiveSelf());
    EXPECT_EQ(loose->GetTransform()->parent(), empty->GetTransform());
    SceneObject* clone = empty->GetInstance(nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, loose);
    EXPECT_TRUE(clone->IsActiveSelf());
}

// A preset that is no scene object is copied plainly, one copy per get.
TEST_F(ScenePools, PresetOfAnotherAssetKindIsCopiedPlainly) {
    auto* pool = SceneObject::Create("Materials")->AddComponent<KivaObjectPool>();
    Kiva::Material* look = Kiva::Material::Create("Sprites/Default", "Look");
    pool->SetPresetAsset(look);
    LogCapture log;
    auto* first = pool->GetObject<Kiva::Material>();
    // Nothing has been released yet, so the cache is empty and this get must produce a second
    // copy, distinct from the first.
    auto* second = pool->GetObject<Kiva::Material>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, look);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->shaderName(), "Sprites/Default");
    pool->ReleaseObject(first);
    EXPECT_EQ(pool->countInactive(), 1);
    EXPECT_EQ(pool->GetObject(), first) << "a cached copy is handed out again";
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 0u) << log.Dump();

    auto* texts = SceneObject::Create("Texts")->AddComponent<KivaObjectPool>();
    Kiva::TextAsset notes("Notes", "hello");
    texts->SetPresetAsset(&notes);
    auto* copy = texts->GetObject<Kiva::TextAsset>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), "hello");
}

// A bare Kiva::Object subclass that the pool has no way to copy. Its name and its type name
// differ, so the error text shows whether each is reported in its place.
struct UnknownAsset : Kiva::Object {
    UnknownAsset() : Kiva::Object("Mystery") {}
};

TEST_F(ScenePools, AssetThatCannotBeCopiedIsNamedByItsOwnType) {
    UnknownAsset mystery;
    auto* pool = SceneObject::Create("Odd")->AddComponent<KivaObjectPool>();
    pool->SetPresetAsset(&mystery);
    LogCapture log;
    EXPECT_EQ(pool->GetObject(), nullptr);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "cannot copy asset Mystery of type UnknownAsset")) << log.Dump();
}

TEST_F(ScenePools, PresetIsSetOnce) {
    LogCapture log;
    // Setting the asset that is already set is accepted silently; only a different one is refused
    // with an error, and the first preset stays.
    pool_->SetPresetAsset(template_.Get());
    EXPECT_EQ(log.Count(), 0u);
    pool_->SetPresetAsset(SceneObject::Create("Other"));
    EXPECT_EQ(pool_->presetAsset(), template_.Get());
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Can NOT set Preset Asset:Other to KivaObjectPool:items Again. It's already set with:Item."));
}

TEST_F(ScenePools, LoadParametersAndTheirLoad) {
    LogCapture log;
    ManualAgent agent;
    // A pool that already has a preset refuses load parameters, so it has nothing to load
    // afterwards.
    pool_->SetLoadAssetParams(&agent, "UI/A", &Kiva::TypeOf<SceneObject>());
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Can Not Set LoadAssetParams of KivaObjectPool:items. It has set with Preset Asset:Item"));
    EXPECT_FALSE(pool_->CanLoadAsset());

    auto* loading = SceneObject::Create("Loading")->AddComponent<KivaObjectPool>();
    // Without parameters this only warns. The pool can still be configured and loaded later, as
    // the next lines do.
    loading->LoadAssetAsync();
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "[GameObjectPool] Invalid LoadAssetParams:"));
    loading->SetLoadAssetParams(&agent, "UI/A", &Kiva::TypeOf<SceneObject>());
    int first = 0, second = 0;
    loading->LoadAssetAsync(Zu::Vantor::AsyncOperationCallback(&first, [&](IAsyncOperation*) { ++first; }));
    // A second request during a pending load joins it: the agent sees one LoadAssetAsync call, yet
    // both callbacks must run.
    loading->LoadAssetAsync(Zu::Vantor::AsyncOperationCallback(&second, [&](IAsyncOperation*) { ++second; }));
    ASSERT_EQ(agent.started.size(), 1u);
    EXPECT_EQ(loading->loadAsyncOp()->AsyncAgent, &agent);
    EXPECT_FALSE(loading->CanGetObject());
    EXPECT_EQ(loading->GetObject(), nullptr);  // nothing until the load is done
    // Runs both callbacks before returning, so the counters can be read straight away.
    agent.started[0]->Finish(template_.Get());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    SceneObject* made = loading->GetInstance(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, template_.Get());

    // The same parameters keep the load; a different path unloads it.
    loading->SetLoadAssetParams(&agent, "UI/A", &Kiva::TypeOf<SceneObject>());
    EXPECT_TRUE(agent.releasedOps.empty());
    // Changing the path gives the old operation back to its agent and leaves the pool without one
    // until LoadAssetAsync is called again.
    loading->SetLoadAssetParams(&agent, "UI/B", &Kiva::TypeOf<SceneObject>());
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "[GameObjectPool] Unload Previous Prefab Asset:UI/A"));
    ASSERT_EQ(agent.releasedOps.size(), 1u);
    EXPECT_EQ(loading->loadAsyncOp(), nullptr);
}

TEST_F(ScenePools, HooksReachActiveComponentsInOrder) {
    SceneObject* tmpl = SceneObject::Create("Probe");
    tmpl->AddComponent<PoolHookProbe>();
    SceneObject* activeChild = SceneObject::Create("ActiveChild");
    activeChild->AddComponent<PoolHookProbe>();
    activeChild->GetTransform()->SetParent(tmpl->GetTransform(), false);
    SceneObject* hiddenChild = SceneObject::Create("HiddenChild");
    hiddenChild->AddComponent<PoolHookProbe>();
    hiddenChild->GetTransform()->SetParent(tmpl->GetTransform(), false);
    // The hidden child has a probe too, but being inactive it must add nothing to the journal.
    hiddenChild->SetActive(false);

    auto* pool = SceneObject::Create("ProbePool")->AddComponent<KivaObjectPool>();
    pool->SetPresetAsset(tmpl);
    SceneObject* got = pool->GetInstance(nullptr);
    pool->ReleaseObject(got);
    // Parent comes before child for both hooks. Only the root of the clone gets the "(Clone)"
    // suffix; the child keeps its name.
    const std::vector<std::string> expected = {"Probe(Clone).get", "ActiveChild.get", "Probe(Clone).release", "ActiveChild.release"};
    EXPECT_EQ(Journal(), expected);

    pool->callMethodGet = false;
    // The four entries above must go first, or the journal would not be empty even with the get
    // hook switched off.
    Journal().clear();
    pool->GetInstance(nullptr);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ScenePools, ComponentAssetPoolHandsOutTheComponentBothWays) {
    SceneObject* tmpl = SceneObject::Create("Probe");
    auto* probe = tmpl->AddComponent<PoolHookProbe>();
    auto* pool = SceneObject::Create("CmpPool")->AddComponent<KivaObjectPool>();
    // With a component as the preset, the pool copies it with its scene object and hands back the
    // component on the copy.
    pool->SetPresetAsset(probe);
    auto* fresh = pool->GetObject<PoolHookProbe>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, probe);
    pool->ReleaseObject(fresh);
    EXPECT_EQ(pool->countInactive(), 1);
    auto* reused = pool->GetObject<PoolHookProbe>();
    // The same component must come back from the cache, so the reuse path has to yield a component
    // just as the first creation does.
    EXPECT_EQ(reused, fresh);
    EXPECT_TRUE(reused->GetSceneObject()->IsActiveSelf());
}

TEST_F(ScenePools, ClearCacheAndPrepareCache) {
    pool_->PrepareCache(3);
    EXPECT_EQ(pool_->countInactive(), 3);
    EXPECT_TRUE(Journal().empty());
    pool_->ClearCache();
    EXPECT_EQ(pool_->countInactive(), 0);
    // countInactive drops to zero at once, but the child objects are checked only after a frame
    // has run.
    Frames(1);
    EXPECT_EQ(pool_->GetTransform()->childCount(), 0);
}

TEST_F(ScenePools, DestroyedPoolUnloadsItsAsset) {
    ManualAgent agent;
    auto* loading = SceneObject::Create("Loading")->AddComponent<KivaObjectPool>();
    loading->SetLoadAssetParams(&agent, "UI/A", &Kiva::TypeOf<SceneObject>());
    // The operation is never finished, so this covers destroying a pool whose load is still
    // pending: the agent must get it back exactly once.
    loading->LoadAssetAsync();
    Kiva::Object::DestroyNow(loading->GetSceneObject());
    EXPECT_EQ(agent.releasedOps.size(), 1u);
}

// ComponentPool -------------------------------------------------------------------

class ComponentPools : public EngineFixture {};

TEST_F(ComponentPools, WithoutTemplateMakesANamedObjectAndReusesIt) {
    auto* pool = SceneObject::Create("Toasts")->AddComponent<ComponentPool>();
    Kiva::Component* c = pool->GetObject();
    ASSERT_NE(c, nullptr);
    // With no template, the new object is named after the pool's scene object plus "(New)".
    EXPECT_EQ(c->GetSceneObject()->Name(), "Toasts(New)");
    EXPECT_NE(dynamic_cast<Kiva::ScriptBehaviour*>(c), nullptr);
    pool->ReleaseObject(c);
    EXPECT_FALSE(c->GetSceneObject()->IsActiveSelf());
    EXPECT_EQ(pool->countInactive(), 1);
    EXPECT_EQ(pool->GetObject(), c);
    EXPECT_TRUE(c->GetSceneObject()->IsActiveSelf());
    // The cache is not sorted by type: a reused component comes back whatever type is asked for.
    pool->ReleaseObject(c);
    EXPECT_EQ(pool->GetObject(nullptr, &Kiva::TypeOf<PoolHookProbe>()), c);
}

TEST_F(ComponentPools, TemplateClonesCarryTheRequestedComponentAndHooks) {
    Journal().clear();
    auto* pool = SceneObject::Create("Windows")->AddComponent<ComponentPool>();
    SceneObject* tmpl = SceneObject::Create("Window");
    // Parks the inactive template under the pool, next to where released instances go, so the pool
    // has to tell the two apart when counting and clearing.
    tmpl->GetTransform()->SetParent(pool->GetTransform(), false);
    tmpl->SetActive(false);
    pool->prefabAsset = tmpl;

    // The template has no PoolHookProbe, so the pool must add one to the clone. The journal later
    // shows a get entry, so the component has to be in place before the hooks run.
    auto* probe = pool->GetObject<PoolHookProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->GetSceneObject()->Name(), "Window(Clone)");
    EXPECT_TRUE(probe->GetSceneObject()->IsActiveSelf());
    EXPECT_EQ(pool->countInactive(), 0);  // the template child does not count
    // This overload takes the address of the caller's pointer and sets it to null, so the caller
    // does not keep a handle to a pooled object.
    pool->ReleaseObject(&probe);
    EXPECT_EQ(probe, nullptr);
    EXPECT_EQ(pool->countInactive(), 1);
    // The extra parentheses are needed: the macro would otherwise split its arguments at the comma
    // inside the braces.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Window(Clone).get", "Window(Clone).release"}));

    pool->ClearCache();
    Frames(1);
    EXPECT_EQ(pool->countInactive(), 0);
    EXPECT_EQ(pool->GetTransform()->childCount(), 1);  // the template stays
    EXPECT_TRUE(Ref<SceneObject>(tmpl).IsAlive());
}

}  // namespace
