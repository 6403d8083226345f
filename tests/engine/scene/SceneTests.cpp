// Scene loads, survive-marked objects, templates and instantiation.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/os/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectTemplate.h"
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

// Checks how scene and template text becomes objects, how copies are made, which objects outlive a
// scene change, and what faulty text reports. The texts name this component, whose registered
// fields can be set from a file, while `runtimeHits` stays unregistered to show what a copy leaves
// behind. The fixture registers it in SetUp, and Write puts scene text on disk for the tests that
// load by path; others hand text to the parser directly. Failure tests capture the log and also
// check that no objects remain.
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
        // These strings are the keys under "fields" in the texts below and reappear in messages
        // such as "Link.speed". The member's type decides which JSON values are accepted.
        // `runtimeHits` is left out, so neither loading nor copying carries it.
        ComponentRegistry::Register<Link>("Link")
            .Field("speed", &Link::speed)
            .Field("target", &Link::target)
            .Field("peer", &Link::peer)
            .Field("steps", &Link::steps);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const auto p = dir_.Path() / name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned.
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
    // Only the parent is marked as a survivor. The child has to stay because of its place in the
    // hierarchy, not through a mark of its own.
    child->GetTransform()->SetParent(keeper->GetTransform());
    KeepAcrossSceneLoads(keeper);

    std::vector<std::string> events;
    // Records the state at the moment of the event: which scene is active, and whether an object
    // of the new one can already be found. Checking after the frame could not show that order.
    Action<SceneHandle> onUnloaded(this, [&](SceneHandle s) {
        events.push_back("unloaded " + s.name() + " active=" + SceneManager::GetActiveScene().name() +
                         (SceneObject::Find("inB") ? " B-awake" : ""));
    });
    SceneManager::sceneUnloaded().Add(onUnloaded);
    auto op = SceneManager::LoadSceneAsync(b);
    EXPECT_FALSE(op->isDone()) << "never completes inside the call";
    Frames(1);
    // The handler writes to the local `events` list, so it is taken off as soon as the load under
    // test is over.
    SceneManager::sceneUnloaded().Remove(onUnloaded);

    EXPECT_TRUE(op->isDone());
    // One event, for A, raised when B is already active and its objects exist. Listeners can thus
    // rely on the new scene while hearing about the old one.
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded A active=B B-awake"}));
    EXPECT_EQ(SceneObject::Find("inA"), nullptr);
    EXPECT_NE(SceneObject::Find("keeper"), nullptr);
    EXPECT_NE(SceneObject::Find("child"), nullptr) << "the survivor's subtree survives too";
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

TEST_F(SceneTest, DeferredActivationWaitsAtNinetyPercent) {
    const std::string b = Write("B.scene", R"({"objects": [{"name": "inB"}]})");
    auto op = SceneManager::LoadSceneAsync(b, LoadSceneMode::Additive);
    // Set before the first frame, so the load never gets the chance to activate by itself. It
    // stops at 0.9 with none of its objects findable.
    op->allowSceneActivation = false;
    Frames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(SceneObject::Find("inB"), nullptr);
    op->allowSceneActivation = true;
    // One frame is enough after the release, because everything but the activation was already
    // done.
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(SceneObject::Find("inB"), nullptr);
    // An additive load keeps the scene that was open, so B makes two.
    EXPECT_EQ(SceneManager::sceneCount(), 2);
}

TEST_F(SceneTest, InstantiateRemapsInternalReferencesAndResetsRuntimeFields) {
    // Both fields refer to the same id "gun", yet `target` receives the object and `peer` its Link
    // component: the field's type picks what the reference means.
    SceneObject* tmpl = ObjectTemplate::Parse(R"({"object": {"name": "Unit", "id": "u",
        "components": [{"type": "Link", "fields": {"speed": 7, "target": {"ref": "gun"}, "peer": {"ref": "gun"}, "steps": [1, 2]}}],
        "children": [{"name": "Gun", "id": "gun", "components": [{"type": "Link"}]}]}})",
                                              "unit.tmpl");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(SceneObject::Find("Unit"), nullptr) << "templates are outside every scene";
    auto* srcLink = tmpl->GetComponent<Link>();
    srcLink->runtimeHits = 5;
    SceneObject* outside = SceneObject::Create("Outside");
    // Gives the template one reference that leaves its own tree. The copy must keep it as it is,
    // while references inside the tree are redirected to the copied objects.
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
    // The template holds 5 here. The copy has 0, the member's initial value, because the field is
    // not registered.
    EXPECT_EQ(link->runtimeHits, 0) << "runtime fields start at their defaults";
}

