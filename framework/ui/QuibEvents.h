#pragma once
// Event types of the window tree: the engine's multicast event with fixed
// arguments, nothing else. Handlers are added and removed by identity
// (see engine/core/Delegate.h). Main thread only.
#include "engine/core/Delegate.h"

namespace Zu::Vantor::Quib {

class UIWindow;
class UIViewBase;

class KivaEvent_UIWindow : public Kiva::Event<UIWindow*> {};
class KivaEvent_UIWindow_Bool : public Kiva::Event<UIWindow*, bool> {};
class KivaEvent_UIWindow_Int : public Kiva::Event<UIWindow*, int> {};
// Declared for views; nothing raises them.
class KivaEvent_UIViewBase : public Kiva::Event<UIViewBase*> {};
class KivaEvent_UIViewBase_Bool : public Kiva::Event<UIViewBase*, bool> {};

}  // namespace Zu::Vantor::Quib
