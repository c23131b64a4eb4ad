// The game's rendered frames against the bare renderer's: for the menu, the showroom and the
// two towns at 1280 x 800 and 2400 x 1080, in one window, the two kinds of frame interleaved
// in blocks of a tenth of a second so that the machine's noise falls on both. The baseline issues the game
// frame's draw calls and triangles (screen quads and particles as two triangles each) and
// shades as many fragments, counted by the same query around both.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BareRenderer.h"
#include "Figures.h"
#include "ScenePlay.h"
#include "engine/app/AppRunner.h"
#include "engine/app/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/ImageIO.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace bench {

namespace {

// The game is stepped by this fixed amount however long a frame really takes, so a slow machine
// plays the same simulated time per frame.
constexpr float kDt = 1.0f / 60.0f;
// Short blocks, many rounds: the load of a shared machine changes within seconds.
constexpr double kBlockSeconds = 0.1;

// A plain function, because openScreen takes a function pointer; timeBlock times the same one.
void gameFrame() {
    eng::World::current().runFrame(kDt);
    eng::AppRunner::presentFrame();
}

// The game frame's counts, averaged over a few frames of play.
BaselineCounts countGameFrames(FragmentCounter& counter, int frames) {
    BaselineCounts sum;
    for (int i = 0; i < frames; ++i) {
        // The counter encloses runFrame alone, and the statistics are read before presentFrame, so
        // both describe the game's own drawing. The baseline is likewise counted around drawFrame
        // without the present.
        counter.begin();
        eng::World::current().runFrame(kDt);
        sum.fragments += counter.end();
        const eng::RenderStats& s = eng::RenderSystem::current()->device().stats();
        sum.drawCalls += s.drawCalls;
        // Quads and particles are weighed as two triangles each: 100 triangles, 10 quads and 30
        // particles add 100 + 2 * 40 = 180.
        sum.triangles += s.triangles + 2LL * (s.overlayQuads + s.particles);
        sum.copiedColourPixels += s.copiedColourPixels;
        sum.copiedDepthPixels += s.copiedDepthPixels;
        eng::AppRunner::presentFrame();
    }
    return {sum.drawCalls / frames, sum.triangles / frames, sum.fragments / frames, sum.copiedColourPixels / frames,
            sum.copiedDepthPixels / frames};
}

// With DS_BENCH_SHOTS set to a folder, the back buffer as PNG: what each figure measured.
void saveShot(const std::string& file, int width, int height) {
    const char* folder = std::getenv("DS_BENCH_SHOTS");
    // Unset and empty both mean no pictures, and the return comes before the costly read-back.
    if (!folder || !*folder) return;
    eng::Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    std::vector<uint8_t> rows(image.pixels.size());
    // RGBA rows are a multiple of four bytes long, so OpenGL's default pack alignment adds no
    // padding and width * 4 is the exact stride.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t stride = static_cast<size_t>(width) * 4;
    // OpenGL returns the bottom row first, so the rows are reversed: at height 800, image row 0 is
    // copied from row 799 of the read-back.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                    image.pixels.data() + static_cast<size_t>(y) * stride);
    eng::ImageIO::savePng(std::string(folder) + "/" + file + ".png", image);
}

// One timed block: frames per second of wall time, then processor milliseconds per frame, from
// cpuSeconds and from the calling thread's own clock.
struct Block {
    double fps, cpuMs, mainMs;
};

// Processor time of the calling thread alone: work on other threads, such as a software
// renderer's, and time spent asleep are not in it.
double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs whole frames until kBlockSeconds have passed, then divides by the number run. The loop
// tests at its end, so n is at least 1 and the divisions hold: a single frame of 250 ms gives 4
// fps.
template <typename Frame>
Block timeBlock(Frame&& frame) {
    // Drains commands still queued from the previous block, which would otherwise be charged to
    // this one.
    glFinish();
    const double t0 = wallSeconds(), c0 = cpuSeconds(), m0 = threadSeconds();
    int n = 0;
    do {
        frame();
        ++n;
    } while (wallSeconds() - t0 < kBlockSeconds);
    // Waits until this block's own commands are done before the clocks are read, so that queued
    // frames are not counted as finished.
    glFinish();
    const double t = wallSeconds() - t0, c = cpuSeconds() - c0, m = threadSeconds() - m0;
    return {n / t, c * 1000.0 / n, m * 1000.0 / n};
}

// Opens the screen, counts the game's frame, fits a bare renderer to those counts and then times
// both in alternating blocks. A screen that fails to open or a renderer that fails to build is
// skipped with a reason, before any figure is reported.
void measureScreen(const GameScreen& screen, int width, int height, int rounds) {
    const std::string name =
        std::string("rendered.") + screen.name + "." + std::to_string(width) + "x" + std::to_string(height);
    if (!openScreen(screen, &gameFrame, 90)) {
        skip(name, std::string("scene ") + screen.scene + " did not open as a player finds it");
        return;
    }
    // openScreen has already presented its last frame. A new one is drawn and saved before
    // presentFrame, since a buffer swap may leave the back buffer's content undefined.
    eng::World::current().runFrame(kDt);
    saveShot(name + ".game", width, height);
    eng::AppRunner::presentFrame();
    FragmentCounter counter;
    const BaselineCounts counts = countGameFrames(counter, 8);
    // The driver counts shaded fragments as it shades them (pixels along a triangle's edges
    // in whole quads), so the covered area is corrected until the baseline's count matches.
    BaselineCounts asked = counts;
    // Held outside the loop because the counts are given at construction: each attempt builds a
    // new renderer, and the last one built is the one timed.
    std::unique_ptr<BareRenderer> built;
    int64_t bareFragments = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        built = std::make_unique<BareRenderer>(width, height, asked);
        if (!built->ready()) {
            skip(name, "the bare renderer's shader did not build");
            return;
        }
        counter.begin();
        built->drawFrame();
        bareFragments = counter.end();
        eng::AppRunner::presentFrame();
        // Close enough is half a percent: for 1,000,000 game fragments, a difference of up to
        // 5,000. A count of zero or less also ends the loop, as the correction below divides by
        // it.
        if (std::llabs(bareFragments - counts.fragments) <= counts.fragments / 200 || bareFragments <= 0) break;
        // Scales the request by the miss: if asking for 1,000,000 shaded 1,050,000, the next
        // attempt asks for 952,381. If no attempt comes close enough, the last renderer is still
        // used, and baseline_fragments shows what it reached.
        asked.fragments = std::max<int64_t>(
            1, std::llround(static_cast<double>(asked.fragments) * static_cast<double>(counts.fragments) /
                            static_cast<double>(bareFragments)));
    }
    BareRenderer& bare = *built;
    bare.drawFrame();
    saveShot(name + ".baseline", width, height);
    eng::AppRunner::presentFrame();
    // Beside it, when the game's frame copies a kept picture into the window, a baseline that
    // makes the same copies before the same draws.
    std::unique_ptr<BareRenderer> copying;
    if (counts.copiedColourPixels > 0 || counts.copiedDepthPixels > 0) {
        copying = std::make_unique<BareRenderer>(width, height, asked, true);
        copying->drawFrame();
        saveShot(name + ".baseline_with_copies", width, height);
        eng::AppRunner::presentFrame();
    }
    // Dereferences copying, which may be null, so each call to it below is behind a check.
    auto copyingFrame = [&] {
        copying->drawFrame();
        eng::AppRunner::presentFrame();
    };