TEST_F(SceneTest, BadFilesNameTheFileAndTheObjectPath) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The message's path leads to the object at fault, so an error in a child reads Root/Kid.
    // Malformed JSON has the file name alone, since no object could be read from it.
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

// Values of the wrong kind anywhere in a scene file are the loader's usual
// error (file and object path), never an exception; nothing of the file stays.
TEST_F(SceneTest, ValuesOfTheWrongKindAreReportedAndNothingIsKept) {
    struct Case {
        const char* objects;  // the "objects" list of a scene file
        const char* expected;
    };
    // An entry whose own name is unusable is reported under its parent: `<root>` at the top level,
    // Root for its child. Numbers are checked for range as well as kind. 4294967296 is 2^32 and
    // would become 0 if cut to 32 bits, and 1e300 does not fit a float.
    const Case cases[] = {
        {R"([{"name": 7}])", "bad.scene: <root>: \"name\" must be text"},
        {R"([{"name": ["a"]}])", "bad.scene: <root>: \"name\" must be text"},
        {R"([{"name": "Root", "children": [{"name": {"x": 1}}]}])", "bad.scene: Root: \"name\" must be text"},
        {R"([{"name": "Root", "layer": 40}])", "bad.scene: Root: \"layer\" must be an integer from 0 to 31"},
        {R"([{"name": "Root", "layer": -1}])", "bad.scene: Root: \"layer\" must be an integer from 0 to 31"},
        {R"([{"name": "Root", "layer": 18446744073709551615}])", "bad.scene: Root: \"layer\" must be an integer from 0 to 31"},
        {R"([{"name": "Root", "tag": 3}])", "bad.scene: Root: \"tag\" must be text"},
        {R"([{"name": "Root", "active": 1}])", "bad.scene: Root: \"active\" must be true or false"},
        {R"([{"name": "Root", "id": null}])", "bad.scene: Root: \"id\" must be text"},
        {R"([{"name": "Root", "transform": {"position": [1, 2, 1e300]}}])", "bad.scene: Root: transform values must be [x, y, z] numbers"},
        {R"([{"name": "Root", "components": [{"type": "Link", "enabled": "yes"}]}])", "bad.scene: Root: component 'Link': \"enabled\""},
        {R"([{"name": "Root", "components": [{"type": "Link", "fields": {"speed": 4294967296}}]}])",
         "bad.scene: Root: field 'Link.speed' expects an integer that fits the field, found 4294967296"},
        {R"([{"name": "Root", "components": [{"type": "Link", "fields": {"speed": 1.5}}]}])", "bad.scene: Root: field 'Link.speed' expects integer"},
        {R"([{"name": "Root", "components": [{"type": "Link", "fields": {"steps": [1, "2"]}}]}])", "bad.scene: Root: field 'Link.steps' expects list"},
        {R"([{"name": "Root", "components": [{"type": "Link", "fields": {"target": {"ref": 5}}}]}])", "bad.scene: Root: field 'Link.target' expects reference"},
        {R"([{"name": "Root", "components": [{"type": "Link", "fields": {"peer": {"asset": 5}}}]}])", "bad.scene: Root: field 'Link.peer' expects reference"},
        {R"([{"name": "Root", "components": [{"type": 5}]}])", "bad.scene: Root: a component entry needs a \"type\" text"},
        {R"([{"name": "Root", "children": {"name": "Kid"}}])", "bad.scene: Root: \"children\" must be a list"},
        {R"([{"name": "Root"}, 3])", "bad.scene: <root>: an object entry must be a JSON object"},
    };
    const SceneHandle scene = SceneManager::CreateScene("Bad");
    // Counts Transforms, inactive ones included, as a measure of how many objects exist. It
    // catches objects left behind outside the scene's root list, which `rootCount` would miss.
    const std::size_t objectsBefore = SceneObject::FindComponents<Transform>(true).size();
    for (const Case& c : cases) {
        LogCapture log;
        const std::string text = std::string(R"({"objects": )") + c.objects + "}";
        EXPECT_FALSE(SceneFile::LoadTextInto(text, "bad.scene", scene.handle)) << c.objects;
        EXPECT_TRUE(log.Contains(LogType::Error, c.expected)) << c.objects << "\n" << log.Dump();
        // The same scene serves all cases, so a leftover from one would also spoil the checks
        // after it.
        EXPECT_EQ(scene.rootCount(), 0) << c.objects;
        EXPECT_EQ(SceneObject::FindComponents<Transform>(true).size(), objectsBefore) << c.objects;
        // The same object as a template fails the same way.
        const nlohmann::json list = nlohmann::json::parse(c.objects);
        // A template holds a single object, so only one-entry lists can be rewrapped. The last
        // case has two entries, the first of them valid, and is left out.
        if (list.size() == 1) {
            LogCapture tlog;
            EXPECT_EQ(ObjectTemplate::Parse(R"({"object": )" + list[0].dump() + "}", "bad.tmpl"), nullptr) << c.objects;
            // Exactly one error: loading gives up at the first fault and adds no follow-up
            // messages.
            EXPECT_EQ(tlog.Count(LogType::Error), 1u) << tlog.Dump();
        }
    }
}

