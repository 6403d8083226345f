#include "engine/core/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace Kiva {
namespace {

constexpr int kMaxStackFrames = 64;

struct ListenerEntry {
    LogListenerId id;
    std::shared_ptr<const LogListener> fn;
};
using ListenerList = std::vector<ListenerEntry>;

// Listeners are copy-on-write: Write takes a snapshot under the mutex and calls
// the listeners outside it, so logging threads never wait on each other while
// a listener runs, and adding or removing from inside a listener is safe.
struct LogState {
    std::mutex listenersMutex;
    std::shared_ptr<const ListenerList> listeners;
    LogListenerId nextId = 1;

    std::mutex consoleMutex;
    std::atomic<bool> consoleEnabled{true};
    std::atomic<Log::ContextNameResolver> contextNameResolver{nullptr};
};

LogState& State() {
    // Never destroyed: threads may log during static destruction.
    static LogState* state = new LogState();
    return *state;
}

// Set while this thread runs listeners; a line logged from inside a listener is dropped.
thread_local bool tInsideListener = false;

std::shared_ptr<const ListenerList> ListenerSnapshot() {
    LogState& s = State();
    std::lock_guard lock(s.listenersMutex);
    return s.listeners;
}

const char* ConsoleTag(LogType type) {
    switch (type) {
        case LogType::Error: return "[e]";
        case LogType::Assert: return "[a]";
        case LogType::Warning: return "[w]";
        case LogType::Log: return "[i]";
        case LogType::Exception: return "[!]";
    }
    return "[?]";
}

std::string Demangle(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    if (status == 0 && out) {
        std::string result(out);
        std::free(out);
        return result;
    }
    std::free(out);
    return mangled;
}

// One backtrace_symbols entry looks like "module(mangled+0x1f) [0x55d1...]";
// symbols of non-exported functions are missing: "module(+0x1234) [0x...]".
// Printed as "function +0x1f (module)", or "module+0x1234" without a symbol.
std::string FormatFrame(const char* raw) {
    std::string_view text(raw);
    auto open = text.find('(');
    auto close = text.find(')', open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || close == std::string_view::npos) return std::string(text);

    std::string_view module = text.substr(0, open);
    if (auto slash = module.rfind('/'); slash != std::string_view::npos) module.remove_prefix(slash + 1);
    std::string_view inside = text.substr(open + 1, close - open - 1);
    auto plus = inside.rfind('+');
    std::string symbol(inside.substr(0, plus));
    std::string_view offset = plus == std::string_view::npos ? std::string_view() : inside.substr(plus);

    std::string line;
    if (symbol.empty()) {
        line.append(module).append(offset);
        if (offset.empty()) {
            auto bracket = text.find('[', close);
            if (bracket != std::string_view::npos) line.append(" ").append(text.substr(bracket));
        }
        return line;
    }
    line = Demangle(symbol.c_str());
    if (!offset.empty()) line.append(" ").append(offset);
    line.append(" (").append(module).append(")");
    return line;
}

bool IsLogFrame(const std::string& frame) { return frame.rfind("Kiva::Log::", 0) == 0; }

// The trace of the calling thread without the `skip` innermost frames above
// Capture's caller. Never inlined, so the frames to skip are known; frames of
// the log's inline helpers at the top are dropped too when they carry names.
[[gnu::noinline]] std::string Capture(int skip) {
    void* frames[kMaxStackFrames];
    int count = backtrace(frames, kMaxStackFrames);
    if (count <= 0) return {};
    // Frames below Capture's caller (Capture itself, and a sanitizer's
    // interceptor of backtrace) end where the return address into the caller is.
    int first = 1;
    void* intoCaller = __builtin_return_address(0);
    for (int i = 0; i < count; ++i) {
        if (frames[i] == intoCaller) {
            first = i;
            break;
        }
    }
    char** symbols = backtrace_symbols(frames, count);
    std::string trace;
    bool top = true;
    for (int i = first + skip; i < count; ++i) {
        std::string frame;
        if (symbols) {
            frame = FormatFrame(symbols[i]);
        } else {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%p", frames[i]);
            frame = buf;
        }
        if (top && IsLogFrame(frame)) continue;
        top = false;
        trace.append(frame).push_back('\n');
    }
    std::free(symbols);
    return trace;
}

void WriteConsole(LogType type, std::string_view message, std::string_view trace, const Object* context) {
    LogState& s = State();
    std::string line = ConsoleTag(type);
    line.push_back(' ');
    line.append(message);
    if (context) {
        if (auto resolve = s.contextNameResolver.load(std::memory_order_acquire)) {
            std::string name;
            try {
                name = resolve(context);
            } catch (...) {
            }
            if (!name.empty()) line.append(" (").append(name).append(")");
        }
    }
    line.push_back('\n');
    // Exceptions carry their trace on the console; errors are frequent and
    // mostly bad data, so their trace goes to the listeners (the run log) only.
    if (type == LogType::Exception && !trace.empty()) line.append(trace);

    std::FILE* out = type == LogType::Log ? stdout : stderr;
    std::lock_guard lock(s.consoleMutex);
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Unknown";
}

namespace {

void Dispatch(LogType type, std::string_view message, const std::string& trace, const Object* context) {
    LogState& s = State();
    if (s.consoleEnabled.load(std::memory_order_relaxed)) WriteConsole(type, message, trace, context);

    auto listeners = ListenerSnapshot();
    if (!listeners || listeners->empty()) return;
    struct Guard {
        Guard() { tInsideListener = true; }
        ~Guard() { tInsideListener = false; }
    } guard;
    for (const auto& entry : *listeners) {
        try {
            (*entry.fn)(message, trace, type);
        } catch (...) {
            // A listener cannot report its own failure through the log; the
            // other listeners still get the line.
        }
    }
}

bool HasTrace(LogType type) { return type == LogType::Error || type == LogType::Exception; }

}  // namespace

void Log::Write(LogType type, std::string_view message, const Object* context) {
    if (tInsideListener) return;
    std::string trace;
    if (HasTrace(type)) trace = Capture(1);  // without this frame
    Dispatch(type, message, trace, context);
}

void Log::Exception(const std::exception& e, const Object* context) {
    if (tInsideListener) return;
    std::string trace = Capture(1);
    const char* what = nullptr;
    try {
        what = e.what();
    } catch (...) {
    }
    Dispatch(LogType::Exception, what ? std::string_view(what) : std::string_view("exception"), trace, context);
}

LogListenerId Log::AddListener(LogListener listener) {
    if (!listener) return 0;
    LogState& s = State();
    auto fn = std::make_shared<const LogListener>(std::move(listener));
    std::lock_guard lock(s.listenersMutex);
    auto next = std::make_shared<ListenerList>(s.listeners ? *s.listeners : ListenerList{});
    LogListenerId id = s.nextId++;
    next->push_back({id, std::move(fn)});
    s.listeners = std::move(next);
    return id;
}

void Log::RemoveListener(LogListenerId id) {
    LogState& s = State();
    std::shared_ptr<const ListenerList> old;  // released outside the lock
    std::lock_guard lock(s.listenersMutex);
    if (!s.listeners) return;
    auto next = std::make_shared<ListenerList>();
    next->reserve(s.listeners->size());
    bool found = false;
    for (const auto& e : *s.listeners) {
        if (e.id == id) found = true;
        else next->push_back(e);
    }
    if (!found) return;
    old = std::move(s.listeners);
    s.listeners = std::move(next);
}

void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled.store(enabled, std::memory_order_relaxed); }

bool Log::IsConsoleEnabled() { return State().consoleEnabled.load(std::memory_order_relaxed); }

std::string Log::CaptureStackTrace(int skip) {
    std::string trace = Capture(1 + (skip < 0 ? 0 : skip));
    // Keeps this frame on the stack: a tail call would make the skip count one frame too many.
    asm volatile("" ::: "memory");
    return trace;
}

void Log::SetContextNameResolver(ContextNameResolver resolver) {
    State().contextNameResolver.store(resolver, std::memory_order_release);
}

}  // namespace Kiva
