#pragma once
// DelayCloseUIWindowOption: a pending delayed close of a window — its
// internal id, the real time since start-up when the close was requested,
// the close animation's name (empty for a close without animation) and how
// long the close may wait, in seconds of real time.
#include <string>

namespace Zu::Vantor::Quib {

struct DelayCloseUIWindowOption {
    int uiWindow = 0;
    float triggerStamp = 0.0f;
    std::string animateName;
    float delayTimeOut = 0.0f;
};

}  // namespace Zu::Vantor::Quib