    auto bareFrame = [&] {
        bare.drawFrame();
        eng::AppRunner::presentFrame();
    };
    std::vector<double> gameFps, bareFps, ratio, gameCpu, bareCpu, gameMain, bareMain;
    std::vector<double> copyingFps, copyingRatio, copyingCpu, copyingMain;
    for (int r = 0; r < rounds; ++r) {
        Block g{}, b{}, c{};
        // Odd rounds run the blocks in reverse order, so a load that steadily rises or falls does
        // not favour the kind that would otherwise run first.
        if (r % 2 == 0) {
            g = timeBlock(gameFrame);
            b = timeBlock(bareFrame);
            if (copying) c = timeBlock(copyingFrame);
        } else {
            if (copying) c = timeBlock(copyingFrame);
            b = timeBlock(bareFrame);
            g = timeBlock(gameFrame);
        }
        if (copying) {
            copyingFps.push_back(c.fps);
            copyingRatio.push_back(g.fps / c.fps);
            copyingCpu.push_back(c.cpuMs);
            copyingMain.push_back(c.mainMs);
        }
        gameFps.push_back(g.fps);
        bareFps.push_back(b.fps);
        // The ratio is taken within a round, between blocks close together in time, and the median
        // is taken afterwards: 60 fps against 240 gives 0.25. It need not equal the ratio of the
        // two reported medians.
        ratio.push_back(g.fps / b.fps);
        gameCpu.push_back(g.cpuMs);
        bareCpu.push_back(b.cpuMs);
        gameMain.push_back(g.mainMs);
        bareMain.push_back(b.mainMs);
    }
    report(name + ".game_fps", median(gameFps), "fps");
    report(name + ".baseline_fps", median(bareFps), "fps");
    report(name + ".ratio", median(ratio), "x");
    report(name + ".game_cpu_per_frame", median(gameCpu), "ms");
    report(name + ".baseline_cpu_per_frame", median(bareCpu), "ms");
    report(name + ".game_main_thread_per_frame", median(gameMain), "ms");
    report(name + ".baseline_main_thread_per_frame", median(bareMain), "ms");
    if (copying) {
        report(name + ".baseline_with_copies_fps", median(copyingFps), "fps");
        report(name + ".ratio_with_copies", median(copyingRatio), "x");
        report(name + ".baseline_with_copies_cpu_per_frame", median(copyingCpu), "ms");
        report(name + ".baseline_with_copies_main_thread_per_frame", median(copyingMain), "ms");
    }
    // These counts come from the eight frames averaged before the timing, not from the timed
    // blocks.
    report(name + ".copied_colour_pixels", static_cast<double>(counts.copiedColourPixels), "pixels");
    report(name + ".copied_depth_pixels", static_cast<double>(counts.copiedDepthPixels), "pixels");
    report(name + ".draw_calls", counts.drawCalls, "calls");
    report(name + ".triangles", static_cast<double>(counts.triangles), "triangles");
    // The counter names its own unit, and the same counter measured both sides, so the two figures
    // can be compared.
    report(name + ".fragments", static_cast<double>(counts.fragments), counter.kind());
    report(name + ".baseline_fragments", static_cast<double>(bareFragments), counter.kind());
}

