/*
 * Makes the toolkit's components known to scene and template files and ties the toolkit to the
 * engine's frame. Init registers the types, then adds one hook for input events and one for
 * layout; Shutdown resets the shared update, rebuild and atlas state and puts the built-in text
 * measurer back. Each registration pairs a key string used in files with the member that receives
 * its value, and Base names the parent type whose fields are shared.
 */
#include "engine/ui/UIComponents.h"

#include "engine/core/Services.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/AtlasRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LoopListView.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/Toggle.h"
#include "internal/UIFieldTraits.h"
#include "internal/UIState.h"

namespace Kiva {

// Fields are bound by member pointer, so a class with private members has to name this function a
// friend, as Toggle does. The key strings are the file format: a member can be renamed freely, but
// renaming a key cuts off existing files that use the old one. Parent types are registered ahead
// of the types that name them in Base.
void RegisterUIComponents() {
    // sortingLayerID and sortingLayerName fill two separate members, so reading the name does not
    // itself overwrite the ID.
    ComponentRegistry::Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode_)
        .Field("worldCamera", &Canvas::worldCamera_)
        .Field("planeDistance", &Canvas::planeDistance_)
        .Field("overrideSorting", &Canvas::overrideSorting_)
        .Field("sortingLayerID", &Canvas::sortingLayerID_)
        .Field("sortingLayerName", &Canvas::fileSortingLayerName_)
        .Field("sortingOrder", &Canvas::sortingOrder_);

    // Some keys differ from their members: uiScaleMode fills scaleMode_, screenMatchMode fills
    // matchMode_ and matchWidthOrHeight fills match_.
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

    // Image, RawImage and Text share these four fields through Base, so their own tables do not
    // repeat them.
    ComponentRegistry::Register<Graphic>("Graphic")
        .Field("color", &Graphic::color_)
        .Field("material", &Graphic::material_)
        .Field("raycastTarget", &Graphic::raycastTarget_)
        .Field("maskable", &Graphic::maskable_);

    // The atlas key fills atlasName_, a name kept beside spriteName_, whereas sprite has a member
    // of its own.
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

    // uvRect is a Rect, so this needs the FieldTraits specialisation from UIFieldTraits.h to be
    // included above. A file gives four numbers: [0, 0, 0.5, 1] becomes x 0, y 0, width 0.5,
    // height 1, the left half of the texture. If the four floats cannot be read, the read fails
    // and the member keeps its earlier value.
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
    // There are no fields to bind, but the type still needs a registered name for files to declare
    // it.
    ComponentRegistry::Register<RectMask2D>("RectMask2D");

    ComponentRegistry::Register<EventSystem>("EventSystem").Field("pixelDragThreshold", &EventSystem::dragThreshold_);
    ComponentRegistry::Register<PointerInputModule>("PointerInputModule");

