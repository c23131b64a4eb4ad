// Scene files: built only when whole and valid, loaded at the end of the frame, objects kept
// across loads, overrides from the command line.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/app/Automation.h"
#include "engine/core/Assets.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneLoader.h"
#include "support/EngineFixture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Drives scene parsing and building through a small component whose fields cover a number of each
// kind, text, one reference, a list of references and a colour. The fixture points the asset
// directory at a temporary one, where tests write their own scene and prefab JSON. A scene is then
// either built straight from text or requested from the world, loaded by a frame step and looked
// up by object path. The awake counter is shared by all instances and zeroed before each test, so
// it shows whether anything from a refused scene came to life.
class Holder : public Component {
public:
    int count = 0;
    float speed = 0;
    std::string label;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> targets;
    glm::vec4 colour{1};
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
    // These strings are the keys that scene files, prefabs and overrides must use. A key missing
    // here is an error rather than ignored, as the "cuont" case below shows.
    static void Reflect(ClassBuilder<Holder>& c) {
        c.field("count", &Holder::count);
        c.field("speed", &Holder::speed);
        c.field("label", &Holder::label);
        c.field("target", &Holder::target);
        c.field("targets", &Holder::targets);
        c.field("colour", &Holder::colour);
    }
};

class SceneLoaderTest : public test::EngineFixture {
protected:
    // The order matters: the old asset directory is saved before it is replaced, and build.json is
    // written before the build order is read again.
    void SetUp() override {
        EngineFixture::SetUp();
        registerComponent<Holder>("Holder");
        Holder::awakes = 0;
        previous_ = Assets::dir();
        Assets::setDir(assets_.path());
        fs::create_directories(assets_.path() + "/scenes");
        fs::create_directories(assets_.path() + "/prefabs");
        // A scene's place in this list is its index, so "first" is 0 and "second" is 1.
        write("scenes/build.json", R"({"scenes": ["first", "second"]})");
        SceneLoader::reloadBuildOrder();
    }
    void TearDown() override {
        // The directory goes back first, so that the reload reads the original build order and not
        // the one written for the test. Overrides are held statically and would otherwise reach
        // objects of the next test.
        Assets::setDir(previous_);
        SceneLoader::reloadBuildOrder();
        SceneLoader::clearOverrides();
        EngineFixture::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the caller loads it. An existing file is replaced, which lets one name serve many
    // cases, but the folder must already exist.
    void write(const std::string& rel, const std::string& text) { std::ofstream(assets_.path() + "/" + rel) << text; }
    // Parsing and building share one try block, so syntax errors and failures such as an
    // unresolved reference come back the same way. An empty result means that no SceneError was
    // thrown.
    std::string errorOf(const std::string& text) {
        try {
            SceneLoader::build(SceneLoader::parseScene("bad", "scenes/bad.json", text));
        } catch (const SceneError& e) {
            return e.what();
        }
        return "";
    }
    // Destroyed only after TearDown has run, when the asset directory no longer points at it.
    test::TempDir assets_;
    std::string previous_;
};

TEST_F(SceneLoaderTest, BuildsObjectsFieldsReferencesAndPrefabs) {
    write("prefabs/Tree.json", R"({"name": "Tree", "tag": "Tree", "components": [{"type": "Holder", "count": 2}]})");
    // The scene text is passed in directly, so only the prefab comes from a file. Its instance
    // overrides the name and position and takes the tag and component from Tree.json.
    SceneLoader::build(SceneLoader::parseScene("s", "s.json", R"({"objects": [
        {"name": "HUD", "children": [{"name": "Score", "position": [0.1, 0.9, 1]}]},
        {"name": "GameManager", "components": [{"type": "Holder", "label": "gm", "target": "HUD/Score",
                                                "targets": ["HUD", "HUD/Score"], "colour": "#ff000080"}]},
        {"prefab": "Tree", "name": "Tree1", "position": [3, 0, 4]}
    ]})"));
    auto* gm = world().find("GameManager")->GetComponent<Holder>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->label, "gm");
    EXPECT_EQ(gm->target.get(), world().find("HUD/Score"));
    EXPECT_EQ(gm->targets.size(), 2u);
    // The colour is read as red, green, blue, alpha: the last byte 0x80 is 128, giving an alpha of
    // about 0.502.
    EXPECT_NEAR(gm->colour.a, 128 / 255.0f, 1e-4);
    GameObject* tree = world().find("Tree1");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->tag, "Tree");
    EXPECT_EQ(tree->GetComponent<Holder>()->count, 2);
    EXPECT_FLOAT_EQ(tree->transform().position().z, 4);
    // One Holder sits on GameManager and one comes from the prefab. Both are awake as soon as
    // build returns, without a frame step.
    EXPECT_EQ(Holder::awakes, 2);
}

