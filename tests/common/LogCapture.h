#pragma once
// Records every line logged, on any thread, while the capture is alive.
//
//   LogCapture log;
//   DoSomethingBad();
//   EXPECT_EQ(log.Count(Kiva::LogType::Error), 1u);
//   EXPECT_TRUE(log.Contains("not found"));
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace Tavo::Testing {

struct LoggedLine {
    std::string message;
    std::string stackTrace;
    Kiva::LogType type;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LoggedLine> Lines() const;
    std::size_t Count() const;
    std::size_t Count(Kiva::LogType type) const;
    // Whether any recorded message contains `text` (of the given type).
    bool Contains(std::string_view text) const;
    bool Contains(Kiva::LogType type, std::string_view text) const;
    // Every recorded message, one per line; for failure messages.
    std::string Dump() const;
    void Clear();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;  // shared with the listener, which may outlive us on another thread
    Kiva::LogListenerId id_ = 0;
};

}  // namespace Tavo::Testing
