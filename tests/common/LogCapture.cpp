#include "tests/common/LogCapture.h"

#include <mutex>

namespace Tavo::Testing {

struct LogCapture::Shared {
    mutable std::mutex mutex;
    std::vector<LoggedLine> lines;
};

LogCapture::LogCapture() : shared_(std::make_shared<Shared>()) {
    id_ = Kiva::Log::AddListener([shared = shared_](std::string_view message, std::string_view trace, Kiva::LogType type) {
        std::lock_guard lock(shared->mutex);
        shared->lines.push_back({std::string(message), std::string(trace), type});
    });
}

LogCapture::~LogCapture() { Kiva::Log::RemoveListener(id_); }

std::vector<LoggedLine> LogCapture::Lines() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->lines;
}

std::size_t LogCapture::Count() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->lines.size();
}

std::size_t LogCapture::Count(Kiva::LogType type) const {
    std::lock_guard lock(shared_->mutex);
    std::size_t n = 0;
    for (const auto& l : shared_->lines)
        if (l.type == type) ++n;
    return n;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(shared_->mutex);
    for (const auto& l : shared_->lines)
        if (l.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(Kiva::LogType type, std::string_view text) const {
    std::lock_guard lock(shared_->mutex);
    for (const auto& l : shared_->lines)
        if (l.type == type && l.message.find(text) != std::string::npos) return true;
    return false;
}

std::string LogCapture::Dump() const {
    std::lock_guard lock(shared_->mutex);
    std::string out;
    for (const auto& l : shared_->lines) out.append(Kiva::LogTypeName(l.type)).append(": ").append(l.message).push_back('\n');
    return out;
}

void LogCapture::Clear() {
    std::lock_guard lock(shared_->mutex);
    shared_->lines.clear();
}

}  // namespace Tavo::Testing
