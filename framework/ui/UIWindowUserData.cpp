/*
 * Clears and copies the records that carry a caller's arguments to a window; the return to the
 * pool uses the same clearing, so a field missing from ResetValues would carry over into the
 * record's next use.
 */
#include "framework/ui/UIWindowUserData.h"

namespace Zu::Vantor::Quib {

void UIWindowUserData::ResetValues() {
    userID = 0;
    userValue = 0.0;
    userNumber = 0;
    userLong = 0;
    userFloat = 0.0f;
    userString.clear();
    userObject.reset();
    userKivaObj = nullptr;
    userDelegate.reset();
    OnShowed = nullptr;
    OnHideed = nullptr;
    OnOpenEnded = nullptr;
}

// This record's own callbacks stay in place, except for null, where ResetValues drops them too.
void UIWindowUserData::CopyValues(const UIWindowUserData* other) {
    if (!other) {
        ResetValues();
        return;
    }
    userID = other->userID;
    userValue = other->userValue;
    userNumber = other->userNumber;
    userLong = other->userLong;
    userFloat = other->userFloat;
    userString = other->userString;
    userObject = other->userObject;
    userKivaObj = other->userKivaObj;
    userDelegate = other->userDelegate;
}

void UIWindowUserData::onReleaseToPool(IObjectPool* /*pool*/) { ResetValues(); }

}  // namespace Zu::Vantor::Quib
