// The automation protocol in-process: answers for good, malformed and unknown commands,
// arguments out of range, bytes that are not UTF-8, the application's focus and the device's
// reachability, and steps that wait for the network.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/net/Net.h"
#include "engine/net/Reachability.h"
#include "engine/net/WebRequest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "support/EngineFixture.h"

using namespace eng;
using Json = nlohmann::json;

namespace {

class AutomationTest : public test::EngineFixture {
protected:
    // Sends raw text, so parsing is tested along with the command itself.
    Json send(const std::string& line) { return automation_.handleLine(line); }
    Automation automation_;
};

TEST_F(AutomationTest, MalformedAndUnknownCommandsAnswerWithAnErrorAndTheSessionGoesOn) {
    // Covers text that does not parse, JSON of the wrong shape, unknown commands and names, values
    // of the wrong type or sign, and paths that lead out of the expected folders.
    const char* bad[] = {"not json",
                         "[1,2,3]",
                         "{}",
                         R"({"cmd":"fly"})",
                         R"({"cmd":"step","frames":"many"})",
                         R"({"cmd":"step","frames":-1})",
                         R"({"cmd":"key","key":"NoSuchKey"})",
                         R"({"cmd":"axis","name":"Sideways","value":1})",
                         R"({"cmd":"field","object":"nobody"})",
                         R"({"cmd":"static","name":"Nope.nothing"})",
                         R"({"cmd":"tap","object":"nobody"})",
                         R"({"cmd":"prefs","set":{"a":1.5}})",
                         R"({"cmd":"load","scene":"../../etc/passwd"})",
                         R"({"cmd":"screenshot","path":"/tmp/x.png"})",
                         "{\"cmd\":\"step\""};
    for (const char* line : bad) {
        const Json a = send(line);
        // The default of true makes a missing "ok" count as a failure.
        EXPECT_FALSE(a.value("ok", true)) << line;
        EXPECT_TRUE(a.contains("error")) << line;
    }
    const Json a = send(R"({"cmd":"step","frames":3})");
    EXPECT_TRUE(a["ok"].get<bool>());
    // Three frames in all, so none of the refused step lines above ran a frame.
    EXPECT_EQ(a["frame"].get<long>(), 3);
}

TEST_F(AutomationTest, StepStatePrefsAndObjects) {
    world().createObject("Dino")->tag = "Player";
    world().find("Dino")->transform().setPosition({1, 2, 3});
    Json a = send(R"({"cmd":"step","frames":2,"dt":0.5})");
    // Each frame asks for 0.5 seconds but gets only maximumDeltaTime, so the clock shows twice
    // that cap.
    EXPECT_NEAR(a["time"].get<float>(), 2 * Time::maximumDeltaTime, 1e-5) << "frame time is capped";
    // Deleting a key that does not exist does not keep the other values from being stored.
    a = send(R"({"cmd":"prefs","set":{"Level":3,"Sound":"On"},"delete":["nothing"]})");
    EXPECT_EQ(a["prefs"]["Level"], 3);
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "On");
    a = send(R"({"cmd":"state"})");
    EXPECT_EQ(a["prefs"]["Sound"], "On");
    // Still 2, because the prefs and state commands run no frames.
    EXPECT_EQ(a["frame"], 2);
    a = send(R"({"cmd":"objects","tag":"Player"})");
    ASSERT_EQ(a["objects"].size(), 1u);
    EXPECT_EQ(a["objects"][0]["path"], "Dino");
    EXPECT_EQ(a["objects"][0]["position"], Json::array({1.0, 2.0, 3.0}));
    a = send(R"({"cmd":"log","since":1})");
    EXPECT_TRUE(a["ok"].get<bool>());
}

// A key command only records the press, and the next step delivers it. GetKeyDown is true for that
// one frame, while GetKey stays true in the following one because no release was sent.
TEST_F(AutomationTest, KeysTakeEffectFromTheNextFrame) {
    EXPECT_TRUE(send(R"({"cmd":"key","key":"Space","down":true})")["ok"].get<bool>());
    send(R"({"cmd":"step"})");
    EXPECT_TRUE(Input::GetKeyDown("Space"));
    send(R"({"cmd":"step"})");
    EXPECT_TRUE(Input::GetKey("Space"));
    EXPECT_FALSE(Input::GetKeyDown("Space"));
}

// Every answer must come out as one line of valid JSON, whatever the line or the log held.
Json roundTrip(const Json& answer) { return Json::parse(Automation::encode(answer)); }

