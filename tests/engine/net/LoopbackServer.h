// A cpp-httplib server on 127.0.0.1 and a free port for the net tests, with the routes they
// share. It runs on its own thread and stops when destroyed; the slow route is released first
// so stopping never waits for it.
#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/Net.h"

namespace nettest {

inline const std::string kText = "hello dino";
inline const std::string kBinary = std::string("\x00\x01\x7f\x80\xff rawr", 10);
inline const std::string kMissingBody = "no such page";
constexpr size_t kBigSize = 64 * 1024;

class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/text",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content(kText, "text/plain"); });
        server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kBinary, "application/octet-stream");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(kMissingBody, "text/plain");
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        // Announces its length, so an over-limit body can be refused before it arrives.
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kBigSize, 'x'), "text/plain");
        });
        // Sends no length, so the limit must be enforced while the body streams in.
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= kBigSize) {
                    sink.done();
                    return true;
                }
                std::string chunk(4096, 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Never ends: data for as long as the client reads.
        server_.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::string chunk(64 * 1024, 'z');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing until the accept loop runs, so wait for it (bounded, ~5 s).
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        // Client connections go first so no keep-alive connection holds a server thread.
        eng::Net::shutdown();
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// Polls the transfer engine the way frames would, waiting for I/O: at most ~5 s.
inline bool pollUntil(const std::function<bool()>& condition, int iterations = 5000) {
    for (int i = 0; i < iterations; ++i) {
        eng::Net::poll();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// A loopback port with nothing listening on it.
int closedPort();

}  // namespace nettest
