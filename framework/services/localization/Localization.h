// The game's translations: the text resource "MultiLanguageData" (tab-separated, a column per
// language, a key per line) read once into one dictionary per language.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Singleton.h"

namespace eng {
template <class T>
class ClassBuilder;
}

namespace Localization {

class Language {
public:
    std::string name;  // upper-cased and trimmed, as the header gives it
    std::map<std::string, std::string> keyValuePair;

    explicit Language(std::string n = "") : name(std::move(n)) {}
    // The text of `key`, or "" when this language does not have it.
    std::string ValueOfKey(const std::string& key) const;
    // Adds the pair unless the key is there already (the first line of a key wins).
    void SetKeyValue(const std::string& key, const std::string& value);
};

class TextReader : public eng::Singleton<TextReader> {
public:
    static inline int numberOfLanguages = 0;
    static inline std::vector<Language> allLanguages;
    std::string resourceFileName = "MultiLanguageData";

    // Reads a resource's text into allLanguages (replacing what was there); false when the
    // text has no header line with at least one language.
    static bool Read(const std::string& text);
    static void reset();

    void Awake() override;
    static void Reflect(eng::ClassBuilder<TextReader>& c);
};

}  // namespace Localization
