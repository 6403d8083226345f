/*
 * Stores each node's local position, rotation and scale and derives the world matrix and rotation
 * from the parent chain, cached until marked stale. World-space setters convert into the parent's
 * space and write local values, then call Changed. SetParent moves a node between child lists and
 * World's root lists, then has World recompute activation, which can run hooks. Angles are in
 * degrees at the interface and quaternions inside.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "internal/World.h"

namespace Kiva {

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform child out of bounds");
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

// A top-level object has no parent list, so its place comes from the scene's root list, or is 0
// when World has no record of the scene.
int Transform::siblingIndex() const {
    if (!parent_) {
        const SceneObject* o = GetSceneObject();
        const SceneRecord* s = World::Get().FindScene(World::Get().SceneOf(o));
        if (!s) return 0;
        return s->roots.IndexOf(o);
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* list = nullptr;
    RootList* roots = nullptr;
    if (parent_) {
        list = &parent_->children_;
    } else if (SceneRecord* s = World::Get().FindScene(World::Get().SceneOf(GetSceneObject()))) {
        roots = &s->roots;
    }
    auto move = [index](auto& vec, auto item) {
        auto it = std::find(vec.begin(), vec.end(), item);
        if (it == vec.end()) return;
        vec.erase(it);
        const int n = static_cast<int>(vec.size());
        // Clamped after the removal, so the index counts places in the list without the item. In
        // [A, B, C], moving A to 1 gives [B, A, C]; an index of 9 becomes 2 and puts it last.
        const int at = std::clamp(index, 0, n);
        vec.insert(vec.begin() + at, item);
    };
    if (list) move(*list, this);
    // Roots go through RootList because each one also stores its slot in that list.
    if (roots) roots->Move(GetSceneObject(), index);
    MarkChanged();
}

// The huge index relies on the clamping to mean the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as a child of itself; SetParent relies on this to refuse parenting an object
// to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// Takes one name per level: "Arm/Hand" looks for "Arm" among the children, then "Hand" among the
// children of that one. Only the first child with a matching name is followed, with no return to a
// later one of the same name. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (!c->IsDestroyed() && c->GetSceneObject()->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// All refusals come before the first change, so a rejected call leaves the tree as it was.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("SetParent: cannot parent '" + GetSceneObject()->Name() + "' under its own descendant");
        return;
    }
    World& w = World::Get();
    SceneObject* obj = GetSceneObject();
    if (obj->destroying_) {
        Log::Error("SetParent: '" + obj->Name() + "' is being destroyed and cannot be moved");
        return;
    }
    const int oldScene = w.SceneOf(obj);
    // True when exactly one of the two belongs to the asset scene; two templates or two scene
    // objects may be joined.
    if (newParent && (w.SceneOf(newParent->GetSceneObject()) == kAssetSceneHandle) != (oldScene == kAssetSceneHandle)) {
        Log::Error("SetParent: templates and scene objects cannot be mixed ('" + obj->Name() + "')");
        return;
    }

    // Read while the old parent is still in place; once parent_ changes, the same calls would give
    // the placement under the new parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Matrix4x4 oldWorld = CachedWorld();

    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        w.RemoveRoot(obj);
    }
    parent_ = newParent;
    Changed();
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        // A template stays in the asset scene, a marked object goes to the persistent scene, and
        // others stay in the scene of their former root. That scene was read before detaching,
        // since a child's own sceneId_ means nothing.
        const int scene = oldScene == kAssetSceneHandle ? kAssetSceneHandle
                          : obj->persistentMark_      ? kPersistentSceneHandle
                                                      : oldScene;
        w.AddRoot(obj, scene);
    }

    // Rotation must be set before the scale, because ScaleKeepingWorld reads localRotation_.
    // Without this block the local values stay and the object shifts with its new parent.
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        localScale_ = ScaleKeepingWorld(oldWorld);
        Changed();
    }
    OnParentSet();

    const Ref<Transform> alive(this);  // activation hooks may destroy it
    if (w.SceneOf(obj) != kAssetSceneHandle) {
        const bool parentActive = parent_ ? parent_->GetSceneObject()->IsActiveInHierarchy() : true;
        w.RecomputeActive(obj, parentActive);
    }
    if (alive != nullptr) w.NotifyParentChanged(this);
}

Vector3 Transform::localEuler() const { return QuaternionToEuler(localRotation_); }
void Transform::SetLocalEuler(Vector3 d) { localRotation_ = EulerToQuaternion(d); Changed(); }

// The replacement takes this transform's exact place: the children point to it as their parent,
// and it fills the same slot in the parent's list, so sibling order is kept.
void Transform::HandOverTo(Transform& replacement) {
    replacement.parent_ = parent_;
    replacement.children_ = children_;
    replacement.localPosition_ = localPosition_;
    replacement.localRotation_ = localRotation_;
    replacement.localScale_ = localScale_;
    for (Transform* ch : replacement.children_) ch->parent_ = &replacement;
    if (parent_) std::replace(parent_->children_.begin(), parent_->children_.end(), this, &replacement);
    replacement.Changed();
}

// Applied to a point, scale acts first, then rotation, then translation: with scale 2 and position
// (5,0,0), the point (1,0,0) lands at (7,0,0).
Matrix4x4 Transform::localMatrix() const {
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    m = glm::scale(m, localScale_);
    return m;
}

// The new local matrix is inverse(parent world) x old world; its scale is
// taken by decomposition. Position and rotation are set exactly beforehand.
// The decomposition is exact unless the local matrix has skew (a child
// rotated against a non-uniformly scaled parent), where no local scale can
// keep the world placement: the axes' lengths (orthogonalised) are kept. Each
// axis keeps its sign (a mirrored child stays mirrored on its own axis), read
// from the local matrix in the frame of the rotation already set.
Vector3 Transform::ScaleKeepingWorld(const Matrix4x4& oldWorld) const {
    const Matrix4x4 local = parent_ ? glm::inverse(parent_->CachedWorld()) * oldWorld : oldWorld;
    glm::vec3 scale, translation, skew;
    glm::quat orientation;
    glm::vec4 perspective;
    if (!glm::decompose(local, scale, orientation, translation, skew, perspective)) return localScale_;  // degenerate (zero scale)
    const glm::mat3 inRotationFrame = glm::mat3_cast(glm::inverse(localRotation_)) * glm::mat3(local);
    Vector3 out;
    // The sizes come from the decomposition and the signs from the diagonal, since decompose
    // negates all three axes for a mirrored matrix. An unrotated root scaled (-2,1,1) decomposes
    // to (-2,-1,-1), and the diagonal restores (-2,1,1).
    for (int i = 0; i < 3; ++i) out[i] = std::abs(scale[i]) * (inRotationFrame[i][i] < 0.0f ? -1.0f : 1.0f);
    return out;
}

// The children's world matrices are built on this one, so they become stale with it.
void Transform::InvalidateSubtree() {
    worldStale_ = true;
    for (Transform* c : children_) c->Invalidate();
}

// Asking for the parent's matrix refreshes stale ancestors first. The rotation is carried along as
// its own quaternion, because a matrix that also holds scale does not give it back directly.
void Transform::ComputeWorld() const {
    if (parent_) {
        world_ = parent_->CachedWorld() * localMatrix();
        worldRotation_ = parent_->worldRotation_ * localRotation_;  // fresh: CachedWorld() above computed it
    } else {
        world_ = localMatrix();
        worldRotation_ = localRotation_;
    }
    worldStale_ = false;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// With a parent at (10,0,0) scaled by 2, the world position (14,0,0) becomes the local position
// (2,0,0).
void Transform::SetPosition(Vector3 wp) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(wp) : wp); }

Quaternion Transform::rotation() const {
    // Called for its effect: it brings worldRotation_ up to date along with the matrix.
    CachedWorld();
    return worldRotation_;
}

void Transform::SetRotation(Quaternion wr) {
    // Chosen so that parent rotation times local rotation gives `wr`: under a parent turned 90
    // degrees about Y, a wanted 120 about Y is stored as 30.
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * wr : wr;
    Changed();
}

Vector3 Transform::euler() const { return QuaternionToEuler(rotation()); }
void Transform::SetEuler(Vector3 d) { SetRotation(EulerToQuaternion(d)); }

// Multiplies the scales axis by axis up the chain and leaves rotations out: (3,1,1) under (2,1,1)
// gives (6,1,1).
Vector3 Transform::worldScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // The fourth component 1 makes the translation count.
    const glm::vec4 r = localToWorldMatrix() * glm::vec4(local, 1.0f);
    return Vector3(r);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const glm::vec4 r = worldToLocalMatrix() * glm::vec4(world, 1.0f);
    return Vector3(r);
}

// Uses the rotation alone, so position and scale have no effect and the length is kept.
Vector3 Transform::TransformDirection(Vector3 local) const { return rotation() * local; }

Quaternion EulerToQuaternion(Vector3 deg) {
    const Vector3 r = glm::radians(deg);
    // Z first, then X, then Y (rotations about fixed axes: q = Y * X * Z).
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

// The input is normalised first, because the conversion to a matrix expects a unit quaternion.
Vector3 QuaternionToEuler(Quaternion q) {
    // Inverse of EulerToQuaternion's Y * X * Z order.
    const Matrix4x4 m = glm::mat4_cast(glm::normalize(q));
    float x, y, z;
    // The outputs follow the order in the function's name, so y comes before x here, while the
    // returned vector is x, y, z.
    glm::extractEulerAngleYXZ(m, y, x, z);
    // Brings an angle into the range from 0 up to 359.9995: -90 becomes 270, and 359.9996 becomes
    // 0, so rounding just below a full turn does not show as nearly 360.
    auto wrap = [](float d) {
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 359.9995f) d = 0.0f;
        return d;
    };
    return Vector3(wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z)));
}

}  // namespace Kiva
