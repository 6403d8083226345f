/*
 * Gives device builds fixed answers for editor look-ups and forwards object creation to
 * GameObjectUtil.
 */
#include "framework/base/InEditorUtil.h"

#include "framework/base/GameObjectUtil.h"

namespace Zu::Vantor {

const Kiva::Type* InEditorUtil::FindEditorType(std::string_view /*TypeName*/) { return nullptr; }

// No mapping takes place; the name comes back unchanged.
std::string InEditorUtil::WindowNameToTypeName(std::string_view WindowName) { return std::string(WindowName); }

void InEditorUtil::ShowNotification(std::string_view message, std::string_view /*windowTypeName*/,
                                    std::optional<Kiva::LogType> alsoLog) {
    if (alsoLog) Kiva::Log::Write(*alsoLog, message);
}

Kiva::SceneObject* InEditorUtil::CreateGameObject(std::string_view name, const std::vector<const Kiva::Type*>& types) {
    // The null parent selects the overload below and leaves the object at top level.
    return CreateGameObject(name, nullptr, types);
}

Kiva::SceneObject* InEditorUtil::CreateGameObject(std::string_view name, Kiva::Transform* parent,
                                                  const std::vector<const Kiva::Type*>& types) {
    // `name` always fills the optional, so the engine's default name is never used here, even for
    // an empty name.
    return GameObjectUtil::NewGameObject(parent, name, types);
}

}  // namespace Zu::Vantor
