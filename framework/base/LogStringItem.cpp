/*
 * Formats one log record into its reusable buffer: ToString clears _sb, then appends the optional
 * date, the tag, the message and the optional stack trace. AppendDate sends the run log's usual
 * format through a direct digit writer and leaves other formats to DateTime.
 */
#include "framework/base/LogStringItem.h"

#include <chrono>
#include <cstdint>

namespace Zu::Vantor {
namespace {

// The run log's own time format, written without going through the general
// pattern formatter: this runs once per line.
constexpr std::string_view kLineDateFormat = "yyyy-MM-dd HH:mm:ss.fff";

// Fills from the last digit backwards, so 7 in 3 digits gives "007", while 1234 in 2 digits would
// keep only "34". Needs a value of zero or more and at most 8 digits.
void AppendDigits(std::string& out, std::int64_t value, int digits) {
    char buf[8];
    for (int i = digits - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buf, static_cast<std::size_t>(digits));
}

void AppendLineDate(std::string& out, const Kiva::DateTime& local) {
    const std::int64_t ticks = local.Ticks();
    const std::int64_t days = ticks / Kiva::DateTime::TicksPerDay;
    // Ticks and sys_days count days from different starting points, so the epoch's day number is
    // subtracted: the day after the epoch gives 1, hence 1970-01-02.
    const std::int64_t unixDays = days - Kiva::DateTime::UnixEpochTicks / Kiva::DateTime::TicksPerDay;
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{unixDays}}};
    AppendDigits(out, static_cast<int>(ymd.year()), 4);
    out.push_back('-');
    AppendDigits(out, static_cast<unsigned>(ymd.month()), 2);
    out.push_back('-');
    AppendDigits(out, static_cast<unsigned>(ymd.day()), 2);
    out.push_back(' ');
    AppendDigits(out, local.Hour(), 2);
    out.push_back(':');
    AppendDigits(out, local.Minute(), 2);
    out.push_back(':');
    AppendDigits(out, local.Second(), 2);
    out.push_back('.');
    AppendDigits(out, local.Millisecond(), 3);
}

}  // namespace

void LogStringItem::AppendDate() {
    const Kiva::DateTime local = date.ToLocalTime();
    _sb.push_back('[');
    if (dateFormat == kLineDateFormat) AppendLineDate(_sb, local);
    else _sb.append(local.ToString(dateFormat));
    _sb.push_back(']');
}

const std::string& LogStringItem::ToString() {
    _sb.clear();
    if (!dateFormat.empty()) AppendDate();
    _sb.append(logTypeTag);
    _sb.append(logString);
    _sb.push_back('\n');
    if (!stackTrace.empty()) {
        _sb.append(StackTraceHeader);
        _sb.push_back('\n');
        _sb.append(stackTrace);
        _sb.push_back('\n');
    }
    return _sb;
}

}  // namespace Zu::Vantor
