// Headless level-1 frames (panels closed, the dinosaur walking) with the town's props as
// shipped and with two and four times as many: the town's ground and every prop of the scene
// (each top-level object made from a prefab, the dinosaurs apart) again beside the town, copy k
// 130 m along x, so the dinosaur walks in the first town and the copies only add to what a
// frame has to keep. The three are measured in turn, round after round; --only narrows them
// to the factors it matches ("4x"), for a profiler's run.
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Figures.h"
#include "ScenePlay.h"
#include "engine/app/AppRunner.h"
#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "support/EngineFixture.h"

namespace bench {

namespace {

using Json = nlohmann::json;

constexpr int kFactors[] = {1, 2, 4};

void headlessFrame() { eng::World::current().runFrame(1.0f / 60.0f); }

// The measured frames, apart from the scene's opening ones (a profiler can collect only these:
// valgrind --tool=callgrind --toggle-collect='bench::(anonymous namespace)::playFrames(int)').
[[gnu::noinline]] void playFrames(int frames) {
    for (int n = 0; n < frames; ++n) headlessFrame();
}

std::string group(int factor) { return "props.level1_headless_frame." + std::to_string(factor) + "x"; }

std::string multipliedProps(const std::string& text, int factor) {
    Json scene = Json::parse(text);
    Json copies = Json::array();
    for (const Json& o : scene["objects"]) {
        const std::string prefab = o.value("prefab", "");
        const bool prop = !prefab.empty() && prefab.rfind("Dino_", 0) != 0;
        if (!prop && o.value("name", "") != "Town") continue;
        for (int k = 1; k < factor; ++k) {
            Json c = o;
            Json p = c.value("position", Json::array({0, 0, 0}));
            c["position"] =
                Json::array({p[0].get<float>() + 130.0f * static_cast<float>(k), p[1].get<float>(), p[2].get<float>()});
            if (c.contains("name")) c["name"] = c["name"].get<std::string>() + " copy " + std::to_string(k);
            copies.push_back(std::move(c));
        }
    }
    for (Json& c : copies) scene["objects"].push_back(std::move(c));
    return scene.dump();
}

void runProps(const Options& options) {
    const int rounds = options.rounds > 0 ? options.rounds : 5;
    constexpr int kFrames = 1500;
    std::string original;
    const std::string file = eng::SceneLoader::sceneFile("level1");
    if (!eng::Assets::readText(file, original)) {
        skip("props", "cannot read " + file);
        return;
    }
    std::vector<std::string> texts;
    std::vector<size_t> measured;
    for (size_t i = 0; i < std::size(kFactors); ++i) {
        const int f = kFactors[i];
        texts.push_back(f == 1 ? original : multipliedProps(original, f));
        if (options.wants(group(f))) measured.push_back(i);
    }
    if (measured.empty()) return;

    test::TempDir data;
    eng::AppRunner::bootHeadless(data.path(), &test::registerEverything);
    eng::World& w = eng::World::current();
    std::vector<double> ms[3];
    for (int r = 0; r < rounds; ++r) {
        for (size_t i = 0; i < measured.size(); ++i) {
            const size_t which = measured[(i + static_cast<size_t>(r)) % measured.size()];
            w.setSceneReader([&, which](const std::string& name, std::string& error) {
                try {
                    const std::string& text = name == "level1" ? texts[which] : original;
                    eng::SceneLoader::build(eng::SceneLoader::parseScene(name, file, text));
                    return true;
                } catch (const std::exception& e) {
                    error = e.what();
                    return false;
                }
            });
            const bool opened = openScreen(kLevel1, &headlessFrame, 120);
            eng::SceneLoader::install();
            if (!opened) {
                skip("props", "level 1 did not open as a player finds it");
                eng::AppRunner::shutdown();
                return;
            }
            const double t0 = wallSeconds();
            playFrames(kFrames);
            ms[which].push_back((wallSeconds() - t0) * 1000.0 / kFrames);
        }
    }
    eng::AppRunner::shutdown();
    for (size_t i : measured) report(group(kFactors[i]), median(ms[i]), "ms");
    if (ms[0].empty() || ms[2].empty()) return;
    std::vector<double> ratio;
    for (size_t r = 0; r < ms[0].size(); ++r) ratio.push_back(ms[2][r] / ms[0][r]);
    report("props.level1_headless_frame.ratio_4x_1x", median(ratio), "x");
}

const bool registered =
    addFamily({"props", "headless level-1 frame with the shipped props and two and four times as many", &runProps});

}  // namespace

}  // namespace bench
