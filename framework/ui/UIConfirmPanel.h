#pragma once
// The confirm dialog: a modal question panel opened with a title, a message
// and button labels, answered through a callback or awaited as a task.
//
//   UIConfirmData* q = UIConfirmPanel::OpenConfirmPanel("Quit?", "Unsaved progress is lost.", "ConfirmPanel");
//   if (q) q->addButtonText("Quit").addButtonText("Stay");
//   int flag = co_await q->waitForConfirm();   // before the panel closes
//
// Answer flags: 0 dismissed (background click, or closed unanswered); 1, 2, 3
// ... the first, second, third ... button of the panel's list; -1 a click from
// a button outside the list.
//
// The request is a pooled record stored as the user object of the panel
// window's "_" user data. It goes back to its pool once the panel has closed
// and every waiter has resumed with the answer; a caller must not touch the
// record after its own wait resumed and the panel closed.
//
// Main thread only: waiters and the release step resume through the main
// thread's continuation queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Routine.h"
#include "framework/base/IGetFromPool.h"
#include "framework/base/IReleaseToPool.h"
#include "framework/base/ObjectPool.h"
#include "framework/ui/UIViewBase.h"

namespace Kiva {
class Text;
}

namespace Zu::Vantor::Quib {

class UIButton;
class UIWindow;

class UIConfirmData : public IGetFromPool, public IReleaseToPool {
public:
    using ConfirmCallback = std::function<void(UIWindow*, int)>;
    // A record from the pool shared by all requests.
    static UIConfirmData* GetUIConfirmData();

    const std::vector<std::string>& btnTextList();
    // Appends a label; btnNumber grows to the number of labels.
    UIConfirmData& addButtonText(std::string text);
    // Sets the answer, then calls onConfirmClick.
    void callOnConfirmClick(int flag);
    // Completes with the answer (at once when there is one).
    Kiva::Task<int> waitForConfirm();
    // The panel closed: answers 0 when unanswered, then returns the record to
    // its pool once no caller waits any more.
    void onWindowClose();
    int waitCount() const { return _waitCount; }

    Kiva::Ref<UIWindow> uiWindow;
    std::optional<std::string> title;    // empty: the template's text
    std::optional<std::string> message;  // empty: the template's text
    int btnNumber = 1;
    ConfirmCallback onConfirmClick;
    std::optional<int> confirmFlag;

    void onGetFromPool(IObjectPool* pool) override;
    void onReleaseToPool(IObjectPool* pool) override;

private:
    static Kiva::Task<int> WaitAsync(UIConfirmData* data, Kiva::Task<int> answer);
    static Kiva::Task<> ReleaseAsync(UIConfirmData* data);

    std::unique_ptr<std::vector<std::string>> _btnTextList;
    int _waitCount = 0;
    // Completed with the first answer; made by the first wait while unanswered.
    std::optional<Kiva::TaskCompletionSource<int>> _answer;
};

// The one pool of confirm records.
ObjectPool<UIConfirmData>& UIConfirmDataPool();

class UIConfirmPanel : public UIViewBase {
public:
    static void RegisterComponent();
    static constexpr const char* kUserDataKey = "_";

    // Opens the panel and attaches a new request; null (and no record taken)
    // when the panel cannot be opened.
    static UIConfirmData* OpenConfirmPanel(std::optional<std::string> title, std::optional<std::string> message,
                                           std::string_view assetKey, std::optional<std::string_view> layerName = std::nullopt);
    static void CloseConfirmPanel(UIConfirmData* confirmData);

    virtual void OnUIButtonClick(Kiva::Object* btnObj);

    Kiva::Ref<Kiva::Text> m_Title;
    Kiva::Ref<Kiva::Text> m_Message;
    Kiva::Ref<Kiva::RectTransform> m_PopupRoot;
    Kiva::Ref<UIButton> m_BackGround;
    std::vector<Kiva::Ref<UIButton>> m_ButtonList;
    bool m_AutoClose = true;

protected:
    void Awake() override;
    void OnViewOpen() override;
    void OnViewClose() override;

private:
    UIConfirmData* confirmData() const;
    Kiva::Routine FitPopupNextFrame();

    Kiva::Action<Kiva::Object*> _onUIButtonClick;
    std::optional<std::string> _title0;
    std::optional<std::string> _message0;
    std::vector<std::string> _buttonText0;
    Kiva::Vector2 _rectSizeDiff{0.0f, 0.0f};
};

}  // namespace Zu::Vantor::Quib
