// The window manager's pools: window pools (ComponentPool, one per window
// template) and view pools (KivaObjectPool, one per asset key, loading the
// view asset through the root's agent), the recycling of closed windows and
// of stray window and view objects, and the dropping of the view pools of
// the least recently opened keys.
#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "framework/base/GameObjectUtil.h"
#include "framework/base/StringExt.h"
#include "framework/base/TransformExt.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIViewBase.h"
#include "framework/ui/UIWindow.h"

namespace Zu::Vantor::Quib {

namespace {
// An object under `parent` keeping its local values; active while the
// component wakes, inactive afterwards.
Kiva::SceneObject* NewPoolObject(std::string_view name, Kiva::Transform* parent) {
    Kiva::SceneObject* go = Kiva::SceneObject::Create(name);
    go->GetTransform()->SetParent(parent, false);
    return go;
}
}  // namespace

// Window pools ----------------------------------------------------------------------------

ComponentPool* UIRoot::GetComponentPool(std::string_view poolName) {
    if (m_ComponentPools.empty()) return nullptr;
    // An empty name stands for the first pool in the list, which makes that pool the default.
    if (poolName.empty()) return m_ComponentPools.front().Get();
    // Searched from the back, so of two pools with the same name the one added last is found.
    // RemoveComponentPool walks the same way and so removes the pool that this lookup would
    // return.
    for (auto i = m_ComponentPools.size(); i-- > 0;)
        if (ComponentPool* p = m_ComponentPools[i].Get(); p && p->poolName == poolName) return p;
    return nullptr;
}

// Lists a pool and parks it, inactive, under the root. A pool without a name is refused, because
// GetComponentPool reads an empty name as a request for the first pool.
void UIRoot::AddComponentPool(ComponentPool* componentPool) {
    if (Kiva::IsMissing(componentPool) || componentPool->poolName.empty()) return;
    componentPool->GetTransform()->SetParent(GetTransform(), false);
    componentPool->GetSceneObject()->SetActive(false);
    m_ComponentPools.emplace_back(componentPool);
}

bool UIRoot::RemoveComponentPool(std::string_view poolName) {
    for (auto i = m_ComponentPools.size(); i-- > 0;) {
        ComponentPool* p = m_ComponentPools[i].Get();
        if (!p || p->poolName != poolName) continue;
        p->ClearCache();
        m_ComponentPools.erase(m_ComponentPools.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

// Builds a window pool around a template. The template is the window object passed in, which is
// how RecycleClosedWindow turns a closed window into the template of its own pool, or a bare
// UIWindow when none is given.
ComponentPool* UIRoot::NewUIWindowPool(std::string_view poolName, Kiva::SceneObject* uiWindowGo) {
    Kiva::SceneObject* poolGo = Kiva::SceneObject::Create(std::string(poolName) + "Pool");
    auto* pool = poolGo->AddComponent<ComponentPool>();
    // Must be set before AddComponentPool, which returns without listing a pool that has no name.
    pool->poolName = std::string(poolName);
    AddComponentPool(pool);
    if (Kiva::IsMissing(uiWindowGo)) {
        // Made under the (inactive) pool object so the template never wakes.
        uiWindowGo = Kiva::SceneObject::Create(poolName, true);
        uiWindowGo->GetTransform()->SetParent(poolGo->GetTransform(), false);
        uiWindowGo->AddComponent<UIWindow>();
    }
    // Also takes in a window handed over by the caller. Under the inactive pool object it is
    // inactive in the scene without its own flag being changed.
    uiWindowGo->GetTransform()->SetParent(poolGo->GetTransform(), false);
    if (auto* rect = uiWindowGo->GetRectTransform()) TransformExt::SetAlignToParentRect(rect);
    pool->prefabAsset = uiWindowGo;
    return pool;
}

// Makes a pool whose template is an existing component's object. Returns null when the template is
// missing or a pool already answers to the name, and the template is then left untouched.
ComponentPool* UIRoot::NewComponentPoolFromInstance(std::string_view poolName, Kiva::Component* templateComponent) {
    if (Kiva::IsMissing(templateComponent) || GetComponentPool(poolName)) return nullptr;
    Kiva::SceneObject* templateGo = templateComponent->GetSceneObject();
    // The template is switched off itself, since the pool object starts out active and the
    // template is to stay inactive as the pool's prefab.
    templateGo->SetActive(false);
    Kiva::SceneObject* poolGo = NewPoolObject(std::string(poolName) + "Pool", GetTransform());
    auto* pool = poolGo->AddComponent<ComponentPool>();
    poolGo->SetActive(false);
    pool->poolName = std::string(poolName);
    pool->prefabAsset = templateGo;
    templateGo->GetTransform()->SetParent(poolGo->GetTransform(), false);
    // Listed directly, because the parenting and deactivation that AddComponentPool would do are
    // already done above.
    m_ComponentPools.emplace_back(pool);
    return pool;
}

// View pools ----------------------------------------------------------------------------------

KivaObjectPool* UIRoot::GetViewObjPool(std::string_view assetKey, bool create) {
    if (!_viewObjPools) _viewObjPools = DictionaryFromPool<std::string, Kiva::Ref<KivaObjectPool>>::InstancePool().GetObject();
    const std::string key(assetKey);
    if (auto it = _viewObjPools->find(key); it != _viewObjPools->end()) {
        if (it->second.IsAlive()) return it->second.Get();
        // The pool behind this entry is gone. The entry has to go too, because AddViewObjPool does
        // not overwrite a key that is present.
        _viewObjPools->erase(it);
    }
    // Catches pools that NewGameObjectPoolFromInstance listed without entering them in the map.
    KivaObjectPool* pool = GetKivaObjectPool(assetKey);
    if (!pool) {
        if (!create) return nullptr;
        Kiva::SceneObject* go = NewPoolObject(key + "_pool", GetTransform());
        pool = go->AddComponent<KivaObjectPool>();
        pool->poolName = key;
        go->SetActive(false);
        if (m_ObjectPools.capacity() == 0) m_ObjectPools.reserve(8);
        m_ObjectPools.emplace_back(pool);
    }
    AddViewObjPool(assetKey, pool);
    return pool;
}

// Enters a pool under its key, sets its cache limit and, where needed, tells it what to load. A
// key that is already mapped keeps its present pool and limit.
void UIRoot::AddViewObjPool(std::string_view assetKey, KivaObjectPool* pool) {
    if (!_viewObjPools || Kiva::IsMissing(pool)) return;
    const std::string key(assetKey);
    if (_viewObjPools->count(key)) return;
    UIViewConfig* config = nullptr;
    // The key's own config decides the limit; the root's default applies only when there is no
    // config.
    const int limit = TryGetUIViewConfig(assetKey, config) && config ? config->AssetMaxCache : m_ViewObjMaxCache;
    pool->SetMaxCacheNumber(limit);
    pool->GetSceneObject()->SetActive(false);
    (*_viewObjPools)[key] = pool;
    // A pool that can already supply or load objects, such as one with a preset template, keeps
    // its source. Otherwise the key is translated to an asset path; without a path the pool gets
    // no load parameters.
    if (!pool->CanGetObject() && !pool->CanLoadAsset()) {
        std::optional<std::string> path = TranslateToAssetPath(assetKey);
        if (path && !path->empty()) pool->SetLoadAssetParams(loadAssetAsyncAgent(), *path, &Kiva::TypeOf<Kiva::SceneObject>());
    }
}

KivaObjectPool* UIRoot::GetKivaObjectPool(std::string_view assetKey) {
    for (auto i = m_ObjectPools.size(); i-- > 0;)
        if (KivaObjectPool* p = m_ObjectPools[i].Get(); p && p->poolName == assetKey) return p;
    return nullptr;
}

// Turns a stray view object into the template of a new pool. The pool goes only into m_ObjectPools
// here; GetViewObjPool maps it and sets its limit when the key is next asked for.
KivaObjectPool* UIRoot::NewGameObjectPoolFromInstance(std::string_view assetKey, Kiva::SceneObject* templateObject) {
    if (Kiva::IsMissing(templateObject) || GetKivaObjectPool(assetKey)) return nullptr;
    templateObject->SetActive(false);
    Kiva::SceneObject* go = NewPoolObject(std::string(assetKey) + "_pool", GetTransform());
    auto* pool = go->AddComponent<KivaObjectPool>();
    go->SetActive(false);
    pool->poolName = std::string(assetKey);
    pool->SetPresetAsset(templateObject);
    templateObject->GetTransform()->SetParent(go->GetTransform(), false);
    m_ObjectPools.emplace_back(pool);
    return pool;
}

bool UIRoot::HasOpenWindowOfKey(std::string_view assetKey) const {
    if (!_openedWindows) return false;
    for (const auto& [id, ref] : *_openedWindows)
        if (UIWindow* w = ref.Get(); w && w->assetKey() == assetKey) return true;
    return false;
}

// A pool is kept while an open window of its key exists: that window may be
// waiting for the pool's load, whose completion would never come.
bool UIRoot::doRemoveViewObjPool(std::string_view assetKey) {
    if (!_viewObjPools) return false;
    const std::string key(assetKey);
    auto it = _viewObjPools->find(key);
    if (it == _viewObjPools->end()) return false;
    if (HasOpenWindowOfKey(assetKey)) return false;
    KivaObjectPool* pool = it->second.Get();
    // The test for a non-null pool matters: if the mapped pool is dead, its null pointer would
    // otherwise match the first dead entry in this list.
    for (auto i = m_ObjectPools.size(); i-- > 0;)
        if (m_ObjectPools[i].Get() == pool && pool) {
            m_ObjectPools.erase(m_ObjectPools.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    if (pool) GameObjectUtil::DestroyGameObject(pool->GetSceneObject());
    _viewObjPools->erase(it);
    return true;
}

// Removes the pool and also forgets the key in the LRU. If the pool has to stay, the LRU entry
// stays as well.
bool UIRoot::RemoveViewObjPool(std::string_view assetKey) {
    if (!doRemoveViewObjPool(assetKey)) return false;
    if (_viewObjPoolLRU) _viewObjPoolLRU->Remove(std::string(assetKey));
    return true;
}

// Drops the pool of a key whose cache limit is 0, as it would keep no views for reuse. An entry
// whose pool is already dead is dropped too, while a limit of 1 or more keeps the pool.
bool UIRoot::RemoveViewObjPoolIfNoCache(std::string_view assetKey) {
    if (!_viewObjPools) return false;
    auto it = _viewObjPools->find(std::string(assetKey));
    if (it == _viewObjPools->end()) return false;
    KivaObjectPool* pool = it->second.Get();
    if (pool && pool->maxCacheNumber() > 0) return false;
    return RemoveViewObjPool(assetKey);
}

// Called when the LRU gives up its oldest key. It uses doRemoveViewObjPool, which leaves the LRU
// alone, since the LRU is already discarding this item itself.
void UIRoot::onDiscardingOldestItem(LRUCache<std::string>& /*sender*/, EventArgs_TObject<std::string>& e) {
    const std::string key = e.arg;
    UIViewConfig* config = nullptr;
    if (!TryGetUIViewConfig(key, config) || !UIViewConfig::IsConfigValid(config)) return;
    KivaObjectPool* pool = GetViewObjPool(key, false);
    // Only a pool that can load its asset again is dropped. One built from a scene instance holds
    // its template as a child, and destroying the pool would lose it.
    if (pool && pool->CanLoadAsset()) doRemoveViewObjPool(key);
}

// Recycling -------------------------------------------------------------------------------------

void UIRoot::RecycleClosedWindow(UIWindow* window) {
    // Copied before Release, so the key is at hand for the last step whatever Release does to the
    // window.
    const std::string key = window->assetKey();
    window->Release();
    const std::string templateName = window->windowTemplate();
    ComponentPool* pool = GetComponentPool(templateName);
    if (!pool) {
        if (_initPhase == 0 || templateName.empty())
            GameObjectUtil::DestroyGameObject(window->GetSceneObject());
        else
            NewUIWindowPool(templateName, window->GetSceneObject());
    } else {
        // The window is set back to the template's state before it enters the pool, so the next
        // user does not inherit settings from this one.
        if (Kiva::SceneObject* prefab = pool->prefabAsset.Get())
            if (auto* templateWindow = prefab->GetComponent<UIWindow>()) window->ResetToTemplate(templateWindow);
        pool->ReleaseObject(window);
    }
    // Comes last, after the window has been released. It still refuses while an open window has
    // the same key.
    RemoveViewObjPoolIfNoCache(key);
}

// Puts a stray window into the pool named after its trimmed object name. If there is no such pool,
// the window becomes the template of a new one.
void UIRoot::RecycleUIWindowInstanceToPool(UIWindow* uiWindow) {
    if (Kiva::IsMissing(uiWindow)) return;
    const std::string name = StringExt::TrimKivaObjName(uiWindow->Name());
    if (ComponentPool* pool = GetComponentPool(name))
        pool->ReleaseObject(uiWindow);
    else
        NewComponentPoolFromInstance(name, uiWindow);
}

void UIRoot::RecycleUIViewInstanceToPool(UIViewBase* uiViewBase) {
    if (Kiva::IsMissing(uiViewBase)) return;
    const std::string key = uiViewBase->assetKey().empty() ? StringExt::TrimKivaObjName(uiViewBase->Name()) : uiViewBase->assetKey();
    // Asked without `create`, because an empty loading pool is not wanted here: with no pool for
    // the key, the instance itself can serve as the template.
    if (KivaObjectPool* pool = GetViewObjPool(key, false))
        pool->ReleaseObject(uiViewBase->GetSceneObject());
    else
        NewGameObjectPoolFromInstance(key, uiViewBase->GetSceneObject());
}

}  // namespace Zu::Vantor::Quib