TEST_F(AutomationTest, BytesThatAreNotUtf8ComeBackReplacedNotFatal) {
    // The last entry states its length because a plain C string would end at the zero byte and
    // lose it. Its 14 bytes are the 13 characters of the JSON text and then the zero byte.
    const std::string lines[] = {
        "{\"cmd\":\"state\xff\"}",  // inside a string
        "\xc3\x28",                 // a broken two-byte sequence
        "\xed\xa0\x80",             // an encoded surrogate
        std::string("{\"cmd\":\"step\"\x00}", 14),
    };
    for (const std::string& line : lines) {
        const Json a = send(line);
        EXPECT_FALSE(a.value("ok", true));
        Json back;
        // The JSON library throws by default when it writes a string that is not valid UTF-8, so
        // an answer that quotes the bad line has to have such bytes replaced during encoding.
        ASSERT_NO_THROW(back = roundTrip(a)) << "answer to a line of " << line.size() << " bytes";
        EXPECT_FALSE(back["ok"].get<bool>());
    }
    // A log line with Latin-1 bytes (a data folder named "Données" in Latin-1).
    Log::info(
        "Persistent data path: /home/j/Donn\xe9"
        "es");
    Json log;
    ASSERT_NO_THROW(log = roundTrip(send(R"({"cmd":"log","since":1})")));
    EXPECT_TRUE(log["ok"].get<bool>());
    // The literal is split because a hex escape takes in all hex digits that follow, and the "e"
    // of "es" would be read as part of it.
    EXPECT_NE(log.dump().find("Donn\xef\xbf\xbd"
                              "es"),
              std::string::npos)
        << "the byte shows as U+FFFD";
}

struct RangeCase {
    const char* line;
    // Printed when the case fails, to say what the number would have done.
    const char* why;
};

TEST_F(AutomationTest, IntegersOutOfTheirRangeAreRefusedNotWrapped) {
    PlayerPrefs::SetInt("LevelUnlock", 3);
    // Several values are chosen for what they become when cut to 32 bits. 4294967299 is 2^32 + 3
    // and would turn into 3, the value LevelUnlock already has, so in that case a wrap shows in
    // the answer and in the stray Level key, not in LevelUnlock.
    const RangeCase cases[] = {
        {R"({"cmd":"step","frames":4294967297})", "2^32 + 1 frames would wrap to 1"},
        {R"({"cmd":"step","frames":18446744073709551615})", "2^64 - 1 frames"},
        {R"({"cmd":"step","frames":-9223372036854775808})", "-2^63 frames"},
        {R"({"cmd":"step","frames":1000001})", "beyond the step limit"},
        {R"({"cmd":"step","dt":1e400})", "a frame time that reads as infinity"},
        {R"({"cmd":"step","settle":true,"settle_ms":4294967296})", "a settle time beyond 32 bits"},
        {R"({"cmd":"prefs","set":{"LevelUnlock":99999999999}})", "a preference beyond 32 bits"},
        {R"({"cmd":"prefs","set":{"LevelUnlock":-2147483649}})", "a preference below 32 bits"},
        {R"({"cmd":"prefs","set":{"Level":5,"LevelUnlock":4294967299}})", "one bad value refuses them all"},
        {R"({"cmd":"axis","name":"Vertical","value":1e400})", "an axis beyond the joystick"},
        {R"({"cmd":"pointer","x":1e400,"y":0.5})", "a pointer at infinity"},
        {R"({"cmd":"touch","id":4294967296,"x":0.5,"y":0.5,"down":true})", "a finger id that would wrap to 0"},
        {R"({"cmd":"touch","id":1,"x":0.5,"y":-1e400,"down":true})", "a finger at infinity"},
        {R"({"cmd":"log","since":18446744073709551615})", "a line number beyond 64 bits"},
    };
    for (const RangeCase& c : cases) {
        const Json a = send(c.line);
        EXPECT_FALSE(a.value("ok", true)) << c.why;
        EXPECT_TRUE(a.contains("error")) << c.why;
    }
    // Checked after the whole list, so a step that was refused but still ran frames is caught.
    EXPECT_EQ(Time::frameCount, 0) << "no frame ran by those steps";
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), 3);
    // Level was valid in its command, but its neighbour was not. Values must all be checked before
    // the first is stored.
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    // Touches take effect in a frame, so without this step a finger accepted by mistake would not
    // be counted yet.
    step(1);
    EXPECT_EQ(Input::touchCount(), 0) << "no finger went down";
    // The edges themselves are accepted.
    EXPECT_TRUE(send(R"({"cmd":"prefs","set":{"LevelUnlock":-2147483648,"Level":2147483647}})")["ok"].get<bool>());
    // Written as a subtraction because 2147483648 does not fit an int and the minus sign is
    // applied only after the number is read.
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2147483647);
}

