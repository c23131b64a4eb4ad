/*
 * Runs file downloads against a loopback server and checks the file on disk, the completion
 * callback and the download's own state. A worker thread does the transfer and calls back from
 * there, so results pass to the test through an Outcome, read only once its flag is set or the
 * worker has been waited for. Net::poll takes finished downloads off the count, and Net::shutdown
 * cancels and joins those still running.
 */
#include "engine/net/Download.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "LoopbackServer.h"
#include "engine/net/Net.h"

using namespace eng;
using nettest::pollUntil;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the zero and high bytes unchanged. A file that cannot be opened reads as an
// empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// What a completion callback saw; written on the worker thread, read after `called`.
struct Outcome {
    // Atomic because the test thread polls it while the worker may be writing; the plain fields
    // below rely on it for their visibility.
    std::atomic<bool> called{false};
    bool ok = false;
    std::string error;
    std::thread::id thread;

    // The returned function keeps a pointer to this Outcome, which must stay in place until the
    // callback has run.
    Download::Completion callback() {
        return [this](bool success, const std::string& message) {
            ok = success;
            error = message;
            thread = std::this_thread::get_id();
            // Must be the last store: a reader that sees true is then sure to see the three fields
            // written before it.
            called = true;
        };
    }
};

class DownloadTest : public ::testing::Test {
protected:
    nettest::LoopbackServer server;
    fs::path folder;

    void SetUp() override {
        // Process id and test name keep tests running side by side out of each other's folders.
        folder = fs::temp_directory_path() / ("ds-download-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // Joins the workers before the folder goes, so none is still writing into it.
        Net::shutdown();
        fs::remove_all(folder);
    }

    // The name a transfer writes under before it is complete; the tests expect it gone after
    // success, failure and cancelling alike.
    fs::path partOf(const fs::path& destination) const { return destination.string() + ".part"; }
};

TEST_F(DownloadTest, WritesTheFileAndCallsBackOnTheWorkerThread) {
    const fs::path destination = folder / "bytes.bin";
    Outcome outcome;
    auto download = Download::start(server.url("/bytes"), destination.string(), outcome.callback());
    ASSERT_TRUE(pollUntil([&] { return outcome.called.load(); }));
    // The callback can be seen before the worker has finished, so wait before asking the download
    // for its final state.
    download->wait();

    EXPECT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.error, "");
    EXPECT_NE(outcome.thread, std::this_thread::get_id());
    EXPECT_TRUE(download->isDone());
    EXPECT_TRUE(download->succeeded());
    EXPECT_EQ(readFile(destination), nettest::kBinary);
    EXPECT_FALSE(fs::exists(partOf(destination)));
}

TEST_F(DownloadTest, ReplacesAnOlderFileOnSuccess) {
    const fs::path destination = folder / "text.txt";
    writeFile(destination, "old content");
    Outcome outcome;
    auto download = Download::start(server.url("/text"), destination.string(), outcome.callback());
    download->wait();
    ASSERT_TRUE(outcome.called);
    EXPECT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(readFile(destination), nettest::kText);
}

TEST_F(DownloadTest, FailuresLeaveTheExistingFileUntouched) {
    // The options hold a time limit and then a size limit in bytes. The big routes send 65536
    // bytes against a limit of 1000, once with the length announced and once without.
    struct Case {
        const char* name;
        std::string url;
        DownloadOptions options;
        const char* errorPart;
    };
    const std::vector<Case> cases = {
        {"not found", server.url("/missing"), {}, "404"},
        {"refused", "http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/text", {}, "onnect"},
        {"timeout", server.url("/slow"), {0.2f, 0}, "timed out"},
        {"announced file over limit", server.url("/big"), {0, 1000}, "larger than 1000 bytes"},
        {"streamed file over limit", server.url("/big-chunked"), {0, 1000}, "larger than 1000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path destination = folder / "kept.txt";
        // Written anew for each case, so damage done by one cannot show up in the next.
        writeFile(destination, "old content");
        Outcome outcome;
        auto download = Download::start(c.url, destination.string(), outcome.callback(), c.options);
        ASSERT_TRUE(pollUntil([&] { return outcome.called.load(); }));
        download->wait();
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.error.find(c.errorPart), std::string::npos) << outcome.error;
        EXPECT_EQ(download->error(), outcome.error);
        EXPECT_FALSE(download->succeeded());
        EXPECT_EQ(readFile(destination), "old content");
        EXPECT_FALSE(fs::exists(partOf(destination)));
    }
}

TEST_F(DownloadTest, UnwritableDestinationIsAnError) {
    Outcome outcome;
    // The parent folder is left out on purpose: it is not created for the caller, and the failure
    // arrives through the callback like a network error.
    const fs::path destination = folder / "no-such-folder" / "file.txt";
    auto download = Download::start(server.url("/text"), destination.string(), outcome.callback());
    download->wait();
    ASSERT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("cannot write"), std::string::npos) << outcome.error;
}

TEST_F(DownloadTest, CancelStopsTheTransfer) {
    const fs::path destination = folder / "slow.txt";
    Outcome outcome;
    auto download = Download::start(server.url("/slow"), destination.string(), outcome.callback());
    // The slow route holds its answer back for up to ten seconds, so the transfer cannot finish
    // before the cancel.
    download->cancel();
    download->wait();
    ASSERT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "cancelled");
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_FALSE(fs::exists(partOf(destination)));
}

TEST_F(DownloadTest, RunsOnWhenTheCallerDropsItAndIsReapedByPoll) {
    const fs::path destination = folder / "dropped.txt";
    Outcome outcome;
    Download::start(server.url("/text"), destination.string(), outcome.callback());
    // Nothing has polled since the start, so the download is still counted even if its worker is
    // already done.
    EXPECT_EQ(Net::downloadsInFlight(), 1u);
    // Both conditions are needed, as the worker may call back before a poll has removed the
    // download.
    ASSERT_TRUE(pollUntil([&] { return outcome.called && Net::downloadsInFlight() == 0; }));
    EXPECT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(readFile(destination), nettest::kText);
}

TEST_F(DownloadTest, ShutdownCancelsAndJoinsEveryDownload) {
    Outcome first, second;
    Download::start(server.url("/slow"), (folder / "a.txt").string(), first.callback());
    Download::start(server.url("/slow"), (folder / "b.txt").string(), second.callback());
    Net::shutdown();
    // Joined: both callbacks have already run when shutdown returns.
    EXPECT_TRUE(first.called);
    EXPECT_TRUE(second.called);
    EXPECT_EQ(first.error, "cancelled");
    EXPECT_EQ(second.error, "cancelled");
    EXPECT_EQ(Net::downloadsInFlight(), 0u);
    EXPECT_FALSE(fs::exists(folder / "a.txt.part"));
}

}  // namespace
