/*
 * Holds the one current bridge: Install takes ownership and destroys the previous one, and current
 * returns null until one is installed.
 */
#include "engine/os/AndroidBridge.h"

namespace Kiva {
namespace {
std::unique_ptr<AndroidBridge>& Slot() {
    static std::unique_ptr<AndroidBridge> bridge;
    return bridge;
}
}  // namespace

AndroidBridge* AndroidBridge::current() { return Slot().get(); }
void AndroidBridge::Install(std::unique_ptr<AndroidBridge> bridge) { Slot() = std::move(bridge); }

}  // namespace Kiva
