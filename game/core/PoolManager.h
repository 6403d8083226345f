#pragma once
// PoolManager: lends instances of object templates and parks returned ones
// under the persistent object "CachePanel", keyed by a tag — the decimal text
// of the template's instance id. Objects lent are marked with their tag;
// returning a marked object queues it again, an unmarked one stays parked for
// good. The pool never destroys anything.
//
// Objects are held through handles: a queued object destroyed elsewhere is
// skipped rather than handed out.
#include <deque>
#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "framework/base/Singleton.h"

namespace Tavo::Game {

class PoolManager : public Singleton<PoolManager> {
public:
    static constexpr const char* kCachePanelName = "CachePanel";

    // The oldest parked object of the template's tag, activated; else a new
    // instance named after the template and the game time in seconds.
    Kiva::SceneObject* RequestCacheGameObejct(const Kiva::SceneObject* original);
    void ReturnCacheGameObejct(Kiva::SceneObject* go);
    // Forgets both maps; parked objects stay in the scene, unreferenced.
    void ClearCachePool();
    void Dispose() override { ClearCachePool(); }

    Kiva::SceneObject* CachePanel() const { return CachePanel_.Get(); }
    std::size_t ParkedCount(const std::string& tag) const;
    bool IsMarked(const Kiva::SceneObject* go) const;

private:
    void RemoveOutMark(const Kiva::SceneObject* go);

    Kiva::Ref<Kiva::SceneObject> CachePanel_;
    std::map<std::string, std::deque<Kiva::Ref<Kiva::SceneObject>>> m_Pool;
    std::map<int, std::string> m_GoTag;  // instance id of a lent object → tag
};

}  // namespace Tavo::Game
