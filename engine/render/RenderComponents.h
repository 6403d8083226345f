#pragma once
// Installs the render data model's components with the component registry,
// so scene and template files can name them and set their fields. Call once
// before loading files (the executable and the test fixtures do); calling it
// again is harmless.
//
//   type             file fields
//   ---------------  ------------------------------------------------------
//   Camera           orthographic, orthoSize, fieldOfView,
//                    nearClipPlane, farClipPlane, depth, cullingMask,
//                    backgroundColor, clearFlags (1 colour, 3 depth,
//                    4 nothing), renderTarget
//   Renderer         sharedMaterial, sortingLayerID, sortingLayerName,
//                    sortingOrder (inherited by the renderers below)
//   SpriteRenderer   sprite, color, flipX, flipY, drawMode (0 simple,
//                    1 sliced, 2 tiled), size
//   TrailRenderer    time, startWidth, endWidth, minVertexDistance,
//                    emitting, autodestruct, startColor, endColor
//   ParticleSystem   duration, loop, playOnAwake, simulationSpeed,
//                    simulationSpace (0 local, 1 world), maxParticles,
//                    stopAction (0 none, 1 disable, 2 destroy, 3 callback),
//                    emissionRate, burstCount, startLifetime, startSpeed,
//                    startSize, startRotation ([min, max]), startColor,
//                    coneAngle, shapeRadius, gravity, endSizeFactor, fadeOut
//   LineRenderer     positions, useWorldSpace, loop, startWidth, endWidth,
//                    startColor, endColor
//   MeshFilter       sharedMesh
//
// Materials, meshes, sprites and render textures are referenced as assets:
// {"asset": key}, resolved by the installed asset resolver.
namespace Kiva {

void RegisterRenderComponents();

}  // namespace Kiva
