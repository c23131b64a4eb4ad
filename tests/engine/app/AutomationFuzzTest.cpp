// The automation protocol under random and damaged lines, in-process on the engine's demo
// scene (the real binary gets them on the game's menu, end to end): every
// line gets one answer that is valid JSON with "ok", and nothing throws or aborts. The seed
// is fixed, so a failure names a line that fails again.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "engine/app/Application.h"
#include "engine/app/Automation.h"
#include "support/EngineFixture.h"
#include "support/ProtocolFuzz.h"

using namespace eng;
using Json = nlohmann::json;

namespace {

class AutomationFuzzTest : public test::EngineFixture {};

TEST_F(AutomationFuzzTest, EveryLineGetsOneJsonAnswer) {
    constexpr int kLines = 30000;
    constexpr auto kTimeLimit = std::chrono::seconds(60);
    loadScene("EngineDemo");
    Automation automation;
    test::FuzzVocabulary words;
    words.addRegistry();
    words.addObjects(automation.handle({{"cmd", "objects"}}));
    words.scenes = {"EngineDemo", "Nope", "../scenes/EngineDemo", ""};
    words.scratchDir = data_.path();
    test::ProtocolFuzz fuzz(20261225, words);

    const auto start = std::chrono::steady_clock::now();
    int lines = 0, accepted = 0;
    for (; lines < kLines && std::chrono::steady_clock::now() - start < kTimeLimit; ++lines) {
        const std::string line = fuzz.next();
        Json answer;
        try {
            answer = Json::parse(Automation::encode(automation.handleLine(line)));
        } catch (const std::exception& e) {
            FAIL() << "line " << lines << " (" << test::ProtocolFuzz::printable(line) << "): " << e.what();
        }
        ASSERT_TRUE(answer.is_object() && answer.contains("ok") && answer["ok"].is_boolean())
            << "line " << lines << ": " << test::ProtocolFuzz::printable(line);
        accepted += answer["ok"].get<bool>();
        if (Application::quitRequested()) Application::clearQuit();  // a "Yes" was clicked
    }
    std::cout << "[ fuzz ] " << lines << " lines, " << accepted << " accepted, " << lines - accepted << " refused\n";
    EXPECT_GE(lines, 2000) << "too few lines in the time limit";
    EXPECT_GT(accepted, lines / 20) << "the lines should reach the commands, not only the parser";
    EXPECT_TRUE(automation.handleLine(R"({"cmd":"state"})")["ok"].get<bool>());
}

}  // namespace
