#pragma once
// Graphic: the base of everything the UI draws in a rect transform (images,
// raw images, text labels). It holds the colour, the material, whether it is
// a raycast target and whether masks apply to it, and it fills a mesh.
//
// Dirty marking: changing what a graphic shows marks its vertices (or
// material) dirty; the layout phase rebuilds dirty graphics once per frame
// (Rebuild: OnPopulateMesh, then every MeshModifier on the object), and the
// draw lists follow. SetAllDirty marks everything.
//
// Hooks for subclasses and game code:
//   OnPopulateMesh(vh)        fill the mesh (the base fills the rectangle)
//   GetModifiedMaterial(m)    the material actually drawn, given the base one
//   SetVerticesDirty/SetMaterialDirty  virtual, so a graphic that draws
//                             nothing can ignore them
//
// Clipping: a RectMask2D above the graphic hands it a clip rectangle
// (SetClipRect); game masks may do the same. `maskable` false keeps masks
// and clipping from applying to it.
//
// Colour cross-fade: CrossFadeColor tints the graphic towards a colour over
// a duration (selectable transitions); the tint multiplies the colour and is
// not the colour itself.
// Subclasses overriding OnEnable/OnDisable/OnDestroy call the base version.
// Main thread only.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIMesh.h"

namespace Kiva {

class Canvas;
class Material;
class RectTransform;

class Graphic : public UIBehaviour {
public:
    Color color() const { return color_; }
    void SetColor(Color c);
    float alpha() const { return color_.a; }
    void SetAlpha(float a);

    // The material as assigned; null draws with the renderer's default UI material.
    Material* material() const;
    void SetMaterial(Material* material);
    // The material to draw with: GetModifiedMaterial(material()).
    Material* materialForRendering() const;
    virtual Material* GetModifiedMaterial(Material* base) const { return base; }

    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on);
    bool maskable() const { return maskable_; }
    void SetMaskable(bool on);

    // The nearest enabled canvas at or above the object (cached).
    Canvas* canvas() const;

    virtual void SetVerticesDirty();
    // A new rectangle needs a new mesh.
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }
    virtual void SetMaterialDirty();
    void SetLayoutDirty();
    void SetAllDirty();
    bool verticesDirty() const { return verticesDirty_; }
    // Rebuilds the mesh now when dirty (the layout phase calls it).
    void Rebuild();
    const UIMesh& mesh() const { return mesh_; }

    // Sizes the rect transform to the content's own size, when it has one.
    virtual void SetNativeSize() {}

    // Clipping handed down by rectangular masks, in canvas space.
    void SetClipRect(Rect rect, bool valid);
    Rect clipRect() const { return clipRect_; }
    bool clipRectValid() const { return clipValid_; }

    // Tints towards `target` over `duration` seconds (0: at once), on real
    // time when `ignoreTimeScale`; with `useAlpha` false the alpha stays.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    Color tintColor() const { return tint_; }

    // Layout sizes of the content (text, sprite); -1 when it has none.
    virtual float preferredWidth() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnCanvasHierarchyChanged() override;

    // Advances running cross-fades (the layout phase calls it).
    static void UpdateCrossFades();

protected:
    Graphic() = default;
    virtual void OnPopulateMesh(VertexHelper& vh);
    // The rectangle to draw in local space (the rect transform's rectangle).
    Rect GetPixelAdjustedRect() const;

private:
    friend void RegisterUIComponents();
    friend class CanvasUpdate;
    struct Fade;
    static std::vector<Fade>& Fades();

    Color color_ = Color::White();
    Ref<Material> material_;
    bool raycastTarget_ = true;
    bool maskable_ = true;

    mutable Ref<Canvas> canvas_;
    mutable bool canvasKnown_ = false;
    bool verticesDirty_ = true;
    bool queued_ = false;
    UIMesh mesh_;
    Rect clipRect_;
    bool clipValid_ = false;
    Color tint_ = Color::White();
    int fadeIndex_ = -1;
    // Where the draw lists hold this graphic (refreshed in place for colour changes).
    Ref<Canvas> drawBatch_;
    int drawIndex_ = -1;
};

}  // namespace Kiva
