// Writes the level scenes' composed pictures as PNGs: level-pictures [output folder]
// (default: the source tree's assets/pictures).
#include <cstdio>
#include <string>

#include "LevelPictures.h"
#include "engine/render/ImageIO.h"

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : std::string(DS_ASSETS_DIR) + "/pictures";
    int failed = 0;
    for (const NamedPicture& p : LevelPictures::all()) {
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
