// The maker server's analytics collector over HTTP: batches stored once per event id, lines
// that are not events refused one by one, unknown services and oversized batches refused,
// the counts page escaping what clients sent, and the database kept across restarts.
#include <gtest/gtest.h>

#include <httplib.h>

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
    EXPECT_EQ(post(server, "facebook", std::string(2 * 1024 * 1024, 'x')).status, 413);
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
