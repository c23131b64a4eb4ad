/*
 * Has a running game write a screenshot to disk, loads it as an image and measures how much of a
 * rectangle passes a colour test.
 */
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include "engine/render/ImageIO.h"
#include "support/GameProcess.h"

namespace test {

eng::Image loadPicture(const std::string& file) {
    eng::Image img;
    EXPECT_TRUE(eng::ImageIO::load(file, img, nullptr)) << file;
    return img;
}

eng::Image screenshot(GameProcess& game, const std::string& file) {
    const nlohmann::json a = game.send({{"cmd", "screenshot"}, {"path", file}});
    EXPECT_TRUE(a.value("ok", false)) << a.dump();
    return loadPicture(file);
}

double pixelShare(const eng::Image& img, int x0, int y0, int x1, int y1,
                  const std::function<bool(int, int, int)>& test) {
    int hit = 0, all = 0;
    // Nothing is clamped to the image's size here; x from 0 up to 5 samples 0, 2 and 4.
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            const auto p = img.at(x, y);
            hit += test(p.r, p.g, p.b);
            ++all;
        }
    return all ? static_cast<double>(hit) / all : 0;
}

}  // namespace test
