/*
 * Filters, colours and prints lines through the engine log. The setters only record the tag and
 * colours, and clear the cached tag text when it would change; Emit checks the level, then the
 * thread, and only then builds the line.
 */
#include "framework/base/DebugHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/os/Time.h"

namespace DebugUtils {
namespace {

std::atomic<int> g_nextThreadNumber{1};

float SquaredLength(float r, float g, float b, float a) { return r * r + g * g + b * b + a * a; }

}  // namespace

int DebugHelper::CurrentThreadId() {
    // Relaxed order is enough, since the numbers only have to be unique.
    thread_local const int number = g_nextThreadNumber.fetch_add(1, std::memory_order_relaxed);
    return number;
}

int DebugHelper::LimitTreadId() {
    static const int limit = CurrentThreadId();
    return limit;
}

bool DebugHelper::IsClear(const Kiva::Color& c) { return SquaredLength(c.r, c.g, c.b, c.a) < kClearBound; }

bool DebugHelper::SameColor(const Kiva::Color& a, const Kiva::Color& b) {
    return SquaredLength(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a) < kClearBound;
}

std::string DebugHelper::ToHtmlRGB(const Kiva::Color& c) {
    // Clamping comes before rounding so that a component always fits two hex digits; 0.92156863
    // becomes 235, printed as EB.
    auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

// Creating a helper is enough to fix the limit thread, so the first use must be on the thread
// whose lines should appear.
DebugHelper::DebugHelper() { LimitTreadId(); }

DebugHelper::DebugHelper(std::string_view tagName) : DebugHelper() { Tag(tagName); }

DebugHelper& DebugHelper::Tag(std::string_view _tag) {
    if (_tag != tag) {
        tag = std::string(_tag);
        _tagFmt.clear();
    }
    return *this;
}

DebugHelper& DebugHelper::TagColor(Kiva::Color _c) {
    if (!SameColor(_c, tagC)) {
        tagC = _c;
        _tagFmt.clear();
    }
    return *this;
}

DebugHelper& DebugHelper::ColorCust(Kiva::Color _c) {
    c = _c;
    return *this;
}

const std::string& DebugHelper::TagText() {
    if (_tagFmt.empty()) _tagFmt = IsClear(tagC) ? tag : "<color=#" + ToHtmlRGB(tagC) + ">" + tag + "</color>";
    return _tagFmt;
}

void DebugHelper::Emit(Kiva::LogType type, int above, const std::string& message) {
    // At the default level Assert (3) an error passes, as 3 > 1, while a warning is dropped, as 3
    // is not above 3.
    if (static_cast<int>(level.load(std::memory_order_relaxed)) <= above) return;
    const int limit = LimitTreadId();
    if (limit != 0 && limit != CurrentThreadId()) return;
    std::string text = Kiva::FormatIndexed("[{0:F2}]{1}", Kiva::Time::realTime(), message);
    if (!IsClear(c)) {
        text = "<color=#" + ToHtmlRGB(c) + ">" + text + "</color>";
        // Reached only by a printed line, so one dropped by the filters leaves its colour waiting
        // for the next.
        c = Kiva::Color{0, 0, 0, 0};
    }
    Kiva::Log::Write(type, TagText() + ": " + text);
}

}  // namespace DebugUtils
