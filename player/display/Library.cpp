/*
 * Builds and caches what the renderer needs for each character. All bitmaps are decoded once in
 * the constructor. Shapes and glyphs are built on first request and kept for the library's
 * lifetime, keyed by id (and glyph index). A morph keeps its built morph but only the shape at the
 * last ratio asked for, so the pointer morph() returns lasts only until the next call for that id
 * with a different ratio.
 */
#include "player/display/Library.h"

#include "player/display/ShapeRecords.h"

#include <cstring>

namespace player::display {

std::optional<Image> decodeBitmap(const format::Bitmap& bitmap, Platform& platform) {
    // Raw pixels are copied unchanged as 32-bit words, 4 bytes each; data shorter than
    // width*height*4 bytes gives nullopt.
    if (bitmap.encoding == format::BitmapEncoding::Pixels) {
        const std::size_t count = std::size_t(bitmap.width) * bitmap.height;
        if (bitmap.pixels.size() < count * 4) return std::nullopt;
        Image image{int(bitmap.width), int(bitmap.height), std::vector<std::uint32_t>(count)};
        std::memcpy(image.pixels.data(), bitmap.pixels.data(), count * 4);
        return image;
    }
    // Other encodings go through the platform's decoder; a decode failure gives nullopt.
    auto image = platform.decodeImage(bitmap.encoded.bytes());
    if (!image) return std::nullopt;
    const std::size_t count = std::size_t(image->width) * image->height;
    if (image->pixels.size() < count) return std::nullopt;
    // The alpha plane is applied only to JPEG data and only when it has exactly one byte per
    // pixel; otherwise the decoded image is used as it is.
    if (bitmap.encoding == format::BitmapEncoding::Jpeg && bitmap.alpha.size() == count) {
        // The decoder gives opaque colour; the alpha plane is straight.
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t pixel = image->pixels[i];
            const std::uint32_t alpha = bitmap.alpha[i];
            // Multiplies a colour channel by alpha with rounding: channel 255 at alpha 128 gives
            // (32640+127)/255 = 128.
            const auto scale = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
            image->pixels[i] = scale(pixel & 0xFF) | scale((pixel >> 8) & 0xFF) << 8 |
                               scale((pixel >> 16) & 0xFF) << 16 | alpha << 24;
        }
    }
    return image;
}

Library::Library(const format::Movie& movie, Platform& platform) : movie_(movie), platform_(platform) {
    // A bitmap that fails to decode is left out, and bitmap() then gives nullopt for its id.
    for (const auto& [id, character] : movie.dictionary)
        if (const auto* bitmap = std::get_if<format::Bitmap>(&character))
            if (auto image = decodeBitmap(*bitmap, platform)) bitmaps_.emplace(id, std::move(*image));
}

const render::Shape* Library::shape(std::uint16_t id) {
    if (const auto found = shapes_.find(id); found != shapes_.end()) return &found->second;
    const auto* records = movie_.find<format::Shape>(id);
    if (!records) return nullptr;
    return &shapes_.emplace(id, buildShape(*records)).first->second;
}

const render::Shape* Library::morph(std::uint16_t id, std::uint16_t ratio) {
    auto found = morphs_.find(id);
    if (found == morphs_.end()) {
        const auto* records = movie_.find<format::MorphShape>(id);
        if (!records) return nullptr;
        found = morphs_.emplace(id, MorphCache{buildMorph(*records), std::nullopt}).first;
    }
    MorphCache& cache = found->second;
    // Rebuilt only when the ratio differs from the one cached, and emplace replaces the previous
    // shape.
    if (!cache.last || cache.last->first != ratio) cache.last.emplace(ratio, cache.morph.at(ratio));
    return &cache.last->second;
}

const render::Shape* Library::glyph(std::uint16_t fontId, std::uint32_t index) {
    const auto key = std::make_pair(fontId, index);
    if (const auto found = glyphs_.find(key); found != glyphs_.end()) return &found->second;
    const auto* font = movie_.find<format::Font>(fontId);
    // A missing font or an index past its glyphs gives nullptr, and nothing is cached for it.
    if (!font || index >= font->glyphs.size()) return nullptr;
    return &glyphs_.emplace(key, buildGlyph(font->glyphs[index].shape)).first->second;
}

std::optional<render::BitmapView> Library::bitmap(std::uint16_t id) const {
    const auto found = bitmaps_.find(id);
    if (found == bitmaps_.end()) return std::nullopt;
    const Image& image = found->second;
    // The row stride equals the width in pixels; the view points into the cached image, so it
    // lasts only as long as the library.
    return render::BitmapView{image.pixels.data(), image.width, image.height, image.width};
}

render::BitmapLookup Library::bitmaps() const {
    // The lookup captures this, so it must not outlive the library.
    return [this](std::uint16_t id) { return bitmap(id); };
}

}  // namespace player::display
