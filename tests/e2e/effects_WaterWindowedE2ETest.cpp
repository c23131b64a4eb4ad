// Palm Bay's harbour in a real window (under Xvfb): the dinosaur wades into the basin and the
// sea mirrors the town and the dinosaur. The same walk with the mirror switched off on the
// command line shows the water without its reflection: the water's pixels, in the harbour
// below the breakwater and in the open sea above it, differ; the sand beside it does not.
#include <cmath>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/render/ImageIO.h"
#include "support/DinoDriver.h"
#include "support/GameProcess.h"

using nlohmann::json;

namespace {

struct Walk {
    eng::Image shot;
    glm::vec3 end{0};
    std::string mirrorCamera;
    std::string error;
};

// Frames of a twentieth of a second: the walk is the same in every run, at a third of the
// drawing a run at 60 frames per second would cost.
constexpr double kDt = 1.0 / 20.0;

void walkToTheHarbour(const std::string& dataDir, const std::vector<std::string>& extra, Walk& out) {
    std::vector<std::string> args = {"--scene", "level2", "--size", "1280x800"};
    args.insert(args.end(), extra.begin(), extra.end());
    test::GameProcess game(dataDir, args);
    game.send({{"cmd", "prefs"}, {"set", {{"Level", 2}}}});
    game.step(2, kDt);
    test::DinoDriver driver(game);
    if (!driver.closePanels()) {
        out.error = "panels did not close";
        return;
    }
    // Up the boulevard, round the fountain's island, across the coast road into the basin.
    const glm::vec2 route[] = {{0, -20}, {0, 20}, {0, 46}};
    size_t next = 0;
    for (int i = 0; i < 400 && next < std::size(route); ++i) {
        const json o = game.send({{"cmd", "objects"}, {"tag", "Player"}, {"active", true}});
        if (!o.contains("objects") || o["objects"].empty()) {
            out.error = "no dinosaur";
            return;
        }
        const glm::vec2 at{o["objects"][0]["position"][0].get<float>(), o["objects"][0]["position"][2].get<float>()};
        const float yaw = o["objects"][0]["euler"][1].get<float>();
        const glm::vec2 to = route[next] - at;
        if (glm::length(to) < 2.5f) {
            ++next;
            continue;
        }
        const float turn = std::fmod(glm::degrees(std::atan2(to.x, to.y)) - yaw + 540.0f, 360.0f) - 180.0f;
        game.send({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", std::clamp(turn / 30.0f, -1.0f, 1.0f)}});
        game.send({{"cmd", "axis"}, {"name", "Vertical"}, {"value", std::abs(turn) < 60 ? 1.0 : 0.3}});
        game.step(2, kDt);
    }
    if (next < std::size(route)) {
        out.error = "the dinosaur did not reach the harbour";
        return;
    }
    game.send({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", 0}});
    game.send({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 0}});
    game.step(20, kDt);
    out.end = driver.playerPosition();
    const json camera = game.send(
        {{"cmd", "field"}, {"object", "Sea"}, {"component", "MirrorReflection"}, {"field", "m_ReflectionCamera"}});
    if (camera.value("value", json()).is_string()) out.mirrorCamera = camera["value"];
    const std::string file = dataDir + "/harbour.png";
    if (!game.send({{"cmd", "screenshot"}, {"path", file}}).value("ok", false) ||
        !eng::ImageIO::load(file, out.shot, nullptr))
        out.error = "no screenshot";
    game.quit();
}

// Mean difference of the colour channels over a rectangle (pixels from the top-left).
double meanDifference(const eng::Image& a, const eng::Image& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const glm::u8vec4 p = a.at(x, y), q = b.at(x, y);
            for (int c = 0; c < 3; ++c) sum += std::abs(static_cast<int>(p[c]) - static_cast<int>(q[c]));
            n += 3;
        }
    return n ? sum / n : 0;
}

TEST(WaterE2E, HarbourMirrorsTheTownAndTheDinosaurAndTheWaterChangesWithoutIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    test::TempDir withMirror, without;
    Walk on, off;
    // Both runs at once: each waits on its own software-drawn frames.
    std::thread second([&] {
        walkToTheHarbour(without.path(), {"--set", "Sea:MirrorReflection.enableMirrorReflection=false"}, off);
    });
    walkToTheHarbour(withMirror.path(), {}, on);
    second.join();
    ASSERT_EQ(on.error, "");
    ASSERT_EQ(off.error, "");
    EXPECT_EQ(on.mirrorCamera.rfind("Mirror Refl Camera id", 0), 0u) << on.mirrorCamera;
    EXPECT_EQ(off.mirrorCamera, "") << "switched off from the start: no reflection camera";
    EXPECT_NEAR(glm::distance(on.end, off.end), 0, 0.01f) << "the same walk in both runs";
    EXPECT_GT(on.end.z, 40) << "in the basin";
    ASSERT_EQ(on.shot.width, 1280);
    ASSERT_EQ(off.shot.width, 1280);
    // Below the breakwater: the basin left and right of the dinosaur, and its reflection under it.
    EXPECT_GT(meanDifference(on.shot, off.shot, 380, 560, 540, 760), 6) << "harbour water";
    EXPECT_GT(meanDifference(on.shot, off.shot, 560, 720, 720, 780), 6) << "under the dinosaur";
    // Above it: the open sea mirroring the hills and the sky.
    EXPECT_GT(meanDifference(on.shot, off.shot, 380, 170, 660, 270), 6) << "open sea";
    // The sand and the quay are no water: the same in both.
    EXPECT_LT(meanDifference(on.shot, off.shot, 0, 480, 160, 560), 2) << "sand";
}

}  // namespace
