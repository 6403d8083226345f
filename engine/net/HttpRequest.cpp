/*
 * Runs an HTTP GET through libcurl on a worker thread and publishes the outcome for another thread
 * to poll. Http::Get checks the URL first: a refused one comes back already done with an error, an
 * accepted one starts Run on a new thread. Run collects the body in memory or in a file, stores
 * the results under the mutex and sets done_ last.
 */
#include "engine/net/HttpRequest.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"

namespace Kiva {
namespace {

std::atomic<bool> g_allowLoopbackHttp{false};

// The static initializer runs once even when several threads call this, and it finishes before any
// caller goes on to use libcurl.
void GlobalInit() {
    static const bool once = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)once;
}

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// The host part of "scheme://host[:port]/..." (brackets kept off IPv6).
std::string HostOf(const std::string& url) {
    const auto start = url.find("://");
    if (start == std::string::npos) return {};
    std::string rest = url.substr(start + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // Drops user information: for localhost@other the host is other, so it does not count as
    // loopback.
    if (const auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    // For [::1]:8080 the closing bracket is at index 4, so three characters from index 1 give ::1;
    // cutting at the first colon would leave only the opening bracket.
    if (!rest.empty() && rest[0] == '[') return rest.substr(1, rest.find(']') - 1);
    return rest.substr(0, rest.find(':'));
}

bool IsLoopback(const std::string& host) { return host == "127.0.0.1" || host == "::1" || host == "localhost"; }

struct Sink {
    HttpRequest* request;
    std::string* body;
    std::FILE* file;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // A short write returns less than n, which libcurl takes as a failure and ends the transfer.
    if (sink->file) return std::fwrite(data, 1, n, sink->file);
    sink->body->append(data, n);
    return n;
}

}  // namespace

bool Http::IsUrlAllowed(const std::string& url, std::string* why) {
    if (StartsWith(url, "https://")) return true;
    if (StartsWith(url, "http://")) {
        if (g_allowLoopbackHttp.load() && IsLoopback(HostOf(url))) return true;
        if (why) *why = "plain http is refused (https only): " + url;
        return false;
    }
    if (why) *why = "unsupported URL scheme: " + url;
    return false;
}

void Http::SetAllowLoopbackHttp(bool allow) { g_allowLoopbackHttp.store(allow); }

std::shared_ptr<HttpRequest> Http::Get(const std::string& url, const HttpOptions& options) {
    GlobalInit();
    std::shared_ptr<HttpRequest> req(new HttpRequest(url, options));
    std::string why;
    if (!IsUrlAllowed(url, &why)) {
        Log::Error("Http: " + why);
        // No worker exists on this path, so the fields can be written without the lock.
        req->networkError_ = true;
        req->error_ = why;
        req->done_.store(true, std::memory_order_release);
        return req;
    }
    // The thread gets a raw pointer, not a share of ownership, so dropping the last outside
    // reference can still reach the destructor, which joins the worker before the members go away.
    req->worker_ = std::thread([req = req.get()] { req->Run(); });
    return req;
}

HttpRequest::HttpRequest(std::string url, HttpOptions options) : url_(std::move(url)), options_(std::move(options)) {}

HttpRequest::~HttpRequest() {
    // Raised before the join so that a running transfer stops at its next progress callback
    // instead of going on to its end.
    abort_.store(true);
    if (worker_.joinable()) worker_.join();
}

void HttpRequest::Run() {
    std::string body;
    std::FILE* file = nullptr;
    std::string localError;
    if (!options_.downloadPath.empty()) {
        std::error_code ec;
        const auto parent = std::filesystem::path(options_.downloadPath).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        file = std::fopen(options_.downloadPath.c_str(), "wb");
        if (!file) localError = "cannot write " + options_.downloadPath;
    }
    long code = 0;
    bool network = false, timedOut = false;
    std::string err = localError;
    // When the target file could not be opened no transfer is made; the request ends as a network
    // error with code 0.
    if (localError.empty()) {
        CURL* curl = curl_easy_init();
        char errbuf[CURL_ERROR_SIZE] = {0};
        Sink sink{this, &body, file};
        curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Only the first URL may be http, and IsUrlAllowed has already vetted it; a redirect to
        // http fails the transfer.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options_.extraCaFile.empty()) {
            // CAINFO replaces the default bundle: keep the system's roots
            // reachable through their folder.
            char* defaultPath = nullptr;
            curl_easy_getinfo(curl, CURLINFO_CAPATH, &defaultPath);
            const std::string systemRoots = defaultPath ? defaultPath : "/etc/ssl/certs";
            curl_easy_setopt(curl, CURLOPT_CAPATH, systemRoots.c_str());
            curl_easy_setopt(curl, CURLOPT_CAINFO, options_.extraCaFile.c_str());
        }
        // Keeps libcurl from using signals, which act on the whole process and do not suit worker
        // threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        if (options_.timeoutSeconds > 0)
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeoutSeconds * 1000.0));
        // libcurl calls the progress function only when NOPROGRESS is off, and that function is
        // where abort_ is noticed.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION,
                         +[](void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) -> int {
                             auto* self = static_cast<HttpRequest*>(user);
                             // The total is 0 while the size is unknown, so progress then stays
                             // where it was.
                             if (total > 0) self->progress_.store(static_cast<float>(now) / static_cast<float>(total));
                             // A non-zero return makes curl_easy_perform fail, so an aborted
                             // transfer ends as a network error.
                             return self->abort_.load() ? 1 : 0;
                         });
        const CURLcode rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        // A transfer can fail after its status line has arrived, so code is cleared here: a
        // time-out halfway through a 200 answer reports code 0.
        if (rc != CURLE_OK) {
            network = true;
            timedOut = rc == CURLE_OPERATION_TIMEDOUT;
            err = errbuf[0] ? errbuf : curl_easy_strerror(rc);
            code = 0;
        } else if (code >= 400) {
            err = "HTTP " + std::to_string(code);
        } else {
            progress_.store(1.0f);
        }
        curl_easy_cleanup(curl);
    } else {
        network = true;
    }
    // Closed before done_ is set, so a poller that sees the request done no longer finds the file
    // held open here.
    if (file) std::fclose(file);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        code_ = code;
        networkError_ = network;
        timedOut_ = timedOut;
        error_ = err;
        body_ = std::move(body);
    }
    // Pairs with the acquire load in isDone: a thread that sees true also sees the results stored
    // above.
    done_.store(true, std::memory_order_release);
}

bool HttpRequest::isHttpError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !networkError_ && code_ >= 400;
}
bool HttpRequest::isNetworkError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return networkError_;
}
bool HttpRequest::isTimedOut() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timedOut_;
}
long HttpRequest::responseCode() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return code_;
}
std::string HttpRequest::error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}
std::string HttpRequest::body() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return body_;
}
float HttpRequest::progress() const { return progress_.load(); }

void HttpRequest::Wait() {
    // A refused request has no thread to join and is already done, so Wait returns at once.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
    while (!isDone()) std::this_thread::yield();
}

}  // namespace Kiva
