// Pictures drawn in code for the interface and the town. Sections:
//   shapes       text fitting and the signed-distance shapes of icons
//   interface    buttons, panels, circles, arrows
//   icons        lock, star and the symbol icons
//   backgrounds  gradients, the title logo, checkers
//   ground       grass, road, brick, wood, water and pavement textures

#include "engine/render/PictureFactory.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/Font.h"
#include "engine/render/PaintCanvas.h"
#include "engine/render/TileNoise.h"

namespace eng {
namespace {

// ---- shapes ----------------------------------------------------------------------------

glm::vec4 lighten(const glm::vec4& c, float t) { return {glm::mix(glm::vec3(c), glm::vec3(1), t), c.a}; }
// Scales the colour channels towards black and keeps alpha, so a translucent fill stays as
// translucent in its shades: at t = 0.38 each channel keeps 62% of its value.
glm::vec4 darken(const glm::vec4& c, float t) { return {glm::vec3(c) * (1 - t), c.a}; }

// May give null; the callers test the pointer and then draw their picture without its text.
const Font* boldFont() { return FontLibrary::shared().get(true); }

// Largest size (up to `wanted`) at which the text fits in `maxWidth`.
float fitSize(const Font& font, const std::string& text, float wanted, float maxWidth) {
    // Takes the text's width as growing in step with the font size, so one measurement is enough:
    // 300 wide at size 40 with 200 allowed gives 40 * 200 / 300, about 26.7. The test for a
    // positive width prevents a division by zero when an empty text meets a negative limit.
    float width = font.measure(text, wanted).x;
    return width > maxWidth && width > 0 ? wanted * maxWidth / width : wanted;
}

// The points are taken by value, so the caller's list stays as it was. As y runs downwards in
// these pictures, a positive angle turns clockwise on the screen: a quarter turn takes a tip on
// the right to the bottom.
std::vector<glm::vec2> rotateAbout(std::vector<glm::vec2> pts, glm::vec2 centre, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    for (glm::vec2& p : pts) {
        glm::vec2 d = p - centre;
        p = centre + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    return pts;
}

// Walks ten corners in steps of 36 degrees, starting straight up (-90 degrees, as y runs down).
// Even corners lie on the outer radius and odd ones on the inner, which gives five points with one
// upright.
Sdf starShape(glm::vec2 centre, float outer, float inner) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 10; ++i) {
        float a = -glm::half_pi<float>() + glm::pi<float>() * i / 5.0f;
        float r = i % 2 ? inner : outer;
        pts.push_back(centre + glm::vec2(std::cos(a), std::sin(a)) * r);
    }
    return sdf::polygon(pts);
}

// The shackle is the part of a ring above y = 0.46s. The body begins at 0.44s, so the two overlap
// by 0.02s and the union shows no gap. The lambda captures s by value because the returned shape
// is used after this function has ended.
Sdf lockShape(float s) {
    Sdf body = sdf::roundedRect({0.2f * s, 0.44f * s}, {0.6f * s, 0.46f * s}, 0.08f * s);
    Sdf shackle = sdf::intersect(sdf::ring({0.5f * s, 0.44f * s}, 0.19f * s, 0.09f * s),
                                 [s](glm::vec2 p) { return p.y - 0.46f * s; });
    return sdf::unite(body, shackle);
}

// The slot starts at 0.63s, above the circle's lowest point at 0.68s, so the two parts join. It is
// kept apart from lockShape so that a caller can either cut it out or paint it in another colour.
Sdf keyhole(float s) {
    return sdf::unite(
        sdf::circle({0.5f * s, 0.62f * s}, 0.06f * s),
        sdf::polygon({{0.47f * s, 0.63f * s}, {0.53f * s, 0.63f * s}, {0.55f * s, 0.78f * s}, {0.45f * s, 0.78f * s}}));
}

// Symbols drawn in a square of side s.
Sdf iconShape(IconShape shape, float s) {
    // Positions are fractions of the side, with y running down. Lengths and widths need their own
    // factor s, or the symbol would change its proportions with its size.
    auto P = [s](float x, float y) { return glm::vec2(x * s, y * s); };
    float stroke = 0.075f * s;
    switch (shape) {
        case IconShape::Play:
            return sdf::grow(sdf::polygon({P(0.34f, 0.24f), P(0.78f, 0.5f), P(0.34f, 0.76f)}), 0.03f * s);
        case IconShape::Pause:
            return sdf::unite(sdf::roundedRect(P(0.28f, 0.24f), P(0.15f, 0.52f), 0.04f * s),
                              sdf::roundedRect(P(0.57f, 0.24f), P(0.15f, 0.52f), 0.04f * s));
        // The roof's base at 0.48 reaches below the body's top at 0.44, so they merge. The door
        // runs to 0.90, past the body's end at 0.82, so the cut leaves no sill under it.
        case IconShape::Home: {
            Sdf roof = sdf::grow(sdf::polygon({P(0.5f, 0.16f), P(0.86f, 0.48f), P(0.14f, 0.48f)}), 0.02f * s);
            Sdf body = sdf::roundedRect(P(0.25f, 0.44f), P(0.5f, 0.38f), 0.03f * s);
            Sdf door = sdf::roundedRect(P(0.43f, 0.6f), P(0.14f, 0.3f), 0.02f * s);
            return sdf::subtract(sdf::unite(roof, body), door);
        }
        case IconShape::Retry: {
            // The polygon takes a wedge out of the ring, from straight up to about 26 degrees
            // above the right-hand horizontal. The arrow head is centred at y = 0.27, which is the
            // ring's radius of 0.25 above its centre, so it sits on the cut end and points
            // clockwise into the gap.
            glm::vec2 c = P(0.5f, 0.52f);
            Sdf arc = sdf::subtract(sdf::ring(c, 0.25f * s, 0.1f * s),
                                    sdf::polygon({c, P(0.5f, 0.0f), P(0.95f, 0.0f), P(0.95f, 0.3f)}));
            Sdf head = sdf::polygon({P(0.5f, 0.12f), P(0.72f, 0.27f), P(0.5f, 0.42f)});
            return sdf::unite(arc, head);
        }
        case IconShape::Close:
            return sdf::unite(sdf::segment(P(0.28f, 0.28f), P(0.72f, 0.72f), stroke),
                              sdf::segment(P(0.72f, 0.28f), P(0.28f, 0.72f), stroke));
        case IconShape::Check:
            return sdf::unite(sdf::segment(P(0.24f, 0.52f), P(0.42f, 0.70f), stroke),
                              sdf::segment(P(0.42f, 0.70f), P(0.78f, 0.30f), stroke));
        case IconShape::SoundOn:
        case IconShape::SoundOff: {
            Sdf speaker = sdf::grow(sdf::polygon({P(0.16f, 0.40f), P(0.30f, 0.40f), P(0.48f, 0.22f), P(0.48f, 0.78f),
                                                  P(0.30f, 0.60f), P(0.16f, 0.60f)}),
                                    0.02f * s);
            // Both sound icons share the speaker; the muted one returns here with a cross in the
            // place of the waves.
            if (shape == IconShape::SoundOff) {
                return sdf::unite(speaker, sdf::unite(sdf::segment(P(0.60f, 0.38f), P(0.84f, 0.62f), 0.05f * s),
                                                      sdf::segment(P(0.84f, 0.38f), P(0.60f, 0.62f), 0.05f * s)));
            }
            // An Sdf is negative inside, so this half-plane holds the points right of 0.55s.
            // Together with the cone it cuts two full rings down to arcs that open to the right
            // and stay clear of the speaker. Both lambdas copy s, since the shape outlives this
            // call.
            Sdf rightSide = [s](glm::vec2 p) { return 0.55f * s - p.x; };
            Sdf waves = sdf::unite(sdf::ring(P(0.48f, 0.5f), 0.16f * s, 0.07f * s),
                                   sdf::ring(P(0.48f, 0.5f), 0.32f * s, 0.07f * s));
            Sdf cone = [s](glm::vec2 p) { return std::abs(p.y - 0.5f * s) - (p.x - 0.48f * s) * 0.9f; };
            return sdf::unite(speaker, sdf::intersect(sdf::intersect(waves, rightSide), cone));
        }
        case IconShape::Settings: {
            glm::vec2 c = P(0.5f, 0.5f);
            Sdf gear = sdf::circle(c, 0.26f * s);
            // Each tooth is a bar from the centre outwards, so it is joined to the disc whatever
            // its angle. The hole has to be cut after the loop, or the bars would fill it again.
            for (int i = 0; i < 8; ++i) {
                float a = glm::two_pi<float>() * i / 8.0f;
                glm::vec2 d(std::cos(a), std::sin(a));
                gear = sdf::unite(gear, sdf::segment(c, c + d * (0.36f * s), 0.07f * s));
            }
            return sdf::subtract(gear, sdf::circle(c, 0.11f * s));
        }
        case IconShape::Share: {
            glm::vec2 a = P(0.30f, 0.5f), b = P(0.70f, 0.28f), c = P(0.70f, 0.72f);
            Sdf dots =
                sdf::unite(sdf::circle(a, 0.1f * s), sdf::unite(sdf::circle(b, 0.1f * s), sdf::circle(c, 0.1f * s)));
            return sdf::unite(dots, sdf::unite(sdf::segment(a, b, 0.04f * s), sdf::segment(a, c, 0.04f * s)));
        }
        case IconShape::Leaderboard:
            // The three bars differ in top and height but end on one base line: 0.46 + 0.34, 0.22
            // + 0.58 and 0.36 + 0.44 all make 0.80. A change to one of the two numbers needs the
            // opposite change to the other.
            return sdf::unite(sdf::roundedRect(P(0.18f, 0.46f), P(0.18f, 0.34f), 0.03f * s),
                              sdf::unite(sdf::roundedRect(P(0.41f, 0.22f), P(0.18f, 0.58f), 0.03f * s),
                                         sdf::roundedRect(P(0.64f, 0.36f), P(0.18f, 0.44f), 0.03f * s)));
        case IconShape::Info:
            return sdf::unite(sdf::circle(P(0.5f, 0.26f), 0.08f * s),
                              sdf::roundedRect(P(0.43f, 0.40f), P(0.14f, 0.40f), 0.04f * s));
        case IconShape::Plus:
            return sdf::unite(sdf::segment(P(0.5f, 0.24f), P(0.5f, 0.76f), stroke),
                              sdf::segment(P(0.24f, 0.5f), P(0.76f, 0.5f), stroke));
        case IconShape::Minus:
            return sdf::segment(P(0.24f, 0.5f), P(0.76f, 0.5f), stroke);
        case IconShape::Back:
            return sdf::unite(sdf::segment(P(0.62f, 0.22f), P(0.36f, 0.5f), 0.09f * s),
                              sdf::segment(P(0.36f, 0.5f), P(0.62f, 0.78f), 0.09f * s));
        case IconShape::Next:
            return sdf::unite(sdf::segment(P(0.38f, 0.22f), P(0.64f, 0.5f), 0.09f * s),
                              sdf::segment(P(0.64f, 0.5f), P(0.38f, 0.78f), 0.09f * s));
        case IconShape::Lock:
            // Here the keyhole is a real hole, because the symbol is filled with one colour and
            // whatever lies behind must show through. lockIcon paints it instead.
            return sdf::subtract(lockShape(s), keyhole(s));
        case IconShape::Star:
            // The centre is a little below the middle because a five-pointed star reaches higher
            // than it reaches down: from 0.53 the tip is at 0.11 and the lower points at about
            // 0.87, leaving nearly equal room.
            return starShape(P(0.5f, 0.53f), 0.42f * s, 0.2f * s);
    }
    // Reached only by a value without a case above, which then draws as a plain disc. With no
    // default label, a compiler that warns about switches can report a newly added icon that has
    // no case.
    return sdf::circle(P(0.5f, 0.5f), 0.3f * s);
}

// Sets each fourth byte, the alpha, to 255 and leaves the colours alone. It suits pictures that
// cover their whole canvas; on one with clear areas it would turn those solid.
Image opaque(PaintCanvas& canvas) {
    Image img = canvas.toImage();
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
}

}  // namespace

