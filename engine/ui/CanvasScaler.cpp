/*
 * Works out one scale factor for a root canvas from the screen size and the scaler's settings, and
 * passes it to the Canvas on the same object together with the pixels-per-unit value. The setters
 * store a value and finish in Apply, which does nothing unless the scaler is enabled and its
 * canvas is a root. Enabled scalers are listed in UIState, where the layout pass finds them and
 * applies them again. Disabling a scaler takes it off that list and puts the canvas back to scale
 * 1.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/os/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "internal/UIState.h"

namespace Kiva {

void CanvasScaler::SetUiScaleMode(ScaleMode m) { scaleMode_ = m; Apply(); }

void CanvasScaler::SetReferenceResolution(Vector2 r) {
    // Written as a negated test so that NaN is refused too; `r.x <= 0` would let it through.
    if (!(r.x > 0.0f) || !(r.y > 0.0f)) {
        Log::Error("CanvasScaler: the reference resolution must be positive ('" + Name() + "')", this);
        return;
    }
    referenceResolution_ = r;
    Apply();
}

void CanvasScaler::SetScreenMatchMode(ScreenMatchMode m) { matchMode_ = m; Apply(); }
void CanvasScaler::SetMatchWidthOrHeight(float m) { match_ = std::clamp(m, 0.0f, 1.0f); Apply(); }

void CanvasScaler::SetScaleFactor(float f) {
    if (!(f > 0.0f)) return;
    scaleFactor_ = f;
    Apply();
}

void CanvasScaler::SetReferencePixelsPerUnit(float ppu) {
    if (!(ppu > 0.0f)) return;
    referencePixelsPerUnit_ = ppu;
    Apply();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (scaleMode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
    const Vector2 ref = referenceResolution_;
    if (!(ref.x > 0 && ref.y > 0 && screen.x > 0 && screen.y > 0)) return 1.0f;
    switch (matchMode_) {
        case ScreenMatchMode::Expand: return std::min(screen.x / ref.x, screen.y / ref.y);
        case ScreenMatchMode::Shrink: return std::max(screen.x / ref.x, screen.y / ref.y);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blending the logarithms treats doubling and halving as equal steps. With reference
            // 1080 x 1920, screen 2160 x 960 and match 0.5, lw = 1 and lh = -1, so the result is
            // 2^0 = 1; a plain average of 2 and 0.5 would give 1.25.
            const float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
            return std::exp2(lw + (lh - lw) * match_);
        }
    }
}

void CanvasScaler::Apply() {
    if (!IsEnabledInHierarchy()) return;
    auto* canvas = GetSceneObject()->GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas()) return;
    Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    if (canvas->renderMode() == RenderMode::ScreenSpaceCamera && canvas->worldCamera())
        screen = Vector2(static_cast<float>(canvas->worldCamera()->pixelWidth()), static_cast<float>(canvas->worldCamera()->pixelHeight()));
    // A world-space canvas keeps its scale factor, since its size does not follow the screen.
    if (canvas->renderMode() == RenderMode::WorldSpace) {
        canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit_);
        return;
    }
    const float f = ComputeScaleFactor(screen);
    // Apply runs in every layout pass, so an unchanged factor is not set again.
    if (f > 0.0f && canvas->scaleFactor() != f) canvas->SetScaleFactor(f);
    canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit_);
}

void CanvasScaler::OnEnable() {
    UIBehaviour::OnEnable();
    AddUnique(UIState::Get().scalers, this);
    Apply();
    // Comes after Apply so that the root rectangle is worked out from the new scale.
    if (auto* c = GetSceneObject()->GetComponent<Canvas>()) c->UpdateRootRect();
}

void CanvasScaler::OnDisable() {
    UIBehaviour::OnDisable();
    EraseValue(UIState::Get().scalers, this);
    if (auto* c = GetSceneObject()->GetComponent<Canvas>()) {
        c->SetScaleFactor(1.0f);
        c->UpdateRootRect();
    }
}

const std::vector<CanvasScaler*>& CanvasScaler::allEnabled() { return UIState::Get().scalers; }

}  // namespace Kiva
