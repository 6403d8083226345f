#pragma once
// A headless engine with the window framework installed and a small root
// built in code: a root object with the layers "Bottom", "Normal", "Top"
// (sorting layer "UI" unless a test changes it), a view-configuration table
// and view templates made on request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/SortingLayer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "framework/ui/DefaultUIViewConfigTable.h"
#include "framework/ui/IAnimatePlayer.h"
#include "framework/ui/Quib.h"
#include "framework/ui/UILayer.h"
#include "framework/ui/UIPanelViewBase.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIWindow.h"
#include "framework/ui/UIWindowContainer.h"
#include "framework/ui/ZuQuib.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

namespace Tavo::Testing {

// Every hook of every TestPanel, "<key>.<hook>".
std::vector<std::string>& PanelJournal();

class TestPanel : public Tavo::Game::UIPanelViewBase {
public:
    static void RegisterComponent();
    void OnViewVisible(bool visible) override;
    // Registered method actions for queued view calls.
    void Awake() override;

protected:
    void OnViewOpen() override;
    void OnViewClose() override;
};

// An animation player whose clips end when the test says so.
class FakeAnimatePlayer : public Kiva::ScriptBehaviour, public Zu::Vantor::IAnimatePlayer {
public:
    std::vector<std::string> clips;
    std::vector<std::string> playable;  // names CanPlay answers true for
    std::vector<std::string> played;
    std::vector<std::string> playing;

    Zu::Vantor::KivaEvent_KivaObject_String& onPlayComplete() override { return complete_; }
    Kiva::Object* mandator() const override { return mandator_.Get(); }
    void SetMandator(Kiva::Object* value) override { mandator_ = value; }
    bool isPlaying() override { return !playing.empty(); }
    bool IsPlaying(const std::string& key) override;
    bool CanPlay(const std::string& key) override;
    bool Play(const std::string& key) override;
    std::string GetAnimateNameAt(int index) override;
    std::vector<std::string>& GetAllAnimateNames(std::vector<std::string>& list) override;
    // Ends `clip` and reports it.
    void Finish(const std::string& clip);

private:
    Zu::Vantor::KivaEvent_KivaObject_String complete_;
    Kiva::Ref<Kiva::Object> mandator_;
};

class QuibFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the root (and its layers) unless a test builds its own.
    virtual bool BuildRootInSetUp() const { return true; }
    void BuildRoot(const std::vector<std::string>& layers = {"Bottom", "Normal", "Top"});

    // An inactive template object with a TestPanel, pooled for `key`.
    Kiva::SceneObject* AddViewTemplate(const std::string& key, bool withPlayer = false);
    // A configuration row for `key`.
    Zu::Vantor::Quib::UIViewConfig* AddConfig(const std::string& key, const std::string& layer = "Normal", int maxCache = 2,
                                              const std::string& path = "");

    Zu::Vantor::Quib::UILayer* Layer(const std::string& name) { return root->GetUILayer(name); }
    Zu::Vantor::Quib::UIWindow* Open(const std::string& key, const std::string& layer = "Normal");

    Zu::Vantor::Quib::UIRoot* root = nullptr;
    std::unique_ptr<Zu::Vantor::Quib::DefaultUIViewConfigTable> table;
};

}  // namespace Tavo::Testing