void runRendered(const Options& options) {
    if (!std::getenv("DISPLAY")) {
        skip("rendered", "no DISPLAY");
        return;
    }
    // With 24 rounds a screen takes about 24 * 2 * 0.1 = 4.8 seconds of timed blocks, or 7.2 with
    // the copying baseline.
    const int rounds = options.rounds > 0 ? options.rounds : 24;
    const int sizes[][2] = {{1280, 800}, {2400, 1080}};
    for (const auto& size : sizes) {
        const std::string label = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        // Checked before the boot, so a size with no wanted figure opens no window.
        bool any = false;
        for (const GameScreen& s : {kMenu, kShowroom, kLevel1, kLevel2})
            any = any || options.wants("rendered." + std::string(s.name) + "." + label);
        if (!any) continue;
        test::TempDir data;
        eng::AppRunner::BootOptions boot;
        boot.dataDir = data.path();
        boot.headless = false;
        boot.width = size[0];
        boot.height = size[1];
        std::string error;
        // A boot can succeed and still end up headless; error may then be empty, hence the
        // fallback text. Both cases are shut down before the next size is tried.
        if (!eng::AppRunner::boot(boot, &test::registerEverything, error) || eng::Application::headless) {
            skip("rendered." + label, error.empty() ? "no window" : error);
            eng::AppRunner::shutdown();
            continue;
        }
        // The figures carry the size in their names, so a window of another size is skipped and
        // not measured under the wrong label.
        if (eng::Screen::width != size[0] || eng::Screen::height != size[1]) {
            skip("rendered." + label, "the window opened at " + std::to_string(eng::Screen::width) + "x" +
                                          std::to_string(eng::Screen::height));
        } else {
            for (const GameScreen& s : {kMenu, kShowroom, kLevel1, kLevel2}) {
                if (options.wants("rendered." + std::string(s.name) + "." + label))
                    measureScreen(s, size[0], size[1], rounds);
            }
        }
        // The counter and the bare renderers are locals of measureScreen, so they are gone before
        // the shutdown, which in turn comes before the data folder is removed.
        eng::AppRunner::shutdown();
    }
}

// The variable exists for its initialiser, which registers the family during static
// initialisation.
const bool registered = addFamily({"rendered",
                                   "menu, showroom, level 1 and 2 at 1280x800 and 2400x1080: the game's frames "
                                   "against a bare renderer's with the same draw calls, triangles and fragments",
                                   &runRendered});

}  // namespace

}  // namespace bench
