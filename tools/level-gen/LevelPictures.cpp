// Sections: helpers and icons, panels (mission, help), boards (congratulation, pause), HUD
// pieces (frames, joystick, attack button), the list of all pictures.
#include "LevelPictures.h"

#include <cmath>
#include <functional>
#include <map>

#include <glm/gtc/constants.hpp>

#include "engine/render/Font.h"
#include "engine/render/PaintCanvas.h"
#include "engine/render/PictureFactory.h"

using namespace eng;

namespace {

// ---------------------------------------------------------------- helpers and icons

glm::vec4 hex(unsigned rgb, float a = 1) {
    // Takes red from the top byte of the 24 bits and blue from the lowest: 0xffd166 gives 255, 209
    // and 102, so about (1, 0.82, 0.4). Alpha is not part of the number and comes from the second
    // argument.
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

const glm::vec4 kNavy = hex(0x1a2a52, 0.95f);
const glm::vec4 kGold = hex(0xffd166);
const glm::vec4 kInk = hex(0x1b1b2f);
const glm::vec4 kWhite{1, 1, 1, 1};

const Font* bold() { return FontLibrary::shared().get(true); }

// The texts of the language being drawn; English when it has none.
const std::map<std::string, std::string>* texts = nullptr;

// Falls back to the English words per key, so a table with a missing or empty entry gives a
// picture of mixed languages rather than a blank label.
std::string tr(const std::string& key, const std::string& english) {
    if (!texts) return english;
    auto it = texts->find(key);
    return it == texts->end() || it->second.empty() ? english : it->second;
}

// Outline and shadow grow with the text, but have a floor so that small text keeps them: size 30
// gets an outline of 2.4, while anything below 18.75 gets 1.5. Without a bold font the label is
// skipped and the rest of the picture is still drawn.
void label(PaintCanvas& c, const std::string& text, float size, glm::vec2 at, TextAnchor anchor,
           const glm::vec4& colour = kWhite, const glm::vec4& outline = kInk) {
    const Font* font = bold();
    if (!font) return;
    PaintCanvas::TextStyle style;
    style.colour = colour;
    style.outline = std::max(1.5f, size * 0.08f);
    style.outlineColour = outline;
    style.shadowOffset = {0, std::max(1.0f, size * 0.07f)};
    style.shadowColour = {0, 0, 0, 0.4f};
    c.text(*font, text, size, at, anchor, style);
}

// A shape filled and outlined in the dark ink colour, the look of every icon here.
void inked(PaintCanvas& c, const Sdf& shape, const glm::vec4& colour, float outline) {
    c.fill(shape, Paint::solid(colour));
    // The stroke comes after the fill so that the fill does not cover the inner half of the line.
    c.stroke(shape, outline, Paint::solid(kInk));
}

using Draw = std::function<void(PaintCanvas&, glm::vec2 origin, float size)>;

void treeIcon(PaintCanvas& c, glm::vec2 o, float s) {
    // P turns fractions of the icon's square into canvas pixels, with y growing downward. Only
    // positions go through it; sizes and radii are multiplied by s alone, because adding the
    // origin would distort them. With o = (150, 126) and s = 48, P(0.5, 0.5) is (174, 150).
    auto P = [&](float x, float y) { return o + glm::vec2(x, y) * s; };
    const float line = s * 0.05f;
    inked(c, sdf::roundedRect(P(0.42f, 0.52f), glm::vec2(0.16f, 0.42f) * s, s * 0.03f), hex(0x8b5a2b), line);
    // The three circles are united before inking, so one outline runs round the whole crown and no
    // lines show where they overlap. The crown is drawn after the trunk and hides its upper end.
    Sdf crown = sdf::unite(sdf::circle(P(0.5f, 0.32f), 0.25f * s),
                           sdf::unite(sdf::circle(P(0.3f, 0.5f), 0.19f * s), sdf::circle(P(0.7f, 0.5f), 0.19f * s)));
    inked(c, crown, hex(0x4caf50), line);
    c.fill(sdf::circle(P(0.42f, 0.25f), 0.08f * s), Paint::solid({1, 1, 1, 0.35f}));
}

void signIcon(PaintCanvas& c, glm::vec2 o, float s) {
    auto P = [&](float x, float y) { return o + glm::vec2(x, y) * s; };
    const float line = s * 0.05f;
    inked(c, sdf::roundedRect(P(0.26f, 0.45f), glm::vec2(0.08f, 0.5f) * s, s * 0.02f), hex(0x78909c), line);
    inked(c, sdf::roundedRect(P(0.66f, 0.45f), glm::vec2(0.08f, 0.5f) * s, s * 0.02f), hex(0x78909c), line);
    // The board reaches down to 0.56 of the icon and the posts start at 0.45, so drawing it after
    // them hides their tops.
    Sdf board = sdf::roundedRect(P(0.06f, 0.1f), glm::vec2(0.88f, 0.46f) * s, s * 0.08f);
    inked(c, board, hex(0xffb703), line);
    c.fill(sdf::roundedRect(P(0.18f, 0.24f), glm::vec2(0.64f, 0.08f) * s, s * 0.03f), Paint::solid(hex(0xe63946)));
    c.fill(sdf::roundedRect(P(0.18f, 0.37f), glm::vec2(0.44f, 0.07f) * s, s * 0.03f), Paint::solid(hex(0xe63946)));
}

void personIcon(PaintCanvas& c, glm::vec2 o, float s) {
    auto P = [&](float x, float y) { return o + glm::vec2(x, y) * s; };
    const float line = s * 0.05f;
    // Painted from back to front: the arms and legs start inside the area of the torso, which is
    // drawn later and covers the joints. The hands end at 0.2, above the shoulders at 0.46, so the
    // arms are raised.
    Sdf arms = sdf::unite(sdf::segment(P(0.38f, 0.46f), P(0.16f, 0.2f), 0.06f * s),
                          sdf::segment(P(0.62f, 0.46f), P(0.84f, 0.2f), 0.06f * s));
    inked(c, arms, hex(0xf5cba7), line);
    Sdf legs = sdf::unite(sdf::segment(P(0.42f, 0.7f), P(0.38f, 0.92f), 0.07f * s),
                          sdf::segment(P(0.58f, 0.7f), P(0.62f, 0.92f), 0.07f * s));
    inked(c, legs, hex(0x283593), line);
    inked(c, sdf::roundedRect(P(0.32f, 0.38f), glm::vec2(0.36f, 0.36f) * s, s * 0.1f), hex(0xe53935), line);
    inked(c, sdf::circle(P(0.5f, 0.22f), 0.15f * s), hex(0xf5cba7), line);
    c.fill(sdf::circle(P(0.45f, 0.2f), 0.025f * s), Paint::solid(kInk));
    c.fill(sdf::circle(P(0.56f, 0.2f), 0.025f * s), Paint::solid(kInk));
    c.fill(sdf::circle(P(0.505f, 0.28f), 0.035f * s), Paint::solid(kInk));  // a scream
}

void carIcon(PaintCanvas& c, glm::vec2 o, float s) {
    auto P = [&](float x, float y) { return o + glm::vec2(x, y) * s; };
    const float line = s * 0.05f;
    // The cabin's lower edge at 0.48 lies below the body's upper edge at 0.44. This overlap lets
    // the union read as one shape with a single outline.
    Sdf cabin = sdf::polygon({P(0.22f, 0.48f), P(0.34f, 0.22f), P(0.68f, 0.22f), P(0.82f, 0.48f)});
    Sdf body = sdf::roundedRect(P(0.05f, 0.44f), glm::vec2(0.9f, 0.28f) * s, s * 0.09f);
    inked(c, sdf::unite(cabin, body), hex(0x1e88e5), line);
    c.fill(sdf::polygon({P(0.3f, 0.46f), P(0.38f, 0.28f), P(0.49f, 0.28f), P(0.49f, 0.46f)}),
           Paint::solid(hex(0xbbe6ff)));
    c.fill(sdf::polygon({P(0.54f, 0.46f), P(0.54f, 0.28f), P(0.65f, 0.28f), P(0.74f, 0.46f)}),
           Paint::solid(hex(0xbbe6ff)));
    for (float x : {0.28f, 0.72f}) {
        inked(c, sdf::circle(P(x, 0.74f), 0.12f * s), hex(0x263238), line);
        c.fill(sdf::circle(P(x, 0.74f), 0.05f * s), Paint::solid(hex(0xb0bec5)));
    }
    c.fill(sdf::roundedRect(P(0.84f, 0.5f), glm::vec2(0.08f, 0.07f) * s, s * 0.02f), Paint::solid(hex(0xfff59d)));
}

void starIcon(PaintCanvas& c, glm::vec2 o, float s) {
    const glm::vec2 m = o + glm::vec2(0.5f) * s;
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the outer and the inner radius. The
        // first angle is minus a quarter turn, which points up because y grows downward. At s =
        // 110 the radii are 50.6 and 22 before the shape is grown.
        const float a = -glm::half_pi<float>() + i * glm::pi<float>() / 5;
        const float r = (i % 2 ? 0.2f : 0.46f) * s;
        pts.push_back(m + glm::vec2(std::cos(a), std::sin(a)) * r);
    }
    Sdf star = sdf::grow(sdf::polygon(pts), s * 0.02f);
    c.fill(star, Paint::vertical(hex(0xfff3a0), hex(0xffb300), o.y, o.y + s));
    c.stroke(star, s * 0.05f, Paint::solid(hex(0x8a4b00)));
}

void clockIcon(PaintCanvas& c, glm::vec2 o, float s) {
    const glm::vec2 m = o + glm::vec2(0.5f) * s;
    inked(c, sdf::circle(m, 0.42f * s), kWhite, s * 0.06f);
    c.stroke(sdf::circle(m, 0.34f * s), s * 0.03f, Paint::solid(hex(0x90a4ae)));
    c.fill(sdf::segment(m, m + glm::vec2(0, -0.27f) * s, 0.045f * s), Paint::solid(kInk));
    c.fill(sdf::segment(m, m + glm::vec2(0.2f, 0.05f) * s, 0.045f * s), Paint::solid(hex(0xe53935)));
    // The hub is drawn last to cover the place where both hands begin.
    c.fill(sdf::circle(m, 0.06f * s), Paint::solid(kInk));
}

void targetIcon(PaintCanvas& c, glm::vec2 o, float s) {
    const glm::vec2 m = o + glm::vec2(0.5f) * s;
    // The discs go from largest to smallest, each leaving a ring of the one before it visible;
    // another order would bury the inner ones.
    inked(c, sdf::circle(m, 0.44f * s), hex(0xe53935), s * 0.05f);
    c.fill(sdf::circle(m, 0.32f * s), Paint::solid(kWhite));
    c.fill(sdf::circle(m, 0.21f * s), Paint::solid(hex(0xe53935)));
    c.fill(sdf::circle(m, 0.09f * s), Paint::solid(kWhite));
}

void coinIcon(PaintCanvas& c, glm::vec2 o, float s) {
    const glm::vec2 m = o + glm::vec2(0.5f) * s;
    Sdf coin = sdf::circle(m, 0.43f * s);
    c.fill(coin, Paint::vertical(hex(0xffe082), hex(0xffa000), o.y, o.y + s));
    c.stroke(coin, s * 0.05f, Paint::solid(hex(0x8a4b00)));
    c.stroke(sdf::circle(m, 0.33f * s), s * 0.03f, Paint::solid(hex(0xc67c00)));
    // The offset of 0.22 and the size of 0.56 belong together: 0.22 + 0.56 / 2 = 0.5 keeps the
    // star in the middle of the coin.
    starIcon(c, o + glm::vec2(0.22f) * s, s * 0.56f);
}

// The arrow points up at angle 0 and turns clockwise as the angle grows, in radians: a quarter
// turn takes the tip from (0, -0.26) to (0.26, 0), to the right. The key face itself is not
// turned.
void keyIcon(PaintCanvas& c, glm::vec2 o, float s, float arrowAngle) {
    Sdf key = sdf::roundedRect(o, glm::vec2(s), s * 0.18f);
    // A copy moved down by 8 % is painted first, so only its lower strip shows under the face as
    // the key's thickness. The key thus reaches slightly below its square of side s.
    c.fill(sdf::offset(key, {0, s * 0.08f}), Paint::solid(hex(0x90a4ae)));
    inked(c, key, hex(0xeceff1), s * 0.05f);
    const glm::vec2 m = o + glm::vec2(0.5f) * s;
    std::vector<glm::vec2> tri = {{0, -0.26f}, {0.22f, 0.14f}, {-0.22f, 0.14f}};
    const float cs = std::cos(arrowAngle), sn = std::sin(arrowAngle);
    for (glm::vec2& p : tri) p = m + glm::vec2(p.x * cs - p.y * sn, p.x * sn + p.y * cs) * s;
    c.fill(sdf::polygon(tri), Paint::solid(hex(0x37474f)));
}

// Corners, edge and text all scale with the height, so keys of different widths keep the same
// look. The text outline has the colour of the key face and therefore does not stand out; a new
// face colour must be changed in both places.
void wideKey(PaintCanvas& c, glm::vec2 o, glm::vec2 size, const std::string& text) {
    Sdf key = sdf::roundedRect(o, size, size.y * 0.18f);
    c.fill(sdf::offset(key, {0, size.y * 0.08f}), Paint::solid(hex(0x90a4ae)));
    inked(c, key, hex(0xeceff1), size.y * 0.05f);
    label(c, text, size.y * 0.42f, o + size * 0.5f, TextAnchor::MiddleCenter, hex(0x37474f), hex(0xeceff1));
}

void teethIcon(PaintCanvas& c, glm::vec2 o, float s) {
    auto P = [&](float x, float y) { return o + glm::vec2(x, y) * s; };
    std::vector<glm::vec2> upper = {P(0.05f, 0.2f), P(0.95f, 0.2f)};
    for (int i = 4; i >= 0; --i) {
        upper.push_back(P(0.1f + i * 0.2f, 0.2f));
    }
    Sdf jawTop = sdf::roundedRect(P(0.05f, 0.08f), glm::vec2(0.9f, 0.16f) * s, s * 0.06f);
    Sdf jawLow = sdf::roundedRect(P(0.05f, 0.76f), glm::vec2(0.9f, 0.16f) * s, s * 0.06f);
    Sdf teeth = jawTop;
    // Five upper teeth stand at 0.1, 0.3 and so on to 0.9, and four lower ones halfway between
    // them at 0.2 to 0.8, so the two rows interlock. The upper tips end at 0.5 and the lower at
    // 0.52. Each tooth's base lies inside its jaw bar, so the union leaves no seam.
    for (int i = 0; i < 5; ++i) {
        const float x = 0.1f + i * 0.2f;
        teeth = sdf::unite(teeth, sdf::polygon({P(x - 0.09f, 0.2f), P(x + 0.09f, 0.2f), P(x, 0.5f)}));
    }
    Sdf lower = jawLow;
    for (int i = 0; i < 4; ++i) {
        const float x = 0.2f + i * 0.2f;
        lower = sdf::unite(lower, sdf::polygon({P(x - 0.09f, 0.8f), P(x + 0.09f, 0.8f), P(x, 0.52f)}));
    }
    inked(c, teeth, kWhite, s * 0.05f);
    inked(c, lower, kWhite, s * 0.05f);
}

// Places the layer at the top-left corner without scaling, so the canvas must have the size of the
// base for the coordinates to agree. The base is taken by value, which lets callers move their
// panel in instead of copying it.
Image over(Image base, const PaintCanvas& layer) {
    base.blit(layer.toImage(), 0, 0);
    return base;
}

// ---------------------------------------------------------------- panels

// Row centres of the mission panel (pixels from its top); the level manager's number texts
// sit at 66 % of the width on the same rows (hud.py).
constexpr float kMissionRows[5] = {150, 206, 262, 318, 374};
// Centre of the level's time limit beside the title (the text "timetext" in hud.py), in
// pixels from the panel's top-left corner.
constexpr glm::vec2 kMissionTime{762, 66};

Image titleBadge(const std::string& text, int width, int height, unsigned colour) {
    return PictureFactory::titleLogo(text, width, height, hex(colour));
}

}  // namespace

