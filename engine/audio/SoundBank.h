// Sound resources by name ("DinoShout" -> DinoShout.wav), looked up in an ordered list of
// folders, loaded on first use and cached while they are used: a scene that goes leaves
// behind the sounds the next one neither asks for nor plays (see releaseUnused). A name that cannot be found or read
// answers nullptr, with one warning in the log per name.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace eng {

class SoundBank {
public:
    SoundBank();  // searches defaultSearchPaths()

    // The generated sounds of the build first, then the sounds kept with the assets.
    static std::vector<std::string> defaultSearchPaths();
    void setSearchPaths(std::vector<std::string> folders);  // also forgets the cache
    const std::vector<std::string>& searchPaths() const { return folders_; }

    std::shared_ptr<const SoundClip> get(std::string_view name);
    // The file a name was loaded from ("" when not loaded or not found).
    std::string sourceOf(std::string_view name) const;
    size_t cachedCount() const;
    void clear();

    // A new scene starts: sounds asked for from now on are its own.
    void startScene() { ++epoch_; }
    // Forgets the sounds not asked for since startScene() that nothing plays or holds; they
    // load again when asked for.
    void releaseUnused();

private:
    struct Entry {
        std::shared_ptr<const SoundClip> clip;  // null: looked for and not found
        std::string source;
        unsigned lastUse = 0;
    };
    Entry load(const std::string& name) const;

    std::vector<std::string> folders_;
    std::map<std::string, Entry, std::less<>> cache_;
    unsigned epoch_ = 1;
};

}  // namespace eng
