/*
 * Exercises web requests that move forward only when Net::poll is called, as it would be once a
 * frame. A request is started, polled until done, and then asked for its status, body and error;
 * completion callbacks run inside the poll. The engine keeps a running request alive by itself,
 * abort and shutdown end it without waiting for the server, and a coroutine can wait on one.
 */
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "LoopbackServer.h"
#include "engine/net/Net.h"

using namespace eng;
using nettest::pollUntil;

namespace {

class WebRequestTest : public ::testing::Test {
protected:
    // Its destructor also shuts Net down, so requests left over from a test end with the fixture.
    nettest::LoopbackServer server;

    // Returns the request even when polling gave up after about five seconds; the failed
    // expectation then names the url, and the caller's own checks still run.
    std::shared_ptr<WebRequest> fetch(const std::string& url, const WebRequestOptions& options = {}) {
        auto request = WebRequest::get(url, options);
        EXPECT_TRUE(pollUntil([&] { return request->isDone(); })) << url;
        return request;
    }
};

TEST_F(WebRequestTest, OkResponseGivesBodyAsTextAndBytes) {
    auto text = fetch(server.url("/text"));
    EXPECT_FALSE(text->isError()) << text->error();
    EXPECT_EQ(text->status(), 200);
    EXPECT_EQ(text->text(), nettest::kText);

    auto binary = fetch(server.url("/bytes"));
    EXPECT_FALSE(binary->isError()) << binary->error();
    // Built from iterators because the data starts with a zero byte, where a C string would end.
    const std::vector<uint8_t> expected(nettest::kBinary.begin(), nettest::kBinary.end());
    EXPECT_EQ(binary->bytes(), expected);
    EXPECT_EQ(binary->text(), nettest::kBinary);
}

TEST_F(WebRequestTest, FinishesOnlyInsidePoll) {
    auto request = WebRequest::get(server.url("/text"));
    // Give the server every chance to answer; the request must still wait for a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(request->isDone());
    EXPECT_FALSE(request->isError());
    // Still counted although the server has had time to answer, since only a poll can finish it.
    EXPECT_EQ(Net::requestsInFlight(), 1u);
    ASSERT_TRUE(pollUntil([&] { return request->isDone(); }));
    EXPECT_EQ(request->text(), nettest::kText);
    EXPECT_EQ(Net::requestsInFlight(), 0u);
}

TEST_F(WebRequestTest, FollowsRedirects) {
    auto request = fetch(server.url("/redirect"));
    EXPECT_FALSE(request->isError()) << request->error();
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(), nettest::kText);
}

struct FailureCase {
    const char* name;
    // Called when its case runs, so the refused port is picked just before it is used.
    std::function<std::string(const nettest::LoopbackServer&)> url;
    WebRequestOptions options;
    // Going over the size limit still gives 200, because the status arrived before the body was
    // refused.
    long status;            // expected status; 0 = no response
    const char* errorPart;  // the readable error contains this
    // A 404 keeps the page the server sent, whereas a body over the limit is dropped whole, not
    // cut to the limit.
    std::string body;       // what text() keeps
};

TEST_F(WebRequestTest, FailuresAreErrorsWithReadableMessages) {
    const std::vector<FailureCase> cases = {
        {"not found", [](const auto& s) { return s.url("/missing"); }, {}, 404, "404", nettest::kMissingBody},
        {"refused",
         [](const auto&) { return "http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/text"; },
         {},
         0,
         "onnect",
         ""},
        {"timeout", [](const auto& s) { return s.url("/slow"); }, {0.2f, 0}, 0, "timed out", ""},
        {"announced body over limit",
         [](const auto& s) { return s.url("/big"); },
         {0, 1000},
         200,
         "larger than 1000 bytes",
         ""},
        {"streamed body over limit",
         [](const auto& s) { return s.url("/big-chunked"); },
         {0, 1000},
         200,
         "larger than 1000 bytes",
         ""},
        {"endless body over limit",
         [](const auto& s) { return s.url("/endless"); },
         {0, 4096},
         200,
         "larger than 4096 bytes",
         ""},
        {"not a web protocol", [](const auto&) { return std::string("file:///etc/hostname"); }, {}, 0, "rotocol", ""},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = fetch(c.url(server), c.options);
        EXPECT_TRUE(request->isError());
        EXPECT_NE(request->error().find(c.errorPart), std::string::npos) << request->error();
        EXPECT_EQ(request->status(), c.status);
        EXPECT_EQ(request->text(), c.body);
    }
}

