// Boots the engine with the level play components and loads the small test town
// (assets/scenes/test_level_town.json) under the level scene names, the results screens under
// theirs, and empty stand-ins for the menu-side scenes. Helpers drive the player's input.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "support/EngineFixture.h"

namespace gametest {

struct PluginCall {
    std::string method;
    nlohmann::json arg;
};

class LevelSceneFixture : public test::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores "Level" (and, when `fromLevelButton`, the level button's name) and loads the
    // level's scene ("level1" for odd levels, "level2" for even) without stepping.
    void loadLevel(int level, bool fromLevelButton = true);
    // One frame so the scene starts, a tap on the mission panel's close button (after the help
    // panel's when it shows), and one frame of play in which the countdown starts.
    void startPlay();

    eng::GameObject* object(const std::string& path) const;
    eng::GameObject* prop(const std::string& name, float x) const;  // a prop of the town by name and lane
    eng::GUITexture* texture(const std::string& path) const;
    eng::GUIText* text(const std::string& path) const;
    eng::GameObject* dinosaur() const;  // the active object tagged "Player"

    // Presses and releases the primary pointer within the next frame.
    void tap(const eng::ScreenElement* element);
    void tapAt(glm::vec2 pixels);
    void placeDinosaur(float x, float z, float yaw = 0);
    // Holds the joystick's "Vertical" axis for a number of frames.
    void walk(float vertical, int frames);

    int levelScore() const;
    // Sound names played since the last clearSounds().
    std::vector<std::string> sounds() const;
    void clearSounds();
    // Calls that reached the "PluginManager" object created by the fixture.
    static std::vector<PluginCall>& pluginCalls();
    void addPluginManager();
};

}  // namespace gametest
