// DefineShape 1-4, DefineMorphShape 1-2 and the glyph outlines of fonts.

#include "player/format/Tags.h"

#include <algorithm>
#include <limits>

namespace player::format {
namespace {

// Pen positions of a damaged file could run beyond 32 bits; they stop at the edge instead.
std::int32_t moveBy(std::int32_t from, std::int32_t delta) {
    const std::int64_t to = std::int64_t{from} + delta;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(to, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Shape version 3 and later store colours as RGBA; earlier versions read them with in.rgb().
Rgba readColor(Reader& in, int shapeVersion) { return shapeVersion >= 3 ? in.rgba() : in.rgb(); }

// GRADIENT / FOCALGRADIENT: spread and interpolation share a byte with the count.
Gradient readGradient(Reader& in, int shapeVersion, bool focal) {
    Gradient g;
    // The top two bits of this byte hold the spread, the next two the interpolation and the low
    // four the stop count, so a gradient has at most 15 stops. For example, 0xE5 gives spread 3,
    // which becomes 2, interpolation 2, which becomes 1, and five stops.
    const std::uint8_t head = in.u8();
    g.spread = static_cast<SpreadMode>(std::min(head >> 6, 2));  // 3 is reserved: pad
    g.interpolation = static_cast<InterpolationMode>(std::min((head >> 4) & 3, 1));
    const unsigned count = head & 0x0F;
    g.stops.resize(count);
    for (GradientStop& stop : g.stops) {
        stop.ratio = in.u8();
        stop.color = readColor(in, shapeVersion);
    }
    // Only focal gradients carry this 8.8 value after the stops; it is clamped to the range -1 to
    // 1.
    if (focal) g.focalPoint = std::clamp(in.fixed8(), -1.0, 1.0);
    return g;
}

std::uint32_t readStyleCount(Reader& in, bool extended) {
    const std::uint8_t count = in.u8();
    // The 0xFF escape to a 16-bit count applies only when extended is set; otherwise 255 is a
    // literal count. Fill lists are extended from shape version 2, while line lists always are.
    return count == 0xFF && extended ? in.u16() : count;
}

FillKind fillKind(Reader& in, std::uint8_t type) {
    switch (type) {
    case 0x00:
    case 0x10:
    case 0x12:
    case 0x13:
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43: return static_cast<FillKind>(type);
    // Any byte outside the accepted list is passed to in.fail with the number in the message.
    default: in.fail("has an unknown fill style type " + std::to_string(type));
    }
}

FillStyles readFillStyles(Reader& in, int shapeVersion) {
    const std::uint32_t count = readStyleCount(in, shapeVersion >= 2);
    FillStyles fills;
    // Each style takes at least 2 bytes: the count cannot ask for more than the record holds.
    fills.reserve(std::min<std::size_t>(count, in.remaining() / 2));
    for (std::uint32_t i = 0; i < count; ++i) fills.push_back(readFillStyle(in, shapeVersion));
    return fills;
}

LineStyles readLineStyles(Reader& in, int shapeVersion) {
    const std::uint32_t count = readStyleCount(in, true);
    LineStyles lines;
    // As with the fills, the reservation is capped by the bytes left, but the loop still reads
    // every counted style.
    lines.reserve(std::min<std::size_t>(count, in.remaining() / 4));
    for (std::uint32_t i = 0; i < count; ++i) lines.push_back(readLineStyle(in, shapeVersion));
    return lines;
}

// LINESTYLE2's flags, shared with MORPHLINESTYLE2. Returns whether a fill follows.
bool readLineFlags(Reader& in, LineStyle& line) {
    // The first byte holds the start cap in its top two bits, the join in the next two, and then
    // the fill, no-horizontal-scale, no-vertical-scale and pixel-hinting bits; the second byte
    // holds no-close and the end cap. Cap and join values above 2 become 2.
    const std::uint8_t first = in.u8();
    const std::uint8_t second = in.u8();
    line.startCap = static_cast<CapStyle>(std::min(first >> 6, 2));
    line.join = static_cast<JoinStyle>(std::min((first >> 4) & 3, 2));
    const bool hasFill = first & 0x08;
    line.noHScale = first & 0x04;
    line.noVScale = first & 0x02;
    line.pixelHinting = first & 0x01;
    line.noClose = second & 0x04;
    line.endCap = static_cast<CapStyle>(std::min(second & 3, 2));
    // The miter limit follows both flag bytes only when the join is Miter, as 8.8 fixed point; for
    // example, 0x0300 gives 3.0.
    if (line.join == JoinStyle::Miter) line.miterLimit = in.u16() / 256.0;
    return hasFill;
}

// The two styles of a morph fill (MORPHFILLSTYLE).
MorphFillStyle readMorphFillStyle(Reader& in) {
    MorphFillStyle fill;
    // A single kind byte serves both the start style and the end style.
    const FillKind kind = fillKind(in, in.u8());
    fill.start.kind = fill.end.kind = kind;
    if (kind == FillKind::Solid) {
        fill.start.color = in.rgba();
        fill.end.color = in.rgba();
    } else if (isGradient(kind)) {
        fill.start.matrix = in.matrix();
        fill.end.matrix = in.matrix();
        // The start and end gradients share one spread, interpolation and count byte; copying
        // start into end before the loop gives end the same settings and an equal-sized stop list.
        const std::uint8_t head = in.u8();
        Gradient& start = fill.start.gradient;
        start.spread = static_cast<SpreadMode>(std::min(head >> 6, 2));
        start.interpolation = static_cast<InterpolationMode>(std::min((head >> 4) & 3, 1));
        const unsigned count = head & 0x0F;
        start.stops.resize(count);
        fill.end.gradient = start;
        // Stops are interleaved: each start ratio and colour is followed by its matching end ratio
        // and colour, all as RGBA.
        for (unsigned i = 0; i < count; ++i) {
            start.stops[i].ratio = in.u8();
            start.stops[i].color = in.rgba();
            fill.end.gradient.stops[i].ratio = in.u8();
            fill.end.gradient.stops[i].color = in.rgba();
        }
        if (kind == FillKind::FocalGradient) {
            start.focalPoint = std::clamp(in.fixed8(), -1.0, 1.0);
            fill.end.gradient.focalPoint = std::clamp(in.fixed8(), -1.0, 1.0);
        }
    } else {
        // Bitmap fills share a single id, and each side has its own matrix.
        fill.start.bitmapId = fill.end.bitmapId = in.u16();
        fill.start.matrix = in.matrix();
        fill.end.matrix = in.matrix();
    }
    return fill;
}

MorphLineStyle readMorphLineStyle(Reader& in, int morphVersion) {
    MorphLineStyle line;
    line.start.width = in.u16();
    line.end.width = in.u16();
    // In version 2 the flags are read into start and then copied to end. The end width is saved
    // first because the copy overwrites it.
    if (morphVersion >= 2 && readLineFlags(in, line.start)) {
        const std::uint16_t startWidth = line.start.width, endWidth = line.end.width;
        line.end = line.start;
        line.end.width = endWidth;
        line.start.width = startWidth;
        MorphFillStyle fill = readMorphFillStyle(in);
        line.start.fill = std::move(fill.start);
        line.end.fill = std::move(fill.end);
        // When the flags announce a fill, the morph fill replaces the colours and no colours are
        // read.
        return line;
    }
    if (morphVersion >= 2) {
        const std::uint16_t endWidth = line.end.width;
        line.end = line.start;
        line.end.width = endWidth;
    }
    // Version 1 lines and version 2 lines without a fill end with a start colour and an end colour
    // in RGBA.
    line.start.color = in.rgba();
    line.end.color = in.rgba();
    return line;
}

}  // namespace

FillStyle readFillStyle(Reader& in, int shapeVersion) {
    FillStyle fill;
    fill.kind = fillKind(in, in.u8());
    if (fill.kind == FillKind::Solid) {
        fill.color = readColor(in, shapeVersion);
    } else if (isGradient(fill.kind)) {
        // A gradient stores its matrix before the gradient, while a bitmap fill stores its id
        // before its matrix.
        fill.matrix = in.matrix();
        fill.gradient = readGradient(in, shapeVersion, fill.kind == FillKind::FocalGradient);
    } else {
        fill.bitmapId = in.u16();
        fill.matrix = in.matrix();
    }
    return fill;
}

LineStyle readLineStyle(Reader& in, int shapeVersion) {
    LineStyle line;
    line.width = in.u16();
    // Flags are read only from version 4; when they announce a fill, a whole fill style takes the
    // place of the colour.
    if (shapeVersion >= 4 && readLineFlags(in, line)) {
        line.fill = readFillStyle(in, shapeVersion);
    } else {
        line.color = readColor(in, shapeVersion);
    }
    return line;
}

ShapeRecords readShapeRecords(Reader& in, int shapeVersion, unsigned fillBits, unsigned lineBits) {
    ShapeRecords records;
    std::int32_t x = 0, y = 0;
    for (;;) {
        // A leading 0 bit marks a style change, or the end record when all five flag bits are 0,
        // while a 1 bit marks an edge.
        if (in.ub(1) == 0) {
            const unsigned flags = in.ub(5);
            if (flags == 0) break;  // EndShapeRecord
            StyleChange change;
            if (flags & 0x01) {
                // A move sets the pen to absolute coordinates rather than adding to the current
                // position.
                const unsigned bits = in.ub(5);
                x = in.sb(bits);
                y = in.sb(bits);
                change.moveX = x;
                change.moveY = y;
            }
            if (flags & 0x02) change.fill0 = in.ub(fillBits);
            if (flags & 0x04) change.fill1 = in.ub(fillBits);
            if (flags & 0x08) change.line = in.ub(lineBits);
            if (flags & 0x10) {
                change.newStyles = true;
                change.fills = readFillStyles(in, shapeVersion);
                change.lines = readLineStyles(in, shapeVersion);
                // New style lists bring new index widths, which apply to every later record.
                fillBits = in.ub(4);
                lineBits = in.ub(4);
            }
            records.emplace_back(std::move(change));
            continue;
        }
        Edge edge;
        edge.fromX = x;
        edge.fromY = y;
        const bool straight = in.ub(1);
        // The coordinate width is stored minus two, so it ranges from 2 to 17 bits.
        const unsigned bits = in.ub(4) + 2;
        if (straight) {
            std::int32_t dx = 0, dy = 0;
            // A general line carries both deltas. Otherwise a second bit chooses a vertical line,
            // which carries dy only, or a horizontal one, which carries dx only.
            if (in.ub(1)) {
                dx = in.sb(bits);
                dy = in.sb(bits);
            } else if (in.ub(1)) {
                dy = in.sb(bits);
            } else {
                dx = in.sb(bits);
            }
            x = moveBy(x, dx);
            y = moveBy(y, dy);
            // A straight edge gets its control point at the midpoint, summed in 64 bits. The
            // division truncates toward zero, so going from 0 to 3 puts the control point at 1.
            edge.controlX = static_cast<std::int32_t>((std::int64_t{edge.fromX} + x) / 2);
            edge.controlY = static_cast<std::int32_t>((std::int64_t{edge.fromY} + y) / 2);
        } else {
            edge.curved = true;
            // For a curve, the control delta is relative to the pen and the anchor delta is
            // relative to the control point.
            const std::int32_t cdx = in.sb(bits), cdy = in.sb(bits);
            const std::int32_t adx = in.sb(bits), ady = in.sb(bits);
            x = moveBy(x, cdx);
            y = moveBy(y, cdy);
            edge.controlX = x;
            edge.controlY = y;
            x = moveBy(x, adx);
            y = moveBy(y, ady);
        }
        edge.toX = x;
        edge.toY = y;
        records.emplace_back(edge);
    }
    // Records end on a bit boundary, so the reader is aligned before any later byte reads.
    in.align();
    return records;
}

ShapeRecords readGlyphShape(Reader& in) {
    // Glyph outlines carry no style lists, only the two index widths ahead of the records, and any
    // new styles inside are read with version 1 rules.
    const unsigned fillBits = in.ub(4);
    const unsigned lineBits = in.ub(4);
    return readShapeRecords(in, 1, fillBits, lineBits);
}

Shape readDefineShape(Reader& in, int shapeVersion) {
    Shape shape;
    shape.version = static_cast<std::uint8_t>(shapeVersion);
    shape.bounds = in.rect();
    // Below version 4 the edge bounds equal the shape bounds.
    shape.edgeBounds = shape.bounds;
    if (shapeVersion >= 4) {
        shape.edgeBounds = in.rect();
        const std::uint8_t flags = in.u8();
        shape.usesFillWindingRule = flags & 0x04;
        shape.usesNonScalingStrokes = flags & 0x02;
        shape.usesScalingStrokes = flags & 0x01;
    }
    shape.fills = readFillStyles(in, shapeVersion);
    shape.lines = readLineStyles(in, shapeVersion);
    const unsigned fillBits = in.ub(4);
    const unsigned lineBits = in.ub(4);
    shape.records = readShapeRecords(in, shapeVersion, fillBits, lineBits);
    return shape;
}

MorphShape readDefineMorphShape(Reader& in, int morphVersion) {
    MorphShape morph;
    morph.version = static_cast<std::uint8_t>(morphVersion);
    morph.startBounds = in.rect();
    morph.endBounds = in.rect();
    morph.startEdgeBounds = morph.startBounds;
    morph.endEdgeBounds = morph.endBounds;
    if (morphVersion >= 2) {
        morph.startEdgeBounds = in.rect();
        morph.endEdgeBounds = in.rect();
        const std::uint8_t flags = in.u8();
        morph.usesNonScalingStrokes = flags & 0x02;
        morph.usesScalingStrokes = flags & 0x01;
    }
    // The end edge offset counts from the byte just after this field.
    const std::uint32_t endEdgesOffset = in.u32();
    const std::size_t afterOffset = in.position();

    const std::uint32_t fillCount = readStyleCount(in, true);
    morph.fills.reserve(std::min<std::size_t>(fillCount, in.remaining() / 9));
    for (std::uint32_t i = 0; i < fillCount; ++i) morph.fills.push_back(readMorphFillStyle(in));
    const std::uint32_t lineCount = readStyleCount(in, true);
    morph.lines.reserve(std::min<std::size_t>(lineCount, in.remaining() / 12));
    for (std::uint32_t i = 0; i < lineCount; ++i) morph.lines.push_back(readMorphLineStyle(in, morphVersion));

    morph.startRecords = readGlyphShape(in);
    // The end edges start where the offset says, whatever the start edges used.
    const std::size_t endAt = afterOffset + endEdgesOffset;
    // The skip happens only when the offset is nonzero and points ahead. Otherwise the end edges
    // are read where the start edges stopped; for example, with afterOffset 40, an offset of 100
    // and a position of 130, ten bytes are skipped.
    if (endEdgesOffset != 0 && endAt >= in.position()) {
        in.skip(endAt - in.position());
    }
    morph.endRecords = readGlyphShape(in);
    return morph;
}

}  // namespace player::format