// Builds the panel in two layers: the title goes straight onto the base, everything else onto a
// canvas of equal size that is laid over it at the end. The number and time slots stay empty here,
// since their texts are placed over the picture at the same coordinates.
Image LevelPictures::missionPanel() {
    const int w = 868, h = 540;
    Image base = PictureFactory::panel(w, h, kNavy, kGold);
    // The title spans x = 224 to 644, which just clears the clock that starts at 648; a wider
    // badge would run under it.
    base.blit(titleBadge(tr("MISSION", "MISSION"), 420, 104, 0xfb8c00), (w - 420) / 2, 14);
    PaintCanvas c(w, h);
    // Icons, names and kMissionRows share one index, so a change of order must be made in both
    // lists and in whatever fills in the numbers. Index 4 is the total and is styled differently
    // in the loop.
    const Draw icons[5] = {treeIcon, signIcon, personIcon, carIcon, starIcon};
    const std::string names[5] = {tr("MISSION_TREES", "Trees"), tr("MISSION_SIGNS", "Sign boards"),
                                  tr("MISSION_PEOPLE", "People"), tr("MISSION_CARS", "Cars"),
                                  tr("MISSION_TOTAL", "Total")};
    // 66 % of 868 is 572.88. The number slot reaches 48 pixels to each side, and the dotted line
    // stops before 512.88, so its last dot sits at 504.
    const float numberX = w * 0.66f;
    for (int i = 0; i < 5; ++i) {
        const float y = kMissionRows[i];
        if (i == 4) c.fill(sdf::roundedRect({150, y - 36}, {560, 4}, 2), Paint::solid({1, 1, 1, 0.35f}));
        // A darker slot behind every row and its number.
        c.fill(sdf::roundedRect({140, y - 25}, {590, 50}, 25), Paint::solid({0, 0, 0, i == 4 ? 0.32f : 0.22f}));
        c.fill(sdf::roundedRect({numberX - 48, y - 21}, {96, 42}, 21), Paint::solid({0, 0, 0, 0.35f}));
        icons[i](c, {150, y - 24}, 48);
        label(c, names[i], 30, {215, y}, TextAnchor::MiddleLeft, i == 4 ? hex(0xffb74d) : kWhite);
        for (float x = 440; x < numberX - 60; x += 16)
            c.fill(sdf::circle({x, y + 2}, 2.5f), Paint::solid({1, 1, 1, 0.3f}));
    }
    // The time the level gives, beside the title: the clock and a slot for minutes and seconds.
    clockIcon(c, {kMissionTime.x - 114, kMissionTime.y - 22}, 44);
    // The slot is centred on kMissionTime: 762 - 64 = 698 to 826 across and 45 to 87 down. Moving
    // that constant moves the clock and the slot together.
    c.fill(sdf::roundedRect({kMissionTime.x - 64, kMissionTime.y - 21}, {128, 42}, 21), Paint::solid({0, 0, 0, 0.35f}));
    label(c, tr("MISSION_GOAL", "Smash them all before the time runs out!"), 24, {w / 2.0f, 420},
          TextAnchor::MiddleCenter, hex(0xffe082));
    return over(std::move(base), c);
}

