// A loopback HTTP server for the framework tests: 127.0.0.1, a free port, routes set by each
// test, hits counted per path. "Held" routes answer only when released (or when the server
// goes), so a test can keep a request in flight while it steps frames.
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/Net.h"

namespace fwtest {

class TestServer {
public:
    TestServer() {
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        release();
        eng::Net::shutdown();  // client connections first, so no keep-alive holds a server thread
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // A fixed answer.
    void text(const std::string& path, const std::string& body, int status = 200,
              const std::string& type = "application/json") {
        server_.Get(path, [this, path, body, status, type](const httplib::Request& req, httplib::Response& res) {
            hit(path, req);
            res.status = status;
            res.set_content(body, type);
        });
    }
    // No answer until release().
    void held(const std::string& path, const std::string& body = "late") {
        server_.Get(path, [this, path, body](const httplib::Request& req, httplib::Response& res) {
            hit(path, req);
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(20), [this] { return release_; });
            res.set_content(body, "text/plain");
        });
    }
    // `bytes` of JSON-looking data, streamed without a length.
    void huge(const std::string& path, size_t bytes) {
        server_.Get(path, [this, path, bytes](const httplib::Request& req, httplib::Response& res) {
            hit(path, req);
            res.set_chunked_content_provider("application/json", [bytes](size_t offset, httplib::DataSink& sink) {
                if (offset >= bytes) {
                    sink.done();
                    return true;
                }
                std::string chunk = offset == 0 ? "{\"MenuAds\":[" : "";
                chunk.resize(64 * 1024, ' ');
                return sink.write(chunk.data(), chunk.size());
            });
        });
    }
    // A body that never ends: data until the client goes away.
    void endless(const std::string& path) {
        server_.Get(path, [this, path](const httplib::Request& req, httplib::Response& res) {
            hit(path, req);
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                const std::string chunk(64 * 1024, 'z');
                return sink.write(chunk.data(), chunk.size());
            });
        });
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }

    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    std::string lastQuery(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = queries_.find(path);
        return it == queries_.end() ? "" : it->second;
    }

    std::string lastTarget(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = rawTargets_.find(path);
        return it == rawTargets_.end() ? "" : it->second;
    }

private:
    void hit(const std::string& path, const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        ++hits_[path];
        std::string q;
        for (const auto& [k, v] : req.params) q += (q.empty() ? "" : "&") + k + "=" + v;
        queries_[path] = q;
        rawTargets_[path] = req.target;
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::map<std::string, int> hits_;
    std::map<std::string, std::string> queries_;
    std::map<std::string, std::string> rawTargets_;
};

// A loopback port with nothing listening on it.
int refusedPort();

}  // namespace fwtest
