#pragma once
// LoadAASAsyncAgent: the load agent over the asset system, which start-up
// installs on the window manager. A path without a file extension gets the
// engine's object-template extension (".tmpl"); the game's path rules then
// give the catalogue key in the local asset tree ("UI/Foo" ->
// "Assets/ABAsset/UI/Foo.tmpl"). Each load is its own asset handle, followed
// by a pooled AASAsyncOperation; releasing the operation releases the handle.
//
// The load by type descriptor dispatches to the typed load through a table
// of typed loads: the engine object, scene object (templates), text, data
// asset and sprite types are built in; other layers add theirs with
// RegisterAssetType<T>() before loading them by descriptor.
//
// Start-up: InstallStartHook() registers the emptying of the dispatch cache
// after the first scene has loaded. Main thread only.
#include <string>
#include <string_view>

#include "framework/assets/AAS.h"
#include "framework/assets/AASAsyncOperation.h"
#include "framework/assets/GenericMethodCache1.h"
#include "framework/base/ILoadAssetAsyncAgent.h"
#include "framework/base/ObjectPool.h"

namespace Zu::Vantor {

class LoadAASAsyncAgent final : public ILoadAssetAsyncAgent {
public:
    static constexpr const char* kTemplateExtension = ".tmpl";
    static constexpr const char* kMethodName = "LoadAssetAsync";

    // Never null: a load the asset system did not start gives an operation
    // that never completes (logged).
    template <class T>
    IAsyncOperation* LoadAssetAsync(std::string_view path) {
        return TakeOperation(AASystem::AAS::LoadAssetAsync<T>(ToKey(path)));
    }
    // Null (logged) when no typed load is registered for `type`.
    IAsyncOperation* LoadAssetAsync(std::string_view path, const Kiva::Type& type) override;
    // Gives an AASAsyncOperation back to its pool (which releases its handle);
    // null is ignored, a foreign operation logs "Release a Wrong Type:{0} Operation:{1}".
    void ReleaseOperation(IAsyncOperation* op) override;

    // Empties the typed-dispatch cache.
    static void ClearMethodInfoCache();
    // Registers ClearMethodInfoCache with the engine (AfterFirstSceneLoad).
    static void InstallStartHook();

    // Makes LoadAssetAsync(path, TypeOf<T>()) run LoadAssetAsync<T>(path).
    template <class T>
    static void RegisterAssetType() {
        GenericMethodCache1::RegisterTypedMethod(Kiva::TypeOf<LoadAASAsyncAgent>(), kMethodName, Kiva::TypeOf<T>(),
                                                 [](void* self, std::vector<std::any>& args) -> std::any {
                                                     const auto* path = args.empty() ? nullptr : std::any_cast<std::string>(&args[0]);
                                                     if (!path) return std::any();
                                                     return static_cast<IAsyncOperation*>(
                                                         static_cast<LoadAASAsyncAgent*>(self)->LoadAssetAsync<T>(*path));
                                                 });
    }

    // The game path as the agent gives it to the path rules (extension added).
    static std::string WithTemplateExtension(std::string_view path);

private:
    static std::string ToKey(std::string_view path);
    static IAsyncOperation* TakeOperation(int handle);
    static GenericMethodCache1& MethodCache();
};

}  // namespace Zu::Vantor
