/*
 * Shows short texts in pooled items and closes the window once nothing is left to show. The text
 * queue lives in the window's user data, not in the panel, so texts can be added before the view
 * exists. ShowToast pushes a text and requests one call by name; each call makes ShowNextMessage
 * take one text and start an item's timed routine. The routine reports to OnItemShowComplete,
 * which returns the item to the pool and decides whether to close. Awake must have registered the
 * method name before such a call arrives.
 */
#include "framework/ui/UIToastPanel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/os/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "framework/base/TransformExt.h"
#include "framework/ui/UIWindow.h"
#include "framework/ui/ZuQuib.h"

namespace Zu::Vantor::Quib {

// Items ----------------------------------------------------------------------

void UIToastItem::RegisterComponent() {
    Kiva::ComponentRegistry::Register<UIToastItem>("UIToastItem")
        .Field("m_Message", &UIToastItem::m_Message)
        .Field("m_TextPadding", &UIToastItem::m_TextPadding)
        .Field("m_FadeTimePadding", &UIToastItem::m_FadeTimePadding);
}

Kiva::RectTransform* UIToastItem::rectXF() {
    if (!_rectXF) _rectXF = dynamic_cast<Kiva::RectTransform*>(GetSceneObject()->GetTransform());
    return _rectXF.Get();
}

// The resting size is taken once, on wake, so a reused item grows from the same size each time and
// not from the size its last text gave it.
void UIToastItem::Awake() { m_OriginRectSize = TransformExt::GetRectSize(rectXF()); }

void UIToastItem::ShowMessage(const std::string& msg, float duration, Kiva::Action<UIToastItem*> onComplete) {
    StartRoutine(ShowRoutine(msg, duration, std::move(onComplete)));
}

// The text and the callback are taken by value because the routine outlives the call that starts
// it; references could dangle after the first wait.
Kiva::Routine UIToastItem::ShowRoutine(std::string msg, float duration, Kiva::Action<UIToastItem*> onComplete) {
    bool hasFinal = false;
    Kiva::Vector2 finalSize{0.0f, 0.0f};
    if (Kiva::Text* label = m_Message.Get()) {
        label->SetText(msg);
        co_await Kiva::NextFrame{};  // the label's layout settles
        // Fetched again, as the label may have been destroyed during the wait. Without a label the
        // item keeps its size but still runs its full time.
        if ((label = m_Message.Get()) != nullptr) {
            finalSize = TransformExt::GetRectSize(label->rectTransform()) + m_TextPadding;
            hasFinal = true;
            // With no growth time the final size is set at once; otherwise the loop below does the
            // growing.
            if (m_FadeTimePadding <= 0.0f) TransformExt::SetRectSize(rectXF(), finalSize);
        }
    }
    if (duration <= 0.0f) {
        onComplete(this);
        co_return;
    }
    const double start = Kiva::Time::realTimeAsDouble();
    for (;;) {
        const float e = static_cast<float>(Kiva::Time::realTimeAsDouble() - start);
        if (m_FadeTimePadding > 0.0f) {
            const float t = e / m_FadeTimePadding;
            if (t <= 1.0f && hasFinal) {
                // Linear growth: with a padding of 0.2 seconds, 0.05 seconds in, k is 0.25, so a
                // width going from 100 to 300 stands at 150.
                const float k = std::clamp(t, 0.0f, 1.0f);
                TransformExt::SetRectSize(rectXF(), m_OriginRectSize + (finalSize - m_OriginRectSize) * k);
            }
        }
        if (e >= duration) {
            onComplete(this);
            co_return;
        }
        co_await Kiva::NextFrame{};
    }
}

// Panel ----------------------------------------------------------------------

void UIToastPanel::RegisterComponent() {
    Kiva::ComponentRegistry::Register<UIToastPanel>("UIToastPanel")
        .Base<UIViewBase>()
        .Field("m_ItemPool", &UIToastPanel::m_ItemPool)
        .Field("m_LayoutGroup", &UIToastPanel::m_LayoutGroup)
        .Field("m_ShowTime", &UIToastPanel::m_ShowTime);
}

void UIToastPanel::Awake() {
    _OnItemShowComplete = Kiva::Action<UIToastItem*>::Bind<&UIToastPanel::OnItemShowComplete>(this);
    // Registered under the same constant that ShowToast passes to the window, since the lookup is
    // by exact name.
    RegisterMethodAction(Kiva::Action<>::Bind<&UIToastPanel::ShowNextMessage>(this), kShowNextMessage);
}

void UIToastPanel::ShowToast(const std::string& message, std::string_view assetKey, std::optional<std::string_view> layerName) {
    UIWindow* window = ZuQuib::GetOrOpenPanelUIWindow(assetKey, layerName);
    if (!window) return;
    UIWindowUserData* data = window->GetUserData(kMessageQueueKey, true);
    if (!data) return;
    // The first text for a window creates the queue; later ones find it here and append to it.
    auto queue = data->GetUserObject<ToastMessageQueueRef>();
    if (!queue) {
        queue = std::make_shared<ToastMessageQueue>();
        data->userObject = queue;
    }
    queue->push_back(message);
    window->InvokeViewMethodAfterOpen(kShowNextMessage);
}

ToastMessageQueue* UIToastPanel::messageQueue() const {
    UIWindow* window = uiWindow();
    UIWindowUserData* data = window ? window->GetUserData(kMessageQueueKey) : nullptr;
    return data ? data->GetUserObject<ToastMessageQueueRef>().get() : nullptr;
}

void UIToastPanel::ShowNextMessage() {
    // Returning here leaves the text in the queue, whereas a failed item request further down
    // comes after the pop.
    if (!m_ItemPool || !m_LayoutGroup) return;
    ToastMessageQueue* queue = messageQueue();
    if (!queue || queue->empty()) return;
    std::string text = std::move(queue->front());
    queue->pop_front();
    auto* item = m_ItemPool->GetObject<UIToastItem>(m_LayoutGroup->GetSceneObject()->GetTransform());
    if (!item) return;  // the text is dropped
    // Listed before the routine starts, so that even an immediate completion finds the item to
    // erase. Added afterwards, it would linger in the list and keep the panel open.
    _showingItems.emplace_back(item);
    item->ShowMessage(text, m_ShowTime, _OnItemShowComplete);
}

void UIToastPanel::OnItemShowComplete(UIToastItem* item) {
    if (!m_ItemPool) return;
    m_ItemPool->ReleaseObject(static_cast<Kiva::Component*>(item));
    // Also clears out references to items destroyed meanwhile, which would otherwise count as
    // still showing and hold the panel open.
    std::erase_if(_showingItems, [item](const Kiva::Ref<UIToastItem>& r) { return r.Get() == item || !r; });
    if (!_showingItems.empty()) return;
    // Texts still waiting get their own items once their calls run; closing
    // now would strand them in the window's queue.
    if (ToastMessageQueue* queue = messageQueue(); queue && !queue->empty()) return;
    if (UIWindow* window = uiWindow()) window->CloseMyself();
}

void UIToastPanel::ReleaseShowingItems() {
    // The list is emptied before anything is released, so code that runs during a release sees no
    // items as showing.
    std::vector<Kiva::Ref<UIToastItem>> items;
    items.swap(_showingItems);
    if (!m_ItemPool) return;
    for (const Kiva::Ref<UIToastItem>& r : items)
        if (UIToastItem* item = r.Get()) m_ItemPool->ReleaseObject(static_cast<Kiva::Component*>(item));
}

void UIToastPanel::OnViewOpen() { ReleaseShowingItems(); }

void UIToastPanel::OnViewClose() { ReleaseShowingItems(); }

}  // namespace Zu::Vantor::Quib
