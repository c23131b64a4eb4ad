// The maker server's analytics collector over HTTP: batches stored once per event id, lines
// that are not events refused one by one, unknown services and oversized batches refused,
// the counts page escaping what clients sent, and the database kept across restarts.
#include <gtest/gtest.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/MakerServer.h"

namespace {

using nlohmann::json;

struct Post {
    int status;
    json answer;
};

Post post(const test::MakerServer& server, const std::string& service, const std::string& body) {
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Post(("/analytics/" + service).c_str(), body, "application/x-ndjson");
    if (!res) return {-1, nullptr};
    return {res->status, json::parse(res->body, nullptr, false)};
}

// The status line's code of the answer to a POST that declares a body of `length` bytes and
// sends none of it, as a client that waits to hear whether its body is wanted: a refusal must
// come on the headers alone (a client still sending a refused body races the closing server).
int statusForDeclaredBody(const test::MakerServer& server, const std::string& service, size_t length) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(server.port()));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
        const std::string request =
            "POST /analytics/" + service + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
            "\r\nContent-Type: application/x-ndjson\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            timeval wait{10, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            char buffer[512];
            ssize_t n = 0;
            while (answer.find("\r\n") == std::string::npos && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                answer.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    // "HTTP/1.1 413 Payload Too Large"
    const size_t space = answer.find(' ');
    return space == std::string::npos ? -1 : std::atoi(answer.c_str() + space + 1);
}

std::string page(const test::MakerServer& server) {
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/analytics");
    return res && res->status == 200 ? res->body : "";
}

TEST(MakerServerAnalyticsE2E, EachEventIsStoredOnceAndBadLinesCostOnlyThemselves) {
    test::TempDir data;
    auto server = std::make_unique<test::MakerServer>("", std::vector<std::string>{}, data.path());
    ASSERT_TRUE(server->ok());
    const std::string a = R"({"id":"e1","kind":"design","name":"Level_Failed","value":7})";
    const std::string b = R"({"id":"e2","kind":"custom","name":"Level_Failed","params":{"Level_Failed":"7"}})";
    struct Case {
        const char* what;
        std::string service, body;
        int status, stored, duplicates, rejected;
    };
    const std::vector<Case> cases = {
        {"a batch", "gameanalytics", a + "\n" + b + "\n", 200, 2, 0, 0},
        {"the same batch again", "gameanalytics", a + "\n" + b + "\n", 200, 0, 2, 0},
        {"lines that are not events", "crashlytics",
         "not json\n{\"name\":\"no id\"}\n{\"id\":\"e3\"}\n"
         R"({"id":"e4","name":"Menu_Page"})"
         "\n",
         200, 1, 0, 3},
        {"an unknown service", "elsewhere", a + "\n", 404, 0, 0, 0},
        {"an SQL-looking page", "unity",
         R"({"id":"x'); DROP TABLE events; --","name":"<b>&\"'"})"
         "\n",
         200, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Post p = post(*server, c.service, c.body);
        ASSERT_EQ(p.status, c.status);
        if (c.status != 200) continue;
        EXPECT_EQ(p.answer, (json{{"stored", c.stored}, {"duplicates", c.duplicates}, {"rejected", c.rejected}}));
    }
    const std::string html = page(*server);
    EXPECT_NE(html.find("<tr><td>Level_Failed</td><td>7</td><td>0</td><td>0</td><td>0</td><td>2</td></tr>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<td>&lt;b&gt;&amp;&quot;&#39;</td>"), std::string::npos) << html;
    EXPECT_EQ(html.find("<b>&"), std::string::npos);

    // A new server on the same data folder has the same counts.
    server = std::make_unique<test::MakerServer>("", std::vector<std::string>{}, data.path());
    ASSERT_TRUE(server->ok());
    EXPECT_EQ(page(*server), html);
}

TEST(MakerServerAnalyticsE2E, BatchesOverTheLimitAreRefused) {
    test::MakerServer server;
    ASSERT_TRUE(server.ok());
    EXPECT_EQ(statusForDeclaredBody(server, "facebook", 2 * 1024 * 1024), 413);
    EXPECT_EQ(post(server, "facebook", "").status, 200) << "a batch within the limit is taken";
    EXPECT_NE(page(server).find("<table"), std::string::npos);
}

TEST(MakerServerAnalyticsE2E, ServesTheProfilePicture) {
    test::MakerServer server;
    ASSERT_TRUE(server.ok());
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/facebook/picture.png");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(res->body.substr(1, 3), "PNG");
}

}  // namespace
