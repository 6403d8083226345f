/*
 * Builds tweens for a graphic's colour or alpha, a canvas group's alpha and a label's font size.
 * Each factory gets a core from the tween manager through Make, sets the end value and returns a
 * handle to it. The kinds only read and write a Vector4, leaving start-up and interpolation to the
 * common path.
 */
#include "engine/tween/UiTweens.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "internal/TweenCore.h"

namespace Kiva {

using detail::TweenCore;
using detail::TweenKind;

namespace {

Graphic* Gr(TweenCore& c) { return static_cast<Graphic*>(c.targetPtr); }

const TweenKind kGraphicColor{
    [](TweenCore& c) {
        const Kiva::Color k = Gr(c)->color();
        return Vector4(k.r, k.g, k.b, k.a);
    },
    [](TweenCore& c, const Vector4& v) {
        // Fade sets axis 3 and fills in only `to.w`, so x, y and z must not be written here or
        // they would overwrite the colour.
        if (c.axis == 3) {
            Gr(c)->SetAlpha(v.w);
        } else {
            Gr(c)->SetColor(Kiva::Color{v.x, v.y, v.z, v.w});
        }
    },
    nullptr, nullptr};
const TweenKind kGroupAlpha{
    [](TweenCore& c) { return Vector4(static_cast<CanvasGroup*>(c.targetPtr)->alpha(), 0.0f, 0.0f, 0.0f); },
    [](TweenCore& c, const Vector4& v) { static_cast<CanvasGroup*>(c.targetPtr)->SetAlpha(v.x); }, nullptr, nullptr};
const TweenKind kFontSize{
    [](TweenCore& c) { return Vector4(static_cast<float>(static_cast<Text*>(c.targetPtr)->fontSize()), 0.0f, 0.0f, 0.0f); },
    [](TweenCore& c, const Vector4& v) {
        // Rounds only on write, so progress keeps its fraction: 12 to 14 at an eased 0.3 is 12.6,
        // written as 13.
        static_cast<Text*>(c.targetPtr)->SetFontSize(static_cast<int>(std::lround(v.x)));
    },
    nullptr, nullptr};
const TweenKind kNothing{nullptr, nullptr, nullptr, nullptr};

TweenCore* Make(const TweenKind& kind, Object* target, void* typed, float duration) {
    TweenCore* c = detail::TweenManager::Get().Create(false);
    c->kind = target ? &kind : &kNothing;
    c->target = target;
    // Stored from `typed`, not `target`, because a void* must be cast back to the exact type it
    // came from.
    c->targetPtr = target ? typed : nullptr;
    // A negative or NaN duration fails the test and becomes 0.
    c->duration = duration > 0.0f ? duration : 0.0f;
    if (!target) Log::Error("UiTweens: a tween needs a target; this one does nothing");
    return c;
}

}  // namespace

Tween UiTweens::Color(Graphic* g, Kiva::Color to, float duration) {
    TweenCore* c = Make(kGraphicColor, g, g, duration);
    c->to = Vector4(to.r, to.g, to.b, to.a);
    return Tween(c);
}

Tween UiTweens::Fade(Graphic* g, float alpha, float duration) {
    TweenCore* c = Make(kGraphicColor, g, g, duration);
    c->axis = 3;
    c->to.w = alpha;
    return Tween(c);
}

Tween UiTweens::Fade(CanvasGroup* g, float alpha, float duration) {
    TweenCore* c = Make(kGroupAlpha, g, g, duration);
    c->to.x = alpha;
    return Tween(c);
}

Tween UiTweens::FontSize(Text* t, float to, float duration) {
    TweenCore* c = Make(kFontSize, t, t, duration);
    c->to.x = to;
    return Tween(c);
}

}  // namespace Kiva
