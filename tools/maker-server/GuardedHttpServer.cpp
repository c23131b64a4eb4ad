/*
 * Runs httplib's server with bounds on workers, time and request size. The accept loop hands
 * connections to BoundedPool; a worker then enters process_and_close_socket(), which talks through
 * a DeadlineStream, and httplib calls screen() before it picks a route. When the queue is full,
 * the same job runs on the accepting thread with a thread-local flag set, which turns it into a
 * short 503 answer. The set of open sockets and the stop flag share a mutex, so that stopServing()
 * can cut connections in progress. bindLoopback() must come before serving, because screen()
 * compares the Host port with the bound one.
 */
#include "tools/maker-server/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Set while the accept loop hands over a connection that no worker can take.
thread_local bool refuseConnection = false;

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline already past gives 0, which waitFor() treats as a timeout. The upper bound keeps
    // the value within int and limits a single wait to 60 seconds.
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

bool waitFor(socket_t sock, short events, int ms) {
    if (ms <= 0) return false;
    pollfd p{sock, events, 0};
    int n;
    do n = ::poll(&p, 1, ms);
    while (n < 0 && errno == EINTR);
    // Hang-up and error count as ready, so that the recv or send that follows reports them.
    return n > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}

void describe(socket_t sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int rc = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
                        : ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    // These values remain if the lookup fails: an empty address and port -1.
    ip.clear();
    port = -1;
    if (rc != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
        ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        port = ntohs(a->sin6_port);
    }
    ip = text;
}

// One request's connection: every read shares one deadline for the whole request and the
// total read is capped, so neither a trickle of bytes nor an endless stream keeps it busy.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(socket_t sock, Clock::time_point readBy, Clock::time_point writeBy, size_t maxRead)
        : sock_(sock), readBy_(readBy), writeBy_(writeBy), maxRead_(maxRead) {}

    // Bytes already in the buffer have left the kernel, so poll would not report them; they are
    // checked first.
    bool is_readable() const override { return begin_ < end_ || waitFor(sock_, POLLIN, millisecondsUntil(readBy_)); }
    bool is_writable() const override { return waitFor(sock_, POLLOUT, millisecondsUntil(writeBy_)); }

    ssize_t read(char* ptr, size_t size) override {
        if (begin_ == end_) {
            if (total_ >= maxRead_ || !waitFor(sock_, POLLIN, millisecondsUntil(readBy_))) return -1;
            // The last recv shrinks to what the cap leaves: with 1000 bytes to go it asks for
            // 1000, not 4096, so total_ cannot pass maxRead_.
            const size_t room = std::min(sizeof buffer_, maxRead_ - total_);
            ssize_t n;
            do n = ::recv(sock_, buffer_, room, 0);
            while (n < 0 && errno == EINTR);
            // Zero means the peer closed, a negative value an error. The buffer stays empty in
            // both cases.
            if (n <= 0) return n;
            total_ += static_cast<size_t>(n);
            begin_ = 0;
            end_ = static_cast<size_t>(n);
        }
        // Hands out at most what is buffered, so a caller can get fewer bytes than it asked for
        // and has to call again for more.
        const size_t n = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, n);
        begin_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!waitFor(sock_, POLLOUT, millisecondsUntil(writeBy_))) return -1;
        ssize_t n;
        // MSG_NOSIGNAL makes a write to a closed connection return an error; otherwise SIGPIPE
        // would by default end the process. The result may be smaller than size.
        do n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { describe(sock_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { describe(sock_, false, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    socket_t sock_;
    Clock::time_point readBy_, writeBy_;
    size_t maxRead_;
    size_t total_ = 0;
    char buffer_[4096];
    size_t begin_ = 0, end_ = 0;
};

// A fixed set of workers with a bounded queue. A connection that finds the queue full is
// served at once on the accept thread, which only tells it that the server is busy.
class BoundedPool : public httplib::TaskQueue {
public:
    BoundedPool(int workers, size_t waiting) : waiting_(waiting) {
        // At least one thread starts even if workers is zero or negative. They start in the
        // constructor's body, when the members that work() reads are already initialised.
        for (int i = 0; i < std::max(1, workers); ++i) threads_.emplace_back([this] { work(); });
    }

    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard lock(mutex_);
            // Only jobs not yet taken count here: with 64 workers busy and 128 jobs waiting, the
            // next connection is refused. So is one that arrives after shutdown.
            if (!shutdown_ && jobs_.size() < waiting_) {
                jobs_.push_back(std::move(fn));
                wake_.notify_one();
                return;
            }
        }
        // The job runs outside the lock, so workers can go on taking jobs meanwhile. The flag is
        // thread_local and does not touch the connections they are serving.
        refuseConnection = true;
        fn();
        refuseConnection = false;
    }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, so a worker that has just tested the condition but is not yet
            // asleep cannot miss the wake-up.
            shutdown_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return shutdown_ || !jobs_.empty(); });
                if (jobs_.empty()) return;  // shut down and nothing left to close
                // Jobs left in the queue still run after shutdown, because each holds an accepted
                // socket that would otherwise stay open.
                fn = std::move(jobs_.front());
                jobs_.pop_front();
            }
            fn();
        }
    }

    size_t waiting_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool shutdown_ = false;
};

