/*
 * Resolves sound names to shared clips, searching the folders in order on the first request and
 * answering from the cache afterwards. Misses are cached like hits, as entries with a null clip.
 * Each request stamps its entry with the current epoch, and releaseUnused() compares those stamps,
 * so it belongs after startScene() and after the new scene has asked for its sounds.
 */
#include "engine/audio/SoundBank.h"

#include <filesystem>
#include <system_error>

#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace eng {

SoundBank::SoundBank() : folders_(defaultSearchPaths()) {}

std::vector<std::string> SoundBank::defaultSearchPaths() {
    std::vector<std::string> folders;
#ifdef DS_GENERATED_DIR
    folders.push_back(std::string(DS_GENERATED_DIR) + "/sounds");
#endif
#ifdef DS_ASSETS_DIR
    folders.push_back(std::string(DS_ASSETS_DIR) + "/sounds");
#endif
    return folders;
}

void SoundBank::setSearchPaths(std::vector<std::string> folders) {
    folders_ = std::move(folders);
    // Cached answers, misses included, depend on the old folders. Clips that are still shared
    // elsewhere survive this.
    cache_.clear();
}

std::shared_ptr<const SoundClip> SoundBank::get(std::string_view name) {
    if (auto it = cache_.find(name); it != cache_.end()) {
        it->second.lastUse = epoch_;
        return it->second.clip;
    }
    std::string key(name);
    Entry e = load(key);
    e.lastUse = epoch_;
    // Copied before the entry is moved into the map, which would leave e.clip null.
    auto clip = e.clip;
    cache_.emplace(std::move(key), std::move(e));
    return clip;
}

SoundBank::Entry SoundBank::load(const std::string& name) const {
    // Names come from scene files; keep them inside the sound folders.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
        Log::warning("Sound name '" + name + "' is not a plain resource name");
        return {};
    }
    for (const std::string& folder : folders_) {
        std::filesystem::path path = std::filesystem::path(folder) / (name + ".wav");
        std::error_code ec;
        // The error_code form does not throw, so a folder that cannot be examined just counts as
        // not having the file.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        auto clip = std::make_shared<SoundClip>();
        std::string error;
        if (!WavFile::read(path.string(), *clip, error)) {
            Log::warning("Sound '" + name + "' skipped: " + error);
            // A bad file does not end the search: a later folder may hold a readable one of the
            // same name.
            continue;
        }
        clip->name = name;
        return {std::move(clip), path.string()};
    }
    std::string where;
    for (const std::string& folder : folders_) where += (where.empty() ? "" : ", ") + folder;
    Log::warning("Sound '" + name + "' not found (searched: " + (where.empty() ? "no folders" : where) + ")");
    return {};
}

std::string SoundBank::sourceOf(std::string_view name) const {
    auto it = cache_.find(name);
    return it == cache_.end() ? std::string() : it->second.source;
}

size_t SoundBank::cachedCount() const {
    size_t n = 0;
    for (const auto& [name, e] : cache_) n += e.clip ? 1 : 0;
    return n;
}

void SoundBank::clear() { cache_.clear(); }

void SoundBank::releaseUnused() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A clip a voice still plays is shared with it; the bank's copy is the last one otherwise.
        const bool held = it->second.clip && it->second.clip.use_count() > 1;
        // With the epoch moved from 1 to 2, an entry last used at 1 goes unless its clip is
        // shared. A miss from epoch 1 goes as well, so that name is searched for again when next
        // requested.
        if (it->second.lastUse == epoch_ || held)
            ++it;
        else
            it = cache_.erase(it);
    }
}

}  // namespace eng