// ---- interface -------------------------------------------------------------------------

Image PictureFactory::roundedButton(int width, int height, const glm::vec4& fill, const std::string& label,
                                    const glm::vec4& labelColour, float cornerRadius) {
    // Paints from back to front: shadow, lip, body, gloss, outline, label. The layout follows the
    // canvas's own size, and each width has a minimum in pixels so that small buttons keep their
    // edges.
    PaintCanvas canvas(width, height);
    float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    float margin = std::max(2.0f, std::min(w, h) * 0.07f);
    float lip = std::max(2.0f, h * 0.07f);
    glm::vec2 bodyMin(margin, margin * 0.6f);
    // Leaves 0.6 of a margin above and a whole one below the lip, where the shadow falls. For 300
    // by 100, margin and lip are both 7, the body runs from 4.2 to 86 and the lip ends at 93.
    glm::vec2 bodySize(w - 2 * margin, h - margin * 1.6f - lip);
    // A negative radius asks for the default, 0.42 of the body's height. The limit of half the
    // width keeps the corners of a tall, narrow button from overlapping.
    if (cornerRadius < 0) cornerRadius = std::min(bodySize.y * 0.42f, bodySize.x * 0.5f);
    Sdf body = sdf::roundedRect(bodyMin, bodySize, cornerRadius);
    // The shadow and the outline use this union, so the outline runs round body and lip together
    // and draws no line between them.
    Sdf withLip = sdf::unite(body, sdf::offset(body, {0, lip}));
    float border = std::max(1.5f, h * 0.035f);

    canvas.shadow(withLip, {0, margin * 0.35f}, margin, {0, 0, 0, 0.35f});
    // The whole body shape is painted lower down in a dark tone; the body then covers all but the
    // strip that shows as the lip, so this fill must come first.
    canvas.fill(sdf::offset(body, {0, lip}), Paint::solid(darken(fill, 0.38f)));
    canvas.fill(body, Paint::vertical(lighten(fill, 0.28f), darken(fill, 0.08f), bodyMin.y, bodyMin.y + bodySize.y));
    // Gloss over the upper half.
    Sdf gloss =
        sdf::roundedRect(bodyMin + glm::vec2(border * 2, border * 1.5f), {bodySize.x - border * 4, bodySize.y * 0.45f},
                         std::max(cornerRadius - border * 2, 0.0f));
    canvas.fill(gloss, Paint::vertical({1, 1, 1, 0.38f}, {1, 1, 1, 0.06f}, bodyMin.y, bodyMin.y + bodySize.y * 0.5f));
    canvas.stroke(withLip, border, Paint::solid(darken(fill, 0.5f)));

    if (const Font* font = boldFont(); font && !label.empty()) {
        const float wanted = bodySize.y * 0.5f, room = bodySize.x * 0.84f;
        float size = fitSize(*font, label, wanted, room);
        glm::vec2 at = bodyMin + bodySize * 0.5f;
        std::string shown = label;
        // Spaces before the words leave room for a badge over the button's end: a label made
        // smaller to fit keeps that room whole, and only its words are made smaller.
        const size_t words = label.find_first_not_of(' ');
        // Example with room 200 and wanted 40: the label measures 250 and would shrink to 32,
        // spaces included. If the spaces take 30 at full size, that width is kept, and words
        // measuring 220 are fitted into the other 170, at size 30.9. A label of spaces only, or
        // one whose spaces take half the room or more, keeps the plain shrinking.
        if (size < wanted && words != std::string::npos && words > 0) {
            const float kept = font->measure(label.substr(0, words), wanted).x;
            if (kept < room * 0.5f) {
                shown = label.substr(words);
                size = fitSize(*font, shown, wanted, room - kept);
                // The text is anchored by its middle, so this is the middle of what remains of the
                // room: its left edge, then the kept width, then half the rest. Without it the
                // words would be centred on the button and run into the kept space.
                at.x = bodyMin.x + (bodySize.x - room) * 0.5f + kept + (room - kept) * 0.5f;
            }
        }
        PaintCanvas::TextStyle style;
        style.colour = labelColour;
        // Outline and shadow follow the final size, so a shrunken label does not clog up, but
        // neither drops below one pixel.
        style.outline = std::max(1.0f, size * 0.09f);
        style.outlineColour = darken(fill, 0.6f);
        style.shadowOffset = {0, std::max(1.0f, size * 0.07f)};
        style.shadowColour = {0, 0, 0, 0.35f};
        canvas.text(*font, shown, size, at, TextAnchor::MiddleCenter, style);
    }
    return canvas.toImage();
}

