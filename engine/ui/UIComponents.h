#pragma once
// Installs the UI toolkit: component registration (so scene and template
// files can declare canvases, graphics, controls, layout and lists) and the
// frame hooks. The engine's service list calls InitService/ShutdownService.
//
//   type               file fields
//   -----------------  ----------------------------------------------------
//   Canvas             renderMode, worldCamera, planeDistance,
//                      overrideSorting, sortingLayerID, sortingLayerName,
//                      sortingOrder
//   CanvasScaler       uiScaleMode, referenceResolution, screenMatchMode,
//                      matchWidthOrHeight, scaleFactor, referencePixelsPerUnit
//   CanvasGroup        alpha, interactable, blocksRaycasts, ignoreParentGroups
//   GraphicRaycaster   ignoreReversedGraphics
//   Graphic            color, material, raycastTarget, maskable (inherited)
//   Image              sprite, atlas, spriteName, type, preserveAspect,
//                      fillCenter, fillMethod, fillAmount, fillClockwise,
//                      fillOrigin, pixelsPerUnitMultiplier
//   RawImage           texture, renderTexture, uvRect
//   Text               text, font, fontSize, alignment, richText,
//                      lineSpacing, horizontalOverflow, verticalOverflow,
//                      outlineColor, outlineWidth, fontMaterial
//   Mask               showMaskGraphic
//   RectMask2D         (none)
namespace Kiva {

void RegisterUIComponents();

struct UIService {
    static void Init();
    static void Shutdown();
};

}  // namespace Kiva