// Works like missionPanel, with drawings in the left column and text from x = 300. The widest
// drawing, the round button, ends near x = 286, so the columns do not touch.
Image LevelPictures::helpPanel() {
    const int w = 868, h = 540;
    Image base = PictureFactory::panel(w, h, kNavy, kGold);
    base.blit(titleBadge(tr("HOW_TO_PLAY", "HOW TO PLAY"), 480, 104, 0x43a047), (w - 480) / 2, 14);
    PaintCanvas c(w, h);
    const float left = 96, textX = 300;
    const float pi = glm::pi<float>();
    // Walk
    keyIcon(c, {left + 50, 128}, 44, 0);
    keyIcon(c, {left + 50, 178}, 44, pi);
    label(c, tr("HELP_WALK", "Walk forward and back"), 28, {textX, 152}, TextAnchor::MiddleLeft);
    label(c, tr("HELP_WALK_HINT", "(arrow keys or the joystick)"), 22, {textX, 184}, TextAnchor::MiddleLeft,
          hex(0xb3e5fc));
    // Turn
    keyIcon(c, {left, 238}, 44, -pi / 2);
    keyIcon(c, {left + 100, 238}, 44, pi / 2);
    label(c, tr("HELP_TURN", "Turn left and right"), 28, {textX, 260}, TextAnchor::MiddleLeft);
    // Bite
    wideKey(c, {left - 10, 300}, {120, 46}, tr("KEY_SPACE", "SPACE"));
    // A small version of the picture from attackButton, drawn by hand here, so a change of that
    // button's colours has to be repeated. The gradient limits are the circle's top and bottom,
    // 323 - 28 and 323 + 28.
    c.fill(sdf::circle({left + 160, 323}, 28), Paint::vertical(hex(0xff6f61), hex(0xc62828), 295, 351));
    c.stroke(sdf::circle({left + 160, 323}, 28), 3, Paint::solid(kInk));
    teethIcon(c, {left + 142, 305}, 36);
    label(c, tr("HELP_BITE_SHORT", "Bite!"), 28, {textX, 312}, TextAnchor::MiddleLeft);
    label(c, tr("HELP_BITE_HINT", "(Space or the BITE button)"), 22, {textX, 344}, TextAnchor::MiddleLeft,
          hex(0xb3e5fc));
    // Goal
    targetIcon(c, {left + 40, 378}, 56);
    // The sentence is split over two keys because each label is drawn as a single line. Each half
    // falls back to English on its own, so a translation has to supply both.
    label(c, tr("HELP_TARGETS", "Smash the mission's trees, signs,"), 26, {textX, 394}, TextAnchor::MiddleLeft,
          hex(0xffe082));
    label(c, tr("HELP_TARGETS_2", "people and cars in time!"), 26, {textX, 426}, TextAnchor::MiddleLeft, hex(0xffe082));
    return over(std::move(base), c);
}