// Paints the shadow, then the face, then a thin light line inside the edge, and the border last so
// that it lies on top.
Image PictureFactory::panel(int width, int height, const glm::vec4& colour, const glm::vec4& borderColour) {
    PaintCanvas canvas(width, height);
    float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    float margin = std::max(2.0f, std::min(w, h) * 0.03f);
    float border = std::max(2.0f, std::min(w, h) * 0.025f);
    float radius = std::min(w, h) * 0.09f;
    glm::vec2 min(margin, margin * 0.6f), size(w - 2 * margin, h - margin * 1.8f);
    Sdf shape = sdf::roundedRect(min, size, radius);
    canvas.shadow(shape, {0, margin * 0.5f}, margin, {0, 0, 0, 0.35f});
    canvas.fill(shape, Paint::vertical(lighten(colour, 0.12f), darken(colour, 0.06f), min.y, min.y + size.y));
    // Moving in by 1.5 borders on each side takes 3 off the size. The radius shrinks by the same
    // 1.5, which keeps the inner corners parallel to the outer ones; the minimum of 1 prevents a
    // negative radius.
    Sdf inner = sdf::roundedRect(min + border * 1.5f, size - border * 3.0f, std::max(radius - border * 1.5f, 1.0f));
    // The line's strength is multiplied by the panel's alpha, so it fades together with a
    // translucent panel.
    canvas.stroke(inner, std::max(1.0f, border * 0.4f), Paint::solid({1, 1, 1, 0.35f * colour.a}));
    canvas.stroke(sdf::grow(shape, -border * 0.5f), border, Paint::solid(borderColour));
    return canvas.toImage();
}

