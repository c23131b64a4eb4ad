// The analytics queue file: events survive a new run, acknowledged ones leave the file, a
// line cut short by a crash is dropped, a damaged file is kept aside with its good events
// taken over, and ids never repeat.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/analytics/EventQueue.h"
#include "support/EngineFixture.h"

namespace {

using platform::analytics::EventQueue;
namespace fs = std::filesystem;

// Checks the queue through its file: a test writes or appends events in its own temporary folder,
// then opens another EventQueue on the same path to see what a new run would find. read() gives
// the raw bytes for exact comparison, and names() reduces the events to their names in queue
// order.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> names(const EventQueue& q) {
    std::vector<std::string> out;
    for (const auto& e : q.events()) out.push_back(e.value("name", ""));
    return out;
}

TEST(EventQueueTest, EventsStayUntilConfirmedAndComeBackInANewRun) {
    test::TempDir dir;
    // The folder "q" does not exist yet, so the queue has to create it before its first write.
    const std::string path = dir.path() + "/q/analytics-test.jsonl";
    {
        EventQueue q(path);
        for (const char* n : {"a", "b", "c"}) ASSERT_TRUE(q.append({{"name", n}}));
        // batch gives the oldest events, one JSON object per line with a closing newline, and
        // leaves them in the queue.
        EXPECT_EQ(q.batch(2), q.events()[0].dump() + "\n" + q.events()[1].dump() + "\n");
    }
    EventQueue again(path);
    EXPECT_EQ(names(again), (std::vector<std::string>{"a", "b", "c"}));
    again.confirm(2);
    EXPECT_EQ(names(again), (std::vector<std::string>{"c"}));
    // Opened while the other queue is still alive, so confirm must have written the shorter file
    // at once and not at destruction.
    EXPECT_EQ(names(EventQueue(path)), (std::vector<std::string>{"c"}));
}

TEST(EventQueueTest, IdsAreUniqueAcrossQueues) {
    test::TempDir dir;
    EventQueue a(dir.path() + "/a.jsonl"), b(dir.path() + "/b.jsonl");
    std::set<std::string> ids;
    // The two queues append in turn, so ids built from time or a counter per queue alone could
    // collide; 2 x 200 events must give 400 ids.
    for (int i = 0; i < 200; ++i) {
        a.append({{"name", "x"}});
        b.append({{"name", "y"}});
    }
    for (const auto* q : {&a, &b})
        for (const auto& e : q->events()) ids.insert(e["id"].get<std::string>());
    EXPECT_EQ(ids.size(), 400u);
}

TEST(EventQueueTest, DamagedFilesAreKeptAsideAndTheirGoodEventsKept) {
    struct Case {
        const char* what;
        std::string tail;  // written after two good events
        bool keptAside;
        std::vector<std::string> kept;
    };
    const std::string good = R"({"id":"g3","name":"third"})";
    // Only an unfinished last line is dropped without a copy, as it is the normal trace of a
    // crash. Anything bad before that, even valid JSON that lacks an id, has the file kept aside,
    // and reading goes on after it to "third".
    const std::vector<Case> cases = {
        {"a line cut short by a crash", R"({"id":"g3","na)", false, {"first", "second"}},
        {"garbage in the middle", "\x01\x02 not json\n" + good + "\n", true, {"first", "second", "third"}},
        {"an object without an id",
         R"({"name":"anonymous"})"
         "\n" +
             good + "\n",
         true,
         {"first", "second", "third"}},
        {"a clean file", good + "\n", false, {"first", "second", "third"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.path() + "/analytics-test.jsonl";
        std::ofstream(path, std::ios::binary) << R"({"id":"g1","name":"first"})"
                                                 "\n"
                                              << R"({"id":"g2","name":"second"})"
                                                 "\n"
                                              << c.tail;
        // Read before the queue opens the file, since opening may rewrite it; the copy kept aside
        // must match these bytes exactly.
        const std::string before = read(path);
        EventQueue q(path);
        EXPECT_EQ(names(q), c.kept);
        EXPECT_EQ(!q.keptAside().empty(), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(read(q.keptAside()), before);
        }
        // Sending goes on: new events join the kept ones, and a new run sees them all.
        q.append({{"name", "fourth"}});
        // This also covers the cut line: had its remains stayed in the file, "fourth" would be
        // joined to them and lost to the next run.
        std::vector<std::string> all = c.kept;
        all.push_back("fourth");
        EXPECT_EQ(names(EventQueue(path)), all);
    }
}

}  // namespace