// ---------------------------------------------------------------- boards

Image LevelPictures::congratsBoard() {
    const int w = 842, h = 433;
    Image base = PictureFactory::panel(w, h, hex(0x2e1a5e, 0.95f), kGold);
    PaintCanvas c(w, h);
    // Light rays behind the stars.
    const glm::vec2 centre(w / 2.0f, 120);
    // Sixteen thin triangles start 22.5 degrees apart, each about 7 degrees wide. They are 400
    // pixels long, and the sideways ones would end at x = 821, so they are cut to a rounded
    // rectangle that ends at 818 and keeps them off the panel's border.
    for (int i = 0; i < 16; ++i) {
        const float a = i * glm::two_pi<float>() / 16;
        const float b = a + 0.12f;
        c.fill(sdf::intersect(sdf::polygon({centre, centre + glm::vec2(std::cos(a), std::sin(a)) * 400.0f,
                                            centre + glm::vec2(std::cos(b), std::sin(b)) * 400.0f}),
                              sdf::roundedRect({24, 20}, {w - 48.0f, h - 50.0f}, 36)),
               Paint::solid({1, 1, 1, 0.06f}));
    }
    // The three stars touch edge to edge: 231 to 341, 341 to 501 and 501 to 611. The row is
    // centred on 421, the middle of the board.
    starIcon(c, {w / 2.0f - 190, 70}, 110);
    starIcon(c, {w / 2.0f - 80, 30}, 160);
    starIcon(c, {w / 2.0f + 80, 70}, 110);
    Image result = over(std::move(base), c);
    // Unlike the other panels, the title is added after the canvas; otherwise the light rays,
    // which reach down past it, would be painted across the words.
    result.blit(titleBadge(tr("LEVEL_COMPLETE", "LEVEL COMPLETE!"), 640, 130, 0xfb8c00), (w - 640) / 2, 196);
    return result;
}

