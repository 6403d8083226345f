/*
 * Turns game paths into catalogue keys and wraps each load in a pooled operation. A load by
 * descriptor goes through MethodCache to the typed LoadAssetAsync<T>, which builds the key, starts
 * the load and calls TakeOperation; ReleaseOperation ends the path by handing the operation back
 * to the pool.
 */
#include "framework/assets/LoadAASAsyncAgent.h"

#include "engine/assets/SpriteAtlas.h"

#include "engine/assets/DataAsset.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/main/StartHooks.h"
#include "engine/assets/TextAsset.h"
#include "framework/assets/AssetLoaderUtil.h"

namespace Zu::Vantor {

GenericMethodCache1& LoadAASAsyncAgent::MethodCache() {
    // The initialiser runs on first use only, so the built-in types are registered before a
    // descriptor can be resolved through this cache.
    static GenericMethodCache1* cache = [] {
        RegisterAssetType<Kiva::Object>();
        RegisterAssetType<Kiva::SceneObject>();
        RegisterAssetType<Kiva::TextAsset>();
        RegisterAssetType<Kiva::DataAsset>();
        RegisterAssetType<Kiva::Sprite>();
        RegisterAssetType<Kiva::SpriteAtlas>();
        return new GenericMethodCache1(Kiva::TypeOf<LoadAASAsyncAgent>(), kMethodName);  // lives for the run
    }();
    return *cache;
}

std::string LoadAASAsyncAgent::WithTemplateExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    // Only the last segment is searched, so a dot in a folder name does not count: "UI.v2/Foo"
    // still becomes "UI.v2/Foo.tmpl".
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // An extension is a dot followed by at least one character.
    const std::size_t dot = last.find('.');
    const bool hasExtension = dot != std::string_view::npos && dot + 1 < last.size();
    std::string out(path);
    if (!hasExtension) out += kTemplateExtension;
    return out;
}

std::string LoadAASAsyncAgent::ToKey(std::string_view path) {
    return Game::Framework::AssetLoaderUtil::ParsePath(WithTemplateExtension(path), false);
}

IAsyncOperation* LoadAASAsyncAgent::TakeOperation(int handle) {
    AASAsyncOperation* op = AASAsyncOperation::OperationPool().GetObject();
    op->Init(handle);
    return op;
}

IAsyncOperation* LoadAASAsyncAgent::LoadAssetAsync(std::string_view path, const Kiva::Type& type) {
    // The path is boxed as std::string because the registered typed form casts to exactly that
    // type and returns an empty value for anything else, a string_view included.
    std::any result = MethodCache().InvokeMethod(this, type, std::any(std::string(path)));
    if (auto* op = std::any_cast<IAsyncOperation*>(&result)) return *op;
    return nullptr;
}

void LoadAASAsyncAgent::ReleaseOperation(IAsyncOperation* op) {
    if (!op) return;
    // The cast keeps operations of other agents out of this pool.
    if (auto* own = dynamic_cast<AASAsyncOperation*>(op)) {
        AASAsyncOperation::OperationPool().ReleaseObject(own);
        return;
    }
    Kiva::Log::Error(Kiva::FormatIndexed("Release a Wrong Type:{0} Operation:{1}", Kiva::FullTypeName(typeid(*op)), op->AssetPath()));
}

void LoadAASAsyncAgent::ClearMethodInfoCache() { MethodCache().ClearCache(); }

void LoadAASAsyncAgent::InstallStartHook() {
    Kiva::StartHooks::Register(Kiva::StartHookPoint::AfterFirstSceneLoad, &LoadAASAsyncAgent::ClearMethodInfoCache);
}

}  // namespace Zu::Vantor