Image PictureFactory::circle(int diameter, const glm::vec4& colour) {
    PaintCanvas canvas(diameter, diameter);
    float d = static_cast<float>(canvas.width());
    // The radius stops half a pixel short of the canvas edge, so the rim is not cut flat at the
    // four sides.
    canvas.fill(sdf::circle(glm::vec2(d * 0.5f), d * 0.5f - 0.5f), Paint::solid(colour));
    return canvas.toImage();
}

Image PictureFactory::roundButton(int diameter, const glm::vec4& fill, IconShape shape, const glm::vec4& iconColour) {
    PaintCanvas canvas(diameter, diameter);
    float d = static_cast<float>(canvas.width());
    float margin = std::max(2.0f, d * 0.07f);
    float lip = std::max(1.5f, d * 0.05f);
    // Raised by half the lip so that disc and lip together are centred. For a diameter of 100 the
    // margin is 7, the lip 5 and the radius 43: the disc's top is at 4.5 and the lip's end at
    // 95.5, the same distance from each edge.
    glm::vec2 c(d * 0.5f, d * 0.5f - lip * 0.5f);
    float r = d * 0.5f - margin;
    Sdf body = sdf::circle(c, r);
    Sdf withLip = sdf::unite(body, sdf::offset(body, {0, lip}));
    float border = std::max(1.5f, d * 0.035f);
    canvas.shadow(withLip, {0, margin * 0.3f}, margin, {0, 0, 0, 0.35f});
    canvas.fill(sdf::offset(body, {0, lip}), Paint::solid(darken(fill, 0.38f)));
    canvas.fill(body, Paint::vertical(lighten(fill, 0.3f), darken(fill, 0.08f), c.y - r, c.y + r));
    // The half-plane keeps the gloss above a line a tenth of the radius over the centre. Capturing
    // by reference works because the shape is used up within this call.
    canvas.fill(sdf::intersect(sdf::circle(c, r - border * 2), [&](glm::vec2 p) { return p.y - c.y + r * 0.1f; }),
                Paint::vertical({1, 1, 1, 0.35f}, {1, 1, 1, 0.05f}, c.y - r, c.y));
    canvas.stroke(withLip, border, Paint::solid(darken(fill, 0.5f)));
    // A square of this side has its corners at 1.35 * 0.707, about 0.95 of the radius, from the
    // centre, so it just fits within the disc.
    float s = r * 1.35f;
    glm::vec2 origin = c - glm::vec2(s * 0.5f);
    // iconShape draws from the corner (0, 0); the offset moves its square to the middle of the
    // disc.
    Sdf symbol = sdf::offset(iconShape(shape, s), origin);
    // A slightly larger dark copy goes under the symbol, and the part left showing is its outline.
    // The reverse order would hide the symbol.
    canvas.fill(sdf::grow(symbol, std::max(1.0f, s * 0.03f)), Paint::solid(darken(fill, 0.55f)));
    canvas.fill(symbol, Paint::solid(iconColour));
    return canvas.toImage();
}