Image LevelPictures::pauseBoard() {
    const int w = 868, h = 336;
    Image base = PictureFactory::panel(w, h, kNavy, kGold);
    // Centres the 360-pixel badge at x = 254. It ends at y = 134, and the lower part of the board
    // stays bare.
    base.blit(titleBadge(tr("PAUSED", "PAUSED"), 360, 100, 0x1e88e5), (w - 360) / 2, 34);
    return base;
}

// ---------------------------------------------------------------- HUD pieces

Image LevelPictures::hudFrame(const std::string& icon, int width) {
    const int h = 66;
    PaintCanvas c(width, h);
    // The inset of 3 and 5 pixels leaves room inside the canvas for the outline and the shadow.
    // The frame is 56 pixels high, from 5 to 61, exactly the icon's size.
    Sdf frame = sdf::roundedRect({3, 5}, {width - 6.0f, h - 10.0f}, 24);
    c.shadow(frame, {0, 3}, 4, {0, 0, 0, 0.35f});
    c.fill(frame, Paint::vertical(hex(0x24386e, 0.92f), hex(0x14214a, 0.92f), 5, h - 5));
    c.stroke(frame, 3, Paint::solid(kGold));
    c.fill(sdf::roundedRect({12, 9}, {width - 24.0f, 16}, 8), Paint::solid({1, 1, 1, 0.1f}));
    if (icon == "coin")
        coinIcon(c, {6, 5}, 56);
    else if (icon == "clock")
        clockIcon(c, {6, 5}, 56);
    else
        targetIcon(c, {6, 5}, 56);
    return c.toImage();
}

