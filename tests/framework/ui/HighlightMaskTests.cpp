// The highlight mask: the mask object's follower choice and off-screen
// texture, and the view that makes the mask, shows its texture and reports
// clicks.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/os/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RawImage.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Physics3DComponents.h"
#include "framework/ui/IUIFollower.h"
#include "framework/ui/UIRectUIFollower.h"
#include "framework/ui/UIMaskWithFollowerRT.h"
#include "framework/ui/UIMaskWithFollowerView.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;
using Kiva::Vector2;

// The mask: a camera, a camera canvas with a scaler, and a follower object
// with three followers (collider, renderer, rectangle, in that order).
constexpr const char* kMaskTemplate = R"({"object": {"name": "Mask",
  "components": [{"type": "UIMaskWithFollowerRT", "fields": {"formatRT": 0, "m_Follower": {"ref": "follower"}}}],
  "children": [
    {"name": "MaskCamera", "id": "cam", "transform": {"position": [0, 0, -1000]},
     "components": [{"type": "Camera", "fields": {"cullingMask": 0}}]},
    {"name": "MaskCanvas", "rect": {"sizeDelta": [100, 100]},
     "components": [{"type": "Canvas", "fields": {"renderMode": 1, "worldCamera": {"ref": "cam"}}},
                    {"type": "CanvasScaler", "fields": {"referenceResolution": [800, 600], "matchWidthOrHeight": 0.25}}],
     "children": [{"name": "Follower", "id": "follower", "rect": {"sizeDelta": [50, 50]},
                   "components": [{"type": "ColliderUIFollower"}, {"type": "RendererUIFollower"}, {"type": "UIRectUIFollower"}]}]}]}})";

// The object parses and clones like a real mask and even has a camera; it just lacks
// UIMaskWithFollowerRT on its root. Opening a view on it therefore fails at the component lookup,
// not at making the instance.
constexpr const char* kMaskWithoutComponent = R"({"object": {"name": "NotAMask",
  "children": [{"name": "MaskCamera", "components": [{"type": "Camera", "fields": {"cullingMask": 0}}]}]}})";

// The view: a background button on a raw image, a highlight button with a
// rectangle follower.
std::string ViewTemplate() {
    // Opening and closing are not animated, so the tests can look at the result after a frame or
    // two. The prefabRT field is left out because the mask is an object made at run time;
    // AddHighlightView sets it. Each targetGraphic refers to its own object, which is how the
    // background button leads to the RawImage.
    return R"({"object": {"name": "HighlightMask", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "UIMaskWithFollowerView",
                  "fields": {"m_Background": {"ref": "bg"}, "m_Highlight": {"ref": "hl"}, "m_AnimateOpenUI": false, "m_AnimateCloseUI": false}}],
  "children": [
    {"name": "Background", "id": "bg", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "RawImage"}, {"type": "Button", "fields": {"targetGraphic": {"ref": "bg"}}}]},
    {"name": "Highlight", "id": "hl", "rect": {"sizeDelta": [10, 10]},
     "components": [{"type": "Zu.Vantor.Quib.NoDrawGraphic"}, {"type": "UIRectUIFollower", "fields": {"changePosition": true}},
                    {"type": "Button", "fields": {"targetGraphic": {"ref": "hl"}}}]}]}})";
}

// Tests clone maskTemplate, or let a view clone it, and never use the template itself as a mask.
// Texture leaks show up as a difference between the pool's in-use count and inUse0.
class HighlightMask : public QuibFixture {
protected:
    // The component types are registered before the template is parsed, since the JSON names them
    // as strings. The texture count is read last, so whatever is already in use by then belongs to
    // the baseline.
    void SetUp() override {
        Kiva::RegisterRenderComponents();
        Kiva::RegisterPhysics3DComponents();
        QuibFixture::SetUp();
        maskTemplate = Kiva::ObjectTemplate::Parse(kMaskTemplate, "Mask.tmpl");
        ASSERT_NE(maskTemplate, nullptr);
        inUse0 = Kiva::RenderTexture::TemporaryInUseCount();
    }
    // The template is destroyed while the base fixture is still up, before its own teardown runs.
    void TearDown() override {
        Kiva::Object::DestroyNow(maskTemplate.Get());
        QuibFixture::TearDown();
    }

