#pragma once
// Object: the base of everything the engine owns or tracks (scene objects,
// components, assets). Every object has an instance id and a name; both stay
// readable through an old handle after the object is destroyed.
//
// Identity lives in an ObjectRecord shared by the object and every Ref to it.
// When the object is destroyed the record is marked dead and its pointer
// cleared, so handles compare equal to null instead of dangling.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/BlockPool.h"

namespace Kiva {

class Object;

// Shared identity block. Reference counted, main thread only. Records and
// objects come from the engine's block pools (engine/core/BlockPool.h).
struct ObjectRecord : PooledAllocation {
    Object* object = nullptr;  // null once destroyed
    int instanceId = 0;
    int refs = 0;              // handles + the object itself
    std::string name;

    void AddRef() { ++refs; }
    void Release() {
        if (--refs == 0) delete this;
    }
};

class Object : public PooledAllocation {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int InstanceId() const { return record_->instanceId; }
    const std::string& Name() const { return record_->name; }
    virtual void SetName(std::string_view name) { record_->name = std::string(name); }

    // True from the moment destruction has been carried out (not merely requested).
    bool IsDestroyed() const { return record_->object == nullptr; }
    // True once Destroy was requested (deferred destruction pending) or done.
    bool IsDestroyRequested() const { return destroyRequested_; }

    ObjectRecord* Record() const { return record_; }

    // Deferred destruction: the object stays present until the end of the
    // current frame, then OnDisable/OnDestroy run and it is freed. Destroying
    // twice is harmless. A scene object takes its children and components with it.
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    // Destroys at once (hooks run inside the call).
    static void DestroyNow(Object* obj);

    // How destruction is carried out belongs to the module that owns object
    // lifetimes (the scene model), which installs it once at start-up; core
    // keeps only identity. Without a lifetime installed, Destroy does nothing.
    struct Lifetime {
        void (*destroy)(Object* obj, float delaySeconds);
        void (*destroyNow)(Object* obj);
    };
    static void InstallLifetime(const Lifetime* lifetime);

protected:
    explicit Object(std::string_view name = {});
    // Marks the record dead; called by the owner right before freeing.
    void MarkDestroyed();

private:
    friend class World;
    ObjectRecord* record_;
    bool destroyRequested_ = false;
};

}  // namespace Kiva
