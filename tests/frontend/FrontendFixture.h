// Boots the engine headless with every component and loads the real front-end scenes;
// helpers press keys, tap screen elements and buttons as a player would, and record what
// reached the framework's "PluginManager" object.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "support/EngineFixture.h"

namespace fronttest {

class FrontendFixture : public test::EngineFixture {
public:
    static std::vector<std::string>& pluginCalls();

protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a scene of assets/scenes and runs its first frame (every Start).
    void open(const std::string& scene);
    eng::GameObject* object(const std::string& path) const;  // any object, active or not
    eng::GUITexture* texture(const std::string& path) const;
    eng::GUIText* text(const std::string& path) const;
    template <class T>
    T* component(const std::string& path) const {
        eng::GameObject* o = object(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    glm::vec3 position(const std::string& path) const;

    // Presses and releases within the next frame, which then runs.
    void tap(const eng::ScreenElement* element);
    void tap(const std::string& path);  // a screen texture or a layout element
    void tapAt(glm::vec2 pixels);
    void press(const std::string& key);
    // Runs frames until the scene is `scene` (true) or `maxFrames` ran (false).
    bool stepUntilScene(const std::string& scene, int maxFrames = 120);
    const std::string& scene() { return world().sceneName(); }

    // Sound names played since the test started.
    std::vector<std::string> sounds() const;
    int soundCount(const std::string& name) const;

    // Calls that reached "PluginManager" (created on demand, kept across loads).
    void addPluginManager();
    int pluginCount(const std::string& method) const;
};

}  // namespace fronttest