TEST_F(WebRequestTest, BodyWithinLimitIsAccepted) {
    // The limit equals the body size exactly, 65536 bytes, so a limit is the largest size allowed
    // and not the first one refused.
    auto request = fetch(server.url("/big"), {0, nettest::kBigSize});
    EXPECT_FALSE(request->isError()) << request->error();
    EXPECT_EQ(request->bytes().size(), nettest::kBigSize);
}

TEST_F(WebRequestTest, AbortEndsTheRequestAtOnce) {
    auto request = WebRequest::get(server.url("/slow"));
    bool completed = false;
    request->onComplete([&](const WebRequest&) { completed = true; });
    // Lets the transfer get under way, so the abort hits a running request.
    Net::poll();
    ASSERT_FALSE(request->isDone());

    request->abort();
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->isError());
    EXPECT_EQ(request->error(), "aborted");
    EXPECT_EQ(Net::requestsInFlight(), 0u);

    // Polling again would expose a late completion: an aborted request must neither call back nor
    // have its error replaced.
    Net::poll();
    EXPECT_FALSE(completed);
    EXPECT_EQ(request->error(), "aborted");
    request->abort();  // a second abort changes nothing
    EXPECT_EQ(request->error(), "aborted");
}

TEST_F(WebRequestTest, AbortAfterCompletionKeepsTheResult) {
    auto request = fetch(server.url("/text"));
    request->abort();
    EXPECT_FALSE(request->isError());
    EXPECT_EQ(request->text(), nettest::kText);
}

TEST_F(WebRequestTest, RequestLivesOnWhenTheCallerDropsIt) {
    // Stays empty until the callback runs, which tells a missing callback from an empty body.
    std::optional<std::string> body;
    {
        auto request = WebRequest::get(server.url("/text"));
        // The callback gets the request as an argument and does not capture the pointer, so once
        // this scope ends only the engine keeps the request alive.
        request->onComplete([&](const WebRequest& r) { body = r.text(); });
    }
    ASSERT_TRUE(pollUntil([&] { return body.has_value(); }));
    EXPECT_EQ(*body, nettest::kText);
    EXPECT_EQ(Net::requestsInFlight(), 0u);
}

TEST_F(WebRequestTest, CallbacksMayStartNewRequests) {
    std::shared_ptr<WebRequest> second;
    auto first = WebRequest::get(server.url("/text"));
    // Starts a request from inside the poll that is delivering the first one, so the engine must
    // cope with its list growing at that moment.
    first->onComplete([&](const WebRequest&) { second = WebRequest::get(server.url("/bytes")); });
    // The pointer is null until the first request completes, hence the check before isDone.
    ASSERT_TRUE(pollUntil([&] { return second && second->isDone(); }));
    EXPECT_EQ(second->text(), nettest::kBinary);
}

TEST_F(WebRequestTest, ShutdownAbortsEveryRequest) {
    auto a = WebRequest::get(server.url("/slow"));
    auto b = WebRequest::get(server.url("/slow"));
    Net::poll();
    Net::shutdown();
    // Finished as soon as shutdown returns, with no further poll; the slow route would otherwise
    // hold them for up to ten seconds.
    for (const auto& r : {a, b}) {
        EXPECT_TRUE(r->isDone());
        EXPECT_EQ(r->error(), "aborted");
    }
    // The engine starts again on the next request.
    auto after = fetch(server.url("/text"));
    EXPECT_EQ(after->text(), nettest::kText);
}

// The request is taken by value, so the coroutine frame holds its own share of it; the flag is a
// reference and must outlive the frame.
Routine awaitRequest(std::shared_ptr<WebRequest> request, bool& resumed) {
    co_await request;
    resumed = true;
}

TEST_F(WebRequestTest, RoutineWaitsForTheRequest) {
    auto request = WebRequest::get(server.url("/text"));
    bool resumed = false;
    Routine routine = awaitRequest(request, resumed);
    // The handle now belongs to the test, which does the scheduler's part by hand: ask ready,
    // resume, and destroy at the end.
    Routine::Handle handle = routine.release();
    // Set without any resume, so the routine runs up to its co_await as soon as it is called.
    ASSERT_TRUE(handle.promise().ready);
    EXPECT_FALSE(handle.promise().ready());

    ASSERT_TRUE(pollUntil([&] { return request->isDone(); }));
    // Finishing the request only turns ready true; the routine does not go on until it is resumed.
    EXPECT_TRUE(handle.promise().ready());
    handle.resume();
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(handle.done());
    // A finished routine stays suspended at its end, so its frame has to be freed here.
    handle.destroy();
}

}  // namespace