Image PictureFactory::arrow(int width, int height, ArrowDirection direction, const glm::vec4& colour) {
    PaintCanvas canvas(width, height);
    float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    float s = std::min(w, h);
    // Points right in a unit square, then turned to the asked direction and fitted.
    std::vector<glm::vec2> unit = {{0.10f, 0.38f}, {0.52f, 0.38f}, {0.52f, 0.16f}, {0.90f, 0.5f},
                                   {0.52f, 0.84f}, {0.52f, 0.62f}, {0.10f, 0.62f}};
    // Up is the last branch, so a direction other than the three tested also points up.
    float angle = direction == ArrowDirection::Right  ? 0.0f
                  : direction == ArrowDirection::Down ? glm::half_pi<float>()
                  : direction == ArrowDirection::Left ? glm::pi<float>()
                                                      : -glm::half_pi<float>();
    std::vector<glm::vec2> pts = rotateAbout(unit, {0.5f, 0.5f}, angle);
    // Scaling by the shorter side keeps the arrow's proportions and centres it in a longer
    // picture: at 200 by 100 the tip (0.90, 0.5) lands at (140, 50).
    for (glm::vec2& p : pts) p = glm::vec2(w, h) * 0.5f + (p - 0.5f) * s;
    Sdf shape = sdf::grow(sdf::polygon(pts), s * 0.025f);
    float border = std::max(1.5f, s * 0.04f);
    canvas.shadow(shape, {0, s * 0.03f}, s * 0.05f, {0, 0, 0, 0.35f});
    // Only the points were turned, not the paint, so the light falls from above for each
    // direction. The gradient spans the centred square the arrow occupies, not the whole canvas.
    canvas.fill(shape, Paint::vertical(lighten(colour, 0.3f), darken(colour, 0.1f), (h - s) * 0.5f, (h + s) * 0.5f));
    canvas.stroke(shape, border, Paint::solid(darken(colour, 0.5f)));
    return canvas.toImage();
}

// ---- icons -----------------------------------------------------------------------------

Image PictureFactory::lockIcon(int size, const glm::vec4& colour) {
    PaintCanvas canvas(size, size);
    float s = static_cast<float>(canvas.width());
    Sdf lock = lockShape(s);
    float border = std::max(1.5f, s * 0.035f);
    canvas.shadow(lock, {0, s * 0.03f}, s * 0.04f, {0, 0, 0, 0.4f});
    canvas.fill(lock, Paint::vertical(lighten(colour, 0.35f), darken(colour, 0.15f), s * 0.25f, s * 0.9f));
    canvas.stroke(lock, border, Paint::solid(darken(colour, 0.55f)));
    // Painted over the finished lock, not cut out, so the shadow and outline follow the outer
    // shape only and the keyhole has a colour of its own.
    canvas.fill(keyhole(s), Paint::solid(darken(colour, 0.65f)));
    return canvas.toImage();
}

