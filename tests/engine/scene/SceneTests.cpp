// Scene loads, survive-marked objects, templates and instantiation.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/os/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"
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

class Link : public ScriptBehaviour {
public:
    int speed = 1;            // file-settable
    Ref<SceneObject> target;  // file-settable
    Ref<Link> peer;           // file-settable
    std::vector<int> steps;   // file-settable
    int runtimeHits = 0;      // runtime only
};

class SceneTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ComponentRegistry::Register<Link>("Link")
            .Field("speed", &Link::speed)
            .Field("target", &Link::target)
            .Field("peer", &Link::peer)
            .Field("steps", &Link::steps);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const auto p = dir_.Path() / name;
        std::ofstream(p) << text;
        return p.string();
    }
    TempDir dir_{"scenes"};
};

}  // namespace

TEST_F(SceneTest, SingleLoadKeepsSurvivorsAndReportsOldSceneAfterNewIsActive) {
    const std::string a = Write("A.scene", R"({"objects": [{"name": "inA"}, {"name": "keeper"}]})");
    const std::string b = Write("B.scene", R"({"objects": [{"name": "inB"}]})");
    SceneHandle sa = SceneManager::LoadSceneNow(a);
    ASSERT_TRUE(sa.IsValid());
    SceneObject* keeper = SceneObject::Find("keeper");
    SceneObject* child = SceneObject::Create("child");
    child->GetTransform()->SetParent(keeper->GetTransform());
    KeepAcrossSceneLoads(keeper);

    std::vector<std::string> events;
    Action<SceneHandle> onUnloaded(this, [&](SceneHandle s) {
        events.push_back("unloaded " + s.name() + " active=" + SceneManager::GetActiveScene().name() +
                         (SceneObject::Find("inB") ? " B-awake" : ""));
    });
    SceneManager::sceneUnloaded().Add(onUnloaded);
    auto op = SceneManager::LoadSceneAsync(b);
    EXPECT_FALSE(op->isDone()) << "never completes inside the call";
    Frames(1);
    SceneManager::sceneUnloaded().Remove(onUnloaded);

    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded A active=B B-awake"}));
    EXPECT_EQ(SceneObject::Find("inA"), nullptr);
    EXPECT_NE(SceneObject::Find("keeper"), nullptr);
    EXPECT_NE(SceneObject::Find("child"), nullptr) << "the survivor's subtree survives too";
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

TEST_F(SceneTest, DeferredActivationWaitsAtNinetyPercent) {
    const std::string b = Write("B.scene", R"({"objects": [{"name": "inB"}]})");
    auto op = SceneManager::LoadSceneAsync(b, LoadSceneMode::Additive);
    op->allowSceneActivation = false;
    Frames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(SceneObject::Find("inB"), nullptr);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(SceneObject::Find("inB"), nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
}

TEST_F(SceneTest, InstantiateRemapsInternalReferencesAndResetsRuntimeFields) {
    SceneObject* tmpl = ObjectTemplate::Parse(R"({"object": {"name": "Unit", "id": "u",
        "components": [{"type": "Link", "fields": {"speed": 7, "target": {"ref": "gun"}, "peer": {"ref": "gun"}, "steps": [1, 2]}}],
        "children": [{"name": "Gun", "id": "gun", "components": [{"type": "Link"}]}]}})",
                                              "unit.tmpl");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(SceneObject::Find("Unit"), nullptr) << "templates are outside every scene";
    auto* srcLink = tmpl->GetComponent<Link>();
    srcLink->runtimeHits = 5;
    SceneObject* outside = SceneObject::Create("Outside");
    tmpl->GetTransform()->Find("Gun")->GetComponent<Link>()->target = outside;

    SceneObject* copy = Instantiate(tmpl);
    ASSERT_NE(copy, nullptr);
    auto* link = copy->GetComponent<Link>();
    SceneObject* gun = copy->GetTransform()->Find("Gun")->GetSceneObject();
    EXPECT_EQ(link->speed, 7);
    EXPECT_EQ(link->steps, (std::vector<int>{1, 2}));
    EXPECT_TRUE(link->target == Ref<SceneObject>(gun)) << "points into the copy";
    EXPECT_TRUE(link->peer == Ref<Link>(gun->GetComponent<Link>()));
    EXPECT_TRUE(gun->GetComponent<Link>()->target == Ref<SceneObject>(outside)) << "outside references are kept";
    EXPECT_EQ(link->runtimeHits, 0) << "runtime fields start at their defaults";
}

TEST_F(SceneTest, BadFilesNameTheFileAndTheObjectPath) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"object": {"name": "Root", "children": [{"name": "Kid", "components": [{"type": "Nope"}]}]}})",
         "bad.tmpl: Root/Kid: unknown component type 'Nope'"},
        {R"({"object": {"name": "Root", "components": [{"type": "Link", "fields": {"sped": 1}}]}})",
         "bad.tmpl: Root: component 'Link' has no field 'sped'"},
        {R"({"object": {"name": "Root", "components": [{"type": "Link", "fields": {"speed": "fast"}}]}})",
         "bad.tmpl: Root: field 'Link.speed' expects integer"},
        {R"({"object": {"name": "Root", "components": [{"type": "Link", "fields": {"target": {"ref": "x"}}}]}})",
         "bad.tmpl: Root: reference 'x' names no SceneObject in this file"},
        {R"({"object": {"name": )", "bad.tmpl: malformed JSON"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(ObjectTemplate::Parse(c.text, "bad.tmpl"), nullptr) << c.text;
        EXPECT_TRUE(log.Contains(LogType::Error, c.expected)) << log.Dump();
    }
}

TEST_F(SceneTest, GlobalFindsCoverLoadedAndSurvivingObjects) {
    SceneObject* a = SceneObject::Create("a");
    a->AddComponent<Link>();
    KeepAcrossSceneLoads(a);
    SceneObject* hidden = SceneObject::Create("hidden");
    hidden->AddComponent<Link>();
    hidden->SetActive(false);
    EXPECT_EQ(SceneObject::FindFirstComponent<Link>(), a->GetComponent<Link>());
    EXPECT_EQ(SceneObject::FindComponents<Link>().size(), 1u);
    EXPECT_EQ(SceneObject::FindComponents<Link>(true).size(), 2u);
    EXPECT_EQ(SceneObject::Find("hidden"), nullptr) << "Find sees active objects only";
}
