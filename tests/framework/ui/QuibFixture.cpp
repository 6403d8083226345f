/*
 * Prepares an engine with a small UI root for the window tests and makes the templates,
 * configuration rows and windows they ask for. Test panels write their hooks to one shared
 * journal, which SetUp empties so that a test reads only its own entries. The fake player notes
 * what it is asked to play and ends a clip only when Finish is called. Templates, layers and
 * windows go through root, so BuildRoot must come first, while AddConfig needs only the table made
 * in SetUp.
 */
#include "tests/framework/ui/QuibFixture.h"

#include <algorithm>

#include "engine/os/Screen.h"
#include "engine/os/Time.h"
#include "framework/ui/UIViewBase.h"

namespace Tavo::Testing {

using namespace Zu::Vantor::Quib;

std::vector<std::string>& PanelJournal() {
    static std::vector<std::string> journal;
    return journal;
}

void TestPanel::RegisterComponent() { Kiva::ComponentRegistry::Register<TestPanel>("TestPanel").Base<UIViewBase>(); }

// The key is read when the action runs, not when it is registered, because the lambda holds only
// the panel.
void TestPanel::Awake() {
    RegisterMethodAction(Kiva::Action<>(this, [this] { PanelJournal().push_back(assetKey() + ".Refresh"); }), "Refresh");
}

// The entry is written before the base hook runs, so whatever that hook sets off is journalled
// after it.
void TestPanel::OnViewOpen() {
    PanelJournal().push_back(assetKey() + ".OnViewOpen");
    UIPanelViewBase::OnViewOpen();
}

void TestPanel::OnViewClose() {
    PanelJournal().push_back(assetKey() + ".OnViewClose");
    UIPanelViewBase::OnViewClose();
}

void TestPanel::OnViewVisible(bool visible) { PanelJournal().push_back(assetKey() + (visible ? ".Visible" : ".Hidden")); }

bool FakeAnimatePlayer::IsPlaying(const std::string& key) { return std::find(playing.begin(), playing.end(), key) != playing.end(); }
bool FakeAnimatePlayer::CanPlay(const std::string& key) { return std::find(playable.begin(), playable.end(), key) != playable.end(); }

// Refused names are recorded too: played lists the requests, playing only the accepted ones.
bool FakeAnimatePlayer::Play(const std::string& key) {
    played.push_back(key);
    if (!CanPlay(key)) return false;
    playing.push_back(key);
    return true;
}

std::string FakeAnimatePlayer::GetAnimateNameAt(int index) {
    if (index < 0 || index >= static_cast<int>(clips.size())) return {};
    return clips[static_cast<std::size_t>(index)];
}

// Appends to the caller's list without clearing it.
std::vector<std::string>& FakeAnimatePlayer::GetAllAnimateNames(std::vector<std::string>& list) {
    list.insert(list.end(), clips.begin(), clips.end());
    return list;
}

// The clip is removed before the event is raised, so a listener that asks IsPlaying gets false and
// can start it again.
void FakeAnimatePlayer::Finish(const std::string& clip) {
    std::erase(playing, clip);
    complete_.Invoke(this, clip);
}

void QuibFixture::SetUp() {
    Install();
    TestPanel::RegisterComponent();
    Kiva::ComponentRegistry::Register<FakeAnimatePlayer>("FakeAnimatePlayer")
        .Field("clips", &FakeAnimatePlayer::clips)
        .Field("playable", &FakeAnimatePlayer::playable);
    Kiva::SortingLayer::Configure({"Default", "UI"});
    PanelJournal().clear();
    EngineFixture::SetUp();
    table = std::make_unique<DefaultUIViewConfigTable>();
    if (BuildRootInSetUp()) BuildRoot();
}

// The root was given a plain pointer to the table, so the table is freed only after the engine is
// down.
void QuibFixture::TearDown() {
    EngineFixture::TearDown();  // sorting layers, screen and clocks back to their defaults
    table.reset();
}

// The object stays inactive until its layers and table are in place, so the root finds them when
// it wakes. Layers become children in the order of the list.
void QuibFixture::BuildRoot(const std::vector<std::string>& layers) {
    Kiva::SceneObject* go = Kiva::SceneObject::Create("UIRoot", true);
    go->SetActive(false);
    const int uiLayer = Kiva::SortingLayer::NameToID("UI");
    for (const std::string& name : layers) {
        Kiva::SceneObject* l = Kiva::SceneObject::Create(name, true);
        l->GetTransform()->SetParent(go->GetTransform(), false);
        auto* layer = l->AddComponent<UILayer>();
        layer->_sortLayerID = uiLayer;
    }
    root = go->AddComponent<UIRoot>();
    root->m_UIViewConfigTables.emplace_back(table.get());
    go->SetActive(true);
}

Kiva::SceneObject* QuibFixture::AddViewTemplate(const std::string& key, bool withPlayer) {
    Kiva::SceneObject* go = Kiva::SceneObject::Create(key, true);
    go->SetActive(false);
    go->AddComponent<TestPanel>();
    if (withPlayer) go->AddComponent<FakeAnimatePlayer>();
    root->NewGameObjectPoolFromInstance(key, go);
    return go;
}

// The returned pointer stays valid after the move, since the table takes over the same row. An
// empty path becomes "UI/" plus the key, so "K0" gives "UI/K0".
UIViewConfig* QuibFixture::AddConfig(const std::string& key, const std::string& layer, int maxCache, const std::string& path) {
    auto row = std::make_unique<UIViewConfig>();
    row->AssetKey = key;
    row->AssetPath = path.empty() ? "UI/" + key : path;
    row->LayerName = layer;
    row->AssetMaxCache = maxCache;
    UIViewConfig* raw = row.get();
    table->AddUIViewConfig(key, std::move(row));
    return raw;
}

UIWindow* QuibFixture::Open(const std::string& key, const std::string& layer) {
    return root->OpenUIWindow(key, Layer(layer), nullptr);
}

}  // namespace Tavo::Testing
