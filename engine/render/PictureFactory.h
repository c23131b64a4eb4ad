// Interface pictures and town textures made in code (nothing is downloaded): rounded,
// bright buttons and panels with outlined labels in the style of a casual mobile game,
// icons, and tileable procedural surfaces. Every function returns a picture of exactly the
// requested size; labels use the same TrueType faces as on-screen text.
#pragma once
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Image.h"

namespace eng {

enum class ArrowDirection { Left, Right, Up, Down };

enum class IconShape {
    Play,
    Pause,
    Home,
    Retry,
    Close,
    Check,
    SoundOn,
    SoundOff,
    Settings,
    Share,
    Leaderboard,
    Info,
    Plus,
    Minus,
    Back,
    Next,
    Lock,
    Star,
};

class PictureFactory {
public:
    // Part of every cached picture's key: raise it whenever any picture below draws
    // differently, so pictures kept from an older build are made again.
    static constexpr int kVersion = 2;

    // Glossy button: drop shadow, darker lip under a gradient body, border, and the label
    // in bold with an outline, shrunk to fit. cornerRadius < 0 picks a pill-like default.
    static Image roundedButton(int width, int height, const glm::vec4& fill, const std::string& label,
                               const glm::vec4& labelColour = glm::vec4(1), float cornerRadius = -1);
    static Image panel(int width, int height, const glm::vec4& colour, const glm::vec4& border);
    static Image circle(int diameter, const glm::vec4& colour);
    // A round button with an icon on it (pause, sound, home...).
    static Image roundButton(int diameter, const glm::vec4& fill, IconShape icon,
                             const glm::vec4& iconColour = glm::vec4(1));
    static Image arrow(int width, int height, ArrowDirection direction, const glm::vec4& colour);
    static Image lockIcon(int size, const glm::vec4& colour = {1.0f, 0.78f, 0.18f, 1});
    static Image star(int size, const glm::vec4& colour = {1.0f, 0.84f, 0.12f, 1}, bool filled = true);
    // A white-on-transparent symbol (tinted by colour) with a soft shadow.
    static Image icon(IconShape shape, int size, const glm::vec4& colour = glm::vec4(1));
    static Image gradient(int width, int height, const glm::vec4& top, const glm::vec4& bottom);
    // Big bold outlined text on a coloured badge.
    static Image titleLogo(const std::string& text, int width, int height,
                           const glm::vec4& badge = {1.0f, 0.55f, 0.10f, 1});

    // Tileable surfaces for the town (opaque).
    static Image checker(int width, int height, int cells, const glm::vec4& a, const glm::vec4& b);
    static Image grass(int size, uint32_t seed = 1);
    // Asphalt running along v, with edge lines and a dashed centre line.
    static Image road(int size, uint32_t seed = 2);
    static Image brick(int width, int height, const glm::vec4& colour = {0.70f, 0.32f, 0.22f, 1}, uint32_t seed = 3);
    static Image wood(int size, const glm::vec4& colour = {0.62f, 0.42f, 0.24f, 1}, uint32_t seed = 4);
    static Image water(int size, uint32_t seed = 5);
    static Image pavement(int size, uint32_t seed = 6);
};

}  // namespace eng
