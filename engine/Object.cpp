/*
 * Ties each object to a separate reference-counted record: the destructor nulls the record's
 * object pointer before releasing it, so remaining holders see the object as gone. Destroy
 * requests for live objects go to World.
 */
#include "engine/Object.h"

#include "engine/World.h"

namespace Kiva {

Object::Object(std::string_view name) : record_(new ObjectRecord()) {
    record_->AddRef();
    record_->object = this;
    record_->instanceId = World::Get().NextInstanceId();
    record_->name = std::string(name);
}

Object::~Object() {
    record_->object = nullptr;
    record_->Release();
}

void Object::MarkDestroyed() { record_->object = nullptr; }

void Object::Destroy(Object* obj, float delaySeconds) {
    if (IsMissing(obj)) return;
    World::Get().RequestDestroy(obj, delaySeconds);
}

void Object::DestroyNow(Object* obj) {
    if (IsMissing(obj)) return;
    World::Get().DestroyNow(obj);
}

}  // namespace Kiva
