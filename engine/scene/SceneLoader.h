// Reads scene and prefab files (JSON) into plain descriptions, checks them, and only then
// builds objects, so a bad file fails with its path, the object and the field before
// anything half-exists. Also keeps the build order and the command line's --set overrides.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace eng {

class GameObject;

struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ComponentDesc {
    std::string type;
    bool enabled = true;
    nlohmann::json fields = nlohmann::json::object();
};

struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0}, euler{0}, scale{1};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

struct SceneDesc {
    std::string name;
    std::string file;
    std::vector<ObjectDesc> objects;
};

struct FieldOverride {
    std::string object;  // a path or a plain name
    std::string component;
    std::string field;
    nlohmann::json value;
};

class SceneLoader {
public:
    // Scene names in build order, from assets/scenes/build.json.
    static const std::vector<std::string>& buildOrder();
    static void reloadBuildOrder();
    static int buildIndexOf(const std::string& name);
    static std::string sceneFile(const std::string& name);

    // Parses and checks a file; throws SceneError naming file, object path and field.
    static SceneDesc readScene(const std::string& name);
    static SceneDesc parseScene(const std::string& name, const std::string& file, const std::string& text);
    static ObjectDesc readPrefab(const std::string& name);

    // Replaces the current scene (used by World's end-of-frame load): the new objects are
    // built whole, with every field decoded and every reference resolved, before the current
    // scene goes. Throws SceneError with nothing changed when the file is bad.
    static void build(const SceneDesc& desc);
    // Everything build checks, without changing the scene (nothing wakes); throws SceneError.
    static void check(const SceneDesc& desc);
    // Creates objects from a description under `parent`; they wake at once.
    static GameObject* instantiate(const ObjectDesc& desc, GameObject* parent = nullptr);
    static GameObject* instantiatePrefab(const std::string& prefab, const glm::vec3& position,
                                         const glm::vec3& euler = glm::vec3(0), GameObject* parent = nullptr);

    // "OBJECT:COMPONENT.FIELD=JSON"; false with a message when it does not parse.
    static bool addOverride(const std::string& setting, std::string& error);
    static void clearOverrides();
    static const std::vector<FieldOverride>& overrides();

    // Installs the builder on World::current() so World::loadSceneNow reads files.
    static void install();
};

}  // namespace eng