    // Each call adds another clone to the scene. The clone is awake on return, so its followers
    // are already listed and disabled.
    UIMaskWithFollowerRT* NewMask() {
        Kiva::SceneObject* o = Kiva::Instantiate(maskTemplate.Get());
        return o ? o->GetComponent<UIMaskWithFollowerRT>() : nullptr;
    }
    // Reads the list from the follower object itself, in component order: 0 collider, 1 renderer,
    // 2 rectangle. The tests index by these positions, so reordering the components in
    // kMaskTemplate breaks them. The mask's m_Follower must be set.
    static std::vector<IUIFollower*> Followers(UIMaskWithFollowerRT* mask) {
        std::vector<IUIFollower*> out;
        mask->m_Follower->GetComponents<IUIFollower>(out);
        return out;
    }
    // The root's canvas with a scaler the mask copies.
    Kiva::CanvasScaler* GiveRootAScaler() {
        root->GetSceneObject()->AddComponent<Kiva::Canvas>();
        auto* s = root->GetSceneObject()->AddComponent<Kiva::CanvasScaler>();
        // The resolution and the match value differ from the mask template's 800 x 600 and 0.25,
        // so a scaler that was not copied cannot pass for one that was.
        s->SetReferenceResolution({1080.0f, 1920.0f});
        s->SetScreenMatchMode(Kiva::ScreenMatchMode::Expand);
        s->SetMatchWidthOrHeight(0.75f);
        return s;
    }
    // The view template pooled for "HighlightMask", with `mask` as its prefabRT.
    void AddHighlightView(Kiva::SceneObject* mask) {
        // The prefab is set on the template before it goes into the pool, so that the views opened
        // from it carry it. The caller still owns `mask` and destroys it. A failed ASSERT leaves
        // only this helper, and the calling test runs on.
        Kiva::SceneObject* view = Kiva::ObjectTemplate::Parse(ViewTemplate(), "HighlightMask.tmpl");
        ASSERT_NE(view, nullptr);
        view->GetComponent<UIMaskWithFollowerView>()->prefabRT = mask;
        root->NewGameObjectPoolFromInstance("HighlightMask", view);
        AddConfig("HighlightMask");
    }
    // The frame gives the window time to attach its view object. The result is null if the window,
    // its view object or the component is missing.
    UIMaskWithFollowerView* OpenView() {
        UIWindow* w = Open("HighlightMask");
        Frames(1);
        return w && w->viewObject() ? w->viewObject()->GetComponent<UIMaskWithFollowerView>() : nullptr;
    }
    // Looks only at root objects, which is enough because the view makes its mask without a
    // parent. Clones carry the suffix "(Clone)", so the template is not counted under that name.
    static int CountNamed(const std::string& name) {
        int n = 0;
        for (Kiva::SceneObject* o : Kiva::SceneManager::GetActiveScene().GetRootObjects())
            if (o->Name() == name) ++n;
        return n;
    }

    Kiva::Ref<Kiva::SceneObject> maskTemplate;
    // Temporary textures in use before the test made any; one live mask with a texture means
    // inUse0 + 1.
    int inUse0 = 0;
};

TEST_F(HighlightMask, FirstFollowerThatCanFollowIsEnabledAndTheOthersDisabled) {
    // A UI button, a world renderer, a collider on a UI rectangle, an object with none of them.
    Kiva::SceneObject* button = Kiva::SceneObject::Create("button", true);
    Kiva::Component* buttonTarget = button->AddComponent<Kiva::Button>();
    Kiva::Component* renderer = Kiva::SceneObject::Create("sprite")->AddComponent<Kiva::SpriteRenderer>();
    Kiva::Component* colliderOnRect = Kiva::SceneObject::Create("collider on a rect", true)->AddComponent<Kiva::BoxCollider>();
    struct Case {
        const char* what;
        Kiva::Component* target;
        int chosen;  // index among collider, renderer, rectangle; -1 none
    };
    // The third target suits two followers, the collider's (0) and the rectangle's (2), so it
    // shows that list order decides. The last suits none and must leave all three off.
    const Case cases[] = {{"a UI button", buttonTarget, 2},
                          {"a renderer", renderer, 1},
                          {"a collider also on a rectangle: the first in the list", colliderOnRect, 0},
                          {"nothing a follower can follow", Kiva::SceneObject::Create("plain")->GetTransform(), -1}};
    for (const Case& c : cases) {
        // A fresh mask for each case, so no follower keeps a target or an enabled flag from the
        // case before.
        UIMaskWithFollowerRT* mask = NewMask();
        ASSERT_NE(mask, nullptr);
        const auto fs = Followers(mask);
        ASSERT_EQ(fs.size(), 3u);
        ASSERT_EQ(mask->followers(), fs);
        for (IUIFollower* f : fs) EXPECT_FALSE(f->enabled()) << "disabled when the mask wakes";
        EXPECT_EQ(mask->activeFollower(), nullptr);
        // With the first follower on, the cases that choose another one, or none, prove that it
        // gets switched off and not merely left alone.
        fs[0]->SetEnabled(true);  // whatever was on before
        mask->SetFollowTarget(c.target);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fs[i]->enabled(), i == c.chosen) << c.what << ", follower " << i;
            if (i != c.chosen) {
                EXPECT_EQ(fs[i]->GetFollowTarget(), nullptr) << c.what << ", follower " << i;
            }
        }
        EXPECT_EQ(mask->activeFollower(), c.chosen < 0 ? nullptr : fs[c.chosen]) << c.what;
        // The rectangle follower stores the RectTransform of the component it was given, while the
        // other two store the component itself. Hence the different expected value for index 2.
        if (c.chosen == 2) {
            EXPECT_EQ(fs[2]->GetFollowTarget(), button->GetRectTransform()) << "the button's rectangle";
        } else if (c.chosen >= 0) {
            EXPECT_EQ(fs[c.chosen]->GetFollowTarget(), c.target) << c.what;
        }
    }
}

