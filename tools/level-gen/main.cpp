// Writes the level scenes' composed pictures as PNGs: level-pictures [output folder]
// (default: the source tree's assets/pictures); the pictures with words once more for each
// other language of assets/text/MultiLanguageData.txt, as NAME_fr.png and so on.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LevelPictures.h"
#include "engine/render/ImageIO.h"

namespace {

std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string c; std::getline(in, c, '\t');) out.push_back(c);
    return out;
}

// Column k of the table, by key, for each language after the first.
std::vector<std::pair<std::string, std::map<std::string, std::string>>> languages() {
    const std::map<std::string, std::string> suffix = {
        {"French", "_fr"}, {"Spanish", "_es"}, {"German", "_de"}, {"Portuguese", "_pt"}};
    std::ifstream in(std::string(DS_ASSETS_DIR) + "/text/MultiLanguageData.txt");
    std::string line;
    if (!std::getline(in, line)) return {};
    const std::vector<std::string> header = cells(line);
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> out;
    for (size_t k = 2; k < header.size(); ++k)
        out.push_back({suffix.count(header[k]) ? suffix.at(header[k]) : "_" + header[k], {}});
    while (std::getline(in, line)) {
        const std::vector<std::string> row = cells(line);
        for (size_t k = 2; k < row.size() && k - 2 < out.size(); ++k) out[k - 2].second.emplace(row[0], row[k]);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : std::string(DS_ASSETS_DIR) + "/pictures";
    int failed = 0;
    std::vector<NamedPicture> pictures = LevelPictures::all();
    const auto langs = languages();
    for (const auto& [suffix, texts] : langs) {
        LevelPictures::setTexts(&texts);
        for (NamedPicture& p : LevelPictures::withWords()) pictures.push_back({p.name + suffix, std::move(p.image)});
    }
    LevelPictures::setTexts(nullptr);
    for (const NamedPicture& p : pictures) {
        const std::string path = folder + "/" + p.name + ".png";
        std::string error;
        if (!eng::ImageIO::savePng(path, p.image, &error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            ++failed;
        } else {
            std::printf("%s (%d x %d)\n", path.c_str(), p.image.width, p.image.height);
        }
    }
    return failed ? 1 : 0;
}
