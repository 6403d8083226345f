#pragma once
// AddressableAsyncOperation: an awaitable operation over the game's
// callback-style load (AssetLoaderUtil::LoadAssetAsync, local tree). It has
// no handle of its own to release: releasing the operation leaves the asset
// loaded. WaitResult cannot force the load ("[AAS] need Update"). Nothing in
// the game creates one; pooled in ObjectPool<AddressableAsyncOperation>.
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/TypeInfo.h"
#include "framework/assets/AssetLoaderUtil.h"
#include "framework/assets/DefaultBaseAsyncOperation.h"
#include "framework/base/ObjectPool.h"

namespace Game::Framework {

class AddressableAsyncOperation final : public Zu::Vantor::DefaultBaseAsyncOperation {
public:
    // The shared pool of these operations (lives for the run).
    static auto& OperationPool();

    // `fakeDelay` is not used.
    template <class T>
    void Init(std::string_view path, float /*fakeDelay*/, int operationHandle) {
        InitBase(path, &Kiva::TypeOf<T>(), operationHandle);
        m_InternalOpDone = false;
        const std::uint32_t load = ++m_LoadCount;
        AssetLoaderUtil::LoadAssetAsync<T>(
            path,
            ::Game::Framework::OnAssetLoaded<T>([this, load](T* obj, bool succ, const std::string& p) {
                // A callback of an earlier load of this (reused) object is ignored.
                if (load == m_LoadCount) OnAssetLoaded(obj, succ, p);
            }),
            false);
    }

    void Release() override;
    Kiva::Object* GetResultAsObject() const override { return m_InternalOpDone ? m_InternalResult : nullptr; }
    Kiva::Object* WaitResult() override;

protected:
    Kiva::Object* GetResultOfType(const Kiva::Type& type) const override;
    float doGetProgress() const override { return 0.0f; }
    bool doIsDone() const override { return m_InternalOpDone; }
    bool doIsValid() const override { return true; }

private:
    void OnAssetLoaded(Kiva::Object* obj, bool succ, const std::string& path);

    Kiva::Object* m_InternalResult = nullptr;
    bool m_InternalOpDone = false;
    std::uint32_t m_LoadCount = 0;
};

inline auto& AddressableAsyncOperation::OperationPool() { return Zu::Vantor::ObjectPool<AddressableAsyncOperation>::Instance(); }

}  // namespace Game::Framework
