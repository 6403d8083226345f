/*
 * Turns a world point into a local position in the parent rectangle; SetWorldTarget and LateUpdate
 * share UpdatePosition, and keepFollowing decides which of them places the object.
 */
#include "framework/ui/WorldPosUIFollower.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/base/CameraUtil.h"
#include "framework/base/TransformExt.h"

namespace Zu::Vantor::Quib {

void WorldPosUIFollower::SetWorldTarget(Kiva::Transform* target) {
    m_WorldTarget = target;
    if (m_WorldTarget && !keepFollowing) UpdatePosition(target->position());
}

void WorldPosUIFollower::LateUpdate() {
    // The plain position: UpdatePosition adds the world offset.
    if (keepFollowing && m_WorldTarget) UpdatePosition(m_WorldTarget->position());
}

void WorldPosUIFollower::UpdatePosition(Kiva::Vector3 targetPos) {
    Kiva::Camera* mainCam = CameraUtil::mainCamera();
    Kiva::Camera* canvasCam = uiCamera();
    Kiva::RectTransform* parent = parentRectXF();
    if (!mainCam || !canvasCam || !parent) return;
    // The world offset is added before projection, so under a perspective camera its size on
    // screen changes with distance; the screen offset comes after and stays constant in pixels.
    const Kiva::Vector2 screen = Kiva::Vector2(mainCam->WorldToScreen(targetPos + m_WorldOffset)) + m_ScreenOffset;
    Kiva::Vector2 local;
    if (!Kiva::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, screen, canvasCam, local)) return;
    TransformExt::SetPositionXY(GetSceneObject()->GetTransform(), local.x, local.y, true);
}

}  // namespace Zu::Vantor::Quib
