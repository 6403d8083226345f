#pragma once
// CustDebug: log entry points kept at call sites in battle, combat and screen
// code. They print nothing in this game; the calls cost only their arguments.
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

class CustDebug : public Kiva::Log {
public:
    bool forceLog = false;  // never read

    template <class T>
    static void Log(const T& /*obj*/) {}
    template <class T>
    static void Log(const T& /*obj*/, const Kiva::Object* /*context*/) {}
    template <class T>
    static void LogError(const T& /*obj*/) {}
};