Image LevelPictures::joystickBase() {
    const int s = 192;
    PaintCanvas c(s, s);
    const glm::vec2 m(s / 2.0f);
    c.fill(sdf::circle(m, s * 0.47f), Paint::solid({1, 1, 1, 0.16f}));
    c.stroke(sdf::circle(m, s * 0.45f), 4, Paint::solid({1, 1, 1, 0.55f}));
    for (int i = 0; i < 4; ++i) {
        const float a = i * glm::half_pi<float>();
        // d points from the centre towards one side and n is at right angles to it, so the same
        // triangle serves all four directions. For i = 0 the tip is at (174.72, 96), with its base
        // 16 pixels behind it and 26 wide.
        const glm::vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
        const glm::vec2 tip = m + d * (s * 0.41f);
        c.fill(sdf::polygon({tip, tip - d * 16.0f + n * 13.0f, tip - d * 16.0f - n * 13.0f}),
               Paint::solid({1, 1, 1, 0.7f}));
    }
    return c.toImage();
}

// The canvas is as large as the one of joystickBase, with the knob in the middle, so the two
// pictures line up when drawn over the same rectangle. Cropping it to the knob would break that.
Image LevelPictures::joystickKnob() {
    const int s = 192;
    PaintCanvas c(s, s);
    const glm::vec2 m(s / 2.0f);
    Sdf knob = sdf::circle(m, s * 0.22f);
    c.shadow(knob, {0, 4}, 6, {0, 0, 0, 0.4f});
    c.fill(knob, Paint::vertical(hex(0xffffff, 0.95f), hex(0xb0bec5, 0.95f), m.y - s * 0.22f, m.y + s * 0.22f));
    c.stroke(knob, 3, Paint::solid(hex(0x546e7a)));
    c.fill(sdf::circle(m - glm::vec2(0, s * 0.07f), s * 0.09f), Paint::solid({1, 1, 1, 0.6f}));
    return c.toImage();
}

