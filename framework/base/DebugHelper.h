#pragma once
// DebugHelper: tagged, coloured, level-filtered log lines over the engine log.
//
//   DebugHelper h;
//   h.Tag("AAS").ColorRed().LogE("missing {0}", key);
//   // error line: "AAS: <color=#FF0000>[12.34]missing hero.prefab</color>"
//
// A line is "[<real time since start-up, two decimals>]<message>", the message
// formatted with its numbered placeholders when arguments are given (with
// none, braces stay as written). The message colour applies to one line;
// the tag and its colour stay until changed.
//
// Build switches: Log and LogW print only in builds that define LogicDebug,
// Assert only in builds that define KIVA_ASSERTIONS; otherwise they do nothing.
//
// Threads: lines are printed only on the thread that first used the class
// (the main thread in the game); lines from other threads are dropped
// silently. A helper object itself is not shared between threads.
#include <atomic>
#include <string>
#include <string_view>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace DebugUtils {

#ifdef LogicDebug
inline constexpr bool kLogicDebug = true;
#else
inline constexpr bool kLogicDebug = false;
#endif
#ifdef KIVA_ASSERTIONS
inline constexpr bool kAssertions = true;
#else
inline constexpr bool kAssertions = false;
#endif

class DebugHelper {
public:
    enum class DebugLevel { None = 0, Exception = 1, Error = 2, Assert = 3, Warning = 4, Log = 5, All = 6 };

    // The filter level for every helper.
    static inline std::atomic<DebugLevel> level{DebugLevel::Assert};
    // Number of the thread that first used the class; lines from other threads are dropped.
    static int LimitTreadId();
    // A small process-wide number of the calling thread (1 for the first thread that asks).
    static int CurrentThreadId();

    // A colour is clear when the sum of the squares of its components is below this.
    static constexpr float kClearBound = 9.9999994e-11f;
    static bool IsClear(const Kiva::Color& c);
    static bool SameColor(const Kiva::Color& a, const Kiva::Color& b);
    // "RRGGBB", upper-case, alpha left out.
    static std::string ToHtmlRGB(const Kiva::Color& c);

    Kiva::Color c{0, 0, 0, 0};     // colour of the next line only
    Kiva::Color tagC{0, 0, 0, 0};  // tag colour
    std::string tag = "NoTag";

    DebugHelper();
    explicit DebugHelper(std::string_view tagName);

    DebugHelper& Tag(std::string_view _tag);
    DebugHelper& TagColor(Kiva::Color _c);
    DebugHelper& ColorCust(Kiva::Color _c);
    DebugHelper& ColorRed() { return ColorCust({1, 0, 0, 1}); }
    DebugHelper& ColorGreen() { return ColorCust({0, 1, 0, 1}); }
    DebugHelper& ColorYellow() { return ColorCust({1, 0.92156863f, 0.015686275f, 1}); }
    DebugHelper& ColorMagenta() { return ColorCust({1, 0, 1, 1}); }
    DebugHelper& ColorBlue() { return ColorCust({0, 0, 1, 1}); }

    // Log level when level > Log-1 (LogicDebug builds only).
    template <class... Args>
    DebugHelper& Log(std::string_view message, const Args&... args) {
        if constexpr (kLogicDebug) Emit(Kiva::LogType::Log, 4, Format(message, args...));
        return *this;
    }
    // Warning level when level > Assert (LogicDebug builds only).
    template <class... Args>
    DebugHelper& LogW(std::string_view message, const Args&... args) {
        if constexpr (kLogicDebug) Emit(Kiva::LogType::Warning, 3, Format(message, args...));
        return *this;
    }
    // Assert level when `condition` is false and level > Error (KIVA_ASSERTIONS builds only).
    template <class... Args>
    DebugHelper& Assert(bool condition, std::string_view message, const Args&... args) {
        if constexpr (kAssertions) {
            if (!condition) Emit(Kiva::LogType::Assert, 2, Format(message, args...));
        }
        return *this;
    }
    // Error level when level > Exception.
    template <class... Args>
    DebugHelper& LogE(std::string_view message, const Args&... args) {
        Emit(Kiva::LogType::Error, 1, Format(message, args...));
        return *this;
    }

    // The tag as printed (coloured when tagC is not clear).
    const std::string& TagText();

private:
    template <class... Args>
    static std::string Format(std::string_view message, const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            return std::string(message);
        } else {
            return Kiva::FormatIndexed(message, args...);
        }
    }
    // Prints when level > `above` on the limit thread.
    void Emit(Kiva::LogType type, int above, const std::string& message);

    std::string _tagFmt;  // cached tag text; rebuilt when empty
};

}  // namespace DebugUtils
