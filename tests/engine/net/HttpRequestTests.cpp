/*
 * Drives the HTTP client against a real server on the local machine, over plain http and over TLS.
 * Get returns a request object at once; Wait blocks until it has finished, and only then are code,
 * body and error flags examined. Plain http is accepted only for loopback addresses and only while
 * a process-wide switch is on, so the tests that change the switch turn it off again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/net/HttpRequest.h"
#include "tests/common/LogCapture.h"
#include "tests/common/LoopbackServer.h"
#include "tests/common/TempDir.h"

using Kiva::Http;
using Kiva::HttpOptions;
using Tavo::Testing::LoopbackServer;

namespace {

// Builds the path from the source directory fixed at compile time, so the tests do not depend on
// the working directory.
std::string Fixture(const char* name) {
    return (std::filesystem::path(TAVO_SOURCE_DIR) / "tests/game/core/fixtures/certs" / name).string();
}

// Registers the routes and only then starts the server, so they are all in place when the first
// request arrives. The delay of /slow is far longer than the time-out the test gives it.
void Serve(LoopbackServer& s) {
    s.Get("/ok", [](const httplib::Request&, httplib::Response& r) { r.set_content("hello", "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        r.set_content("late", "text/plain");
    });
    s.Start();
}

class HttpLoopback : public ::testing::Test {
protected:
    void SetUp() override { Http::SetAllowLoopbackHttp(true); }
    void TearDown() override { Http::SetAllowLoopbackHttp(false); }
};

}  // namespace

// The three requests are started before any is waited for, so they overlap.
TEST_F(HttpLoopback, BodyCodesErrorsAndTimeOut) {
    LoopbackServer server;
    Serve(server);
    auto ok = Http::Get(server.Url("/ok"));
    auto missing = Http::Get(server.Url("/missing"));
    // The options are, in order, the time-out in seconds, a target file and a CA file.
    auto slow = Http::Get(server.Url("/slow"), HttpOptions{0.3, {}, {}});
    ok->Wait();
    missing->Wait();
    // The clock starts once the two quick requests are done, so their time is not counted. The
    // limit of 1.2 seconds lies between the time-out of 0.3 and the server's 1.5.
    const auto start = std::chrono::steady_clock::now();
    slow->Wait();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(ok->responseCode(), 200);
    EXPECT_EQ(ok->body(), "hello");
    EXPECT_FALSE(ok->isHttpError());
    EXPECT_FALSE(ok->isNetworkError());
    EXPECT_FLOAT_EQ(ok->progress(), 1.0f);

    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_TRUE(missing->isHttpError());

    EXPECT_TRUE(slow->isNetworkError());
    EXPECT_TRUE(slow->isTimedOut());
    EXPECT_LT(waited, 1.2);  // bounded by the time-out, not the server's delay
}

TEST_F(HttpLoopback, DownloadsToAFile) {
    LoopbackServer server;
    Serve(server);
    Tavo::Testing::TempDir dir;
    // The directory "sub" is not created here, so the download has to create it.
    const auto path = (dir.Path() / "sub/out.txt").string();
    auto req = Http::Get(server.Url("/ok"), HttpOptions{0, path, {}});
    req->Wait();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "hello");
    // With a target file the content goes to disk and is not kept in memory as well.
    EXPECT_TRUE(req->body().empty());
}

// Uses no fixture because it needs the switch in both positions and sets it itself.
TEST(Http, RefusesPlainHttpAndOtherSchemes) {
    Http::SetAllowLoopbackHttp(false);
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://cdn.example.invalid/a.json", true},
        {"http://cdn.example.invalid/a.json", false},
        {"http://127.0.0.1:8080/a.json", false},  // loopback only once enabled
        {"file:///etc/passwd", false},
        {"ftp://example.invalid/x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Http::IsUrlAllowed(c.url), c.allowed) << c.url;
    // Has to exist before the request, since the refusal is logged while Get runs. The request is
    // then already done without a Wait.
    Tavo::Testing::LogCapture log;
    auto req = Http::Get("http://cdn.example.invalid/a.json");
    EXPECT_TRUE(req->isDone());
    EXPECT_TRUE(req->isNetworkError());
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "plain http is refused"));
    Http::SetAllowLoopbackHttp(true);
    EXPECT_TRUE(Http::IsUrlAllowed("http://127.0.0.1:8080/a.json"));
    // The switch opens loopback only; an address in a private network is still refused.
    EXPECT_FALSE(Http::IsUrlAllowed("http://10.0.0.1/a.json"));
    Http::SetAllowLoopbackHttp(false);
}

// Both requests go to the same server and URL and differ only in the CA file, so the second
// failure comes from the missing trust. The loopback switch is not needed, as it concerns plain
// http.
TEST(Http, HttpsVerifiesTheServerCertificate) {
    LoopbackServer server(Fixture("leaf.pem"), Fixture("leaf.key"));
    Serve(server);
    // Trusted through the test CA: served.
    auto trusted = Http::Get(server.Url("/ok", "localhost"), HttpOptions{5, {}, Fixture("ca.pem")});
    trusted->Wait();
    EXPECT_EQ(trusted->responseCode(), 200) << trusted->error();
    EXPECT_EQ(trusted->body(), "hello");
    // Without the CA the chain is not trusted: a network error, no body.
    auto untrusted = Http::Get(server.Url("/ok", "localhost"), HttpOptions{5, {}, {}});
    untrusted->Wait();
    EXPECT_TRUE(untrusted->isNetworkError());
    EXPECT_TRUE(untrusted->body().empty());
}