Image LevelPictures::attackButton() {
    const int s = 128;
    PaintCanvas c(s, s);
    // The centre sits 2 pixels above the middle of the canvas to make room below. The darker copy,
    // shifted by 4, ends at about y = 122 of 128, and the shadow spreads below that.
    const glm::vec2 m(s / 2.0f, s / 2.0f - 2);
    Sdf body = sdf::circle(m, s * 0.44f);
    c.shadow(body, {0, 4}, 5, {0, 0, 0, 0.4f});
    c.fill(sdf::offset(body, {0, 4}), Paint::solid(hex(0x8e0000)));
    c.fill(body, Paint::vertical(hex(0xff7961), hex(0xc62828), m.y - s * 0.44f, m.y + s * 0.44f));
    c.stroke(body, 3.5f, Paint::solid(hex(0x5f0000)));
    c.fill(sdf::roundedRect({m.x - 36, m.y - 50}, {72, 30}, 15), Paint::solid({1, 1, 1, 0.22f}));
    teethIcon(c, {m.x - 32, m.y - 36}, 64);
    label(c, tr("BITE", "BITE"), 24, {m.x, m.y + 36}, TextAnchor::MiddleCenter, kWhite, hex(0x5f0000));
    return c.toImage();
}

// Keeps only the pointer, so the map must stay alive and in place until another one or null is
// set. The setting affects every picture drawn afterwards, including those from all().
void LevelPictures::setTexts(const std::map<std::string, std::string>* t) { texts = t; }

// Draws the pictures anew at each call, in the language set at that moment. A picture that uses tr
// must be listed here as well as in all(), under the same name, because the caller appends the
// language suffix to it; otherwise it gets no translated version.
std::vector<NamedPicture> LevelPictures::withWords() {
    return {
        {"level_mission_panel", missionPanel()},   {"level_help_panel", helpPanel()},
        {"level_congrats_board", congratsBoard()}, {"level_pause_board", pauseBoard()},
        {"level_attack_button", attackButton()},
    };
}

// Also follows the current language, so it gives the English set only while no texts are set. The
// caller runs it before the first setTexts for that reason.
std::vector<NamedPicture> LevelPictures::all() {
    return {
        {"level_mission_panel", missionPanel()},        {"level_help_panel", helpPanel()},
        {"level_congrats_board", congratsBoard()},      {"level_pause_board", pauseBoard()},
        {"level_score_frame", hudFrame("coin", 204)},   {"level_time_frame", hudFrame("clock", 204)},
        {"level_target_icon", hudFrame("target", 166)}, {"level_joystick_bg", joystickBase()},
        {"level_joystick_knob", joystickKnob()},        {"level_attack_button", attackButton()},
    };
}
