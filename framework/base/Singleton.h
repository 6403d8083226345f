#pragma once
// Singleton<T>: base of single-instance plain classes (services that are not
// scene components). T derives from Singleton<T> and has a public
// parameterless constructor.
//
//   class ConfigManager : public Singleton<ConfigManager> {
//   public:
//       void Init() override;     // runs once, right after creation
//       void Dispose() override;  // never called by the base
//   };
//   ConfigManager::instance()->Load();
//
// Ownership: the base owns the instance. It is created on the first access
// and lives until the process ends (it is never destroyed at exit, so other
// static destructors may still reach it). Release() forgets and deletes the
// instance without calling Dispose; pointers to it must not be kept across a
// Release. Main thread only: there is no lock, and concurrent first use from
// two threads is not supported.

template <class T>
class Singleton {
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
    virtual ~Singleton() = default;

    // The single instance, created on first use. Init runs on a new instance
    // before the first caller receives it; an Init that reads instance() of
    // its own type gets the already stored object.
    static T* instance() {
        if (m_instance == nullptr) {
            m_instance = new T();
            m_instance->Init();
        }
        return m_instance;
    }
    static T* Inst() { return instance(); }

    // Forgets (and deletes) the stored instance, if any. Dispose is not
    // called; the next instance() makes a new object and runs its Init.
    static void Release() {
        T* old = m_instance;
        m_instance = nullptr;
        delete old;
    }

    // Run once, right after creation.
    virtual void Init() {}
    // Every derived class supplies it; the base never calls it.
    virtual void Dispose() = 0;
    // Hook for derived classes; the base never calls it.
    virtual void Check() {}

protected:
    Singleton() = default;

private:
    static inline T* m_instance = nullptr;
};
