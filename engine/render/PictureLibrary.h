// Pictures by name for meshes, particles, screen elements and the interface. Definitions live
// in assets/pictures/*.json, each file an object of name -> {"kind": ..., parameters}; kinds
// "button", "panel", "circle", "arrow", "lock", "star", "gradient", "logo", "grass", "road",
// "brick", "wood" are drawn by PictureFactory, "image" loads a PNG or JPEG ("file": a name
// in assets/pictures/, or an absolute path inside the data folder). A picture is made on
// first use and kept while it is used; an unknown or broken one shows as a magenta checkerboard and
// is reported once. Optional "repeat" (tiling kinds default to true) and "mipmaps" (true).
//
// Parameters (all optional): "width", "height" or "size" in pixels; colours as [r, g, b(, a)]
// in 0..1: "color", and button "labelColor", panel "border", gradient "top" / "bottom", logo
// "badge", checker "a" / "b"; button "label" and "radius"; roundButton and icon "icon"
// ("play", "pause", "home", "retry", "close", "check", "soundOn", "soundOff", "settings",
// "share", "leaderboard", "info", "plus", "minus", "back", "next", "lock", "star") with
// "iconColor"; arrow "direction" (left, right, up, down); star "filled"; logo "text";
// checker "cells"; surfaces "seed"; image "file". Also kinds "roundButton", "icon",
// "checker", "water" and "pavement".
//
// Drawn kinds are kept in the PictureCache between runs. Pixels are not kept in memory once
// the device holds them as a texture (a later image() reads them back from the cache), and
// what a scene no longer uses goes with it: startScene() marks a scene's start, and
// releaseUnused() (the render system calls it after the new scene's first frame) frees the
// textures and pixels of every picture not asked for since; releaseUnclaimed() does the same
// before that frame for what the new scene did not claim it would draw.
//
// Main thread only. Textures belong to the device attached by the render system.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class RenderDevice;

class PictureLibrary {
public:
    // The device textures are made on; null frees every texture and drops injected pictures.
    static void attach(RenderDevice* device);
    static RenderDevice* device();

    // The picture's texture, made on first use; 0 for an empty name or without a device.
    static TextureId texture(std::string_view name);
    // The picture's pixels (generated on first use); the placeholder for an unknown name.
    static const Image& image(std::string_view name);
    // Changes whenever the picture's pixels are replaced.
    static unsigned version(std::string_view name);
    // A definition or an injected picture exists under the name.
    static bool has(std::string_view name);

    // Puts a picture made at run time (a downloaded promotion image) under a name, replacing
    // what was there; textures already made from the name are updated in place.
    static void setImage(const std::string& name, Image image);
    // Adds or replaces a definition, as a file under assets/pictures would.
    static void define(const std::string& name, const nlohmann::json& definition);
    // Reads every *.json in the folder; false (and a warning per bad file) when one is broken.
    static bool loadDefinitions(const std::string& folder);

    // A new scene starts: pictures asked for from now on are its own.
    static void startScene();
    // The new scene is about to draw the picture: it outlives releaseUnclaimed() without being
    // made now. What it then does not ask for in its first frame still goes at releaseUnused().
    static void claim(std::string_view name);
    // Before the new scene's first frame: frees the textures and pixels of the pictures neither
    // claimed nor asked for since startScene(), so the scene's own are made with the last
    // scene's gone.
    static void releaseUnclaimed();
    // Frees textures and pixels of the pictures not asked for since startScene(); pictures put
    // in at run time keep their pixels (nothing could make them again).
    // The first time in a run, once every definition file has been read whole, it also has the
    // picture cache remove the files of pictures that no definition makes any more.
    static void releaseUnused();
    // Pictures that hold a texture, or their pixels, now.
    static size_t liveTextures();
    static size_t liveImages();

    // Soft round dot that particles use when they name no picture.
    static TextureId particleTexture();
    // Size of the placeholder, so callers and tests can recognise it.
    static constexpr int kPlaceholderSize = 32;

    // Forgets definitions, pictures and textures (the next use reads the files again).
    static void reset();
};

}  // namespace eng
