/*
 * Binds the keys of scene and template files to data members of the render components. Each chain
 * opens with the type name a file uses, then pairs one key with one member pointer per call. Types
 * that declare Renderer as their base leave the material and sorting keys to its entry. The
 * bindings name members rather than setters, so limits kept in setters, such as the floor of 0 in
 * ParticleSystem::SetMaxParticles, play no part in them.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/LineRenderer.h"

namespace Kiva {

// Renderer and ParticleSystem name this function as a friend, because the member pointers below
// reach their private fields.
void RegisterRenderComponents() {
    // The string is what files contain, and the member may differ: orthoSize fills
    // orthographicSize_ and renderTarget fills targetTexture_. Renaming a member leaves files
    // readable, while changing a string cuts off files that use the old key.
    ComponentRegistry::Register<Camera>("Camera")
        .Field("orthographic", &Camera::orthographic_)
        .Field("orthoSize", &Camera::orthographicSize_)
        .Field("fieldOfView", &Camera::fieldOfView_)
        .Field("nearClipPlane", &Camera::nearClip_)
        .Field("farClipPlane", &Camera::farClip_)
        .Field("depth", &Camera::depth_)
        .Field("cullingMask", &Camera::cullingMask_)
        .Field("backgroundColor", &Camera::backgroundColor_)
        .Field("clearFlags", &Camera::clearFlags_)
        .Field("renderTarget", &Camera::targetTexture_);

    // The layer name goes to a holding string, not to the id. Renderer::Awake resolves it later,
    // so when a file gives both keys, a known name replaces the id and an unknown one leaves it.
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

    // Only settings are bound. Playback state such as playing_, time_ and the particles stays out
    // and starts from the initialisers in the class.
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem")
        .Base<Renderer>()
        .Field("duration", &ParticleSystem::duration_)
        .Field("loop", &ParticleSystem::loop_)
        .Field("playOnAwake", &ParticleSystem::playOnAwake_)
        .Field("simulationSpeed", &ParticleSystem::simulationSpeed_)
        .Field("simulationSpace", &ParticleSystem::space_)
        .Field("maxParticles", &ParticleSystem::maxParticles_)
        .Field("stopAction", &ParticleSystem::stopAction_)
        .Field("emissionRate", &ParticleSystem::emissionRate_)
        .Field("burstCount", &ParticleSystem::burstCount_)
        .Field("startLifetime", &ParticleSystem::startLifetime_)
        .Field("startSpeed", &ParticleSystem::startSpeed_)
        .Field("startSize", &ParticleSystem::startSize_)
        .Field("startRotation", &ParticleSystem::startRotation_)
        .Field("startColor", &ParticleSystem::startColor_)
        .Field("coneAngle", &ParticleSystem::coneAngle_)
        .Field("shapeRadius", &ParticleSystem::shapeRadius_)
        .Field("gravity", &ParticleSystem::gravity_)
        .Field("endSizeFactor", &ParticleSystem::endSizeFactor_)
        .Field("fadeOut", &ParticleSystem::fadeOut_);

    ComponentRegistry::Register<LineRenderer>("LineRenderer")
        .Base<Renderer>()
        .Field("positions", &LineRenderer::positions_)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace_)
        .Field("loop", &LineRenderer::loop_)
        .Field("startWidth", &LineRenderer::startWidth_)
        .Field("endWidth", &LineRenderer::endWidth_)
        .Field("startColor", &LineRenderer::startColor_)
        .Field("endColor", &LineRenderer::endColor_);

    // No Renderer base here, so the material and sorting keys do not apply to this type.
    ComponentRegistry::Register<MeshFilter>("MeshFilter").Field("sharedMesh", &MeshFilter::sharedMesh_);
}

}  // namespace Kiva