// Runs on the accept thread, so it must not block: if the socket's send buffer is full, the rest
// of the text is dropped.
void sendWhole(socket_t sock, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(sock, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Eighteen digits stay below 10^18, so the conversions that follow this check cannot overflow.
// Signs and spaces, which stoull would accept, are refused.
bool allDigits(const std::string& s) {
    return !s.empty() && s.size() <= 18 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

GuardedHttpServer::GuardedHttpServer(const ServerLimits& limits) : limits_(limits) {
    // httplib calls this when it begins to listen, and it owns and deletes the pool it gets.
    new_task_queue = [this] { return new BoundedPool(limits_.workers, limits_.waiting); };
    set_payload_max_length(limits_.bodyBytes);
    set_keep_alive_max_count(1);
    set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return screen(req, res); });
}

int GuardedHttpServer::bindLoopback(int port) {
    port_ = port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
    // httplib listens with a queue of 5; listening again on the bound socket lengthens it.
    if (port_ > 0) ::listen(svr_sock_, limits_.listenBacklog);
    return port_;
}

void GuardedHttpServer::stopServing() {
    {
        std::lock_guard lock(openMutex_);
        stopping_ = true;
        // Shut down but not closed: the worker still uses the descriptor, and closeConnection()
        // closes it. A connection that reaches its worker later finds stopping_ set and is closed
        // there.
        for (socket_t s : open_) ::shutdown(s, SHUT_RDWR);
    }
    stop();
}

// With port 8080, "LOCALHOST:8080" and "[::1]" pass, while "localhost:81" and an empty header
// fail.
bool GuardedHttpServer::isLoopbackHost(const std::string& hostHeader, int port) {
    const std::string host = lower(hostHeader);
    std::string name = host, portText;
    // An IPv6 address contains colons itself, so the port is looked for only after the closing
    // bracket.
    if (!host.empty() && host[0] == '[') {
        const size_t close = host.find(']');
        if (close == std::string::npos) return false;
        name = host.substr(0, close + 1);
        const std::string rest = host.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            portText = rest.substr(1);
        }
    } else if (const size_t colon = host.find(':'); colon != std::string::npos) {
        name = host.substr(0, colon);
        portText = host.substr(colon + 1);
        if (portText.empty()) return false;
    }
    if (name != "127.0.0.1" && name != "localhost" && name != "[::1]") return false;
    return portText.empty() || (allDigits(portText) && std::stoll(portText) == port);
}

httplib::Server::HandlerResponse GuardedHttpServer::screen(const httplib::Request& req, httplib::Response& res) const {
    // Handled makes httplib send this response without looking for a route; Unhandled at the end
    // lets the request go on.
    auto refuse = [&](int status, const std::string& why) {
        res.status = status;
        res.set_content(why + "\n", "text/plain");
        return HandlerResponse::Handled;
    };
    if (!isLoopbackHost(req.get_header_value("Host"), port_))
        return refuse(421, "this server answers only to 127.0.0.1, localhost and [::1]");
    // Bodies are taken only with a length we can check before reading them.
    if (req.has_header("Transfer-Encoding")) return refuse(411, "a body needs a Content-Length");
    if (req.has_header("Content-Length")) {
        const std::string length = req.get_header_value("Content-Length");
        if (!allDigits(length)) return refuse(400, "bad Content-Length");
        // A length equal to the limit passes: with 1048576 allowed, 1048577 is the first to get
        // 413.
        if (std::stoull(length) > limits_.bodyBytes)
            return refuse(413, "bodies are limited to " + std::to_string(limits_.bodyBytes) + " bytes");
    } else if (req.method == "POST" || req.method == "PUT" || req.method == "PATCH" || req.method == "DELETE") {
        // These methods must state a length, even if it is 0. Others, such as GET, may leave it
        // out.
        return refuse(411, "a body needs a Content-Length");
    }
    return HandlerResponse::Unhandled;
}

// Takes over the socket: each way out of here closes it, directly or through closeConnection().
bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    if (refuseConnection) {
        sendWhole(sock,
                  "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n"
                  "Connection: close\r\nRetry-After: 1\r\n\r\nbusy\n");
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return false;
    }
    {
        std::lock_guard lock(openMutex_);
        if (stopping_) {
            ::close(sock);
            return false;
        }
        open_.insert(sock);
    }
    // The clock starts when a worker takes the connection, so time spent in the queue does not
    // count against the client.
    const auto start = Clock::now();
    const auto readBy =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits_.requestSeconds));
    // Counted from the read deadline, not from the end of the request: with 10 and 10 seconds,
    // writing may go on until 20 seconds after the start.
    const auto writeBy =
        readBy + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits_.answerSeconds));
    // The head's lines are limited by httplib; this caps their number and the body as well.
    DeadlineStream stream(sock, readBy, writeBy, limits_.bodyBytes + 64 * 1024);
    bool closed = false;
    const bool ok = process_request(stream, true, closed, nullptr);
    closeConnection(sock);
    return ok;
}

void GuardedHttpServer::closeConnection(socket_t sock) {
    // A client still sending a refused body would get a reset, and lose the answer, if we
    // closed at once: say we are done, then read what is still coming for a short while.
    ::shutdown(sock, SHUT_WR);
    const auto until = Clock::now() + std::chrono::seconds(1);
    char sink[4096];
    size_t drained = 0;
    // Ends after about one second in total, 200 ms of silence or 1 MiB, whichever comes first, so
    // that a client that keeps sending cannot hold the worker.
    while (drained < (1u << 20) && waitFor(sock, POLLIN, std::min(200, millisecondsUntil(until)))) {
        const ssize_t n = ::recv(sock, sink, sizeof sink, 0);
        if (n <= 0) break;
        drained += static_cast<size_t>(n);
    }
    // Erasing and closing share the lock. Otherwise stopServing() could shut down a descriptor
    // number that the system had already given to another connection.
    std::lock_guard lock(openMutex_);
    open_.erase(sock);
    ::close(sock);
}
