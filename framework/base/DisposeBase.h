#pragma once
// DisposeBase: base of objects with an explicit release.
//
// Dispose() runs the release hooks once: doDisposeManagedObjects (let go of
// owned objects) then doFreeUnmanagedResources (raw handles). A derived class
// whose raw handles must be released even without Dispose calls Finalize()
// from its own destructor: C++ cannot reach a derived hook from the base
// destructor. Not thread-safe: one owner calls Dispose.
namespace Zu::Vantor {

class DisposeBase {
public:
    DisposeBase() = default;
    DisposeBase(const DisposeBase&) = delete;
    DisposeBase& operator=(const DisposeBase&) = delete;
    virtual ~DisposeBase() = default;

    // Runs both hooks unless already disposed. Calling it again does nothing.
    virtual void Dispose();
    bool disposed() const { return _disposed; }

protected:
    virtual void doDisposeManagedObjects() {}
    virtual void doFreeUnmanagedResources() {}

    // Unless already disposed: marks disposed, runs doDisposeManagedObjects
    // only when `disposing`, then doFreeUnmanagedResources.
    void Dispose(bool disposing);
    // The release at reclamation: unless already disposed, marks disposed and
    // runs doFreeUnmanagedResources only.
    void Finalize();

private:
    bool _disposed = false;
};

}  // namespace Zu::Vantor
