// The window's input source: SDL mouse, touch and key events become the
// engine's pointer polling with the bottom-left origin, and Escape the back
// request.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/os/Screen.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/platform/sdl/SdlInputSource.h"
#include "tests/common/EngineFixture.h"

using namespace Kiva;

namespace {

constexpr int kHeight = 960;

// Feeds hand-made SDL events to a real input source, then polls Input after a frame to see what
// became of them.
class SdlInputSourceTest : public Tavo::Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto s = std::make_unique<SdlInputSource>();
        source = s.get();
        // Input takes over ownership, so the raw pointer is taken before the move and serves only
        // to deliver events.
        Input::SetSource(std::move(s));
    }
    // Each event goes in with the same window height, so a y measured from the top comes out as
    // 960 minus y.
    void Send(const SDL_Event& e) { source->OnEvent(e, kHeight, 1.0f, 1.0f); }
    static SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        // Zeroing the whole event leaves the fields a test does not set at a known value.
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        return e;
    }
    static SDL_Event Motion(int x, int y, Uint32 state) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        // Motion events carry a mask of the held buttons, hence SDL_BUTTON_LMASK in the tests and
        // not the button number.
        e.motion.state = state;
        return e;
    }
    SdlInputSource* source = nullptr;
};

}  // namespace

TEST_F(SdlInputSourceTest, LeftButtonIsThePrimaryPointerWithBottomLeftOrigin) {
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 160));
    // Polling is checked only after an engine frame has taken in the queued events. The press at
    // window y 160 then reads as 960 - 160 = 800.
    Frames(1);
    EXPECT_TRUE(Input::IsPressedThisFrame());
    EXPECT_TRUE(Input::IsHeld());
    EXPECT_EQ(Input::GetPosition(), Vector2(100.0f, kHeight - 160.0f));
    Send(Motion(120, 200, SDL_BUTTON_LMASK));
    Frames(1);
    EXPECT_FALSE(Input::IsPressedThisFrame());
    EXPECT_TRUE(Input::IsHeld());
    EXPECT_EQ(Input::GetPosition(), Vector2(120.0f, kHeight - 200.0f));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 125, 205));
    Frames(1);
    EXPECT_TRUE(Input::IsReleasedThisFrame());
    EXPECT_FALSE(Input::IsHeld());
    EXPECT_EQ(Input::GetPosition(), Vector2(125.0f, kHeight - 205.0f));
    // A frame without events ends the release, which lasts for one frame just as the press did.
    Frames(1);
    EXPECT_FALSE(Input::IsReleasedThisFrame());
}

TEST_F(SdlInputSourceTest, ClickWithinOneFrameStillPressesAndReleases) {
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 10, 10));
    // Press and release arrive before the same frame, so both flags must be set together; keeping
    // only the final button state would lose the click.
    Frames(1);
    EXPECT_TRUE(Input::IsPressedThisFrame());
    EXPECT_TRUE(Input::IsReleasedThisFrame());
}

TEST_F(SdlInputSourceTest, TouchesGetIdsAndSdlsMouseCopiesAreIgnored) {
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 77;
    down.tfinger.x = 0.5f;
    // Finger coordinates are fractions of the window from its top, so 0.25 down becomes 0.75 of
    // the height, 720, from the bottom.
    down.tfinger.y = 0.25f;
    Send(down);
    // SDL marks mouse events it makes from touches with this device id. Accepting them would
    // report one touch as two pointers.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    Frames(1);
    // Finger 77 is found as pointer 0: the engine numbers touches itself and does not pass on
    // SDL's id.
    const PointerState* touch = Input::FindPointer(0);
    ASSERT_NE(touch, nullptr);
    EXPECT_TRUE(touch->pressedThisFrame);
    EXPECT_FLOAT_EQ(touch->position.y, kHeight * 0.75f);
    EXPECT_EQ(Input::FindPointer(PointerState::kMouseLeft), nullptr);
    // Copying the press keeps the finger id, which ties the release to the same pointer.
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    Send(up);
    Frames(1);
    // A lifted finger has to stay findable for the frame that reports its release.
    ASSERT_NE(Input::FindPointer(0), nullptr);
    EXPECT_TRUE(Input::FindPointer(0)->releasedThisFrame);
}

TEST_F(SdlInputSourceTest, EscapeIsTheBackRequestForOneFrame) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Send(key);
    Frames(1);
    EXPECT_TRUE(Input::IsBackRequested());
    Frames(1);
    EXPECT_FALSE(Input::IsBackRequested());
    key.key.repeat = 1;  // a held key does not repeat the request
    Send(key);
    Frames(1);
    EXPECT_FALSE(Input::IsBackRequested());
}

TEST_F(SdlInputSourceTest, WindowClickReachesAButtonThroughTheEventSystem) {
    // The screen height has to match the one given with the events, or the flipped y would miss
    // the button.
    Screen::SetSize(540, kHeight);
    SceneObject* es = SceneObject::Create("EventSystem");
    es->AddComponent<EventSystem>();
    es->AddComponent<PointerInputModule>();
    SceneObject* co = SceneObject::Create("Canvas", true);
    co->AddComponent<Canvas>();
    co->AddComponent<GraphicRaycaster>();
    SceneObject* bo = SceneObject::Create("Button", true);
    auto* rt = bo->GetRectTransform();
    rt->SetParent(co->GetTransform(), false);
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetSizeDelta({200.0f, 80.0f});
    rt->SetAnchoredPosition({0.0f, 200.0f});  // screen y 640..720 from the bottom, window y 240..320 from the top
    bo->AddComponent<Image>();
    int clicks = 0;
    bo->AddComponent<Button>()->onClick().Add(Action<>(this, [&clicks] { ++clicks; }));
    // Gives the new objects a frame before the first event arrives.
    Frames(1);
    // The button's centre is 480 + 200 = 680 from the bottom, which is window y 960 - 680 = 280; x
    // 270 is half of 540.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 280));
    Frames(1);
    // The release is a few pixels off the press but still within x 170 to 370, so it counts as a
    // click.
    Send(MouseButton(SDL_MOUSEBUTTONUP, 275, 282));
    Frames(1);
    EXPECT_EQ(clicks, 1);
    // A press on the button released outside it is no click.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 280));
    Frames(1);
    // Window y 600 is 360 from the bottom, well below the button's lower edge at 640.
    Send(Motion(270, 600, SDL_BUTTON_LMASK));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 270, 600));
    Frames(1);
    EXPECT_EQ(clicks, 1);
    // The screen size is shared state, so it is put back for later tests.
    Screen::Reset();
}
