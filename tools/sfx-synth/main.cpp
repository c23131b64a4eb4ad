// sfx-synth: writes the game's synthesised sounds as WAV files.
//   sfx-synth OUTPUT_DIR [NAME...]     (no names: every sound)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "tools/sfx-synth/Synth.h"

// Returns 2 when the output directory argument is missing, 1 when the directory or a sound fails,
// and 0 otherwise. A bad name or failed write is reported and counted, and the loop moves on to
// the next sound.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [NAME...]\nsounds:", argv[0]);
        for (const sfx::SoundInfo& s : sfx::sounds()) std::fprintf(stderr, " %s", s.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) names.emplace_back(argv[i]);
    if (names.empty())
        for (const sfx::SoundInfo& s : sfx::sounds()) names.emplace_back(s.name);

    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing. A directory that
    // already exists leaves ec clear, so repeat runs work.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "sfx-synth: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    int failures = 0;
    for (const std::string& name : names) {
        // synthesize() gives an empty clip for an unknown name, so without this check a typo would
        // reach the writer as a silent sound.
        if (!sfx::findSound(name)) {
            std::fprintf(stderr, "sfx-synth: no sound named '%s'\n", name.c_str());
            ++failures;
            continue;
        }
        eng::SoundClip clip = sfx::synthesize(name);
        std::string path = (dir / (name + ".wav")).string();
        std::string error;
        if (!eng::WavFile::write(path, clip, error)) {
            std::fprintf(stderr, "sfx-synth: %s\n", error.c_str());
            ++failures;
            continue;
        }
        std::printf("%-12s %6.2f s  %s\n", name.c_str(), clip.duration(), path.c_str());
    }
    // The count is reduced to 1 because POSIX keeps only the low 8 bits of an exit status: 256
    // failures would read as 0.
    return failures ? 1 : 0;
}
