/*
 * Tells the component registry which members of the camera and renderer classes are fields, and
 * under what text names, and gives the engine its render callback. Registration only stores
 * bindings; the component classes do the work. The sprite, trail and particle classes name
 * Renderer as their base, and material and sorting fields are listed only there.
 */
#include "engine/RenderComponents.h"

#include "engine/Camera.h"
#include "engine/ComponentClass.h"
#include "engine/Engine.h"
#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/TrailRenderer.h"

namespace Kiva {

// The text names are separate from the member names: "orthoSize" binds orthographicSize_ and
// "renderTarget" binds targetTexture_. Renaming a member therefore leaves its key alone, while
// changing a string changes the key that data must use.
void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>("Camera")
        .Field("orthographic", &Camera::orthographic_)
        .Field("orthoSize", &Camera::orthographicSize_)
        .Field("fieldOfView", &Camera::fieldOfView_)
        .Field("nearClipPlane", &Camera::nearClip_)
        .Field("farClipPlane", &Camera::farClip_)
        .Field("depth", &Camera::depth_)
        .Field("cullingMask", &Camera::cullingMask_)
        .Field("backgroundColor", &Camera::backgroundColor_)
        .Field("renderTarget", &Camera::targetTexture_);

    // The sorting layer has two fields, an ID and a name, and the name goes to its own member,
    // fileSortingLayerName_, so filling one here does not touch the other.
    ComponentRegistry::Register<Renderer>("Renderer")
        .Field("sharedMaterial", &Renderer::sharedMaterial_)
        .Field("sortingLayerID", &Renderer::sortingLayerID_)
        .Field("sortingLayerName", &Renderer::fileSortingLayerName_)
        .Field("sortingOrder", &Renderer::sortingOrder_);

    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer")
        .Base<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite_)
        .Field("color", &SpriteRenderer::color_)
        .Field("flipX", &SpriteRenderer::flipX_)
        .Field("flipY", &SpriteRenderer::flipY_)
        .Field("drawMode", &SpriteRenderer::drawMode_)
        .Field("size", &SpriteRenderer::size_);

    ComponentRegistry::Register<TrailRenderer>("TrailRenderer")
        .Base<Renderer>()
        .Field("time", &TrailRenderer::time_)
        .Field("startWidth", &TrailRenderer::startWidth_)
        .Field("endWidth", &TrailRenderer::endWidth_)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance_)
        .Field("emitting", &TrailRenderer::emitting_)
        .Field("autodestruct", &TrailRenderer::autodestruct_)
        .Field("startColor", &TrailRenderer::startColor_)
        .Field("endColor", &TrailRenderer::endColor_);

    ComponentRegistry::Register<ParticleSystem>("ParticleSystem")
        .Base<Renderer>()
        .Field("duration", &ParticleSystem::duration_)
        .Field("loop", &ParticleSystem::loop_)
        .Field("playOnAwake", &ParticleSystem::playOnAwake_)
        .Field("simulationSpeed", &ParticleSystem::simulationSpeed_);
}

// The lambda captures nothing, so the callback depends on no object that would have to outlive
// this call.
void InstallHeadlessRendering() {
    Engine::SetRenderCallback([] { Camera::RenderAll(); });
}

}  // namespace Kiva