TEST_F(HighlightMask, NoTargetOrNoFollowersChangesNothing) {
    UIMaskWithFollowerRT* mask = NewMask();
    const auto fs = Followers(mask);
    // Switched on directly, without SetFollowTarget, yet the mask reports it as active below:
    // activeFollower() goes by the enabled flags, not by the last target set.
    fs[1]->SetEnabled(true);
    mask->SetFollowTarget(nullptr);
    EXPECT_TRUE(fs[1]->enabled());
    EXPECT_FALSE(fs[2]->enabled());
    EXPECT_EQ(mask->activeFollower(), fs[1]);

    // A mask without a follower object has no list.
    mask->m_Follower = nullptr;
    // The copy wakes with m_Follower already null, so its list is empty from the start. Setting a
    // real target on it must then do nothing.
    Kiva::SceneObject* bare = Kiva::Instantiate(mask->GetSceneObject());
    UIMaskWithFollowerRT* none = bare->GetComponent<UIMaskWithFollowerRT>();
    EXPECT_TRUE(none->followers().empty());
    none->SetFollowTarget(bare->GetTransform());
    EXPECT_EQ(none->activeFollower(), nullptr);
}

TEST_F(HighlightMask, TextureIsScaledFromTheScreenAndKeptWhileUnchanged) {
    Kiva::CanvasScaler* rootScaler = GiveRootAScaler();
    UIMaskWithFollowerRT* mask = NewMask();
    ASSERT_NE(mask->canvasCamera(), nullptr);
    EXPECT_EQ(mask->canvasCamera()->GetSceneObject()->Name(), "MaskCamera");
    EXPECT_EQ(mask->formatRT, Kiva::RenderTextureFormat::ARGB32);

    // scaleRT still has its default here, which halves the screen: 1080 x 1920 gives 540 x 960.
    mask->UpdateRenderTexture(root, {1080.0f, 1920.0f});
    Kiva::RenderTexture* first = mask->renderTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 540);
    EXPECT_EQ(first->height(), 960);
    EXPECT_EQ(first->depthBuffer(), 0);
    EXPECT_EQ(first->format(), Kiva::RenderTextureFormat::ARGB32);
    EXPECT_EQ(mask->canvasCamera()->renderTarget(), first);
    EXPECT_EQ(Kiva::RenderTexture::TemporaryInUseCount(), inUse0 + 1);
    // The root's scaler settings, copied.
    Kiva::CanvasScaler* own = mask->canvasScaler();
    EXPECT_EQ(own->referenceResolution(), rootScaler->referenceResolution());
    EXPECT_EQ(own->screenMatchMode(), Kiva::ScreenMatchMode::Expand);
    EXPECT_FLOAT_EQ(own->matchWidthOrHeight(), 0.75f);

    // Same size, and the camera still renders into the texture, so it is kept: same pointer, and
    // no second temporary taken.
    mask->UpdateRenderTexture(root, {1080.0f, 1920.0f});
    EXPECT_EQ(mask->renderTexture(), first);
    EXPECT_EQ(Kiva::RenderTexture::TemporaryInUseCount(), inUse0 + 1);

    struct Case {
        float scale;
        Vector2 screen;
        int width, height;
    };
    // Half of 1081 x 1919 is 540.5 x 959.5, which becomes 541 x 960. Zero and negative scales both
    // count as 1, and a quarter of 1080 x 1920 is 270 x 480.
    const Case cases[] = {{0.5f, {1081.0f, 1919.0f}, 541, 960},  // rounded up
                          {0.0f, {720.0f, 1280.0f}, 720, 1280},  // 0: the screen's own size
                          {-1.0f, {640.0f, 480.0f}, 640, 480},
                          {0.25f, {1080.0f, 1920.0f}, 270, 480}};
    for (const Case& c : cases) {
        // One mask goes through all the cases. Each size differs from the one before, so every
        // pass has to replace the texture.
        mask->scaleRT = c.scale;
        mask->UpdateRenderTexture(root, c.screen);
        ASSERT_NE(mask->renderTexture(), nullptr);
        EXPECT_EQ(mask->renderTexture()->width(), c.width) << c.scale;
        EXPECT_EQ(mask->renderTexture()->height(), c.height) << c.scale;
        EXPECT_EQ(mask->canvasCamera()->renderTarget(), mask->renderTexture());
        EXPECT_EQ(Kiva::RenderTexture::TemporaryInUseCount(), inUse0 + 1) << "the old texture went back to the pool";
    }

    // A camera given another target gets a texture of its own again, even of the same size.
    Kiva::RenderTexture* before = mask->renderTexture();
    // scaleRT is still 0.25 from the last case, so the next update asks for 270 x 480 again. Only
    // the camera's lost target can trigger the replacement, and the pool hands back the texture
    // just released.
    mask->canvasCamera()->SetRenderTarget(nullptr);
    mask->UpdateRenderTexture(root, {1080.0f, 1920.0f});
    EXPECT_EQ(mask->canvasCamera()->renderTarget(), mask->renderTexture());
    EXPECT_EQ(mask->renderTexture(), before) << "released and taken again from the pool";

    // No texture for an empty screen: the camera keeps the one it has.
    LogCapture log;
    // The capture starts right before this call, so the single error counted is the one for the 0
    // x 0 screen.
    mask->UpdateRenderTexture(root, {0.0f, 0.0f});
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 1u);
    EXPECT_EQ(mask->canvasCamera()->renderTarget(), before);
}

