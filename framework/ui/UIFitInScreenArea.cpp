/*
 * Shifts or resizes a UI rectangle until chosen edges meet the edges of a screen area, and
 * separately picks the axis a canvas scaler follows. OnEnable saves the geometry and sets
 * _fitDirty; Update consumes that flag, runs DoFitInScreenArea and raises the event. The fit asks
 * the virtual TryGetScreenArea for the target, which is the one step UIFitInSafeArea replaces, and
 * converts it into the parent's local space. It then works through m_FitOptions in order, with
 * _hasFitEdges recording the edges already handled, so the order of the options affects the
 * result. UIResolutionAdapter shares none of this state and acts once, in Start.
 */
#include "framework/ui/UIFitInScreenArea.h"

#include <algorithm>

#include "engine/os/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldTraits.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/ui/UIRoot.h"

namespace Kiva {
// A fit option in a scene file: {"edge": 0..3, "ifExceed": bool}.
template <>
struct FieldTraits<Zu::Vantor::Quib::UIFitInScreenArea::FitOption> {
    using Option = Zu::Vantor::Quib::UIFitInScreenArea::FitOption;
    static constexpr const char* kKind = "fit option {\"edge\": 0..3, \"ifExceed\": bool}";
    // The edge is required and ifExceed optional: {"edge": 2} selects Top and leaves ifExceed as
    // it was, while {"edge": 4} or a non-boolean ifExceed is refused.
    static bool Read(const nlohmann::json& v, Option& o, FieldReadContext&, std::string&) {
        if (!v.is_object()) return false;
        const auto edge = v.find("edge");
        if (edge == v.end() || !edge->is_number_integer()) return false;
        const int e = edge->get<int>();
        if (e < 0 || e > 3) return false;
        o.edge = static_cast<Zu::Vantor::Quib::UIFitInScreenArea::Edge>(e);
        const auto exceed = v.find("ifExceed");
        if (exceed != v.end()) {
            if (!exceed->is_boolean()) return false;
            o.ifExceed = exceed->get<bool>();
        }
        return true;
    }
    static void Copy(const Option& s, Option& d, const CloneMap&) { d = s; }
};
}  // namespace Kiva

