/*
 * Finds the player's language by asking SDL first, then the usual environment variables, and falls
 * back to English. Both sources go through the same lookup, where an empty string means the code
 * is not in the table and the search moves on.
 */
#include <SDL.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/app/Application.h"

namespace eng {

namespace {

// ISO 639-1 codes to the English names the engine reports.
const std::map<std::string, std::string>& names() {
    static const std::map<std::string, std::string> n = {
        {"en", "English"},   {"fr", "French"},     {"es", "Spanish"},   {"de", "German"},    {"pt", "Portuguese"},
        {"it", "Italian"},   {"nl", "Dutch"},      {"pl", "Polish"},    {"ru", "Russian"},   {"tr", "Turkish"},
        {"sv", "Swedish"},   {"da", "Danish"},     {"nb", "Norwegian"}, {"no", "Norwegian"}, {"fi", "Finnish"},
        {"cs", "Czech"},     {"hu", "Hungarian"},  {"ro", "Romanian"},  {"el", "Greek"},     {"ja", "Japanese"},
        {"ko", "Korean"},    {"zh", "Chinese"},    {"ar", "Arabic"},    {"hi", "Hindi"},     {"id", "Indonesian"},
        {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"th", "Thai"},      {"he", "Hebrew"},    {"ca", "Catalan"},
    };
    return n;
}

std::string nameOf(std::string code) {
    // Cuts region and encoding: "pt_BR.UTF-8" becomes "pt", then "Portuguese". "C" has no entry
    // and gives an empty string. A list such as "fr:en" is judged by its first code alone.
    code = code.substr(0, code.find_first_of("_-.@:"));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = names().find(code);
    return it == names().end() ? std::string() : it->second;
}

}  // namespace

std::string Application::systemLanguage() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string found;
        // SDL ends the array with an entry whose language is null.
        for (SDL_Locale* l = locales; l->language && found.empty(); ++l) found = nameOf(l->language);
        // One free releases the whole array; `found` holds its own copy of the name.
        SDL_free(locales);
        if (!found.empty()) return found;
    }
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v)
            if (std::string n = nameOf(v); !n.empty()) return n;
    return "English";
}

}  // namespace eng
