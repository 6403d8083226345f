#pragma once
// UIMaskWithFollowerRT: the mask object of the highlight mask. It sits on the
// root of the mask template, which carries its own canvas, a camera that
// renders that canvas into an off-screen texture, and a follower object
// holding one or more followers. The follower chosen for a target moves the
// follower object over it; the mask picture (a darkening with a hole around
// the follower object) is what the camera renders.
//
// The texture is a temporary render texture of the screen's size times
// scaleRT, remade when the size changes and handed back to the pool when the
// component goes (while its camera still renders into it).
//
// Ownership: the engine owns the component and its objects; the component
// holds the temporary texture it acquired until it releases it. Main thread
// only.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "framework/ui/IUIFollower.h"
#include "framework/ui/UIToolkitFwd.h"

namespace Kiva {
class CanvasScaler;
class Image;
}  // namespace Kiva

namespace Zu::Vantor::Quib {

class UIRoot;

class UIMaskWithFollowerRT : public Kiva::ScriptBehaviour {
public:
    static constexpr float kDefaultScaleRT = 0.5f;

    static void RegisterComponent();

    // Each looked up on first use and again while missing: the first canvas
    // (canvas scaler) on this object or below it, and that canvas's camera.
    Kiva::Canvas* canvas();
    Kiva::Camera* canvasCamera();
    Kiva::CanvasScaler* canvasScaler();
    Kiva::RenderTexture* renderTexture() const { return _renderTexture.Get(); }

    // The first enabled follower of the list; null without a list or when
    // none is enabled.
    IUIFollower* activeFollower() const;
    // The followers collected when the component woke, in order.
    std::vector<IUIFollower*> followers() const;

    // Enables the first follower that can follow `target` and disables every
    // other one, then hands it the target. Nothing without followers or
    // without a target.
    void SetFollowTarget(Kiva::Component* target);

    // Sizes the camera's texture to the screen (times scaleRT, rounded up)
    // and copies the root canvas's scaler settings to this canvas's scaler,
    // so the mask lays out as the screen's UI does. Keeps the texture when it
    // is still the camera's target and already of that size.
    void UpdateRenderTexture(UIRoot* uiRoot, Kiva::Vector2 screenSize);

    // Content-set fields.
    Kiva::RenderTextureFormat formatRT = Kiva::RenderTextureFormat::Depth;
    float scaleRT = kDefaultScaleRT;  // of the screen size; 0 or less: the full size
    Kiva::Ref<Kiva::SceneObject> m_Follower;
    Kiva::Ref<Kiva::Image> m_Highlight;  // kept for the template; unused

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct FollowerSlot {
        Kiva::Ref<Kiva::Component> component;  // liveness of `follower`
        IUIFollower* follower = nullptr;
    };

    Kiva::Ref<Kiva::Component> _canvas;
    Kiva::Ref<Kiva::Camera> _canvasCamera;
    Kiva::Ref<Kiva::Component> _canvasScaler;
    Kiva::Ref<Kiva::RenderTexture> _renderTexture;
    std::unique_ptr<std::vector<FollowerSlot>> _followerList;
};

}  // namespace Zu::Vantor::Quib
