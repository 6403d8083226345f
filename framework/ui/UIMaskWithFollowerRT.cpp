/*
 * Keeps a mask canvas rendering into a pooled temporary texture and lets one of several followers
 * track a target. Awake gathers the followers once and switches them all off; SetFollowTarget
 * later switches on at most one of them and passes it the target. UpdateRenderTexture copies the
 * root's scaler settings and swaps the texture only when its size or its tie to the camera no
 * longer fits, and OnDestroy undoes that tie. Canvas, camera and scaler are cached as refs that
 * are looked up again once they read as null.
 */
#include "framework/ui/UIMaskWithFollowerRT.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "framework/ui/UIRoot.h"

namespace Zu::Vantor::Quib {

void UIMaskWithFollowerRT::RegisterComponent() {
    Kiva::ComponentRegistry::Register<UIMaskWithFollowerRT>("UIMaskWithFollowerRT")
        .Field("formatRT", &UIMaskWithFollowerRT::formatRT)
        .Field("scaleRT", &UIMaskWithFollowerRT::scaleRT)
        .Field("m_Follower", &UIMaskWithFollowerRT::m_Follower)
        .Field("m_Highlight", &UIMaskWithFollowerRT::m_Highlight);
}

Kiva::Canvas* UIMaskWithFollowerRT::canvas() {
    if (_canvas == nullptr) _canvas = GetSceneObject()->GetComponentInChildren<Kiva::Canvas>();
    return static_cast<Kiva::Canvas*>(_canvas.Get());
}

Kiva::Camera* UIMaskWithFollowerRT::canvasCamera() {
    // The camera is taken from the canvas once. While that camera lives, a different world camera
    // set on the canvas later is not noticed here.
    if (_canvasCamera == nullptr)
        if (Kiva::Canvas* c = canvas()) _canvasCamera = c->worldCamera();
    return _canvasCamera.Get();
}

Kiva::CanvasScaler* UIMaskWithFollowerRT::canvasScaler() {
    if (_canvasScaler == nullptr) _canvasScaler = GetSceneObject()->GetComponentInChildren<Kiva::CanvasScaler>();
    return static_cast<Kiva::CanvasScaler*>(_canvasScaler.Get());
}

void UIMaskWithFollowerRT::Awake() {
    Kiva::SceneObject* holder = m_Follower.Get();
    // Without a follower object the list stays null, which the other methods read as having no
    // followers.
    if (!holder) return;
    std::vector<IUIFollower*> found;
    holder->GetComponents<IUIFollower>(found);
    _followerList = std::make_unique<std::vector<FollowerSlot>>();
    _followerList->reserve(found.size());
    for (IUIFollower* f : found) {
        // The interface pointer cannot tell whether its object still exists, so each slot pairs it
        // with a component ref. Test the ref before every call through the pointer.
        _followerList->push_back({Kiva::Ref<Kiva::Component>(dynamic_cast<Kiva::Component*>(f)), f});
        // Switched off so that no follower moves the shared object before a target has chosen one.
        f->SetEnabled(false);
    }
}

IUIFollower* UIMaskWithFollowerRT::activeFollower() const {
    if (!_followerList) return nullptr;
    for (const FollowerSlot& s : *_followerList)
        if (s.component != nullptr && s.follower->enabled()) return s.follower;
    return nullptr;
}

std::vector<IUIFollower*> UIMaskWithFollowerRT::followers() const {
    std::vector<IUIFollower*> out;
    if (_followerList)
        for (const FollowerSlot& s : *_followerList)
            if (s.component != nullptr) out.push_back(s.follower);
    return out;
}

void UIMaskWithFollowerRT::SetFollowTarget(Kiva::Component* target) {
    if (!_followerList || _followerList->empty() || Kiva::IsMissing(target)) return;
    IUIFollower* chosen = nullptr;
    for (const FollowerSlot& s : *_followerList) {
        if (s.component == nullptr) continue;  // destroyed since the list was made
        // Once one is chosen, later followers take the else branch even if they could follow. With
        // three followers of which the second and third accept the target, the result is off, on,
        // off.
        if (!chosen && s.follower->CanFollowTarget(target)) {
            s.follower->SetEnabled(true);
            chosen = s.follower;
        } else {
            s.follower->SetEnabled(false);
        }
    }
    // Handed over after the loop, when every other live follower is already off, so two never
    // drive the object together. If none accepts, all end disabled.
    if (chosen) chosen->SetFollowTarget(target);
}

void UIMaskWithFollowerRT::UpdateRenderTexture(UIRoot* uiRoot, Kiva::Vector2 screenSize) {
    Kiva::Camera* cam = canvasCamera();
    if (!cam) return;

    // The mask lays out in the same canvas units as the screen's UI.
    Kiva::CanvasScaler* own = canvasScaler();
    Kiva::Canvas* rootCanvas = uiRoot ? uiRoot->canvas() : nullptr;
    Kiva::CanvasScaler* rootScaler = rootCanvas ? rootCanvas->GetSceneObject()->GetComponent<Kiva::CanvasScaler>() : nullptr;
    // Done before the size test, so changed scaler settings arrive even when the texture is kept.
    if (own && rootScaler) {
        own->SetScreenMatchMode(rootScaler->screenMatchMode());
        own->SetMatchWidthOrHeight(rootScaler->matchWidthOrHeight());
        own->SetReferenceResolution(rootScaler->referenceResolution());
    }

    int width = static_cast<int>(screenSize.x);
    int height = static_cast<int>(screenSize.y);
    if (scaleRT > 0.0f) {
        // A scale of 0.5 on 1125 x 2436 gives 562.5 x 1218 and so a texture of 563 x 1218.
        // Rounding up keeps at least one pixel for any positive size.
        width = static_cast<int>(std::ceil(scaleRT * screenSize.x));
        height = static_cast<int>(std::ceil(scaleRT * screenSize.y));
    }
    Kiva::RenderTexture* current = _renderTexture.Get();
    if (current && cam->renderTarget() == current && current->width() == width && current->height() == height) return;
    // A camera without a target draws onto the screen: refuse a size that
    // can give no texture and keep what the camera has.
    if (width <= 0 || height <= 0) {
        Kiva::Log::Error("UIMaskWithFollowerRT: no mask texture for a screen of " + std::to_string(width) + " x " + std::to_string(height),
                   this);
        return;
    }

    if (current) Kiva::RenderTexture::ReleaseTemporary(current);
    _renderTexture = Kiva::RenderTexture::AcquireTemporary(width, height, 0, formatRT);
    cam->SetRenderTarget(_renderTexture.Get());
}

void UIMaskWithFollowerRT::OnDestroy() {
    Kiva::RenderTexture* texture = _renderTexture.Get();
    Kiva::Camera* cam = _canvasCamera.Get();
    // Reads the cached camera directly, so that teardown starts no new lookup. The camera lets go
    // of the texture before the pool gets it back and may lend it to someone else.
    if (texture && cam && cam->renderTarget() == texture) {
        cam->SetRenderTarget(nullptr);
        Kiva::RenderTexture::ReleaseTemporary(texture);
    }
    _renderTexture = nullptr;
}

}  // namespace Zu::Vantor::Quib