// Offers a signed 32-bit field and an unsigned 8-bit one, so the range check is seen to follow the
// type of the field and not one common limit.
class Counts : public Component {
public:
    int lives = 3;
    uint8_t stars = 1;
    static void Reflect(ClassBuilder<Counts>& c) {
        c.field("lives", &Counts::lives);
        c.field("stars", &Counts::stars);
    }
};

TEST_F(AutomationTest, AFieldValueOutOfItsTypesRangeIsRefusedNotWrapped) {
    registerComponent<Counts>("Counts");
    Counts* counts = world().createObject("Board")->AddComponent<Counts>();
    // Cut to size, these would look like ordinary values: 4294967297 becomes 1 in lives, 256
    // becomes 0 in stars, and -1 becomes 255.
    const char* refused[] = {
        R"({"cmd":"field","object":"Board","component":"Counts","field":"lives","value":4294967297})",
        R"({"cmd":"field","object":"Board","component":"Counts","field":"lives","value":-2147483649})",
        R"({"cmd":"field","object":"Board","component":"Counts","field":"lives","value":18446744073709551615})",
        R"({"cmd":"field","object":"Board","component":"Counts","field":"stars","value":256})",
        R"({"cmd":"field","object":"Board","component":"Counts","field":"stars","value":-1})",
    };
    for (const char* line : refused) EXPECT_FALSE(send(line).value("ok", true)) << line;
    EXPECT_EQ(counts->lives, 3);
    EXPECT_EQ(counts->stars, 1);
    // The largest and smallest values that fit are accepted, and the answer gives the field's
    // value after the change.
    EXPECT_EQ(
        send(R"({"cmd":"field","object":"Board","component":"Counts","field":"lives","value":-2147483648})")["value"],
        -2147483647 - 1);
    EXPECT_EQ(send(R"({"cmd":"field","object":"Board","component":"Counts","field":"stars","value":255})")["value"],
              255);
}

// Kept outside the component so the test can read them without holding a pointer to it. They live
// as long as the process, so a test has to reset them before use.
int pausesSeen = 0, resumesSeen = 0;

class PauseWatcher : public Component {
public:
    // The conditional yields one of the two counters itself, not a copy, so the increment lands in
    // the chosen one.
    void OnApplicationPause(bool paused) override { ++(paused ? pausesSeen : resumesSeen); }
    static void Reflect(ClassBuilder<PauseWatcher>&) {}
};

TEST_F(AutomationTest, FocusIsTheApplicationsPauseAndResumeSignal) {
    registerComponent<PauseWatcher>("PauseWatcher");
    world().createObject("Watcher")->AddComponent<PauseWatcher>();
    // Reset after the watcher is added, so only signals caused by the commands below are counted.
    pausesSeen = resumesSeen = 0;
    Json a = send(R"({"cmd":"focus","focused":false})");
    EXPECT_EQ(a["paused"], true);
    EXPECT_TRUE(Application::isPaused());
    EXPECT_EQ(send(R"({"cmd":"state"})")["paused"], true);
    // The application is already paused, and only a change of state may reach the components.
    send(R"({"cmd":"focus","focused":false})");
    EXPECT_EQ(pausesSeen, 1) << "a second focus loss sends nothing";
    a = send(R"({"cmd":"focus","focused":true})");
    EXPECT_EQ(a["paused"], false);
    EXPECT_EQ(resumesSeen, 1);
    // The flag is required and must be a boolean; a missing or textual value is refused.
    for (const char* bad : {R"({"cmd":"focus"})", R"({"cmd":"focus","focused":"no"})"})
        EXPECT_FALSE(send(bad).value("ok", true)) << bad;
}

