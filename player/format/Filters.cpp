// The filter lists of PlaceObject3 and version 8 button records.

#include "player/format/Tags.h"

#include <bit>
#include <cmath>

namespace player::format {

namespace {

// Signed 16.16 fixed point: the word is reinterpreted as signed and divided by 65536, so
// 0x00018000 gives 1.5 and 0xFFFF0000 gives -1.0.
double fixed16(Reader& in) { return static_cast<std::int32_t>(in.u32()) / 65536.0; }

// An IEEE single taken from the word's bits; NaN or infinity reads as 0.
float single(Reader& in) {
    const float value = std::bit_cast<float>(in.u32());
    return std::isfinite(value) ? value : 0.0f;
}

void readBlur(Reader& in, Filter& filter) {
    filter.blurX = fixed16(in);
    filter.blurY = fixed16(in);
}

// The flags byte that ends a shadow, glow or bevel: inner, knockout,
// composite source, then on top (bevels and gradients) and the passes.
void readShadowFlags(Reader& in, Filter& filter, bool hasOnTop) {
    const std::uint8_t flags = in.u8();
    filter.inner = flags & 0x80;
    filter.knockout = flags & 0x40;
    filter.compositeSource = flags & 0x20;
    if (hasOnTop) filter.onTop = flags & 0x10;
    // With an on-top bit, the passes take four bits; without one, they take five. For example,
    // flags 0x33 give 19 passes with no on-top bit, but 3 passes with onTop set.
    filter.passes = hasOnTop ? flags & 0x0f : flags & 0x1f;
}

void readGradient(Reader& in, Filter& filter) {
    // The colours come first as one array of `count`, then the ratios as a second array of the
    // same length.
    const std::uint8_t count = in.u8();
    for (unsigned i = 0; i < count; ++i) filter.colors.push_back(in.rgba());
    for (unsigned i = 0; i < count; ++i) filter.ratios.push_back(in.u8());
}

}  // namespace

std::vector<Filter> readFilterList(Reader& in) {
    const std::uint8_t count = in.u8();
    std::vector<Filter> filters;
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t id = in.u8();
        // Ids up to GradientBevel are cast straight to FilterKind; anything higher fails the tag.
        if (id > static_cast<std::uint8_t>(FilterKind::GradientBevel)) in.fail("has an unknown filter " + std::to_string(id));
        Filter f;
        f.kind = static_cast<FilterKind>(id);
        switch (f.kind) {
        case FilterKind::DropShadow:
            f.colors.push_back(in.rgba());
            readBlur(in, f);
            f.angle = fixed16(in);
            f.distance = fixed16(in);
            f.strength = in.fixed8();
            readShadowFlags(in, f, false);
            break;
        case FilterKind::Blur:
            readBlur(in, f);
            // The passes sit in the top five bits and the low three are ignored, so 0x18 gives 3
            // passes.
            f.passes = in.u8() >> 3;
            break;
        case FilterKind::Glow:
            f.colors.push_back(in.rgba());
            readBlur(in, f);
            f.strength = in.fixed8();
            readShadowFlags(in, f, false);
            break;
        case FilterKind::Bevel:
            f.colors.push_back(in.rgba());
            f.colors.push_back(in.rgba());
            readBlur(in, f);
            f.angle = fixed16(in);
            f.distance = fixed16(in);
            f.strength = in.fixed8();
            readShadowFlags(in, f, true);
            break;
        case FilterKind::GradientGlow:
        case FilterKind::GradientBevel:
            readGradient(in, f);
            readBlur(in, f);
            f.angle = fixed16(in);
            f.distance = fixed16(in);
            f.strength = in.fixed8();
            readShadowFlags(in, f, true);
            break;
        case FilterKind::Convolution: {
            f.columns = in.u8();
            f.rows = in.u8();
            f.divisor = single(in);
            f.bias = single(in);
            const std::size_t cells = std::size_t{f.columns} * f.rows;
            // The size is checked before any push: up to 255 by 255 cells of four bytes each could
            // otherwise run far past the tag.
            if (cells * 4 > in.remaining()) in.fail("has a convolution matrix longer than its tag");
            for (std::size_t c = 0; c < cells; ++c) f.matrix.push_back(single(in));
            f.defaultColor = in.rgba();
            const std::uint8_t flags = in.u8();
            f.clamp = flags & 0x02;
            f.preserveAlpha = flags & 0x01;
            break;
        }
        case FilterKind::ColorMatrix:
            // A colour matrix is always 20 floats, with no count in the file.
            for (int c = 0; c < 20; ++c) f.matrix.push_back(single(in));
            break;
        }
        filters.push_back(std::move(f));
    }
    return filters;
}

}  // namespace player::format
