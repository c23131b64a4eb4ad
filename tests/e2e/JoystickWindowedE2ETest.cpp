// The real binary in a window: level 1 walked with the on-screen joystick dragged by the
// pointer, while a second touch on the attack button bites.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/ImageIO.h"
#include "support/DinoDriver.h"
#include "support/GameProcess.h"

using nlohmann::json;

namespace {

// Screen rectangles of HUD elements are read from the running game and turned into the normalised
// coordinates that the pointer and touch commands take, so the test aims at the real layout. The
// pointer holds the joystick while touch 1 presses the attack button, and player positions taken
// between steps show whether the walk starts, goes on and stops. Input takes effect over the steps
// that follow it, so each message is sent before the step that should see it.
struct Element {
    glm::vec2 corner{0}, size{0};  // normalised
    glm::vec2 centre() const { return corner + size * 0.5f; }
};

// Looks the object up by the last part of its path ("HUD/JoysticBg" gives "JoysticBg"; with no
// slash, npos + 1 wraps to 0 and the whole path is used) and takes the first match. If either
// answer lacks its data, the result has zero size, which the caller can test for.
Element element(test::GameProcess& game, const std::string& path) {
    const json o = game.send({{"cmd", "objects"}, {"name", path.substr(path.rfind('/') + 1)}});
    const json inset =
        game.send({{"cmd", "field"}, {"object", path}, {"component", "GUITexture"}, {"field", "pixelInset"}});
    Element e;
    if (!o.contains("objects") || o["objects"].empty() || !inset.contains("value")) return e;
    e.corner = {o["objects"][0]["position"][0].get<float>(), o["objects"][0]["position"][1].get<float>()};
    // Entries 2 and 3 are the width and height in pixels. The divisors must match the --size the
    // test passes: 160 pixels are 0.125 of the width but 0.2 of the height.
    e.size = {inset["value"][2].get<float>() / 1280.0f, inset["value"][3].get<float>() / 800.0f};
    return e;
}

TEST(JoystickE2E, TheDraggedJoystickWalksTheDinosaurWhileASecondTouchBites) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    test::TempDir data;
    {
        test::GameProcess seed(data.path(), {"--headless", "--scene", "EngineDemo"});
        // Seeded by a run of its own, which must quit before the game opens the same directory.
        seed.send({{"cmd", "prefs"}, {"set", {{"Level", 1}}}});
        ASSERT_EQ(seed.quit(), 0);
    }
    test::GameProcess game(data.path(), {"--scene", "level1", "--size", "1280x800"});
    game.step(2);
    test::DinoDriver driver(game);
    ASSERT_TRUE(driver.closePanels());
    const Element base = element(game, "HUD/JoysticBg");
    const Element attack = element(game, "HUD/AttackButn");
    ASSERT_GT(base.size.x, 0);
    const glm::vec2 held = base.centre() + glm::vec2(0, base.size.y * 0.5f);  // the rim, straight ahead
    const glm::vec3 start = driver.playerPosition();

    game.send({{"cmd", "pointer"}, {"x", base.centre().x}, {"y", base.centre().y}, {"down", true}});
    game.step(1);
    // Press and drag are separate messages with a frame between them, so the touch begins at the
    // stick's centre and then moves to the rim.
    game.send({{"cmd", "pointer"}, {"x", held.x}, {"y", held.y}});
    game.step(30);
    EXPECT_GT(glm::distance(driver.playerPosition(), start), 1.5f) << "half a second at full stick";

    // Shared by press and release, so both carry the same id and position.
    const json attackTouch = {{"cmd", "touch"}, {"id", 1}, {"x", attack.centre().x}, {"y", attack.centre().y}};
    json down = attackTouch;
    down["down"] = true;
    ASSERT_TRUE(game.send(down).value("ok", false));
    game.step(1);
    const json dino = game.send({{"cmd", "objects"}, {"tag", "Player"}, {"active", true}});
    ASSERT_FALSE(dino["objects"].empty());
    const std::string dinoPath = dino["objects"][0]["path"];
    EXPECT_EQ(
        game.send({{"cmd", "field"}, {"object", dinoPath}, {"component", "Controller"}, {"field", "Jumping"}})["value"],
        true)
        << "the second touch bites";
    EXPECT_TRUE(game.logContains("Sound: DinoShout"));
    const glm::vec3 atBite = driver.playerPosition();
    // No pointer message is sent again here: the held drag alone must keep the walk going.
    game.step(20);
    EXPECT_GT(glm::distance(driver.playerPosition(), atBite), 0.8f) << "the first touch walks on";

    const Element knob = element(game, "HUD/JoysticMain");
    EXPECT_NEAR(knob.centre().y - base.centre().y, base.size.y * 0.5f, 1e-3f) << "the knob at the rim";
    const std::string shot = data.path() + "/joystick.png";
    ASSERT_TRUE(game.send({{"cmd", "screenshot"}, {"path", shot}}).value("ok", false));
    eng::Image img;
    ASSERT_TRUE(eng::ImageIO::load(shot, img, nullptr));
    EXPECT_EQ(img.width, 1280);

    json up = attackTouch;
    up["down"] = false;
    game.send(up);
    game.send({{"cmd", "pointer"}, {"x", held.x}, {"y", held.y}, {"down", false}});
    // The release gets two frames to take effect before the resting position is noted.
    game.step(2);
    const glm::vec3 let = driver.playerPosition();
    game.step(20);
    EXPECT_NEAR(glm::distance(driver.playerPosition(), let), 0, 0.05f) << "letting go stops the walk";
    EXPECT_NEAR(glm::distance(element(game, "HUD/JoysticMain").centre(), base.centre()), 0, 1e-3f);
    EXPECT_EQ(game.quit(), 0);
}

}  // namespace
