/*
 * Routes explicit and reclamation release through one guarded path.
 */
#include "framework/base/DisposeBase.h"

namespace Zu::Vantor {

void DisposeBase::Dispose() { Dispose(true); }

void DisposeBase::Dispose(bool disposing) {
    if (_disposed) return;
    // Set before the hooks run, so a hook that calls Dispose again returns at once.
    _disposed = true;
    if (disposing) doDisposeManagedObjects();
    doFreeUnmanagedResources();
}

void DisposeBase::Finalize() { Dispose(false); }

}  // namespace Zu::Vantor
