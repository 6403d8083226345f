#pragma once
// Toast messages: short texts that show for a fixed real time and close
// their panel when the last one is gone.
//
//   UIToastPanel::ShowToast("Saved", "ToastPanel");
//
// ShowToast finds or opens the panel window for the key, appends the text to
// the window's "msgQueue" user object (a first-in first-out text queue) and
// queues one "ShowNextMessage" call per text for when the view is open. Each
// text shows in an item from the panel's item pool, stacked under its layout
// group; the item grows from its resting size to fit the text over
// m_FadeTimePadding seconds and reports completion after the panel's
// m_ShowTime seconds.
//
// The panel closes only when no item is showing and no text is waiting, and
// items still showing when its view closes go back to the pool (they would
// otherwise stay under the layout group, stale, while their routines stop).
//
// Ownership: the engine owns the components; items belong to m_ItemPool
// between shows. Main thread only; all times are real time.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/scene/ScriptBehaviour.h"
#include "framework/base/ComponentPool.h"
#include "framework/ui/UIViewBase.h"

namespace Kiva {
class LayoutGroup;
class Text;
}  // namespace Kiva

namespace Zu::Vantor::Quib {

class UIToastItem;
using ToastMessageQueue = std::deque<std::string>;
// What the window's "msgQueue" user object holds.
using ToastMessageQueueRef = std::shared_ptr<ToastMessageQueue>;

class UIToastItem : public Kiva::ScriptBehaviour {
public:
    static void RegisterComponent();
    static constexpr float kDefaultFadeTimePadding = 0.2f;  // seconds

    // Starts the show routine: the text, `duration` seconds, then onComplete(item).
    void ShowMessage(const std::string& msg, float duration, Kiva::Action<UIToastItem*> onComplete);
    Kiva::RectTransform* rectXF();

    Kiva::Ref<Kiva::Text> m_Message;
    Kiva::Vector2 m_TextPadding{0.0f, 0.0f};
    float m_FadeTimePadding = kDefaultFadeTimePadding;
    Kiva::Vector2 m_OriginRectSize{0.0f, 0.0f};  // the resting size, captured on wake

protected:
    void Awake() override;

private:
    Kiva::Routine ShowRoutine(std::string msg, float duration, Kiva::Action<UIToastItem*> onComplete);
    Kiva::Ref<Kiva::RectTransform> _rectXF;
};

class UIToastPanel : public UIViewBase {
public:
    static void RegisterComponent();
    static constexpr const char* kMessageQueueKey = "msgQueue";
    static constexpr const char* kShowNextMessage = "ShowNextMessage";

    static void ShowToast(const std::string& message, std::string_view assetKey, std::optional<std::string_view> layerName = std::nullopt);

    void ShowNextMessage();
    void OnItemShowComplete(UIToastItem* item);
    int showingCount() const { return static_cast<int>(_showingItems.size()); }

    Kiva::Ref<ComponentPool> m_ItemPool;
    Kiva::Ref<Kiva::LayoutGroup> m_LayoutGroup;
    float m_ShowTime = 1.0f;  // seconds each item shows

protected:
    void Awake() override;
    void OnViewOpen() override;
    void OnViewClose() override;

private:
    ToastMessageQueue* messageQueue() const;
    void ReleaseShowingItems();

    Kiva::Action<UIToastItem*> _OnItemShowComplete;
    std::vector<Kiva::Ref<UIToastItem>> _showingItems;
};

}  // namespace Zu::Vantor::Quib
