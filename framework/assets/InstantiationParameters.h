#pragma once
// InstantiationParameters: where an instantiation through AAS places its
// instance. The catalogue instantiates under a parent, keeping either the
// template's local values or its world placement.
namespace Kiva {
class Transform;
}

namespace Zu::Vantor::AASystem {

struct InstantiationParameters {
    // Not owned; must outlive the instantiation (null: top level of the active scene).
    Kiva::Transform* parent = nullptr;
    bool instantiateInWorldSpace = false;
};

}  // namespace Zu::Vantor::AASystem
