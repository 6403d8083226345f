#pragma once
// A small HTTP or HTTPS server on 127.0.0.1 for network tests, on a port the
// system picks, serving from a thread until the object goes away. Never
// reaches anything outside this machine.
//
//   LoopbackServer server;                       // plain HTTP
//   server.Get("/a.json", [](const auto&, auto& res) { res.set_content("{}", "application/json"); });
//   server.Start();
//   std::string url = server.Url("/a.json");    // "http://127.0.0.1:<port>/a.json"
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace Tavo::Testing {

class LoopbackServer {
public:
    // Plain HTTP.
    LoopbackServer() : server_(std::make_unique<httplib::Server>()), scheme_("http") {}
    // HTTPS with the given certificate and key (PEM files).
    LoopbackServer(const std::string& certFile, const std::string& keyFile)
        : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), scheme_("https") {}
    ~LoopbackServer() {
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }

    httplib::Server& server() { return *server_; }
    template <class F>
    void Get(const std::string& path, F&& handler) {
        server_->Get(path, std::forward<F>(handler));
    }
    void Start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int port() const { return port_; }
    // `host` lets HTTPS tests name the certificate's host ("localhost").
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const {
        return scheme_ + "://" + host + ":" + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace Tavo::Testing