Image PictureFactory::star(int size, const glm::vec4& colour, bool filled) {
    PaintCanvas canvas(size, size);
    float s = static_cast<float>(canvas.width());
    Sdf shape = sdf::grow(starShape({s * 0.5f, s * 0.53f}, s * 0.42f, s * 0.2f), -s * 0.01f);
    float border = std::max(1.5f, s * 0.04f);
    canvas.shadow(shape, {0, s * 0.03f}, s * 0.04f, {0, 0, 0, 0.35f});
    // An empty star has the same shape, shadow and outline as a filled one, so the two can be
    // swapped in place. Its face is a translucent grey, and the colour passed in then shows only
    // in the outline.
    if (filled) {
        canvas.fill(shape, Paint::vertical(lighten(colour, 0.45f), darken(colour, 0.1f), s * 0.1f, s * 0.9f));
    } else {
        canvas.fill(shape, Paint::solid({0.25f, 0.25f, 0.3f, 0.55f}));
    }
    canvas.stroke(shape, border, Paint::solid(darken(colour, 0.55f)));
    return canvas.toImage();
}

Image PictureFactory::icon(IconShape shape, int size, const glm::vec4& colour) {
    PaintCanvas canvas(size, size);
    float s = static_cast<float>(canvas.width());
    // These two have painters of their own with gradient and outline; the star is asked for as
    // filled. The other symbols get one flat colour over a shadow.
    if (shape == IconShape::Lock) return lockIcon(size, colour);
    if (shape == IconShape::Star) return star(size, colour, true);
    Sdf symbol = iconShape(shape, s);
    canvas.shadow(symbol, {0, s * 0.03f}, s * 0.04f, {0, 0, 0, 0.4f});
    canvas.fill(symbol, Paint::solid(colour));
    return canvas.toImage();
}

// ---- backgrounds -----------------------------------------------------------------------

Image PictureFactory::gradient(int width, int height, const glm::vec4& top, const glm::vec4& bottom) {
    PaintCanvas canvas(width, height);
    // A constant negative distance counts as inside at each point, so the fill reaches the
    // corners. Alpha is not forced here, so a gradient may fade to clear.
    canvas.fill([](glm::vec2) { return -1.0f; }, Paint::vertical(top, bottom, 0, static_cast<float>(canvas.height())));
    return canvas.toImage();
}

Image PictureFactory::titleLogo(const std::string& text, int width, int height, const glm::vec4& badge) {
    PaintCanvas canvas(width, height);
    float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    // The badge is a stack of shrinking shapes, with rays, gloss and title painted over it in that
    // order; each later fill covers part of the one before.
    float margin = std::max(3.0f, h * 0.08f);
    glm::vec2 min(margin, margin * 0.6f), size(w - 2 * margin, h - margin * 1.8f);
    float radius = size.y * 0.3f;
    Sdf shape = sdf::roundedRect(min, size, radius);
    float rim = std::max(2.0f, h * 0.05f);
    canvas.shadow(shape, {0, margin * 0.5f}, margin, {0, 0, 0, 0.45f});
    canvas.fill(shape, Paint::solid(darken(badge, 0.55f)));
    // The face is shrunk by a whole rim more than this layer, which leaves a white band one rim
    // wide. At height 200 the rim is 10: 4 pixels of dark edge, then 10 of white.
    Sdf white = sdf::grow(shape, -rim * 0.4f);
    canvas.fill(white, Paint::solid({1, 1, 1, 1}));
    Sdf face = sdf::grow(shape, -rim * 1.4f);
    canvas.fill(face, Paint::vertical(lighten(badge, 0.25f), darken(badge, 0.2f), min.y, min.y + size.y));
    // Rays of lighter colour from the centre, the usual burst behind a casual title.
    glm::vec2 centre = min + size * 0.5f;
    // The sine is negative twelve times in a full turn, which makes twelve rays, and taking the
    // maximum with the face clips them to it. Multiplying by the distance from the centre keeps
    // the ray edges equally sharp near and far. The factor 12 must stay whole, or a seam would
    // show on the left, where the angle jumps from pi to -pi.
    Sdf rays = [centre, face](glm::vec2 p) {
        glm::vec2 d = p - centre;
        float a = std::atan2(d.y, d.x);
        float stripe = std::sin(a * 12.0f) * glm::length(d) * 0.25f;
        return std::max(face(p), stripe);
    };
    canvas.fill(rays, Paint::solid({1, 1, 1, 0.12f}));
    canvas.fill(sdf::intersect(face, [&](glm::vec2 p) { return p.y - (min.y + size.y * 0.42f); }),
                Paint::vertical({1, 1, 1, 0.35f}, {1, 1, 1, 0.05f}, min.y, min.y + size.y * 0.42f));

    if (const Font* font = boldFont(); font && !text.empty()) {
        float fontSize = fitSize(*font, text, size.y * 0.62f, size.x * 0.86f);
        Paint fillPaint = Paint::vertical({1.0f, 0.98f, 0.62f, 1}, {1.0f, 0.74f, 0.08f, 1}, centre.y - fontSize * 0.45f,
                                          centre.y + fontSize * 0.4f);
        PaintCanvas::TextStyle style;
        // The style holds only a pointer, so fillPaint must live until the text is drawn; both are
        // in the same block for that.
        style.gradient = &fillPaint;
        style.outline = std::max(2.0f, fontSize * 0.1f);
        style.outlineColour = {0.32f, 0.11f, 0.02f, 1};
        style.shadowOffset = {0, std::max(2.0f, fontSize * 0.08f)};
        style.shadowBlur = fontSize * 0.05f;
        style.shadowColour = {0, 0, 0, 0.5f};
        canvas.text(*font, text, fontSize, centre, TextAnchor::MiddleCenter, style);
    }
    return canvas.toImage();
}

