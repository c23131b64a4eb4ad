// Texts that code puts on screen (captions built at run time, labels a screen sets when it
// starts) in the player's language: a lookup the game's localisation installs, by key, with
// the English text as the fallback when there is no lookup or no translation.
#pragma once
#include <functional>
#include <string>

namespace eng {

class Translations {
public:
    using Lookup = std::function<std::string(const std::string& key)>;
    static void install(Lookup lookup);
    static void clear();
    static std::string text(const std::string& key, const std::string& fallback);
    // The picture of the current language for a generated picture with words: the name plus
    // the language's suffix (key "PICTURE_SUFFIX", "_fr" for French); the name itself in the
    // first language or without a lookup.
    static std::string picture(const std::string& name);
};

}  // namespace eng