// Children are matched by name and their components by type. "Model" exists in the prefab, so the
// instance's keys are laid over it, while "Extra" has no match and becomes a new child.
TEST_F(SceneLoaderTest, InstanceChildrenMergeIntoPrefabChildrenByName) {
    write("prefabs/Dino.json", R"({"name": "Dino", "children": [{"name": "Model", "tag": "DinoDie",
        "components": [{"type": "Holder", "count": 1}]}]})");
    SceneLoader::build(SceneLoader::parseScene("s", "s.json", R"({"objects": [
        {"prefab": "Dino", "name": "Croc1", "children": [
            {"name": "Model", "components": [{"type": "Holder", "label": "showroom"}]},
            {"name": "Extra"}]}]})"));
    GameObject* model = world().find("Croc1/Model");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->tag, "DinoDie") << "the prefab's settings stay";
    ASSERT_EQ(model->GetComponents<Holder>().size(), 1u) << "merged, not added twice";
    EXPECT_EQ(model->GetComponent<Holder>()->count, 1);
    EXPECT_EQ(model->GetComponent<Holder>()->label, "showroom");
    EXPECT_NE(world().find("Croc1/Extra"), nullptr);
    // Model counts once because it was merged, and Extra makes two; appending without merging
    // would give three.
    EXPECT_EQ(world().find("Croc1")->children().size(), 2u);
}

// Each bad file is refused whole: built directly nothing half-exists; asked for by automation
// the answer says why; requested at run time the current scene stays with all its objects.
TEST_F(SceneLoaderTest, BadFilesFailLoudlyAndNothingHalfLoads) {
    struct Case {
        const char* text;
        // Each fragment is searched for separately, so the message may put them in any order.
        const char* mentions[3];
    };
    // The target "Old" is missing from its own file but does exist in the scene loaded for the
    // second half. That case therefore also proves that references resolve within the new file and
    // not against the running world.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 2.5}]}]})",
         {"object 'A'", "Holder.count", "integer"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": "fast"}]}]})",
         {"object 'A'", "Holder.speed", "number"}},
        {R"({"objects": [{"name": "A", "postion": [1, 2, 3]}]})", {"object 'A'", "unknown key 'postion'", ""}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "Old"}]}]})",
         {"object 'A'", "Holder.target", "no object at path 'Old'"}},
        {R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Holder", "targets": ["A", "A/C"]}]}]})",
         {"object 'B'", "Holder.targets", "'A/C'"}},
        {R"({"objects": [ {"name": "A" ]})", {"scenes/bad.json", "syntax error", ""}},
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})", {"object 'A'", "NoSuchThing", ""}},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holder", "cuont": 1}]}]}]})",
         {"object 'A/B'", "Holder.cuont", "no such field"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "Nowhere/X"}]}]})",
         {"object 'A'", "Holder.target", "Nowhere/X"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": "three"}]}]})",
         {"object 'A'", "Holder.count", "integer"}},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})", {"object 'A'", "position", ""}},
        {R"({"objects": [{"name": "A", "prefab": "Missing"}]})", {"Missing", "not found", ""}},
        {R"({"nothing": 1})", {"objects", "", ""}},
    };
    auto mentionsAll = [](const std::string& error, const Case& c) {
        // EXPECT rather than ASSERT, so one missing fragment does not hide the others.
        for (const char* m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << "error '" << error << "' should mention '" << m << "'";
    };
    // First pass: the world starts empty and must still be empty after every refusal, with no
    // component woken.
    for (const Case& c : cases) {
        const std::string error = errorOf(c.text);
        ASSERT_FALSE(error.empty()) << c.text;
        mentionsAll(error, c);
        EXPECT_TRUE(world().allObjects().empty()) << "half-loaded: " << c.text;
        EXPECT_EQ(Holder::awakes, 0);
    }

    // Keeper points at another object of the same scene, so the loop can check that references,
    // and not just object counts, survive each refused load.
    write("scenes/first.json", R"({"objects": [{"name": "Old", "children": [{"name": "Child"}]},
        {"name": "Keeper", "components": [{"type": "Holder", "count": 7, "target": "Old/Child"}]}]})");
    loadScene("first");
    const size_t objectsBefore = world().allObjects().size();
    // Taken after the load, because Keeper's own Holder has already woken by then.
    const int awakesBefore = Holder::awakes;
    Automation automation;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write("scenes/bad.json", c.text);
        // The answer arrives without a frame step. A missing "ok" falls back to true, so an
        // incomplete answer fails the check too.
        const nlohmann::json answer = automation.handle({{"cmd", "load"}, {"scene", "bad"}});
        EXPECT_FALSE(answer.value("ok", true));
        mentionsAll(answer.value("error", ""), c);

        // The run-time route only queues the load; the step reaches the end of the frame, where it
        // is tried and refused. The reason is then kept in lastLoadError instead of being thrown
        // at the caller.
        world().requestLoad("bad");
        step(1);
        EXPECT_EQ(world().sceneName(), "first");
        mentionsAll(world().lastLoadError(), c);
        EXPECT_EQ(world().allObjects().size(), objectsBefore);
        ASSERT_NE(world().find("Old/Child"), nullptr);
        Holder* keeper = world().find("Keeper")->GetComponent<Holder>();
        ASSERT_NE(keeper, nullptr);
        EXPECT_EQ(keeper->count, 7);
        EXPECT_EQ(keeper->target.get(), world().find("Old/Child"));
        EXPECT_EQ(Holder::awakes, awakesBefore) << "nothing of the refused scene woke";
    }
}