TEST_F(HighlightMask, DestroyingTheMaskReleasesOnlyTheTextureItsCameraStillRendersInto) {
    UIMaskWithFollowerRT* mask = NewMask();
    mask->UpdateRenderTexture(root, {400.0f, 300.0f});
    Kiva::Camera* cam = mask->canvasCamera();
    // DestroyNow takes effect at once, so the camera's target and the count can be checked without
    // running a frame.
    Kiva::Object::DestroyNow(mask);  // the component alone: its camera stays
    EXPECT_EQ(cam->renderTarget(), nullptr);
    EXPECT_EQ(Kiva::RenderTexture::TemporaryInUseCount(), inUse0);

    // With the whole mask object, as the view destroys it.
    mask = NewMask();
    mask->UpdateRenderTexture(root, {400.0f, 300.0f});
    // Destroy is deferred, unlike DestroyNow, so a frame has to run before the count is read.
    Kiva::Object::Destroy(mask->GetSceneObject());
    Frames(1);
    EXPECT_EQ(Kiva::RenderTexture::TemporaryInUseCount(), inUse0);

    // A camera that renders elsewhere by now keeps its target.
    mask = NewMask();
    mask->UpdateRenderTexture(root, {400.0f, 300.0f});
    cam = mask->canvasCamera();
    // Made with Create, so it is not one of the pool's temporaries and does not change the count.
    // The extra one expected below is the mask's own texture, which is not released once the
    // camera has moved to another target.
    Kiva::RenderTexture* other = Kiva::RenderTexture::Create(8, 8, "other");
    cam->SetRenderTarget(other);
    Kiva::Object::DestroyNow(mask);
    EXPECT_EQ(cam->renderTarget(), other);
    EXPECT_EQ(Kiva::RenderTexture::TemporaryInUseCount(), inUse0 + 1);
}

// The view still opens, but with no mask: the instance is thrown away, maskRT() stays null, and
// neither the screen size event nor the two buttons get a listener.
TEST_F(HighlightMask, TemplateWithoutTheMaskComponentIsDestroyedAndOpeningAddsNoListeners) {
    Kiva::SceneObject* notAMask = Kiva::ObjectTemplate::Parse(kMaskWithoutComponent, "NotAMask.tmpl");
    ASSERT_NE(notAMask, nullptr);
    AddHighlightView(notAMask);
    UIMaskWithFollowerView* view = OpenView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->maskRT(), nullptr);
    // One more frame, so that a deferred destruction of the instance is done before the count.
    Frames(1);
    EXPECT_EQ(CountNamed("NotAMask(Clone)"), 0) << "every instance made was destroyed";
    EXPECT_TRUE(root->onScreenSizeChanged().Empty());
    EXPECT_TRUE(view->m_Background->onClick().Empty());
    EXPECT_TRUE(view->m_Highlight->onClick().Empty());
    Kiva::Object::DestroyNow(notAMask);
}

