/*
 * Holds the appearance of a UI element and reports to CanvasUpdate what each change has made
 * stale. Shape changes queue a mesh rebuild, material, masking and clipping changes mark the draw
 * lists, and a colour change queues a rebuild and also refreshes the existing draw item. Running
 * colour fades of all graphics share one list, advanced by UpdateCrossFades, and each graphic
 * remembers its slot there. The canvas lookup is cached until the hierarchy changes or the graphic
 * is enabled again.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <vector>

#include "engine/os/Time.h"
#include "engine/render/Material.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/LayoutRebuilder.h"
#include "internal/UIState.h"

namespace Kiva {

// A running colour cross-fade of one graphic.
struct Graphic::Fade {
    // Null when a newer fade has replaced this one; the next update then drops the entry.
    Ref<Graphic> graphic;
    Color from, to;
    float duration = 0.0f;
    float elapsed = 0.0f;
    bool realTime = true;
};

// The position of an entry is mirrored in its graphic's fadeIndex_, so code that moves entries
// must update that index as well.
std::vector<Graphic::Fade>& Graphic::Fades() {
    static std::vector<Fade> fades;
    return fades;
}

void Graphic::SetColor(Color c) {
    if (color_ == c) return;
    color_ = c;
    // The base mesh carries the colour in its vertices, so it has to be refilled too.
    SetVerticesDirty();
    CanvasUpdate::RefreshItemColor(this);
}

void Graphic::SetAlpha(float a) {
    Color c = color_;
    c.a = a;
    SetColor(c);
}

Material* Graphic::material() const { return material_.Get(); }

void Graphic::SetMaterial(Material* material) {
    if (material_.Get() == material) return;
    material_ = material;
    SetMaterialDirty();
}

Material* Graphic::materialForRendering() const { return GetModifiedMaterial(material()); }

void Graphic::SetRaycastTarget(bool on) {
    if (raycastTarget_ == on) return;
    raycastTarget_ = on;
    CanvasUpdate::MarkDrawListsDirty();
}

void Graphic::SetMaskable(bool on) {
    if (maskable_ == on) return;
    maskable_ = on;
    CanvasUpdate::MarkDrawListsDirty();
}

Canvas* Graphic::canvas() const {
    // Only a canvas that was found is remembered; after a failed search the next call walks up the
    // parents again.
    if (!canvasKnown_ || canvas_ == nullptr) {
        canvas_ = nullptr;
        for (const Transform* t = GetTransform(); t; t = t->parent()) {
            auto* c = t->GetSceneObject()->GetComponent<Canvas>();
            if (c && c->IsEnabledInHierarchy()) {
                canvas_ = c;
                break;
            }
        }
        canvasKnown_ = canvas_ != nullptr;
    }
    return canvas_.Get();
}

// The draw items refer to the graphic for its mesh and lines, so a new mesh
// needs no draw-list refresh; colour changes update the item in place.
void Graphic::SetVerticesDirty() {
    verticesDirty_ = true;
    // While disabled only the flag is set; OnEnable does the queueing later.
    if (IsEnabledInHierarchy()) CanvasUpdate::QueueGraphicRebuild(this);
}

void Graphic::SetMaterialDirty() { CanvasUpdate::MarkDrawListsDirty(); }

void Graphic::SetLayoutDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::Rebuild() {
    if (!verticesDirty_) return;
    // Cleared before the mesh is filled, so a graphic that marks itself dirty while filling keeps
    // the new mark.
    verticesDirty_ = false;
    VertexHelper vh(mesh_);
    vh.Clear();
    OnPopulateMesh(vh);
    std::vector<MeshModifier*> mods;
    // Modifiers run in component order, each working on the mesh the previous one left, so their
    // order on the object matters.
    for (const auto& c : GetSceneObject()->components())
        if (auto* m = dynamic_cast<MeshModifier*>(c.get()))
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); !b || b->enabled()) m->ModifyMesh(vh);
}

Rect Graphic::GetPixelAdjustedRect() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect{};
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.AddRect(GetPixelAdjustedRect(), Rect{0.0f, 0.0f, 1.0f, 1.0f}, color_);
}

void Graphic::SetClipRect(Rect rect, bool valid) {
    // While clipping is off before and after, a different rectangle changes nothing and is
    // ignored.
    if (clipValid_ == valid && (!valid || clipRect_ == rect)) return;
    clipRect_ = rect;
    clipValid_ = valid;
    CanvasUpdate::MarkDrawListsDirty();
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    if (!useAlpha) target.a = tint_.a;
    auto& fades = Fades();
    // The stored index is trusted only if the slot still belongs to this graphic; otherwise
    // another graphic's fade would be cancelled.
    if (fadeIndex_ >= 0 && fadeIndex_ < static_cast<int>(fades.size()) && fades[static_cast<std::size_t>(fadeIndex_)].graphic.Get() == this) {
        fades[static_cast<std::size_t>(fadeIndex_)].graphic = nullptr;  // dropped at the next update
    }
    fadeIndex_ = -1;
    // A graphic that is not enabled takes the target tint at once instead of fading.
    if (duration <= 0.0f || !IsEnabledInHierarchy()) {
        if (!(tint_ == target)) {
            tint_ = target;
            CanvasUpdate::RefreshItemColor(this);
        }
        return;
    }
    Fade f;
    f.graphic = this;
    // Starts from the tint shown now, so a fade that interrupts another does not jump: cut off at
    // alpha 0.5, the new one begins at 0.5.
    f.from = tint_;
    f.to = target;
    f.duration = duration;
    f.realTime = ignoreTimeScale;
    fadeIndex_ = static_cast<int>(fades.size());
    fades.push_back(std::move(f));
}

void Graphic::UpdateCrossFades() {
    auto& fades = Fades();
    if (fades.empty()) return;
    // Live fades are packed towards the front while the list is walked; w is the next free slot.
    // With three entries and the middle one dropped, the third moves from slot 2 to slot 1 and its
    // graphic's fadeIndex_ becomes 1.
    std::size_t w = 0;
    for (std::size_t i = 0; i < fades.size(); ++i) {
        Fade& f = fades[i];
        Graphic* g = f.graphic.Get();
        if (!g) continue;
        f.elapsed += f.realTime ? Time::unscaledDelta() : Time::deltaTime();
        // The duration is above zero here, since CrossFadeColor applies shorter ones without an
        // entry. After 0.05 of 0.2 seconds t is 0.25, so a channel going from 1 to 0 stands at
        // 0.75.
        const float t = std::clamp(f.elapsed / f.duration, 0.0f, 1.0f);
        g->tint_ = Color{f.from.r + (f.to.r - f.from.r) * t, f.from.g + (f.to.g - f.from.g) * t,
                         f.from.b + (f.to.b - f.from.b) * t, f.from.a + (f.to.a - f.from.a) * t};
        CanvasUpdate::RefreshItemColor(g);
        if (t >= 1.0f) {
            g->fadeIndex_ = -1;
            continue;
        }
        if (w != i) fades[w] = std::move(f);
        g->fadeIndex_ = static_cast<int>(w);
        ++w;
    }
    fades.resize(w);
}

void Graphic::OnEnable() {
    UIBehaviour::OnEnable();
    canvasKnown_ = false;
    verticesDirty_ = true;
    CanvasUpdate::QueueGraphicRebuild(this);
    CanvasUpdate::MarkDrawListsDirty();
    SetLayoutDirty();
}

void Graphic::OnDisable() {
    UIBehaviour::OnDisable();
    CanvasUpdate::DequeueGraphic(this);
    CanvasUpdate::MarkDrawListsDirty();
    SetLayoutDirty();
}

void Graphic::OnDestroy() {
    CanvasUpdate::DequeueGraphic(this);
    CanvasUpdate::MarkDrawListsDirty();
    UIBehaviour::OnDestroy();
}

void Graphic::OnCanvasHierarchyChanged() {
    canvasKnown_ = false;
    CanvasUpdate::MarkDrawListsDirty();
}

}  // namespace Kiva
