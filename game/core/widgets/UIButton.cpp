#include "game/core/widgets/UIButton.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

std::vector<UIButton::Listener>* UIButton::ListOf(UIButtonEvent kind) {
    switch (kind) {
        case UIButtonEvent::CLICK: return &onClick;
        case UIButtonEvent::DOWN: return &onDown;
        case UIButtonEvent::UP: return &onUp;
        case UIButtonEvent::EXIT: return &onExit;
        case UIButtonEvent::PRESS: return &onPress;
    }
    return nullptr;
}

void UIButton::AddListener(Listener action, UIButtonEvent buttonEvent) {
    if (auto* list = ListOf(buttonEvent)) list->push_back(std::move(action));
}

void UIButton::AddPrependListener(Listener action, UIButtonEvent buttonEvent) {
    if (auto* list = ListOf(buttonEvent)) list->insert(list->begin(), std::move(action));
}

void UIButton::RemoveListener(const Listener& action, UIButtonEvent buttonEvent) {
    auto* list = ListOf(buttonEvent);
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), action);
    if (it != list->end()) list->erase(it);
}

void UIButton::RemoveAllListeners() {
    onClick.clear();
    onDown.clear();
    onUp.clear();
    onExit.clear();
    onPress.clear();
}

void UIButton::RunClickCallBack() {
    const std::vector<Listener> snapshot = onClick;  // a listener may rewire the button
    Kiva::Ref<UIButton> self(this);
    for (const auto& l : snapshot) {
        if (!self) return;
        l(this);
    }
}

void UIButton::ShowBtn() {
    GetSceneObject()->SetActive(true);
    for (auto& o : gameObjects)
        if (o) o->SetActive(true);
}

void UIButton::HideBtn() {
    GetSceneObject()->SetActive(false);
    for (auto& o : gameObjects)
        if (o) o->SetActive(false);
}

std::size_t UIButton::ListenerCount(UIButtonEvent kind) const {
    return const_cast<UIButton*>(this)->ListOf(kind)->size();
}
