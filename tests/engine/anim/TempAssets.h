// A throw-away assets folder for animation files a test writes itself (broken ones included);
// points the engine at it while alive and forgets cached clip sets and controllers both ways.
#pragma once
#include <string>

#include "support/EngineFixture.h"

namespace test {

class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    // Writes `text` to <folder>/<relative>, creating folders.
    void write(const std::string& relative, const std::string& text);

private:
    TempDir dir_;
    std::string previous_;
};

}  // namespace test
