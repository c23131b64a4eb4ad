// What a save costs now that each one is synced to the disk: the preference store as the end
// of a frame writes it (twenty keys, one changed), and a file the size of GameData.dat and a
// larger one. The files go to a folder beside the benchmark program (a real disk, not a
// memory file system).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/AtomicFile.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

std::string benchFolder() {
    const fs::path dir = fs::read_symlink("/proc/self/exe").parent_path() / "save-bench";
    fs::create_directories(dir);
    return dir.string();
}

void BM_PreferenceStoreSave(benchmark::State& state) {
    const std::string dir = benchFolder();
    eng::PlayerPrefs::open(dir);
    for (int i = 0; i < 20; ++i) eng::PlayerPrefs::SetInt("key" + std::to_string(i), i);
    int n = 0;
    for (auto _ : state) {
        eng::PlayerPrefs::SetInt("LevelScore", ++n);
        eng::PlayerPrefs::Save();
    }
    eng::PlayerPrefs::close();
    fs::remove_all(dir);
}
BENCHMARK(BM_PreferenceStoreSave)->Unit(benchmark::kMicrosecond);

void BM_AtomicFileWrite(benchmark::State& state) {
    const std::string dir = benchFolder();
    const std::string content(static_cast<size_t>(state.range(0)), 'd');
    std::string error;
    for (auto _ : state) {
        if (!eng::AtomicFile::write(dir + "/GameData.dat", content, error)) state.SkipWithError(error.c_str());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_AtomicFileWrite)->Arg(153)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
