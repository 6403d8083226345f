#pragma once
// Installs the UI followers with the component registry, so view templates
// can carry them (Install() calls it; calling it again is harmless).
//
//   type                 file fields
//   -------------------  -----------------------------------------------------
//   BoxUIFollower        m_WorldTarget, m_TargetCenter, m_TargetExtends,
//                        m_WorldOffset, m_ScreenOffset, m_OutlineSize,
//                        frameFollowing (inherited by the three below)
//   ColliderUIFollower   —
//   MeshUIFollower       —
//   RendererUIFollower   —
//   UIRectUIFollower     m_RectXFTarget, m_TargetOffset, m_OutlineSize,
//                        keepFollowing, changePosition
//   WorldPosUIFollower   m_WorldTarget, m_WorldOffset, m_ScreenOffset,
//                        keepFollowing
namespace Zu::Vantor::Quib {

void RegisterUIFollowers();

}  // namespace Zu::Vantor::Quib
