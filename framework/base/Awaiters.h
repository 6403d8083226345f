#pragma once
// Awaiters: ready-made waits for routines.
//
//   co_await Awaiters::NextFrame;                 // next frame
//   co_await Awaiters::MilliSeconds(500);         // 0.5 s of scaled game time
//   co_await Awaiters::Until([&] { return done; });
//
// MilliSeconds and MilliSecondsRealtime hand out one wait object per distinct
// count, made on first request and kept for the whole run (the caches grow
// without limit; use a few fixed counts). Main thread only.
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/scene/Routine.h"
#include "framework/base/WaitForUpdate.h"

namespace Zu::Vantor {

class Awaiters {
public:
    static inline const WaitForUpdate NextFrame{};
    static inline const Kiva::WaitFixedStep FixedUpdate{};
    static inline const Kiva::WaitEndOfFrame EndOfFrame{};

    // A wait of milliSeconds / 1000 seconds of scaled game time.
    static const Kiva::WaitSeconds& MilliSeconds(int milliSeconds);
    // The same on real time.
    static const Kiva::WaitRealSeconds& MilliSecondsRealtime(int milliSeconds);

    // A new wait that ends when `predicate` returns true.
    template <class F>
    static Kiva::WaitUntil<F> Until(F predicate) {
        return Kiva::WaitUntil<F>(std::move(predicate));
    }
    // A new wait that lasts while `predicate` returns true.
    template <class F>
    static Kiva::WaitWhile<F> While(F predicate) {
        return Kiva::WaitWhile<F>(std::move(predicate));
    }

private:
    static std::unordered_map<int, std::unique_ptr<Kiva::WaitSeconds>>& _milliSeconds();
    static std::unordered_map<int, std::unique_ptr<Kiva::WaitRealSeconds>>& _realMilliSeconds();
};

}  // namespace Zu::Vantor
