/*
 * Builds the translation table in memory from a text resource. Awake loads the text, and Read
 * splits it into lines and cells, giving cell k + 1 of a line to language k; that k is the index
 * LanguageHandler stores. The table is static, so lookups need no reader object. Once a resource
 * has been read, Awake also installs LanguageHandler::textFor as the lookup for eng::Translations.
 */
#include "framework/services/localization/Localization.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Translations.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "framework/services/localization/LanguageHandler.h"

namespace Localization {

namespace {

// Empty parts are kept so that columns stay aligned: "a,,b" split at commas gives "a", "" and "b".
// An empty text gives one empty part, not an empty list.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// Lines are split at line feeds only, so a CRLF file leaves a carriage return on the last header
// name; without trimming, that language could not be found by name.
std::string upperTrimmed(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

}  // namespace

std::string Language::ValueOfKey(const std::string& key) const {
    auto it = keyValuePair.find(key);
    return it == keyValuePair.end() ? std::string() : it->second;
}

void Language::SetKeyValue(const std::string& key, const std::string& value) { keyValuePair.emplace(key, value); }

// The old table is dropped before parsing, so a false result leaves no languages at all.
bool TextReader::Read(const std::string& text) {
    allLanguages.clear();
    numberOfLanguages = 0;
    const std::vector<std::string> lines = split(text, '\n');
    if (lines.empty()) return false;
    const std::vector<std::string> header = split(lines[0], '\t');
    // Column 0 holds the keys, so a header of key, English, French gives ENGLISH index 0 and
    // FRENCH index 1.
    for (size_t k = 1; k < header.size(); ++k) allLanguages.emplace_back(upperTrimmed(header[k]));
    numberOfLanguages = static_cast<int>(allLanguages.size());
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = split(lines[i], '\t');
        // A line with fewer cells than the header (an empty last line, a text not yet
        // translated) gives the languages it has no cell for nothing: they show "" for it.
        for (size_t k = 0; k < allLanguages.size() && k + 1 < cells.size(); ++k)
            allLanguages[k].SetKeyValue(cells[0], cells[k + 1]);
    }
    return numberOfLanguages > 0;
}

void TextReader::reset() {
    allLanguages.clear();
    numberOfLanguages = 0;
}

void TextReader::Awake() {
    Singleton::Awake();
    if (!gameObject()->parent()) eng::World::current().dontDestroyOnLoad(gameObject());
    std::string text;
    const std::string path = eng::Assets::path("text/" + resourceFileName + ".txt");
    if (!eng::Assets::readText(path, text)) {
        eng::Log::error("Localization: the text resource " + resourceFileName + " is missing (" + path +
                        "); no language is available");
        reset();
        return;
    }
    if (!Read(text)) eng::Log::error("Localization: " + resourceFileName + " names no language");
    eng::Translations::install([](const std::string& key) { return LanguageHandler::textFor(key); });
}

void TextReader::Reflect(eng::ClassBuilder<TextReader>& c) {
    c.field("resourceFileName", &TextReader::resourceFileName);
    c.staticField("numberOfLanguages", &TextReader::numberOfLanguages, 0);
}

}  // namespace Localization
