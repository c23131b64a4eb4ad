// Looking at what a windowed run showed: screenshots through the automation protocol and the
// share of a rectangle's pixels that pass a colour test.
#pragma once
#include <functional>
#include <string>

#include "engine/render/Image.h"

namespace test {

class GameProcess;

// Asks the game for a screenshot into `file` and reads it back (an empty image, and a failed
// expectation, when either step fails).
eng::Image screenshot(GameProcess& game, const std::string& file);
// Reads a PNG (an empty image, and a failed expectation, when it cannot).
eng::Image loadPicture(const std::string& file);
// Share of the pixels of the rectangle [x0, x1) x [y0, y1) (top-left origin, every second pixel
// each way) for which `test(r, g, b)` holds; 0 for an empty rectangle.
double pixelShare(const eng::Image& img, int x0, int y0, int x1, int y1,
                  const std::function<bool(int, int, int)>& test);

}  // namespace test
