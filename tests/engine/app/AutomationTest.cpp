// The automation protocol in-process: answers for good, malformed and unknown commands.
#include <gtest/gtest.h>

#include "engine/app/Automation.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/EngineFixture.h"

using namespace eng;
using Json = nlohmann::json;

namespace {

class AutomationTest : public test::EngineFixture {
protected:
    Json send(const std::string& line) { return automation_.handleLine(line); }
    Automation automation_;
};

TEST_F(AutomationTest, MalformedAndUnknownCommandsAnswerWithAnErrorAndTheSessionGoesOn) {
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
        EXPECT_FALSE(a.value("ok", true)) << line;
        EXPECT_TRUE(a.contains("error")) << line;
    }
    const Json a = send(R"({"cmd":"step","frames":3})");
    EXPECT_TRUE(a["ok"].get<bool>());
    EXPECT_EQ(a["frame"].get<long>(), 3);
}

TEST_F(AutomationTest, StepStatePrefsAndObjects) {
    world().createObject("Dino")->tag = "Player";
    world().find("Dino")->transform().setPosition({1, 2, 3});
    Json a = send(R"({"cmd":"step","frames":2,"dt":0.5})");
    EXPECT_NEAR(a["time"].get<float>(), 2 * Time::maximumDeltaTime, 1e-5) << "frame time is capped";
    a = send(R"({"cmd":"prefs","set":{"Level":3,"Sound":"On"},"delete":["nothing"]})");
    EXPECT_EQ(a["prefs"]["Level"], 3);
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "On");
    a = send(R"({"cmd":"state"})");
    EXPECT_EQ(a["prefs"]["Sound"], "On");
    EXPECT_EQ(a["frame"], 2);
    a = send(R"({"cmd":"objects","tag":"Player"})");
    ASSERT_EQ(a["objects"].size(), 1u);
    EXPECT_EQ(a["objects"][0]["path"], "Dino");
    EXPECT_EQ(a["objects"][0]["position"], Json::array({1.0, 2.0, 3.0}));
    a = send(R"({"cmd":"log","since":1})");
    EXPECT_TRUE(a["ok"].get<bool>());
}

TEST_F(AutomationTest, KeysTakeEffectFromTheNextFrame) {
    EXPECT_TRUE(send(R"({"cmd":"key","key":"Space","down":true})")["ok"].get<bool>());
    send(R"({"cmd":"step"})");
    EXPECT_TRUE(Input::GetKeyDown("Space"));
    send(R"({"cmd":"step"})");
    EXPECT_TRUE(Input::GetKey("Space"));
    EXPECT_FALSE(Input::GetKeyDown("Space"));
}

}  // namespace
