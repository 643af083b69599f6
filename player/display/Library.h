#pragma once
// What the renderer draws for each character, made from the records once:
// shapes, the morph at the ratio last asked for, glyph outlines, and the
// bitmaps (lossless ones as the format decoded them, the others through the
// platform's decoder), decoded when the movie is loaded.

#include "player/display/Platform.h"
#include "player/format/Records.h"
#include "player/render/Morph.h"
#include "player/render/Paint.h"
#include "player/render/Shape.h"

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace player::display {

class Library {
public:
    Library(const format::Movie& movie, Platform& platform);

    const format::Movie& movie() const { return movie_; }
    Platform& platform() { return platform_; }

    // nullptr when the id is no shape (or no morph, no font, no such glyph).
    const render::Shape* shape(std::uint16_t id);
    const render::Shape* morph(std::uint16_t id, std::uint16_t ratio);
    const render::Shape* glyph(std::uint16_t fontId, std::uint32_t index);

    std::optional<render::BitmapView> bitmap(std::uint16_t id) const;
    render::BitmapLookup bitmaps() const;

private:
    struct MorphCache {
        render::MorphShape morph;
        std::optional<std::pair<std::uint16_t, render::Shape>> last;
    };

    const format::Movie& movie_;
    Platform& platform_;
    std::unordered_map<std::uint16_t, render::Shape> shapes_;
    std::unordered_map<std::uint16_t, MorphCache> morphs_;
    std::map<std::pair<std::uint16_t, std::uint32_t>, render::Shape> glyphs_;
    std::unordered_map<std::uint16_t, Image> bitmaps_;
};

// A bitmap's pixels in the canvas's layout: a lossless one as decoded, an
// encoded one through the platform, with a JPEG's alpha plane applied.
std::optional<Image> decodeBitmap(const format::Bitmap& bitmap, Platform& platform);

}  // namespace player::display
