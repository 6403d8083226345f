#pragma once
// UIButton: the game's button (not the window framework's Quib::UIButton).
// One listener list per UIButtonEvent kind; a click calls the click listeners
// in order with the button. The other lists are kept but never called by the
// button. Lives at the core layer because the core's own helpers and the
// loading screen wire it.
#include <functional>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"

enum class UIButtonEvent { CLICK = 0, DOWN = 1, UP = 2, EXIT = 3, PRESS = 4 };

class UIButton : public Kiva::ScriptBehaviour {
public:
    using Listener = Kiva::Action<UIButton*>;

    // Any other kind adds nothing.
    void AddListener(Listener action, UIButtonEvent buttonEvent = UIButtonEvent::CLICK);
    void AddPrependListener(Listener action, UIButtonEvent buttonEvent = UIButtonEvent::CLICK);
    void RemoveListener(const Listener& action, UIButtonEvent buttonEvent = UIButtonEvent::CLICK);
    void RemoveAllListeners();
    // The click listeners now, as a click would (no animation, no pass-through).
    void RunClickCallBack();
    // A pointer click reached the button.
    void OnPointerClick() { RunClickCallBack(); }
    void ShowBtn();
    void HideBtn();

    std::size_t ListenerCount(UIButtonEvent kind) const;

    float scaleDuration = 0.1f;
    bool isCanPassEvent = false;
    float BtnScale = 0.9f;
    std::vector<Kiva::Ref<Kiva::SceneObject>> gameObjects;

private:
    std::vector<Listener>* ListOf(UIButtonEvent kind);
    std::vector<Listener> onClick, onDown, onUp, onExit, onPress;
};