namespace Zu::Vantor::Quib {

void UIFitInScreenArea::RegisterComponent() {
    // m_FitOnTick is not registered as a field, so it is switched through SetFitOnTick.
    Kiva::ComponentRegistry::Register<UIFitInScreenArea>("UIFitInScreenArea").Field("m_FitOptions", &UIFitInScreenArea::m_FitOptions);
}

void UIFitInSafeArea::RegisterComponent() { Kiva::ComponentRegistry::Register<UIFitInSafeArea>("UIFitInSafeArea").Base<UIFitInScreenArea>(); }

// The event is created on first access; until someone asks for it, Update has nothing to raise.
KivaEvent_KivaObject& UIFitInScreenArea::onUpdateFit() {
    if (!_onUpdateFit) _onUpdateFit = std::make_unique<KivaEvent_KivaObject>();
    return *_onUpdateFit;
}

bool UIFitInScreenArea::TryGetScreenArea(Kiva::Rect& screenArea) {
    UIRoot* root = UIRoot::Instance();
    if (!root) {
        screenArea = Kiva::Rect{};
        return false;
    }
    const Kiva::Vector2 size = root->screenSize();
    screenArea = Kiva::Rect{0.0f, 0.0f, size.x, size.y};
    return true;
}

bool UIFitInSafeArea::TryGetScreenArea(Kiva::Rect& screenArea) {
    UIRoot* root = UIRoot::Instance();
    if (!root) {
        screenArea = Kiva::Rect{};
        return false;
    }
    screenArea = root->safeArea();
    return true;
}

// Restores the geometry saved by the latest OnEnable. It does not request a new fit, but a pending
// one, or m_FitOnTick, will move the rectangle again on the next Update.
void UIFitInScreenArea::RevertRectXFtoOrigin() { _originRectXfGeometry.ApplyToRectTransform(rectXF()); }

void UIFitInScreenArea::FitRectXFInScreenArea(bool rightNow) {
    if (rightNow)
        DoFitInScreenArea();
    else
        _fitDirty = true;
}

void UIFitInScreenArea::OnEnable() {
    // Each enable overwrites the saved geometry, so a rectangle that was fitted, disabled and
    // enabled again has its fitted shape as the new origin.
    _originRectXfGeometry.CopyFromRectTransform(rectXF());
    _fitDirty = true;
}

void UIFitInScreenArea::OnDisable() { _fitDirty = true; }

void UIFitInScreenArea::OnDestroy() {
    if (_onUpdateFit) _onUpdateFit->Clear();
}

void UIFitInScreenArea::Update() {
    if (!_fitDirty && !m_FitOnTick) return;
    // Cleared before the work, so a listener that calls FitRectXFInScreenArea(false) during the
    // event gets another fit on the next Update. The event follows even when the fit returned
    // early.
    _fitDirty = false;
    DoFitInScreenArea();
    if (_onUpdateFit) _onUpdateFit->Invoke(this);
}

bool UIFitInScreenArea::HasFit(Edge e) const { return std::find(_hasFitEdges.begin(), _hasFitEdges.end(), e) != _hasFitEdges.end(); }

void UIFitInScreenArea::DoFitInScreenArea() {
    if (m_FitOptions.empty() || !UIRoot::Instance()) return;
    Kiva::RectTransform* parent = parentRectXF();
    Kiva::RectTransform* self = rectXF();
    Kiva::Camera* cam = uiCamera();
    if (!parent || !self || !cam) return;
    Kiva::Rect area;
    if (!TryGetScreenArea(area)) return;
    Kiva::Vector2 localMin, localMax;
    // Both corners are converted before anything is written, so a failed conversion leaves the
    // rectangle as it was.
    if (!Kiva::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, {area.x, area.y}, cam, localMin)) return;
    if (!Kiva::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, {area.x + area.width, area.y + area.height}, cam,
                                                                        localMax))
        return;
    _hasFitEdges.clear();
    const Kiva::Rect p = parent->rect();
    for (const FitOption& option : m_FitOptions) {
        if (HasFit(option.edge)) continue;  // a second option for a fitted edge
        // Read afresh for each option, because the previous one may have written new offsets.
        Kiva::Vector2 offMin = self->offsetMin();
        Kiva::Vector2 offMax = self->offsetMax();
        const Kiva::Vector2 aMin = self->anchorMin();
        const Kiva::Vector2 aMax = self->anchorMax();
        float d = 0.0f;
        bool move = true;
        switch (option.edge) {
            case Edge::Left:
                // d is the rectangle's edge minus the area's edge in parent space, where the edge
                // is the anchor position plus the offset. With p.x -500, width 1000, anchor 0.5,
                // offMin.x -520 and localMin.x -500, d is 0 - 520 + 500 = -20: the edge lies 20
                // outside and offMin.x becomes -500.
                d = offMin.x + (p.x + p.width * aMin.x) - localMin.x;
                move = !(option.ifExceed && d >= 0.0f);
                if (move) {
                    offMin.x -= d;
                    // Continuing that example, an offMax.x of 480 moves to 500 and the width stays
                    // 1000; had Right been handled before, 480 would stay and the width would
                    // shrink to 980.
                    if (!HasFit(Edge::Right)) offMax.x -= d;
                }
                break;
            case Edge::Right:
                d = offMax.x + (p.x + p.width * aMax.x) - localMax.x;
                // On the maximum edges the sign turns round: a positive d is outside, so a right
                // edge at 530 against 500 gives 30 and is pulled back.
                move = !(option.ifExceed && d <= 0.0f);
                if (move) {
                    offMax.x -= d;
                    if (!HasFit(Edge::Left)) offMin.x -= d;
                }
                break;
            case Edge::Top:
                d = offMax.y + (p.y + p.height * aMax.y) - localMax.y;
                move = !(option.ifExceed && d <= 0.0f);
                if (move) {
                    offMax.y -= d;
                    if (!HasFit(Edge::Bottom)) offMin.y -= d;
                }
                break;
            case Edge::Bottom:
                d = offMin.y + (p.y + p.height * aMin.y) - localMin.y;
                move = !(option.ifExceed && d >= 0.0f);
                if (move) {
                    offMin.y -= d;
                    if (!HasFit(Edge::Top)) offMax.y -= d;
                }
                break;
        }
        // Recorded even when ifExceed left the edge alone. An edge found inside thus counts as
        // settled, and a later option for the opposite edge resizes the rectangle rather than
        // shifting it.
        _hasFitEdges.push_back(option.edge);
        if (!move) continue;
        self->SetOffsetMin(offMin);
        self->SetOffsetMax(offMax);
    }
}

void UIResolutionAdapter::RegisterComponent() { Kiva::ComponentRegistry::Register<UIResolutionAdapter>("UIResolutionAdapter"); }

void UIResolutionAdapter::Start() {
    device_width = Kiva::Screen::width();
    device_height = Kiva::Screen::height();
    auto* scaler = GetSceneObject()->GetComponent<Kiva::CanvasScaler>();
    // The width check also guards the division below.
    if (!scaler || device_width <= 0) return;  // nothing to adapt
    // Single precision, as the ratio constant is written.
    const float ratio = static_cast<float>(device_height) / static_cast<float>(device_width);
    // A match of 0 follows the width and 1 the height. A 1080x1920 screen lands exactly on
    // kTallAspect and gets 0, while 1536x2048 has a ratio of about 1.33 and gets 1.
    scaler->SetMatchWidthOrHeight(ratio >= kTallAspect ? 0.0f : 1.0f);
}

}  // namespace Zu::Vantor::Quib
