// A player's first session on the real binary, headless with a fresh data folder, through the
// automation protocol: menu, showroom, level grid, a won level steered by object positions,
// Next, the showroom again and straight into level 2; then a second run finds the progress.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/GameProcess.h"

using nlohmann::json;

namespace {

struct Seen {
    std::string path;
    double x = 0, z = 0, yaw = 0;
};

class PlayThrough {
public:
    explicit PlayThrough(test::GameProcess& g) : game_(g) {}

    json ok(const json& command) {
        json a = game_.send(command);
        EXPECT_TRUE(a.value("ok", false)) << command.dump() << " -> " << a.dump();
        return a;
    }
    std::string scene() { return game_.state().value("scene", ""); }
    bool stepUntilScene(const std::string& name, int maxFrames) {
        const json s = game_.stepUntil([&](const json& st) { return st.value("scene", "") == name; }, maxFrames, 5);
        return s.value("scene", "") == name;
    }
    void tap(const std::string& path) {
        ok({{"cmd", "tap"}, {"object", path}});
        game_.step(1);
    }
    json prefs() { return game_.state()["prefs"]; }
    int statik(const std::string& name) {
        const json a = game_.send({{"cmd", "static"}, {"name", name}});
        return a["value"].is_boolean() ? static_cast<int>(a["value"].get<bool>()) : a.value("value", 0);
    }
    std::vector<Seen> objects(const std::string& tag) {
        std::vector<Seen> out;
        const json a = game_.send({{"cmd", "objects"}, {"tag", tag}, {"active", true}});
        for (const json& o : a.value("objects", json::array()))
            out.push_back({o["path"], o["position"][0], o["position"][2], o["euler"][1]});
        return out;
    }
    void axes(double horizontal, double vertical) {
        ok({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", horizontal}});
        ok({{"cmd", "axis"}, {"name", "Vertical"}, {"value", vertical}});
    }

    // Walks the dinosaur into props of the level's four target kinds until every target is met:
    // always the nearest prop of a kind still short, turning towards it and then running.
    bool winLevel(int maxFrames) {
        const std::pair<const char*, int> kinds[] = {{"Tree", 1}, {"PoleMe", 2}, {"Enemy", 3}, {"ParkingCars", 4}};
        std::set<std::string> given_up;
        std::string chasing;
        double best = 1e9;
        int sinceBetter = 0;
        for (int frames = 0; frames < maxFrames; frames += 4) {
            if (statik("GameManager.LevelCompleted")) {
                axes(0, 0);
                return true;
            }
            const std::vector<Seen> me = objects("Player");
            if (me.empty()) return false;
            const Seen dino = me[0];
            Seen goal;
            double nearest = 1e9;
            for (const auto& [tag, n] : kinds) {
                const std::string k = std::to_string(n);
                if (statik("GameManager.target" + k + "Destroyed") >= statik("GameManager.target" + k)) continue;
                for (const Seen& s : objects(tag)) {
                    const double d = std::hypot(s.x - dino.x, s.z - dino.z);
                    if (d < nearest && !given_up.count(s.path + tag)) {
                        nearest = d;
                        goal = s;
                        goal.path += tag;
                    }
                }
            }
            if (goal.path.empty()) return false;
            if (goal.path != chasing) {
                chasing = goal.path;
                best = nearest;
                sinceBetter = 0;
            } else if (nearest < best - 0.3) {
                best = nearest;
                sinceBetter = 0;
            } else if ((sinceBetter += 4) > 240) {
                // Blocked (a wall, a house): back off and try another prop.
                given_up.insert(chasing);
                axes(0, -1);
                game_.step(40);
                continue;
            }
            const double want = std::atan2(goal.x - dino.x, goal.z - dino.z) * 180 / M_PI;
            double diff = std::fmod(want - dino.yaw + 540.0, 360.0) - 180.0;
            axes(diff > 4 ? 1 : diff < -4 ? -1 : 0, std::abs(diff) < 40 ? 1 : 0);
            game_.step(4);
        }
        axes(0, 0);
        return false;
    }

private:
    test::GameProcess& game_;
};

TEST(FrontendE2E, FirstSessionFromMenuToLevelTwoAndProgressKept) {
    test::TempDir data;
    {
        test::GameProcess game(data.path(), {"--headless"});
        PlayThrough p(game);
        ASSERT_TRUE(p.stepUntilScene("Menu", 3000)) << "the start-up opens the menu";
        game.step(180);  // the main panel slides in
        p.tap("MenuScreen/Play");
        ASSERT_TRUE(p.stepUntilScene("CrocSelection", 5));
        game.step(2);
        json prefs = p.prefs();
        EXPECT_EQ(prefs["isDino1Lock"], "false");
        EXPECT_EQ(prefs["isDino2Lock"], "true");

        p.tap("Shop/SelectBtn");  // dinosaur 1
        ASSERT_TRUE(p.stepUntilScene("LevelSelection", 5));
        EXPECT_EQ(game.send({{"cmd", "static"}, {"name", "selectionDino.SelectedCroc"}})["value"], "Croc1");
        game.step(2);
        EXPECT_EQ(p.prefs()["LevelUnlock"], 1);
        p.tap("LevelScreen/Tiles/Level1");
        ASSERT_TRUE(p.stepUntilScene("level1", 10)) << "through the loading scene";
        EXPECT_EQ(p.prefs()["Level"], 1);

        game.step(2);
        const json help = game.send({{"cmd", "objects"}, {"name", "helpbg"}});
        ASSERT_EQ(help["objects"].size(), 1u);
        EXPECT_TRUE(help["objects"][0]["active"].get<bool>()) << "level 1 from the grid opens with the help panel";
        p.tap("HelpPanel/helpclose");  // a first session learns the controls before the mission
        game.step(2);
        p.tap("MissionPanel/missionclose");
        game.step(2);
        ASSERT_TRUE(p.winLevel(60 * 55)) << "every target of level 1 met in time";
        ASSERT_TRUE(p.stepUntilScene("LevelComplete", 120));
        game.step(60);  // the board and buttons slide in
        prefs = p.prefs();
        EXPECT_EQ(prefs["LevelUnlock"], 2);
        EXPECT_GT(prefs["totalscore"].get<int>(), 0);

        p.tap("Screen/NextButton");
        ASSERT_TRUE(p.stepUntilScene("CrocSelection", 5));
        EXPECT_EQ(p.prefs()["ComeFrom"], "LevelComplete");
        game.step(2);
        p.tap("Shop/SelectBtn");
        ASSERT_TRUE(p.stepUntilScene("level2", 10)) << "straight into the next level after a completed one";
        prefs = p.prefs();
        EXPECT_EQ(prefs["Level"], 2);
        EXPECT_EQ(prefs["LevelUnlock"], 2);
        EXPECT_EQ(game.quit(), 0);
    }
    {
        test::GameProcess again(data.path(), {"--headless"});
        PlayThrough p(again);
        ASSERT_TRUE(p.stepUntilScene("Menu", 3000));
        const json prefs = p.prefs();
        EXPECT_EQ(prefs["Level"], 2);
        EXPECT_EQ(prefs["LevelUnlock"], 2);
        EXPECT_GT(prefs["totalscore"].get<int>(), 0);
        EXPECT_EQ(prefs["OneTimeDino"], 2);
        EXPECT_EQ(prefs["Sound"], "On");
        // The grid of the second run offers both levels.
        p.ok({{"cmd", "load"}, {"scene", "LevelSelection"}});
        again.step(2);
        const json tiles = again.send({{"cmd", "objects"}, {"active", true}});
        int shown = 0;
        for (const json& o : tiles["objects"])
            if (o["path"].get<std::string>().rfind("LevelScreen/Tiles/Level", 0) == 0) ++shown;
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(again.quit(), 0);
    }
}

}  // namespace
