#pragma once
// LogStringItem: one line waiting for the run log file. A logging thread fills
// it and queues it; the writer thread formats it (ToString) and hands it back
// for reuse. It belongs to exactly one party at a time, so it needs no lock.
#include <string>
#include <string_view>

#include "engine/os/DateTime.h"

namespace Zu::Vantor {

class LogStringItem {
public:
    // The line announcing a stack trace below an error or exception.
    static constexpr std::string_view StackTraceHeader = "Stack trace:";

    LogStringItem() { _sb.reserve(6); }

    // The record's text: "[<date>]" when it has a date format, then the tag
    // (such as "[i]"), the message and a line break; then, when it carries a
    // stack trace, the header line and the trace followed by a line break.
    // The text lives in the record and is valid until the next call.
    const std::string& ToString();

    std::string dateFormat;  // time format of the line; empty: no time
    Kiva::DateTime date;     // when the line was queued (UTC); written as local time
    std::string logString;   // the message
    std::string stackTrace;  // empty: none
    std::string logTypeTag;  // empty: none

private:
    void AppendDate();

    std::string _sb;  // reused by every formatting of this record
};

}  // namespace Zu::Vantor
