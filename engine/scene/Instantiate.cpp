// Instantiate: deep copy of an object tree through the component classes'
// field tables.
//
// Design: the copy is built staged (outside every scene, asleep), then the
// registered fields are copied with a map from every source object and
// component to its copy, so references into the subtree land in the copy and
// references outside it are kept. Only then is the copy placed and woken, so
// every Awake of the copy sees a complete tree.
#include "engine/scene/ComponentClass.h"
#include "engine/core/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "internal/World.h"

namespace Kiva {
namespace {

SceneObject* CloneTree(const SceneObject* src, Transform* parent, CloneMap& map, std::vector<std::pair<const Component*, Component*>>& pairs,
                       bool isRoot) {
    World& w = World::Get();
    const RectTransform* srt = src->GetRectTransform();
    SceneObject* dst = w.NewObject(isRoot ? src->Name() + "(Clone)" : src->Name(), srt != nullptr, kNoSceneHandle, false);
    if (parent) w.LinkChild(parent, dst->GetTransform());
    map[src] = dst;
    map[src->GetTransform()] = dst->GetTransform();
    dst->SetActive(src->IsActiveSelf());
    dst->SetLayer(src->layer());
    dst->SetTag(src->tag());

    Transform* t = dst->GetTransform();
    const Transform* st = src->GetTransform();
    if (srt) {
        auto* rt = static_cast<RectTransform*>(t);
        rt->SetAnchorMin(srt->anchorMin());
        rt->SetAnchorMax(srt->anchorMax());
        rt->SetPivot(srt->pivot());
        rt->SetSizeDelta(srt->sizeDelta());
        rt->SetAnchoredPosition(srt->anchoredPosition());
        Vector3 lp = rt->localPosition();
        lp.z = st->localPosition().z;
        rt->Transform::SetLocalPosition(lp);
    } else {
        t->SetLocalPosition(st->localPosition());
    }
    t->SetLocalRotation(st->localRotation());
    t->SetLocalScale(st->localScale());

    for (const auto& c : src->components()) {
        if (c.get() == st || c->IsDestroyed()) continue;
        const ComponentClass* cls = c->Class();
        if (!cls || !cls->create) {
            Log::Error("Instantiate: component '" + (cls ? cls->name : std::string("?")) + "' on '" + src->hierarchyPath() +
                       "' cannot be created by the engine and is left out of the copy");
            continue;
        }
        auto copy = cls->create();
        Component* raw = copy.get();
        w.AttachComponent(dst, std::move(copy), cls);
        if (auto* sb = dynamic_cast<const Behaviour*>(c.get())) w.SetEnabledFlag(static_cast<Behaviour*>(raw), sb->enabled());
        map[c.get()] = raw;
        pairs.emplace_back(c.get(), raw);
    }
    for (Transform* ch : st->children())
        if (!ch->IsDestroyed()) CloneTree(ch->GetSceneObject(), t, map, pairs, false);
    return dst;
}

void CountTree(const SceneObject* src, std::size_t& objects, std::size_t& components) {
    ++objects;
    components += src->components().size();
    for (const Transform* ch : src->GetTransform()->children())
        if (!ch->IsDestroyed()) CountTree(ch->GetSceneObject(), objects, components);
}

}  // namespace

SceneObject* Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays) {
    if (IsMissing(original)) {
        Log::Error("Instantiate: the object to copy is null or destroyed");
        return nullptr;
    }
    // Sized once from the source tree: no rehash and no regrowth while copying.
    std::size_t objects = 0, components = 0;
    CountTree(original, objects, components);
    CloneMap map;
    map.reserve(2 * objects + components);
    std::vector<std::pair<const Component*, Component*>> pairs;
    pairs.reserve(components);
    SceneObject* root = CloneTree(original, nullptr, map, pairs, true);
    for (const auto& pair : pairs) {
        const Component* src = pair.first;
        Component* dst = pair.second;
        src->Class()->ForEachField([&](const FieldInfo& f) { f.copy(*src, *dst, map); });
    }

    World& w = World::Get();
    const Ref<SceneObject> copy(root);  // its wake-up may destroy it
    if (parent && !parent->IsDestroyed()) {
        const Vector3 wp = original->GetTransform()->position();
        const Quaternion wr = original->GetTransform()->rotation();
        const bool templ = w.SceneOf(original) == kAssetSceneHandle;
        w.PlaceStaged(root, parent, w.SceneOf(parent->GetSceneObject()));
        if (worldPositionStays && !templ && copy != nullptr) {
            root->GetTransform()->SetPosition(wp);
            root->GetTransform()->SetRotation(wr);
        }
    } else {
        w.PlaceStaged(root, nullptr, w.activeScene);
    }
    return copy.Get();
}

}  // namespace Kiva
