// The local maker server as a hostile page or client would try it: paths that leave the root
// folder, names that are not the loopback, bodies too large to hold, and connections that
// send slowly or nothing at all. Talks raw HTTP over sockets so nothing rewrites the requests.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/EngineFixture.h"
#include "support/MakerServer.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

class Connection {
public:
    explicit Connection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Connection() {
        if (fd_ >= 0) ::close(fd_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return fd_ >= 0; }
    bool send(const std::string& bytes) {
        return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Everything the server sends until it closes, or until `seconds` pass.
    std::string receiveAll(double seconds) {
        std::string got;
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (fd_ >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closedByServer_ = true;
                break;
            }
            got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }
    bool closedByServer() const { return closedByServer_; }

private:
    int fd_ = -1;
    bool closedByServer_ = false;
};

// "HTTP/1.1 404 Not Found ..." -> 404; 0 when nothing came.
int statusOf(const std::string& response) {
    if (response.rfind("HTTP/1.", 0) != 0 || response.size() < 12) return 0;
    return std::atoi(response.c_str() + 9);
}

std::string bodyOf(const std::string& response) {
    const size_t at = response.find("\r\n\r\n");
    return at == std::string::npos ? "" : response.substr(at + 4);
}

// A root folder with one file, a sub-folder and links that point out of it and inside it.
class ServerRoot {
public:
    ServerRoot() {
        const fs::path root = dir_.path();
        fs::create_directories(root / "config");
        std::ofstream(root / "hello.txt") << "rawr";
        std::ofstream(root / "config" / "common.json") << "{}";
        fs::create_symlink("/etc/passwd", root / "passwd");
        fs::create_symlink("/etc", root / "etc");
        fs::create_symlink("hello.txt", root / "greeting.txt");
    }
    std::string path() const { return dir_.path(); }

private:
    test::TempDir dir_;
};

std::string get(int port, const std::string& target, const std::string& host) {
    Connection c(port);
    c.send("GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
    return c.receiveAll(10);
}

class MakerServerE2E : public ::testing::Test {
protected:
    std::string loopback() const { return "127.0.0.1:" + std::to_string(server.port()); }

    ServerRoot root;
    test::MakerServer server{root.path(), {"--request-seconds", "2"}};
};

TEST_F(MakerServerE2E, RequestPathsStayInsideTheRootFolder) {
    ASSERT_TRUE(server.ok());
    struct Case {
        const char* target;
        int status;
    };
    const Case cases[] = {
        {"/hello.txt", 200},
        {"/config/common.json", 200},
        {"/greeting.txt", 200},  // a link to a file of the root
        {"//etc/passwd", 404},
        {"/%2Fetc/passwd", 404},
        {"/%2fetc%2fpasswd", 404},
        {"/../../../../etc/passwd", 404},
        {"/config/../../../../etc/passwd", 404},
        {"/%2e%2e/%2e%2e/%2e%2e/etc/passwd", 404},
        {"/config/%2E%2E/%2E%2E/%2E%2E/etc/passwd", 404},
        {"/passwd", 404},      // a link to a file outside
        {"/etc/passwd", 404},  // through a linked folder outside
        {"/config/", 404},
        {"/hello.txt%00.json", 404},
        {"/..%5c..%5cetc%5cpasswd", 404},
    };
    for (const Case& c : cases) {
        const std::string response = get(server.port(), c.target, loopback());
        EXPECT_EQ(statusOf(response), c.status) << c.target;
        EXPECT_EQ(bodyOf(response).find("root:"), std::string::npos) << c.target;
    }
    EXPECT_EQ(bodyOf(get(server.port(), "/hello.txt", loopback())), "rawr");
}

TEST_F(MakerServerE2E, AnswersOnlyUnderItsLoopbackNames) {
    ASSERT_TRUE(server.ok());
    const std::string port = std::to_string(server.port());
    struct Case {
        std::string host;
        int status;
    };
    const Case cases[] = {
        {"127.0.0.1:" + port, 200},
        {"localhost:" + port, 200},
        {"LocalHost:" + port, 200},
        {"[::1]:" + port, 200},
        {"127.0.0.1", 200},
        {"rebound.example:" + port, 421},
        {"127.0.0.1.rebound.example:" + port, 421},
        {"localhost.rebound.example:" + port, 421},
        {"127.0.0.1:" + std::to_string(server.port() + 1), 421},
        {"", 421},
    };
    for (const Case& c : cases) EXPECT_EQ(statusOf(get(server.port(), "/time.php", c.host)), c.status) << c.host;

    Connection noHost(server.port());
    noHost.send("GET /time.php HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(statusOf(noHost.receiveAll(10)), 421);
}

TEST_F(MakerServerE2E, RefusesBodiesOverItsLimitWithoutReadingThem) {
    ASSERT_TRUE(server.ok());
    struct Case {
        const char* name;
        std::string head;
        int status;
    };
    const std::string host = "Host: " + loopback() + "\r\n";
    const Case cases[] = {
        {"1 GB announced", "POST /hello.txt HTTP/1.1\r\n" + host + "Content-Length: 1073741824\r\n\r\n", 413},
        {"2 MB on a GET", "GET /hello.txt HTTP/1.1\r\n" + host + "Content-Length: 2097152\r\n\r\n", 413},
        {"no length", "POST /hello.txt HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n", 411},
        {"bad length", "POST /hello.txt HTTP/1.1\r\n" + host + "Content-Length: lots\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        Connection conn(server.port());
        const auto start = Clock::now();
        conn.send(c.head);
        conn.send(std::string(64 * 1024, 'x'));  // the start of the body, then nothing
        EXPECT_EQ(statusOf(conn.receiveAll(10)), c.status) << c.name;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << c.name << ": answered without waiting for the body";
    }
}

TEST_F(MakerServerE2E, SlowAndIdleConnectionsDoNotStallIt) {
    ASSERT_TRUE(server.ok());
    // Twenty clients that send a request one byte at a time, and twenty that send nothing.
    std::vector<std::unique_ptr<Connection>> slow, idle;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<Connection>(server.port()));
        idle.push_back(std::make_unique<Connection>(server.port()));
        ASSERT_TRUE(slow.back()->ok() && idle.back()->ok());
    }
    const std::string request = "GET /hello.txt HTTP/1.1\r\nHost: " + loopback() + "\r\nX-Padding: ";
    for (size_t b = 0; b < 5; ++b) {
        for (auto& c : slow) c->send(request.substr(b, 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    const auto start = Clock::now();
    const std::string response = get(server.port(), "/hello.txt", loopback());
    EXPECT_EQ(statusOf(response), 200);
    EXPECT_EQ(bodyOf(response), "rawr");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));

    // A request that has not arrived whole within the server's time limit (2 s here) is
    // dropped, however steadily its bytes come in.
    for (size_t b = 5; b < 40; ++b) {
        for (auto& c : slow) c->send(request.substr(b % request.size(), 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (auto& c : slow) {
        c->receiveAll(2);
        EXPECT_TRUE(c->closedByServer());
    }
    for (auto& c : idle) {
        c->receiveAll(2);
        EXPECT_TRUE(c->closedByServer());
    }
}

TEST_F(MakerServerE2E, ManyConnectionsAtOnceAreAllAnswered) {
    ASSERT_TRUE(server.ok());
    // More than a listen queue of 5 holds, opened in a burst: with a short queue the kernel
    // drops the extra handshakes and those clients only get in on a retry a second later.
    std::vector<std::unique_ptr<Connection>> all;
    const auto start = Clock::now();
    for (int i = 0; i < 60; ++i) all.push_back(std::make_unique<Connection>(server.port()));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(900));
    for (auto& c : all) c->send("GET /hello.txt HTTP/1.1\r\nHost: " + loopback() + "\r\nConnection: close\r\n\r\n");
    int answered = 0;
    for (auto& c : all) {
        const std::string response = c->receiveAll(10);
        if (statusOf(response) == 200 || statusOf(response) == 503) ++answered;
    }
    EXPECT_EQ(answered, 60);
}

}  // namespace
