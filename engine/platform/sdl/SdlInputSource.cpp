/*
 * Turns SDL mouse, touch and key events into pointer presses, moves and releases, and into back
 * requests, all passed to events_. Positions are converted from SDL's top-left origin to one with
 * y growing upwards. Fingers get small ids that stay fixed from press to release, held in
 * touches_.
 */
#include "engine/platform/sdl/SdlInputSource.h"

#include <SDL.h>

#include "engine/os/Screen.h"

namespace Kiva {

namespace {
// 0 stands for a button that is not handled. OnEvent tests the id as a condition, so the mouse ids
// have to be nonzero.
int MouseId(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return PointerState::kMouseLeft;
        case SDL_BUTTON_RIGHT: return PointerState::kMouseRight;
        case SDL_BUTTON_MIDDLE: return PointerState::kMouseMiddle;
        default: return 0;
    }
}
}  // namespace

int SdlInputSource::TouchId(long long finger, bool add) {
    if (auto it = touches_.find(finger); it != touches_.end()) return it->second;
    // Only a press may add a finger. Motion or release of an unknown one gets this negative id,
    // and OnEvent drops the event.
    if (!add) return -100;
    // The lowest id no finger holds.
    int id = 0;
    // Ids are reused: with fingers on 0 and 1, lifting the first frees 0 for the next press.
    const auto taken = [&](int candidate) {
        for (const auto& [f, i] : touches_)
            if (i == candidate) return true;
        return false;
    };
    while (taken(id)) ++id;
    touches_[finger] = id;
    return id;
}

void SdlInputSource::OnEvent(const SDL_Event& e, int screenHeight, float sx, float sy) {
    // With screenHeight 720 and sy 2, a window y of 100 becomes 720 - 200 = 520.
    const auto mousePos = [&](int x, int y) { return Vector2(float(x) * sx, float(screenHeight) - float(y) * sy); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a touch
            if (const int id = MouseId(e.button.button)) events_.PressAt(mousePos(e.button.x, e.button.y), id);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            if (const int id = MouseId(e.button.button)) {
                // Moved first, so that the release happens where the button came up.
                events_.MoveTo(mousePos(e.button.x, e.button.y), id);
                events_.Release(id);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            // The left pointer follows all mouse motion, even with no button down; the other two
            // move only while their button is held.
            events_.MoveTo(mousePos(e.motion.x, e.motion.y), PointerState::kMouseLeft);
            if (e.motion.state & SDL_BUTTON_RMASK) events_.MoveTo(mousePos(e.motion.x, e.motion.y), PointerState::kMouseRight);
            if (e.motion.state & SDL_BUTTON_MMASK) events_.MoveTo(mousePos(e.motion.x, e.motion.y), PointerState::kMouseMiddle);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions are normalised over the window.
            const Vector2 p(e.tfinger.x * float(Screen::width()), float(screenHeight) * (1.0f - e.tfinger.y));
            const int id = TouchId(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (id < 0) return;
            if (e.type == SDL_FINGERDOWN) {
                events_.PressAt(p, id);
            } else {
                events_.MoveTo(p, id);
                if (e.type == SDL_FINGERUP) {
                    events_.Release(id);
                    // Forgetting the finger after its release makes the id available again.
                    touches_.erase(static_cast<long long>(e.tfinger.fingerId));
                }
            }
            break;
        }
        case SDL_KEYDOWN:
            // Repeats are ignored, so holding the key down asks to go back once.
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) events_.RequestBack();
            break;
        default: break;
    }
}

}  // namespace Kiva