// Nesting: the documented depth loads, one more level is refused with the
// usual error, and a pathological file does not exhaust the stack.
TEST_F(SceneTest, NestingDeeperThanTheLimitIsRefused) {
    // Builds a chain in which each object is the only child of the one before. nested(2) gives
    // {"objects": [{"name": "n", "children": [{"name": "n", "children": []}]}]}.
    const auto nested = [](int levels) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
        for (int i = 0; i < levels; ++i) text += "]}";
        return text + "]}";
    };
    const SceneHandle scene = SceneManager::CreateScene("Deep");
    EXPECT_TRUE(SceneFile::LoadTextInto(nested(kMaxSceneFileDepth), "deep.scene", scene.handle));
    EXPECT_EQ(scene.rootCount(), 1);
    // Limit + 1 pins the exact boundary, so an off-by-one in the depth check would show. 6000
    // levels stands for input far beyond it.
    for (int levels : {kMaxSceneFileDepth + 1, 6000}) {
        LogCapture log;
        EXPECT_FALSE(SceneFile::LoadTextInto(nested(levels), "deeper.scene", scene.handle)) << levels;
        EXPECT_TRUE(log.Contains(LogType::Error, "deeper.scene: n/n/n")) << log.Dump();
        EXPECT_TRUE(log.Contains(LogType::Error, "objects are nested deeper than 256 levels")) << log.Dump();
        // The one root is the tree accepted earlier; a refused file adds nothing beside it, even
        // though its upper levels were within the limit.
        EXPECT_EQ(scene.rootCount(), 1) << levels;
    }
}

TEST_F(SceneTest, GlobalFindsCoverLoadedAndSurvivingObjects) {
    SceneObject* a = SceneObject::Create("a");
    a->AddComponent<Link>();
    // Marked as a survivor so that the searches below have to reach past ordinary scene objects.
    KeepAcrossSceneLoads(a);
    SceneObject* hidden = SceneObject::Create("hidden");
    hidden->AddComponent<Link>();
    hidden->SetActive(false);
    EXPECT_EQ(SceneObject::FindFirstComponent<Link>(), a->GetComponent<Link>());
    // The hidden object's component is skipped by default, giving 1. Passing true includes
    // inactive objects and gives 2.
    EXPECT_EQ(SceneObject::FindComponents<Link>().size(), 1u);
    EXPECT_EQ(SceneObject::FindComponents<Link>(true).size(), 2u);
    EXPECT_EQ(SceneObject::Find("hidden"), nullptr) << "Find sees active objects only";
}