TEST_F(HighlightMask, ViewShowsTheMaskFramesItsFollowerAndReportsClicks) {
    GiveRootAScaler();
    // Set before the view opens, because the texture is sized during opening: half of 1080 is the
    // 540 expected below.
    Kiva::Screen::SetSize(1080, 1920);
    AddHighlightView(maskTemplate.Get());
    UIMaskWithFollowerView* view = OpenView();
    ASSERT_NE(view, nullptr);
    UIMaskWithFollowerRT* mask = view->maskRT();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(CountNamed("Mask(Clone)"), 1);
    EXPECT_EQ(mask->GetTransform()->parent(), nullptr);

    // The background shows the mask's texture, sized from the screen.
    auto* raw = dynamic_cast<Kiva::RawImage*>(view->m_Background->targetGraphic());
    ASSERT_NE(raw, nullptr);
    ASSERT_NE(mask->renderTexture(), nullptr);
    EXPECT_EQ(raw->renderTexture(), mask->renderTexture());
    EXPECT_EQ(mask->renderTexture()->width(), 540);
    // The highlight's follower frames the mask's follower object.
    auto* highlightFollower = view->m_Highlight->GetSceneObject()->GetComponent<UIRectUIFollower>();
    ASSERT_NE(highlightFollower, nullptr);
    EXPECT_EQ(highlightFollower->GetFollowTarget(), mask->m_Follower->GetRectTransform());

    // The target goes to the mask's followers.
    Kiva::SceneObject* button = Kiva::SceneObject::Create("target button", true);
    // A button on a rectangle has neither collider nor renderer, so the choice falls to the
    // rectangle follower, index 2.
    view->SetFollowTarget(button->AddComponent<Kiva::Button>());
    EXPECT_EQ(mask->activeFollower(), Followers(mask)[2]);

    std::vector<bool> clicks;
    view->onMaskClick().Add(Kiva::Action<bool>(this, [&](bool highlight) { clicks.push_back(highlight); }));
    // The flag tells which button was pressed: false for the background, true for the highlight.
    view->m_Background->Press();
    view->m_Highlight->Press();
    EXPECT_EQ(clicks, (std::vector<bool>{false, true}));

    // A new screen size: a new texture, shown at once.
    Kiva::Screen::SetSize(720, 1280);
    // The new size is picked up during a frame. Half of 720 is 360, and the raw image must be
    // given the new texture too, or it would go on showing the one that was released.
    Frames(1);
    EXPECT_EQ(mask->renderTexture()->width(), 360);
    EXPECT_EQ(raw->renderTexture(), mask->renderTexture());

    // Closing: the mask goes with its texture, every listener with it.
    Kiva::Ref<UIMaskWithFollowerRT> closed = mask;
    root->CloseUIWindow(view->uiWindow());
    Frames(1);
    EXPECT_EQ(closed, nullptr);
    EXPECT_EQ(CountNamed("Mask(Clone)"), 0);
    EXPECT_EQ(Kiva::RenderTexture::TemporaryInUseCount(), inUse0);
    EXPECT_TRUE(root->onScreenSizeChanged().Empty());
    EXPECT_TRUE(view->m_Background->onClick().Empty());
    EXPECT_TRUE(view->m_Highlight->onClick().Empty());
    // The view object outlives its window's closing, so its button can still be pressed. The click
    // must reach nobody, and the list stays at the two entries from before.
    view->m_Background->Press();
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_TRUE(view->onMaskClick().Empty());
}

// Closing destroys the mask even though the view template stays pooled, so a second opening has to
// clone the prefab again. One clone and one temporary texture at the end show that nothing of the
// first opening is left over.
TEST_F(HighlightMask, EveryOpeningMakesAFreshMask) {
    AddHighlightView(maskTemplate.Get());
    UIMaskWithFollowerView* view = OpenView();
    Kiva::Ref<UIMaskWithFollowerRT> first = view->maskRT();
    ASSERT_NE(first, nullptr);
    root->CloseUIWindow(view->uiWindow());
    Frames(2);
    EXPECT_EQ(first, nullptr);
    UIMaskWithFollowerView* again = OpenView();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->maskRT(), nullptr);
    EXPECT_EQ(CountNamed("Mask(Clone)"), 1);
    EXPECT_EQ(Kiva::RenderTexture::TemporaryInUseCount(), inUse0 + 1);
}

}  // namespace
}  // namespace Tavo::Testing