TEST_F(AutomationTest, NetworkSetsTheReachabilityTheGameReads) {
    Json a = send(R"({"cmd":"network","reachable":false})");
    EXPECT_EQ(a["reachability"], "NotReachable");
    EXPECT_EQ(Reachability::current(), NetworkReachability::NotReachable);
    EXPECT_EQ(send(R"({"cmd":"state"})")["reachability"], "NotReachable");
    a = send(R"({"cmd":"network","reachable":true,"via":"ReachableViaCarrier"})");
    EXPECT_EQ(Reachability::current(), NetworkReachability::ReachableViaCarrier);
    // Leaving out "via" selects the local network even though the carrier was set just before, so
    // the earlier choice is not kept.
    send(R"({"cmd":"network","reachable":true})");
    EXPECT_EQ(Reachability::current(), NetworkReachability::ReachableViaLocalArea);
    // A number does not pass for a boolean, and "reachable" may not be combined with a way that
    // means not reachable.
    for (const char* bad : {R"({"cmd":"network"})", R"({"cmd":"network","reachable":1})",
                            R"({"cmd":"network","reachable":true,"via":"NotReachable"})"})
        EXPECT_FALSE(send(bad).value("ok", true)) << bad;
    // Moves away from the default first, so the reset has something to restore.
    send(R"({"cmd":"network","reachable":false})");
    send(R"({"cmd":"reset"})");
    EXPECT_EQ(Reachability::current(), NetworkReachability::ReachableViaLocalArea) << "reset restores it";
}

// A loopback server that answers after a delay.
class LateServer {
public:
    explicit LateServer(int delayMs) {
        server_.Get("/late", [delayMs](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            res.set_content("late", "text/plain");
        });
        // The port is bound before the thread starts, so url() is valid as soon as the constructor
        // returns. The system picks a free port, which keeps parallel runs from colliding.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits for the listener in steps of a millisecond, at most 5000 of them, so a server that
        // never starts does not hang the test.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order matters. The client side is shut down first because a request may still be in
    // flight, then stop makes the listening call return. Without it the join would wait forever,
    // and destroying a thread that was not joined ends the process.
    ~LateServer() {
        Net::shutdown();
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/late"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(AutomationTest, SettledStepsWaitForRequestsInFlight) {
    // The delay of 150 ms has to be well above the time three plain frames take and above the 10
    // ms limit used further down.
    LateServer server(150);
    // Without settling, frames run while the answer is on its way.
    auto request = WebRequest::get(server.url());
    Json a = send(R"({"cmd":"step","frames":3})");
    EXPECT_FALSE(a.contains("settled"));
    EXPECT_FALSE(request->isDone());
    // Settled, the answer is in before the first frame.
    a = send(R"({"cmd":"step","frames":1,"settle":true})");
    EXPECT_EQ(a["settled"], true);
    // Fatal, because the text is read next and exists only once the request is done.
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->text(), "late");
    // A wait shorter than the answer gives up, says so, and the frame still runs.
    auto slow = WebRequest::get(server.url());
    a = send(R"({"cmd":"step","frames":2,"settle":true,"settle_ms":10})");
    EXPECT_EQ(a["settled"], false);
    // Counts 3 + 1 + 2 frames, so the frames of the step that gave up waiting ran as well.
    EXPECT_EQ(a["frame"], 6);
    EXPECT_FALSE(slow->isDone());
    // Only the slow request is left. It is still pending when the test ends, and the server's
    // destructor deals with it.
    EXPECT_EQ(Net::requestsInFlight(), 1u);
}

TEST_F(AutomationTest, TheGamesOwnQuitEndsTheSessionAfterItsAnswer) {
    EXPECT_FALSE(automation_.quitRequested());
    // Sets a flag for the whole application, which the automation reads; no command was sent for
    // it.
    Application::Quit();  // the exit dialog's "Yes", say
    EXPECT_TRUE(automation_.quitRequested());
    const Json a = send(R"({"cmd":"step","frames":5})");
    // The step still gets a regular answer, but its five frames are skipped.
    EXPECT_EQ(a["frame"], 0) << "no frame runs once the game has quit";
    // The flag would outlive this test and keep later ones from running frames.
    Application::clearQuit();
}

TEST_F(AutomationTest, SceneLoadsAreLogged) {
    // One past the lines already logged, so loads from earlier tests are left out.
    const size_t mark = Log::lineCount() + 1;
    world().loadSceneNow("EngineDemo");
    // A request is carried out by the next frame, so each one is followed by a step before the
    // next is made.
    world().requestLoad("EngineDemo");  // a scene loaded again is a load too
    step(1);
    world().requestLoad("NoSuchScene");  // refused: no load
    step(1);
    std::vector<std::string> loads;
    for (const LogLine& l : Log::since(mark))
        if (l.text.rfind("Loading scene ", 0) == 0) loads.push_back(l.text);
    // Two lines for three attempts, as the unknown scene leaves none. The extra parentheses keep
    // the macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ(loads, (std::vector<std::string>{"Loading scene EngineDemo", "Loading scene EngineDemo"}));
}

}  // namespace