TEST_F(SceneLoaderTest, LoadHappensAtEndOfFrameAndKeptObjectsSurvive) {
    write("scenes/first.json", R"({"objects": [{"name": "Old"}, {"name": "Keeper"}]})");
    write("scenes/second.json", R"({"objects": [{"name": "New", "components": [{"type": "Holder"}]}]})");
    loadScene("first");
    EXPECT_EQ(world().sceneIndex(), 0);
    // The mark has to be set before the load runs. Old is left unmarked and goes away with its
    // scene.
    world().dontDestroyOnLoad(world().find("Keeper"));
    world().requestLoad("second");
    EXPECT_NE(world().find("Old"), nullptr) << "the load waits for the end of the frame";
    step(1);
    EXPECT_EQ(world().sceneName(), "second");
    EXPECT_EQ(world().sceneIndex(), 1);
    EXPECT_EQ(world().find("Old"), nullptr);
    EXPECT_NE(world().find("Keeper"), nullptr);
    EXPECT_NE(world().find("New"), nullptr);
}

// Unlike "bad" above, "second" is listed in the build order, so being listed does not exempt a
// scene from the checks.
TEST_F(SceneLoaderTest, BrokenSceneRequestedAtRunTimeKeepsTheCurrentOne) {
    write("scenes/first.json", R"({"objects": [{"name": "Old"}]})");
    write("scenes/second.json", R"({"objects": [{"name": "New", "components": [{"type": "Nope"}]}]})");
    loadScene("first");
    world().requestLoad("second");
    step(1);
    EXPECT_EQ(world().sceneName(), "first");
    EXPECT_NE(world().find("Old"), nullptr);
}

TEST_F(SceneLoaderTest, CommandLineOverridesApplyWhenTheObjectIsCreated) {
    std::string error;
    // The form is object path, colon, component type, dot, field, equals sign, value. Text values
    // carry their own quotes, numbers do not. No object exists yet, so the overrides wait until
    // the scene creates one at that path.
    ASSERT_TRUE(SceneLoader::addOverride("GameManager:Holder.count=42", error)) << error;
    ASSERT_TRUE(SceneLoader::addOverride("HUD/Score:Holder.label=\"hello\"", error)) << error;
    EXPECT_FALSE(SceneLoader::addOverride("no-colon-here", error));
    write("scenes/first.json", R"({"objects": [{"name": "GameManager", "components": [{"type": "Holder", "count": 1}]},
        {"name": "HUD", "children": [{"name": "Score", "components": [{"type": "Holder"}]}]}]})");
    loadScene("first");
    // The file says 1 and the override wins. Score's label is not in the file at all, so an
    // override can also set a field the scene leaves out.
    EXPECT_EQ(world().find("GameManager")->GetComponent<Holder>()->count, 42);
    EXPECT_EQ(world().find("HUD/Score")->GetComponent<Holder>()->label, "hello");
}

}  // namespace
