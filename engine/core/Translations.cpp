/*
 * Holds one lookup function for the whole program and asks it for each text; an empty answer
 * counts as untranslated and gives the fallback, so a picture without a suffix keeps its plain
 * name.
 */
#include "engine/core/Translations.h"

namespace eng {

namespace {

Translations::Lookup& lookup() {
    static Translations::Lookup l;
    return l;
}

}  // namespace

void Translations::install(Lookup l) { lookup() = std::move(l); }
void Translations::clear() { lookup() = nullptr; }

std::string Translations::text(const std::string& key, const std::string& fallback) {
    if (!lookup()) return fallback;
    std::string s = lookup()(key);
    return s.empty() ? fallback : s;
}

std::string Translations::picture(const std::string& name) { return name + text("PICTURE_SUFFIX", ""); }

}  // namespace eng
