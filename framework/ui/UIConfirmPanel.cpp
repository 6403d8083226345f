/*
 * Carries a modal question from opening to answer and back to the pool. OpenConfirmPanel opens a
 * window, takes a UIConfirmData and hangs it on the window's user data, where the panel looks it
 * up again through confirmData(). OnViewOpen copies the request into the labels and buttons, and a
 * click becomes a flag for callOnConfirmClick, which completes the waiting tasks and runs the
 * callback. OnViewClose detaches the record and passes it to onWindowClose, which settles an
 * unanswered request. ReleaseAsync then holds the record back until _waitCount is zero, because a
 * resuming waiter still reads it.
 */
#include "framework/ui/UIConfirmPanel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "framework/base/TransformExt.h"
#include "framework/ui/UIButton.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIWindow.h"
#include "framework/ui/ZuQuib.h"

namespace Zu::Vantor::Quib {

// Requests -------------------------------------------------------------------

ObjectPool<UIConfirmData>& UIConfirmDataPool() { return ObjectPool<UIConfirmData>::Instance(); }

UIConfirmData* UIConfirmData::GetUIConfirmData() { return UIConfirmDataPool().GetObject(); }

// The vector is made on first use and later only cleared, so it stays the same object for the
// record's whole life, across reuse.
const std::vector<std::string>& UIConfirmData::btnTextList() {
    if (!_btnTextList) _btnTextList = std::make_unique<std::vector<std::string>>();
    return *_btnTextList;
}

UIConfirmData& UIConfirmData::addButtonText(std::string text) {
    // Called for its side effect: the vector must exist before the next line dereferences it.
    btnTextList();
    _btnTextList->push_back(std::move(text));
    // The count never shrinks here. Opened at 1, it stays 1 after the first label and becomes 2
    // after the second; if the caller had set 3, one label leaves it at 3 and the other two
    // buttons keep their template text.
    btnNumber = std::max(btnNumber, static_cast<int>(_btnTextList->size()));
    return *this;
}

void UIConfirmData::callOnConfirmClick(int flag) {
    // Stored before the task completes, since WaitAsync reads it on resuming. The task keeps the
    // first flag and this field the latest: after clicks 1 and then 2 on a panel that stays open,
    // the task holds 1 and confirmFlag holds 2.
    confirmFlag = flag;
    if (_answer) _answer->TrySetResult(flag);
    if (onConfirmClick) onConfirmClick(uiWindow.Get(), flag);
}

Kiva::Task<int> UIConfirmData::waitForConfirm() {
    if (!_answer) _answer.emplace();
    // An answer given before the first wait found no completion source to complete, so it is
    // passed on here; otherwise this waiter would hang.
    if (confirmFlag) _answer->TrySetResult(*confirmFlag);
    // Counted before the coroutine is created, so ReleaseAsync cannot overlook a waiter that has
    // not resumed yet.
    ++_waitCount;
    return WaitAsync(this, _answer->GetTask());
}

// Free of any owner object: the record is plain data, kept out of its pool
// while _waitCount counts this waiter.
Kiva::Task<int> UIConfirmData::WaitAsync(UIConfirmData* data, Kiva::Task<int> answer) {
    const int first = co_await answer;
    // Nothing suspends between this decrement and the read of confirmFlag below, so on the one
    // thread ReleaseAsync cannot give the record away in between.
    --data->_waitCount;
    // A later answer (a panel that stays open) wins over the first one.
    co_return data->confirmFlag.value_or(first);
}

// The order matters: an unanswered request must be completed first, because its waiters would
// otherwise never lower _waitCount and ReleaseAsync would keep yielding forever.
void UIConfirmData::onWindowClose() {
    if (!confirmFlag) callOnConfirmClick(0);
    Kiva::Task<> release = ReleaseAsync(this);  // not awaited; a failure is logged by the task
    (void)release;
}

Kiva::Task<> UIConfirmData::ReleaseAsync(UIConfirmData* data) {
    while (data->_waitCount > 0) co_await Kiva::Yield();
    UIConfirmDataPool().ReleaseObject(data);
}

// Clears only the answer state. title, message and btnNumber survive in a reused record until
// OpenConfirmPanel assigns them.
void UIConfirmData::onGetFromPool(IObjectPool*) {
    confirmFlag.reset();
    _waitCount = 0;
    _answer.reset();
}

void UIConfirmData::onReleaseToPool(IObjectPool*) {
    if (_btnTextList) _btnTextList->clear();
    // Dropping the callback also frees whatever it captured, instead of keeping that alive while
    // the record lies idle in the pool.
    onConfirmClick = nullptr;
    uiWindow = nullptr;
    _answer.reset();
}

// Panel ------------------------------------------------------------------------

void UIConfirmPanel::RegisterComponent() {
    Kiva::ComponentRegistry::Register<UIConfirmPanel>("UIConfirmPanel")
        .Base<UIViewBase>()
        .Field("m_Title", &UIConfirmPanel::m_Title)
        .Field("m_Message", &UIConfirmPanel::m_Message)
        .Field("m_PopupRoot", &UIConfirmPanel::m_PopupRoot)
        .Field("m_BackGround", &UIConfirmPanel::m_BackGround)
        .Field("m_ButtonList", &UIConfirmPanel::m_ButtonList)
        .Field("m_AutoClose", &UIConfirmPanel::m_AutoClose);
}

namespace {
Kiva::Text* FirstLabel(UIButton* button) {
    return button ? button->GetSceneObject()->GetComponentInChildren<Kiva::Text>(true) : nullptr;
}
}  // namespace

UIConfirmData* UIConfirmPanel::OpenConfirmPanel(std::optional<std::string> title, std::optional<std::string> message,
                                                std::string_view assetKey, std::optional<std::string_view> layerName) {
    UIWindow* window = ZuQuib::OpenPanelUIWindow(assetKey, layerName);
    if (!window) return nullptr;
    UIWindowUserData* slot = window->GetUserData(kUserDataKey, true);
    if (!slot) return nullptr;
    UIConfirmData* data = UIConfirmData::GetUIConfirmData();
    slot->userObject = data;
    data->uiWindow = window;
    data->title = std::move(title);
    data->message = std::move(message);
    // A reused record still has its former count. Without further labels the panel therefore shows
    // one button with its template text.
    data->btnNumber = 1;
    return data;
}

// Only asks the root to close the window; the record itself is released on the OnViewClose path. A
// request whose window is gone is ignored.
void UIConfirmPanel::CloseConfirmPanel(UIConfirmData* confirmData) {
    if (!confirmData) return;
    UIWindow* window = confirmData->uiWindow.Get();
    if (!window) return;
    if (UIRoot* root = UIRoot::Instance()) root->CloseUIWindow(window);
}

UIConfirmData* UIConfirmPanel::confirmData() const {
    UIWindow* window = uiWindow();
    UIWindowUserData* slot = window ? window->GetUserData(kUserDataKey) : nullptr;
    return slot ? slot->GetUserObject<UIConfirmData*>() : nullptr;
}

void UIConfirmPanel::Awake() {
    // Bound once and kept, so that OnViewClose removes the same delegate that OnViewOpen added.
    _onUIButtonClick = Kiva::Action<Kiva::Object*>::Bind<&UIConfirmPanel::OnUIButtonClick>(this);
    // The template texts are saved before OnViewOpen first overwrites them; a later request
    // without a title, message or label falls back to these copies.
    _title0 = m_Title ? std::optional<std::string>(m_Title->text()) : std::nullopt;
    _message0 = m_Message ? std::optional<std::string>(m_Message->text()) : std::nullopt;
    _buttonText0.clear();
    for (const Kiva::Ref<UIButton>& b : m_ButtonList) {
        Kiva::Text* label = FirstLabel(b.Get());
        // A button without a label still gets an empty entry, which keeps the indices in step with
        // m_ButtonList.
        _buttonText0.push_back(label ? label->text() : std::string());
    }
    // Remembers the frame's margin around the message. A 600x400 popup with a 500x200 message
    // gives 100x200, so a message grown to 500x300 later yields a 600x500 popup.
    if (m_PopupRoot && m_Message)
        _rectSizeDiff = TransformExt::GetRectSize(m_PopupRoot.Get()) - TransformExt::GetRectSize(m_Message->rectTransform());
}

void UIConfirmPanel::OnViewOpen() {
    if (UIConfirmData* data = confirmData()) {
        if (m_Title) m_Title->SetText(data->title ? *data->title : _title0.value_or(std::string()));
        if (m_Message) {
            if (data->message) {
                m_Message->SetText(*data->message);
                StartRoutine(FitPopupNextFrame());
            } else {
                m_Message->SetText(_message0.value_or(std::string()));
            }
        }
        const auto& labels = data->btnTextList();
        const int count = static_cast<int>(m_ButtonList.size());
        for (int i = 0; i < count; ++i) {
            UIButton* b = m_ButtonList[static_cast<std::size_t>(i)].Get();
            if (!b) continue;
            // With btnNumber 2 and three buttons, indices 0 and 1 are shown and index 2 is hidden.
            if (i >= data->btnNumber) {
                b->GetSceneObject()->SetActive(false);
                continue;
            }
            // An earlier request with fewer buttons may have hidden this one.
            b->GetSceneObject()->SetActive(true);
            if (Kiva::Text* label = FirstLabel(b))
                label->SetText(i < static_cast<int>(labels.size())           ? labels[static_cast<std::size_t>(i)]
                               : i < static_cast<int>(_buttonText0.size()) ? _buttonText0[static_cast<std::size_t>(i)]
                                                                           : std::string());
        }
    }
    for (const Kiva::Ref<UIButton>& b : m_ButtonList)
        if (b) b->onClick().Add(_onUIButtonClick);
    if (m_BackGround) m_BackGround->onClick().Add(_onUIButtonClick);
}

// The popup frame grows with the message once the label's layout has settled.
Kiva::Routine UIConfirmPanel::FitPopupNextFrame() {
    co_await Kiva::NextFrame{};
    if (m_PopupRoot && m_Message)
        TransformExt::SetRectSize(m_PopupRoot.Get(), TransformExt::GetRectSize(m_Message->rectTransform()) + _rectSizeDiff);
}

void UIConfirmPanel::OnUIButtonClick(Kiva::Object* btnObj) {
    int flag = -1;
    // Tested before the list, so a background button that is also listed still answers 0.
    if (m_BackGround && btnObj == m_BackGround.Get()) {
        flag = 0;
    } else {
        for (std::size_t i = 0; i < m_ButtonList.size(); ++i)
            if (m_ButtonList[i].Get() == btnObj) {
                flag = static_cast<int>(i) + 1;
                break;
            }
    }
    UIConfirmData* data = confirmData();
    if (!data) return;
    // The answer must be in place before the panel closes, or onWindowClose would settle the
    // request with 0.
    data->callOnConfirmClick(flag);
    if (m_AutoClose) CloseConfirmPanel(data);
}

void UIConfirmPanel::OnViewClose() {
    for (const Kiva::Ref<UIButton>& b : m_ButtonList)
        if (b) b->onClick().Remove(_onUIButtonClick);
    if (m_BackGround) m_BackGround->onClick().Remove(_onUIButtonClick);
    UIWindow* window = uiWindow();
    UIWindowUserData* slot = window ? window->GetUserData(kUserDataKey) : nullptr;
    UIConfirmData* data = slot ? slot->GetUserObject<UIConfirmData*>() : nullptr;
    if (!data) return;
    // The record goes back to its pool after its waiters: the slot lets go now
    // so nothing reads it from the window afterwards.
    slot->userObject.reset();
    data->onWindowClose();
}

}  // namespace Zu::Vantor::Quib
