#pragma once
// HttpRequest: one HTTP GET running on its own worker thread, polled from the
// main thread (isDone, progress, response code, error flags), the body kept in
// memory or written to a file.
//
// Safety: only https:// URLs are fetched, with the peer's certificate chain
// and host name verified against the system's roots (plus a CA file the
// caller adds); redirects may only lead to https://. Plain http:// is refused
// with an error line, except to a loopback host (127.0.0.1, ::1, localhost)
// once Http::SetAllowLoopbackHttp(true) was called, which tests do. A refused
// URL completes at once as a network error.
//
// Ownership: Http::Get returns a shared request; the worker holds it until it
// finishes. Abort (or dropping the last reference) stops the transfer at its
// next progress callback; dropping the last reference aborts and waits for
// the worker to stop (curl polls the abort at least about once a second).
// Main thread only, except the worker's own writes.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Kiva {

struct HttpOptions {
    double timeoutSeconds = 0.0;  // whole transfer; 0: no limit
    std::string downloadPath;      // non-empty: the body goes to this file (replaced)
    std::string extraCaFile;       // PEM file of further trusted roots
};

class HttpRequest {
public:
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Valid once done: an answer with a code of 400 or above.
    bool isHttpError() const;
    // Valid once done: no answer (refused URL, DNS, connection, TLS, time-out).
    bool isNetworkError() const;
    bool isTimedOut() const;
    long responseCode() const;
    std::string error() const;  // empty when none
    std::string body() const;   // empty when downloading to a file
    float progress() const;     // 0..1 of the body, when its size is known
    // Blocks until done (for callers that must, such as a blocking settings read).
    void Wait();
    void Abort() { abort_.store(true); }

private:
    friend class Http;
    explicit HttpRequest(std::string url, HttpOptions options);
    void Run();

    const std::string url_;
    const HttpOptions options_;
    std::thread worker_;
    std::atomic<bool> done_{false};
    std::atomic<bool> abort_{false};
    std::atomic<float> progress_{0.0f};
    mutable std::mutex mutex_;  // guards the fields below until done_
    long code_ = 0;
    bool networkError_ = false;
    bool timedOut_ = false;
    std::string error_;
    std::string body_;
};

class Http {
public:
    static std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options = {});
    // Lets plain http:// reach loopback hosts (tests with a local server).
    static void SetAllowLoopbackHttp(bool allow);
    static bool IsUrlAllowed(const std::string& url, std::string* why = nullptr);
};

}  // namespace Kiva
