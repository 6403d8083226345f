/*
 * Lends instances of a template and takes them back for reuse. A request pops the template's queue
 * or instantiates, then records the instance's tag in m_GoTag; a return uses that record to find
 * the right queue in m_Pool. An instance is therefore marked while lent and unmarked while queued.
 */
#include "game/core/PoolManager.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/os/Time.h"
#include "engine/scene/Transform.h"

namespace Tavo::Game {
namespace {

std::string SecondsText(float seconds) {
    char buf[32];
    // Gives the shortest text that reads back as the same float, regardless of locale: 12.5
    // becomes "12.5".
    auto res = std::to_chars(buf, buf + sizeof buf, seconds);
    return std::string(buf, res.ptr);
}

}  // namespace

Kiva::SceneObject* PoolManager::RequestCacheGameObejct(const Kiva::SceneObject* original) {
    if (Kiva::IsMissing(original)) {
        Kiva::Log::Error("PoolManager.RequestCacheGameObejct: no template given");
        return nullptr;
    }
    const std::string tag = std::to_string(original->InstanceId());
    Kiva::SceneObject* go = nullptr;
    auto it = m_Pool.find(tag);
    while (it != m_Pool.end() && !it->second.empty() && !go) {
        go = it->second.front().Get();  // null once destroyed elsewhere
        it->second.pop_front();
    }
    if (go) {
        // Only the active state changes here; a reused object is still a child of CachePanel.
        go->SetActive(true);
    } else {
        go = Kiva::Instantiate(original);
        if (!go) return nullptr;
        go->SetName(original->Name() + SecondsText(Kiva::Time::time()));
    }
    m_GoTag[go->InstanceId()] = tag;
    return go;
}

void PoolManager::ReturnCacheGameObejct(Kiva::SceneObject* go) {
    // Tests the handle, so a destroyed panel is created anew.
    if (!CachePanel_) {
        Kiva::SceneObject* panel = Kiva::SceneObject::Create(kCachePanelName);
        Kiva::KeepAcrossSceneLoads(panel);
        CachePanel_ = panel;
    }
    if (Kiva::IsMissing(go)) return;
    go->GetTransform()->SetParent(CachePanel_->GetTransform());
    go->SetActive(false);
    auto it = m_GoTag.find(go->InstanceId());
    if (it == m_GoTag.end()) return;
    // Copied, because RemoveOutMark erases the map entry that holds the string.
    const std::string tag = it->second;
    RemoveOutMark(go);
    m_Pool[tag].emplace_back(go);
}

void PoolManager::RemoveOutMark(const Kiva::SceneObject* go) {
    if (m_GoTag.erase(go->InstanceId()) == 0) Kiva::Log::Error("remove out mark error, gameObject has not been marked");
}

// Objects still lent lose their mark too, so returning one later parks it without queueing it.
void PoolManager::ClearCachePool() {
    m_Pool.clear();
    m_GoTag.clear();
}

std::size_t PoolManager::ParkedCount(const std::string& tag) const {
    auto it = m_Pool.find(tag);
    return it == m_Pool.end() ? 0 : it->second.size();
}

bool PoolManager::IsMarked(const Kiva::SceneObject* go) const { return go && m_GoTag.count(go->InstanceId()) != 0; }

}  // namespace Tavo::Game