Image PictureFactory::checker(int width, int height, int cells, const glm::vec4& a, const glm::vec4& b) {
    PaintCanvas canvas(width, height);
    // Zero or a negative count becomes one cell, which avoids dividing by zero below.
    cells = std::max(cells, 1);
    // The count holds for both directions, so cells take the picture's proportions: 8 cells in 256
    // by 128 are 32 by 16 each.
    float cw = static_cast<float>(canvas.width()) / cells, ch = static_cast<float>(canvas.height()) / cells;
    canvas.shade([&](glm::vec2 p) {
        int cx = static_cast<int>(p.x / cw), cy = static_cast<int>(p.y / ch);
        // The top left cell has colour a. The pattern continues across repeated copies only for an
        // even count; with 3 cells, the last and the next first column would have the same
        // colours.
        return (cx + cy) % 2 ? b : a;
    });
    return opaque(canvas);
}

// ---- ground ----------------------------------------------------------------------------

Image PictureFactory::grass(int size, uint32_t seed) {
    PaintCanvas canvas(size, size);
    TileNoise noise(seed);
    float s = static_cast<float>(canvas.width());
    canvas.shade([&](glm::vec2 p) {
        glm::vec2 uv = p / s;
        // The factor on uv and the whole number after it are equal in each lookup here: 4 for
        // broad patches, 64 for blades, 128 for flecks. They belong together, so change both or
        // the pattern may not meet itself at the edges.
        float broad = noise.fbm(uv * 4.0f, 4, 4);
        float blades = noise.value(uv * 64.0f, 64);
        glm::vec3 c = glm::mix(glm::vec3(0.26f, 0.55f, 0.16f), glm::vec3(0.42f, 0.72f, 0.22f), broad);
        c *= 0.86f + 0.28f * blades;
        // The shift by 7 reads the noise at another place, so the flecks do not follow the blades.
        // Raising the threshold makes them rarer.
        if (noise.value(uv * 128.0f + 7.0f, 128) > 0.82f) c = glm::mix(c, glm::vec3(0.62f, 0.84f, 0.36f), 0.5f);
        return glm::vec4(c, 1);
    });
    return opaque(canvas);
}

Image PictureFactory::road(int size, uint32_t seed) {
    PaintCanvas canvas(size, size);
    TileNoise noise(seed);
    float s = static_cast<float>(canvas.width());
    canvas.shade([&](glm::vec2 p) {
        glm::vec2 uv = p / s;
        float grit = noise.value(uv * 96.0f, 96);
        float patches = noise.fbm(uv * 4.0f, 4, 3);
        glm::vec3 c = glm::vec3(0.30f + 0.08f * patches) * (0.9f + 0.2f * grit);
        // Distance to the nearer side, so one test draws both edge lines. At 256 pixels each lies
        // between about 10 and 18 pixels from its side.
        float edge = std::min(uv.x, 1 - uv.x);
        if (edge > 0.04f && edge < 0.07f) c = glm::mix(c, glm::vec3(0.92f), 0.9f);
        // Two dashes to a picture, each 0.28 long with a gap of 0.22. As 0.5 divides the height
        // evenly, the rhythm carries on when the picture is repeated downwards.
        bool dash = std::fmod(uv.y, 0.5f) < 0.28f;
        if (std::abs(uv.x - 0.5f) < 0.018f && dash) c = glm::mix(c, glm::vec3(0.98f, 0.82f, 0.18f), 0.92f);
        return glm::vec4(c, 1);
    });
    return opaque(canvas);
}

