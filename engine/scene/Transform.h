#pragma once
// Transform: position, rotation and scale of a scene object relative to its
// parent, and the ordered list of children.
//
// World values are cached: the world matrix and rotation are computed on the
// first query after a change and kept until this transform or an ancestor
// changes (a change marks the subtree stale; a stale transform's children are
// stale too, so marking stops at the first stale one). A query on an
// unchanged tree is a load.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"

namespace Kiva {

class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    Transform* root() const;
    // Re-parents. With `worldPositionStays` the world placement is kept
    // (local values are recomputed); otherwise the local values are kept.
    // Runs OnParentChanged on the object's components and descendants.
    // A parent inside this transform's own subtree, and moving an object whose
    // destruction is under way (from its OnDestroy), are refused with an error.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too

    // Direct child by name, or a slash path "a/b/c" of children; inactive
    // children included. Null when not found.
    Transform* Find(std::string_view nameOrPath) const;

    Vector3 localPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vector3 p) { localPosition_ = p; Changed(); }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q; Changed(); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; Changed(); }
    Vector3 localEuler() const;           // degrees
    void SetLocalEuler(Vector3 degrees);

    Vector3 position() const { return Vector3(CachedWorld()[3]); }
    void SetPosition(Vector3 worldPosition);
    Quaternion rotation() const;
    void SetRotation(Quaternion worldRotation);
    Vector3 euler() const;
    void SetEuler(Vector3 degrees);
    Vector3 worldScale() const;

    Matrix4x4 localToWorldMatrix() const { return CachedWorld(); }
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;

    void Translate(Vector3 delta) { SetPosition(position() + delta); }

    // A counter bumped by every change of any transform's local placement,
    // parent or sibling order. Caches of world placements (the UI toolkit's
    // draw lists) compare it between frames: unchanged means nothing moved.
    static std::uint64_t changeStamp() { return changeStamp_; }

protected:
    friend class World;
    friend class SceneObject;
    friend class RectTransform;
    Matrix4x4 localMatrix() const;
    virtual void OnParentSet() {}  // RectTransform re-derives its layout
    static void MarkChanged() { ++changeStamp_; }
    inline static std::uint64_t changeStamp_ = 1;
    // A local value or the parent changed: the change stamp moves and the
    // cached world values of this subtree are stale.
    void Changed() {
        MarkChanged();
        Invalidate();
    }
    void Invalidate() {
        if (!worldStale_) InvalidateSubtree();
    }
    void InvalidateSubtree();
    const Matrix4x4& CachedWorld() const {
        if (worldStale_) ComputeWorld();
        return world_;
    }
    void ComputeWorld() const;
    Vector3 ScaleKeepingWorld(const Matrix4x4& oldWorld) const;
    // Hands this transform's place in the tree (parent link, children, local
    // values) to `replacement`, a RectTransform taking over the object; the
    // tree then points at the replacement. Every field below is handed over
    // there: a field added here is added to HandOverTo too (Transform.cpp).
    void HandOverTo(Transform& replacement);

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    bool isRect_ = false;  // a RectTransform (spares casts on layout paths)

private:
    mutable Matrix4x4 world_{1.0f};
    mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldStale_ = true;
};

// Euler degrees (applied Z, then X, then Y) to a quaternion and back.
Quaternion EulerToQuaternion(Vector3 degrees);
Vector3 QuaternionToEuler(Quaternion q);

}  // namespace Kiva
