#include "engine/ui/UIComponents.h"

#include "engine/core/Services.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/AtlasRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "internal/UIFieldTraits.h"
#include "internal/UIState.h"

namespace Kiva {

void RegisterUIComponents() {
    ComponentRegistry::Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode_)
        .Field("worldCamera", &Canvas::worldCamera_)
        .Field("planeDistance", &Canvas::planeDistance_)
        .Field("overrideSorting", &Canvas::overrideSorting_)
        .Field("sortingLayerID", &Canvas::sortingLayerID_)
        .Field("sortingLayerName", &Canvas::fileSortingLayerName_)
        .Field("sortingOrder", &Canvas::sortingOrder_);

    ComponentRegistry::Register<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::scaleMode_)
        .Field("referenceResolution", &CanvasScaler::referenceResolution_)
        .Field("screenMatchMode", &CanvasScaler::matchMode_)
        .Field("matchWidthOrHeight", &CanvasScaler::match_)
        .Field("scaleFactor", &CanvasScaler::scaleFactor_)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit_);

    ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha_)
        .Field("interactable", &CanvasGroup::interactable_)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);

    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster")
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics_);

    ComponentRegistry::Register<Graphic>("Graphic")
        .Field("color", &Graphic::color_)
        .Field("material", &Graphic::material_)
        .Field("raycastTarget", &Graphic::raycastTarget_)
        .Field("maskable", &Graphic::maskable_);

    ComponentRegistry::Register<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite_)
        .Field("atlas", &Image::atlasName_)
        .Field("spriteName", &Image::spriteName_)
        .Field("type", &Image::type_)
        .Field("preserveAspect", &Image::preserveAspect_)
        .Field("fillCenter", &Image::fillCenter_)
        .Field("fillMethod", &Image::fillMethod_)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("fillClockwise", &Image::fillClockwise_)
        .Field("fillOrigin", &Image::fillOrigin_)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier_);

    ComponentRegistry::Register<RawImage>("RawImage")
        .Base<Graphic>()
        .Field("texture", &RawImage::textureName_)
        .Field("renderTexture", &RawImage::renderTexture_)
        .Field("uvRect", &RawImage::uvRect_);

    ComponentRegistry::Register<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text_)
        .Field("font", &Text::font_)
        .Field("fontSize", &Text::fontSize_)
        .Field("alignment", &Text::alignment_)
        .Field("richText", &Text::richText_)
        .Field("lineSpacing", &Text::lineSpacing_)
        .Field("horizontalOverflow", &Text::horizontalOverflow_)
        .Field("verticalOverflow", &Text::verticalOverflow_)
        .Field("outlineColor", &Text::outlineColor_)
        .Field("outlineWidth", &Text::outlineWidth_)
        .Field("fontMaterial", &Text::fontMaterial_);

    ComponentRegistry::Register<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic_);
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
}

namespace {
void LayoutHook() { CanvasUpdate::Run(); }
}  // namespace

void UIService::Init() {
    RegisterUIComponents();
    Services::AddFrameHook(FramePhase::Layout, "UI layout", &LayoutHook);
}

void UIService::Shutdown() {
    CanvasUpdate::Reset();
    LayoutRebuilder::Clear();
    AtlasRegistry::Clear();
    TextMeasurer::Install(nullptr);
}

}  // namespace Kiva