Image PictureFactory::brick(int width, int height, const glm::vec4& colour, uint32_t seed) {
    PaintCanvas canvas(width, height);
    TileNoise noise(seed);
    float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    // The number of rows must stay even: odd rows are shifted, and with an odd count two unshifted
    // rows would meet where copies join.
    const int rows = 8, cols = 4;
    float bh = h / rows, bw = w / cols, mortar = std::max(1.0f, h / 96.0f);
    canvas.shade([&](glm::vec2 p) {
        int row = static_cast<int>(p.y / bh);
        float shift = row % 2 ? bw * 0.5f : 0;
        // Wrapping makes the two halves of a brick cut by the side edge one brick. At width 256 a
        // brick is 64 and the shift 32: x = 240 becomes 16 and x = 10 becomes 42, both in column 0
        // with the same tone.
        float x = std::fmod(p.x + shift, w);
        int col = static_cast<int>(x / bw);
        float lx = x - col * bw, ly = p.y - row * bh;
        glm::vec2 uv(p.x / w, p.y / h);
        float grain = noise.value(uv * 64.0f, 64);
        // Mortar is drawn only along the top and left of each brick; the next brick, or the next
        // copy of the picture, supplies the other two sides.
        if (lx < mortar || ly < mortar) return glm::vec4(glm::vec3(0.78f, 0.76f, 0.70f) * (0.9f + 0.15f * grain), 1);
        // One value for the whole brick, so bricks differ in tone while the grain varies within
        // them. The remainders bring an index rounded up at the far edge back to the first brick.
        float tone = noise.cell(col % cols, row % rows);
        glm::vec3 c = glm::vec3(colour) * (0.82f + 0.3f * tone) * (0.9f + 0.18f * grain);
        // Slight shading towards each brick's lower edge gives them depth.
        c *= 1.0f - 0.12f * (ly / bh);
        // The factors can exceed 1, up to 1.12 * 1.08 or about 1.21 for noise from 0 to 1, so a
        // bright colour has to be limited here.
        return glm::vec4(glm::clamp(c, 0.0f, 1.0f), 1);
    });
    return opaque(canvas);
}

Image PictureFactory::wood(int size, const glm::vec4& colour, uint32_t seed) {
    PaintCanvas canvas(size, size);
    TileNoise noise(seed);
    float s = static_cast<float>(canvas.width());
    const int planks = 4;
    canvas.shade([&](glm::vec2 p) {
        glm::vec2 uv = p / s;
        // The limit keeps a position rounded up to the right edge in the last plank.
        int plank = std::min(static_cast<int>(uv.x * planks), planks - 1);
        float local = uv.x * planks - plank;
        float warp = noise.fbm(glm::vec2(uv.x * 8.0f, uv.y * 2.0f), 8, 3);
        // Sine over x with whole periods per plank, bent by noise along y, so it tiles.
        float rings = 0.5f + 0.5f * std::sin((local * 6.0f + warp * 2.5f) * glm::two_pi<float>());
        float tone = noise.cell(plank, 0);
        glm::vec3 c = glm::vec3(colour) * (0.8f + 0.25f * tone) * (0.85f + 0.2f * rings);
        // Darkens both edges of a plank, so neighbours form one joint between them, and the outer
        // edges do the same when copies lie side by side. At 256 pixels it is about 3 pixels wide.
        if (local < 0.025f || local > 0.975f) c *= 0.55f;
        return glm::vec4(glm::clamp(c, 0.0f, 1.0f), 1);
    });
    return opaque(canvas);
}

Image PictureFactory::water(int size, uint32_t seed) {
    PaintCanvas canvas(size, size);
    TileNoise noise(seed);
    float s = static_cast<float>(canvas.width());
    canvas.shade([&](glm::vec2 p) {
        glm::vec2 uv = p / s;
        float n = noise.fbm(uv * 8.0f, 8, 4);
        // Folds the noise so that it peaks at 1 where n is 0.5 and falls off to both sides, which
        // turns smooth blobs into thin winding lines.
        float ripple = 1.0f - std::abs(n * 2.0f - 1.0f);
        glm::vec3 c = glm::mix(glm::vec3(0.10f, 0.40f, 0.66f), glm::vec3(0.24f, 0.62f, 0.86f), n);
        // The eighth power narrows the lines: at n = 0.5 the light colour is mixed in by 0.6, but
        // at n = 0.4 the ripple is 0.8 and the share only about 0.10.
        c = glm::mix(c, glm::vec3(0.75f, 0.92f, 1.0f), std::pow(ripple, 8.0f) * 0.6f);
        return glm::vec4(c, 1);
    });
    return opaque(canvas);
}

Image PictureFactory::pavement(int size, uint32_t seed) {
    PaintCanvas canvas(size, size);
    TileNoise noise(seed);
    float s = static_cast<float>(canvas.width());
    const int tiles = 4;
    // The joint grows with the picture but stays at least one pixel wide; at size 256 a slab is 64
    // pixels with a joint of 2.
    float t = s / tiles, joint = std::max(1.0f, s / 128.0f);
    canvas.shade([&](glm::vec2 p) {
        glm::vec2 uv = p / s;
        // Positions start again at zero in each slab, so the joint runs along its top and left,
        // and the neighbouring slab or copy closes the other sides.
        float lx = std::fmod(p.x, t), ly = std::fmod(p.y, t);
        float grain = noise.value(uv * 64.0f, 64);
        if (lx < joint || ly < joint) return glm::vec4(glm::vec3(0.45f) * (0.9f + 0.1f * grain), 1);
        float tone = noise.cell(static_cast<int>(p.x / t), static_cast<int>(p.y / t));
        return glm::vec4(glm::vec3(0.68f + 0.08f * tone) * (0.92f + 0.12f * grain), 1);
    });
    return opaque(canvas);
}

}  // namespace eng
