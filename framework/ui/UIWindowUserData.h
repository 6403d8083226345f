#pragma once
// UIWindowUserData: one keyed record of a window through which a caller hands
// arguments and callbacks to the panel it opens. The game uses the key "_".
//
// Records are drawn from and returned to the shared
// ObjectPool<UIWindowUserData>; returning resets every value and action but
// keeps the key. Owned by the window that holds it (UIWindow::GetUserData).
// Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/base/IReleaseToPool.h"

namespace Zu::Vantor::Quib {

class UIWindowUserData : public IReleaseToPool {
public:
    UIWindowUserData() = default;
    explicit UIWindowUserData(std::string_view key_) : key(key_) {}

    std::string key;
    int userID = 0;
    double userValue = 0.0;
    int userNumber = 0;
    std::int64_t userLong = 0;
    float userFloat = 0.0f;
    std::string userString;
    std::any userObject;
    Kiva::Ref<Kiva::Object> userKivaObj;
    std::any userDelegate;
    std::function<void()> OnShowed;
    std::function<void()> OnHideed;
    std::function<void()> OnOpenEnded;

    // Values and actions back to empty; the key stays.
    void ResetValues();
    // The values of `other` (not its key, not its actions); ResetValues for null.
    void CopyValues(const UIWindowUserData* other);

    // userObject as a T when it holds one, else T's default.
    template <class T>
    T GetUserObject() const {
        if (const T* t = std::any_cast<T>(&userObject)) return *t;
        return T{};
    }
    // userKivaObj as the engine-object type T when it is one, else null.
    template <class T>
    T* GetUserKivaObject() const {
        return dynamic_cast<T*>(userKivaObj.Get());
    }

    void onReleaseToPool(IObjectPool* pool) override;
};

}  // namespace Zu::Vantor::Quib