    // The state colours are flat keys, one for each member, not a nested object; colorMultiplier
    // fills colors_multiplier_ and fadeDuration fills colors_fade_.
    ComponentRegistry::Register<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable_)
        .Field("transition", &Selectable::transition_)
        .Field("targetGraphic", &Selectable::targetGraphic_)
        .Field("normalColor", &Selectable::colors_normal_)
        .Field("highlightedColor", &Selectable::colors_highlighted_)
        .Field("pressedColor", &Selectable::colors_pressed_)
        .Field("selectedColor", &Selectable::colors_selected_)
        .Field("disabledColor", &Selectable::colors_disabled_)
        .Field("colorMultiplier", &Selectable::colors_multiplier_)
        .Field("fadeDuration", &Selectable::colors_fade_);
    // Adds no keys of its own; a button is set up in a file through the Selectable fields.
    ComponentRegistry::Register<Button>("Button").Base<Selectable>();
    // isOn is bound to the member and not to SetIsOn, so loading it raises no onValueChanged;
    // Toggle::OnEnable then brings the graphic into line.
    ComponentRegistry::Register<Toggle>("Toggle").Base<Selectable>().Field("isOn", &Toggle::isOn_).Field("graphic", &Toggle::graphic_);
    ComponentRegistry::Register<Slider>("Slider")
        .Base<Selectable>()
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("value", &Slider::value_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("direction", &Slider::direction_)
        .Field("fillRect", &Slider::fillRect_)
        .Field("handleRect", &Slider::handleRect_);
    ComponentRegistry::Register<LayoutElement>("LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout_)
        .Field("minWidth", &LayoutElement::minWidth_)
        .Field("minHeight", &LayoutElement::minHeight_)
        .Field("preferredWidth", &LayoutElement::preferredWidth_)
        .Field("preferredHeight", &LayoutElement::preferredHeight_)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth_)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight_);
    ComponentRegistry::Register<LayoutGroup>("LayoutGroup")
        .Field("paddingLeft", &LayoutGroup::paddingLeft_)
        .Field("paddingRight", &LayoutGroup::paddingRight_)
        .Field("paddingTop", &LayoutGroup::paddingTop_)
        .Field("paddingBottom", &LayoutGroup::paddingBottom_)
        .Field("childAlignment", &LayoutGroup::childAlignment_);
    // Holds the fields common to the horizontal and vertical groups, so the two registrations
    // below add just a name and this base.
    ComponentRegistry::Register<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup")
        .Base<LayoutGroup>()
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing_)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::forceExpandWidth_)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::forceExpandHeight_)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::controlWidth_)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::controlHeight_);
    ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
    ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
    // The base here is LayoutGroup, not the horizontal or vertical group, so spacing is bound to
    // the grid's own member.
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup")
        .Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::cellSize_)
        .Field("spacing", &GridLayoutGroup::spacing_)
        .Field("startCorner", &GridLayoutGroup::startCorner_)
        .Field("startAxis", &GridLayoutGroup::startAxis_)
        .Field("constraint", &GridLayoutGroup::constraint_)
        .Field("constraintCount", &GridLayoutGroup::constraintCount_);
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit_)
        .Field("verticalFit", &ContentSizeFitter::verticalFit_);
    ComponentRegistry::Register<LoopListItem>("LoopListItem");
    ComponentRegistry::Register<LoopListView>("LoopListView")
        .Field("itemTemplates", &LoopListView::itemTemplates_)
        .Field("arrangeType", &LoopListView::arrange_)
        .Field("itemPadding", &LoopListView::itemPadding_)
        .Field("recycleMargin", &LoopListView::recycleMargin_);
    // Names no base, so the keys it has in common with LoopListView (itemTemplates, itemPadding,
    // recycleMargin) are bound again to its own members. A key changed in one table has to be
    // changed in the other to keep them alike.
    ComponentRegistry::Register<LoopGridView>("LoopGridView")
        .Field("itemTemplates", &LoopGridView::itemTemplates_)
        .Field("columnCount", &LoopGridView::columns_)
        .Field("itemSize", &LoopGridView::itemSize_)
        .Field("itemPadding", &LoopGridView::itemPadding_)
        .Field("recycleMargin", &LoopGridView::recycleMargin_);
    ComponentRegistry::Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content_)
        .Field("viewport", &ScrollRect::viewport_)
        .Field("horizontal", &ScrollRect::horizontal_)
        .Field("vertical", &ScrollRect::vertical_)
        .Field("movementType", &ScrollRect::movementType_)
        .Field("elasticity", &ScrollRect::elasticity_)
        .Field("inertia", &ScrollRect::inertia_)
        .Field("decelerationRate", &ScrollRect::decelerationRate_)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity_);
}

namespace {
void LayoutHook() { CanvasUpdate::Run(); }
}  // namespace

void UIService::Init() {
    // Registration comes first, since a file can declare a UI component only once its type name is
    // known.
    RegisterUIComponents();
    Services::AddFrameHook(FramePhase::PreUpdate, "UI events", &EventSystem::TickCurrent);
    // The draw lists are refreshed in this phase, so several UI changes made before it are
    // gathered into one pass.
    Services::AddFrameHook(FramePhase::Layout, "UI layout", &LayoutHook);
}

// Clears toolkit state that is not held by a single component, so that it does not carry over into
// a later Init.
void UIService::Shutdown() {
    CanvasUpdate::Reset();
    LayoutRebuilder::Clear();
    AtlasRegistry::Clear();
    // Null brings back the built-in measurer. Installed measurers are owned, so one set by a
    // renderer is given up here and must not be used afterwards.
    TextMeasurer::Install(nullptr);
}

}  // namespace Kiva
