/*
 * Ties each object to a counted record of its identity and forwards destruction requests to the
 * installed lifetime table.
 */
#include "engine/core/Object.h"

#include "engine/core/Ref.h"

namespace Kiva {

namespace {
int g_lastInstanceId = 0;  // main thread only; ids are never reused in a process
const Object::Lifetime* g_lifetime = nullptr;
}  // namespace

Object::Object(std::string_view name) : record_(new ObjectRecord()) {
    // The object's own reference, released in the destructor; remaining handles keep the record
    // alive after that.
    record_->AddRef();
    record_->object = this;
    record_->instanceId = ++g_lastInstanceId;
    record_->name = std::string(name);
}

Object::~Object() {
    // Cleared before Release, which may delete the record.
    record_->object = nullptr;
    record_->Release();
}

void Object::MarkDestroyed() { record_->object = nullptr; }

void Object::InstallLifetime(const Lifetime* lifetime) { g_lifetime = lifetime; }

void Object::Destroy(Object* obj, float delaySeconds) {
    if (IsMissing(obj) || !g_lifetime) return;
    g_lifetime->destroy(obj, delaySeconds);
}

void Object::DestroyNow(Object* obj) {
    if (IsMissing(obj) || !g_lifetime) return;
    g_lifetime->destroyNow(obj);
}

}  // namespace Kiva
