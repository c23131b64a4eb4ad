// The HTTP server under the maker server, made safe to leave running on the loopback: each
// connection carries one request that must arrive whole within a time limit (so slow or idle
// clients cannot hold a worker), bodies are refused above a size limit before they are read,
// accepted connections wait in a bounded queue (beyond it they are answered 503), the listen
// queue is long enough for a burst of clients, and only requests that name the server by a
// loopback name ("127.0.0.1", "localhost", "[::1]", with or without its port) are served, so a
// web page cannot reach it through a name rebound to 127.0.0.1. Routes are added through
// httplib's own interface; the pre-routing hook is this class's.
#pragma once
#include <httplib.h>

#include <cstddef>
#include <mutex>
#include <set>
#include <string>

struct ServerLimits {
    size_t bodyBytes = 1 << 20;  // largest request body accepted (413 above it)
    double requestSeconds = 10;  // the whole request, head and body, must arrive within this
    double answerSeconds = 10;   // the client must take the answer within this
    int workers = 64;            // requests served at the same time
    size_t waiting = 128;        // accepted connections waiting for a worker; more get 503
    int listenBacklog = 256;     // connections the kernel holds before the server accepts them
};

class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(const ServerLimits& limits);

    // Binds 127.0.0.1:port (0 = a free port); returns the port, or -1.
    int bindLoopback(int port);
    // Stops accepting and cuts the connections still being served.
    void stopServing();

    const ServerLimits& limits() const { return limits_; }
    // True for "127.0.0.1", "localhost" and "[::1]", alone or followed by ":port".
    static bool isLoopbackHost(const std::string& host, int port);

private:
    bool process_and_close_socket(socket_t sock) override;
    HandlerResponse screen(const httplib::Request& req, httplib::Response& res) const;
    void closeConnection(socket_t sock);

    ServerLimits limits_;
    int port_ = -1;
    std::mutex openMutex_;
    std::set<socket_t> open_;
    bool stopping_ = false;
};
