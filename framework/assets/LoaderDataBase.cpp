/*
 * Carries a load record from InitData through a single completion to ReleaseData, leaving the
 * result and the catalogue operation to the derived class's doOnComplete and doReleaseData.
 */
#include "framework/assets/LoaderDataBase.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "framework/assets/AAS.h"

namespace Zu::Vantor::AASystem {

void LoaderDataBase::SetCallbackTypeless(TypelessCallback callback) {
    const bool set = static_cast<bool>(callback);
    _callback_typeless_completed = std::move(callback);
    if (set) OnCallbackSet();
}

void LoaderDataBase::OnCallbackSet() {
    if (_onCompleted) AAS::AddDelayCompleteHandle(_handle);
}

void LoaderDataBase::InvokeTypeless(const std::any& result) const {
    if (!_callback_typeless_completed) return;
    TypelessCallback cb = _callback_typeless_completed;
    cb(_handle, result);
}

void LoaderDataBase::InitData(int handle, std::string_view path, const Kiva::Type* type, bool isInstance) {
    _handle = handle;
    _path = std::string(path);
    _type = type;
    _bInstance = isInstance;
}

void LoaderDataBase::OnComplete() {
    if (_onCompleted) {
        Kiva::Log::Info(Kiva::FormatIndexed("Multiple Call On Complete: {0}", _handle));
        return;
    }
    // Set before the callbacks run, so a callback that installs another one from inside finds the
    // record completed and has it queued for later delivery.
    _onCompleted = true;
    doOnComplete();
}

void LoaderDataBase::ReleaseData() {
    // A non-empty path marks a record in use; clearing it below makes a second release do nothing.
    if (_path.empty()) return;
    doReleaseData();
    _callback_typeless_completed = nullptr;
    _path.clear();
    _onCompleted = false;
    _internalID = 0;
    _bInstance = false;
    ++_releaseCount;
}

}  // namespace Zu::Vantor::AASystem
