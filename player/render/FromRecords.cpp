/*
 * Turns parsed movie records into the renderer's own types. Matrices, colours, fill styles and
 * line styles are copied field by field. Shapes and font glyphs are built by replaying their
 * records through a ShapeBuilder with the shared feed loop. Morph shapes are instead paired record
 * by record into steps that MorphShape interpolates later. Static text goes through forEachRecord,
 * which looks up each record's font and places its glyphs, so drawing and hit testing see the same
 * glyph positions.
 */
#include "player/render/FromRecords.h"

#include <type_traits>

namespace render {
namespace fmt = player::format;
namespace {

// Widens the integer record coordinates to the renderer's double Point; nothing is scaled.
Point at(std::int32_t x, std::int32_t y) { return {double(x), double(y)}; }

// An edge record carries its own start, control and end points, so each converts without looking
// at the records around it. The control point is copied even for a straight edge.
Edge toEdge(const fmt::Edge& e) {
    return {at(e.fromX, e.fromY), at(e.controlX, e.controlY), at(e.toX, e.toY), e.curved};
}

// Replays shape records into the builder in order. The newStyles callback lets each caller decide
// what a style change that brings new style tables does: buildShape installs them, while buildFont
// ignores them.
template <typename Styles>
void feed(ShapeBuilder& builder, const fmt::ShapeRecords& records, Styles&& newStyles) {
    for (const fmt::ShapeRecord& record : records) {
        if (const auto* change = std::get_if<fmt::StyleChange>(&record)) {
            // The new tables go in before the fill and line indices below, so those indices select
            // entries of the new tables rather than the old ones.
            if (change->newStyles) newStyles(*change);
            if (change->fill0) builder.setFill0(*change->fill0);
            if (change->fill1) builder.setFill1(*change->fill1);
            if (change->line) builder.setLine(*change->line);
            // A move needs both coordinates; a change carrying only one of them moves nothing.
            if (change->moveX && change->moveY) builder.moveTo(at(*change->moveX, *change->moveY));
            continue;
        }
        // Any record that is not a style change is read as an edge.
        const Edge e = toEdge(std::get<fmt::Edge>(record));
        // Every edge moves the pen to its own start point first, so the path follows the edge
        // records' coordinates even where one edge doesn't continue from the previous end.
        builder.moveTo(e.from);
        if (e.curved)
            builder.curveTo(e.control, e.to);
        else
            builder.lineTo(e.to);
    }
}

// Converts the table entry by entry, keeping its order, so a style index taken from the records
// picks the matching entry here.
std::vector<FillStyle> toFillStyles(const fmt::FillStyles& fills) {
    std::vector<FillStyle> out;
    out.reserve(fills.size());
    for (const auto& f : fills) out.push_back(toFillStyle(f));
    return out;
}

std::vector<LineStyle> toLineStyles(const fmt::LineStyles& lines) {
    std::vector<LineStyle> out;
    out.reserve(lines.size());
    for (const auto& l : lines) out.push_back(toLineStyle(l));
    return out;
}

}  // namespace

Matrix toMatrix(const fmt::Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

ColorTransform toColorTransform(const fmt::ColorTransform& cx) {
    return {cx.redMult, cx.greenMult, cx.blueMult, cx.alphaMult, cx.redAdd, cx.greenAdd, cx.blueAdd, cx.alphaAdd};
}

Rgba toRgba(const fmt::Rgba& c) { return {c.red, c.green, c.blue, c.alpha}; }

// Picks the renderer kind, then fills only the fields that kind uses; the other fields keep
// FillStyle's defaults.
FillStyle toFillStyle(const fmt::FillStyle& f) {
    FillStyle out;
    out.color = toRgba(f.color);
    switch (f.kind) {
    case fmt::FillKind::Solid: out.kind = FillStyle::Kind::Solid; break;
    case fmt::FillKind::LinearGradient: out.kind = FillStyle::Kind::LinearGradient; break;
    case fmt::FillKind::RadialGradient: out.kind = FillStyle::Kind::RadialGradient; break;
    case fmt::FillKind::FocalGradient: out.kind = FillStyle::Kind::FocalGradient; break;
    // Every kind not listed becomes Bitmap; the bitmap variants are told apart later by
    // isRepeating and isSmoothed.
    default: out.kind = FillStyle::Kind::Bitmap; break;
    }
    if (fmt::isGradient(f.kind)) {
        out.gradient.matrix = toMatrix(f.matrix);
        for (const auto& s : f.gradient.stops) out.gradient.stops.push_back({s.ratio, toRgba(s.color)});
        // Anything other than Reflect or Repeat falls back to Pad; likewise, any interpolation
        // other than LinearRgb becomes Rgb.
        out.gradient.spread = f.gradient.spread == fmt::SpreadMode::Reflect  ? Spread::Reflect
                              : f.gradient.spread == fmt::SpreadMode::Repeat ? Spread::Repeat
                                                                             : Spread::Pad;
        out.gradient.interpolation = f.gradient.interpolation == fmt::InterpolationMode::LinearRgb
                                         ? Interpolation::LinearRgb
                                         : Interpolation::Rgb;
        // A focal point on a non-focal gradient kind is dropped to 0.
        out.gradient.focalPoint = f.kind == fmt::FillKind::FocalGradient ? f.gradient.focalPoint : 0;
    } else if (fmt::isBitmap(f.kind)) {
        out.bitmapId = f.bitmapId;
        out.bitmapMatrix = toMatrix(f.matrix);
        // Repeat and smoothing are read from the fill kind itself, not from separate fields.
        out.repeat = fmt::isRepeating(f.kind);
        out.smooth = fmt::isSmoothed(f.kind);
    }
    return out;
}

LineStyle toLineStyle(const fmt::LineStyle& l) {
    // Any cap value other than None or Square maps to Round, as does any join other than Bevel or
    // Miter below.
    auto cap = [](fmt::CapStyle c) {
        return c == fmt::CapStyle::None ? Cap::None : c == fmt::CapStyle::Square ? Cap::Square : Cap::Round;
    };
    LineStyle out;
    out.width = l.width;
    out.color = toRgba(l.color);
    out.startCap = cap(l.startCap);
    out.endCap = cap(l.endCap);
    out.join = l.join == fmt::JoinStyle::Bevel ? Join::Bevel : l.join == fmt::JoinStyle::Miter ? Join::Miter : Join::Round;
    out.miterLimit = l.miterLimit;
    out.noHScale = l.noHScale;
    out.noVScale = l.noVScale;
    out.pixelHinting = l.pixelHinting;
    out.noClose = l.noClose;
    // A line with a fill style keeps its colour as well; the fill is converted by the same rules
    // as shape fills.
    if (l.fill) out.fill = toFillStyle(*l.fill);
    return out;
}

Shape buildShape(const fmt::Shape& shape) {
    // The shape's winding flag selects nonzero filling; without the flag the even-odd rule is
    // used.
    ShapeBuilder builder(shape.usesFillWindingRule ? FillRule::NonZero : FillRule::EvenOdd);
    // The shape's own tables go in first, so records that come before the first style change index
    // into them.
    builder.newStyles(toFillStyles(shape.fills), toLineStyles(shape.lines));
    feed(builder, shape.records, [&](const fmt::StyleChange& change) {
        builder.newStyles(toFillStyles(change.fills), toLineStyles(change.lines));
    });
    return builder.build();
}

MorphShape buildMorph(const fmt::MorphShape& morph) {
    std::vector<MorphFillStyle> fills;
    // Each fill pairs its start and end styles, each converted on its own; MorphFillStyle expects
    // both to be of the same kind.
    for (const auto& f : morph.fills) fills.push_back({toFillStyle(f.start), toFillStyle(f.end)});
    std::vector<MorphLineStyle> lines;
    for (const auto& l : morph.lines) {
        MorphLineStyle m{toLineStyle(l.start), toLineStyle(l.end)};
        // Caps, joins and flags are the start's.
        LineStyle end = m.start;
        // Only width, colour and fill come from the end style. The end therefore differs from the
        // start only in what the morph interpolation mixes.
        end.width = m.end.width;
        end.color = m.end.color;
        end.fill = m.end.fill;
        m.end = end;
        lines.push_back(m);
    }
    // Only the end shape's edges are collected; its style changes are not used, since styles
    // follow the start records.
    std::vector<const fmt::Edge*> endEdges;
    for (const auto& r : morph.endRecords)
        if (const auto* e = std::get_if<fmt::Edge>(&r)) endEdges.push_back(e);

    std::vector<MorphShape::Step> steps;
    std::size_t next = 0;
    // Edges are paired by position: the nth edge of the start records goes with the nth edge of
    // the end records. With 3 start edges and 2 end edges, the third start edge is paired with
    // itself.
    for (const auto& r : morph.startRecords) {
        MorphShape::Step step;
        if (const auto* change = std::get_if<fmt::StyleChange>(&r)) {
            // A style change that sets no fill index and no line index adds no step.
            if (!change->fill0 && !change->fill1 && !change->line) continue;
            step.kind = MorphShape::Step::Kind::Styles;
            step.fill0 = change->fill0;
            step.fill1 = change->fill1;
            step.line = change->line;
            steps.push_back(step);
            continue;
        }
        // An edge without a partner stays where the start shape has it.
        step.start = toEdge(std::get<fmt::Edge>(r));
        step.end = next < endEdges.size() ? toEdge(*endEdges[next]) : step.start;
        // next advances even after it has run past the end edges, so every later start edge also
        // finds no partner.
        ++next;
        steps.push_back(step);
    }
    return MorphShape(std::move(fills), std::move(lines), std::move(steps));
}

Font buildFont(const fmt::Font& font) {
    Font out;
    // A font whose em square is not positive gets 1024, the Font default.
    out.emSquare = font.emSquare > 0 ? font.emSquare : 1024;
    out.glyphs.reserve(font.glyphs.size());
    for (const fmt::Glyph& glyph : font.glyphs) {
        ShapeBuilder builder;
        // Each glyph starts with a single opaque black solid fill. The no-op callback below keeps
        // the glyph records from replacing that table.
        builder.newStyles({FillStyle::solid({0, 0, 0, 255})}, {});
        feed(builder, glyph.shape, [](const fmt::StyleChange&) {});
        out.glyphs.push_back(builder.build());
    }
    return out;
}

std::optional<BitmapView> viewOf(const fmt::Bitmap& bitmap) {
    // Only bitmaps stored as Pixels with both dimensions nonzero are viewed; anything else returns
    // nullopt.
    if (bitmap.encoding != fmt::BitmapEncoding::Pixels || bitmap.width == 0 || bitmap.height == 0) return std::nullopt;
    // A pixel buffer holding fewer than width·height·4 entries also yields nullopt.
    if (bitmap.pixels.size() < std::size_t(bitmap.width) * bitmap.height * 4) return std::nullopt;
    return BitmapView{bitmap.pixels.data(), int(bitmap.width), int(bitmap.height), std::ptrdiff_t(bitmap.width) * 4};
}

namespace {

// Shared by drawing and hit testing. For each text record it finds the font, places the glyphs
// that font has, and calls visit with the placed list.
template <typename Visit>
void forEachRecord(const fmt::StaticText& text, const FontLookup& fonts, Visit&& visit) {
    std::vector<PlacedGlyph> glyphs;
    for (const fmt::TextRecord& record : text.records) {
        // An empty lookup, or a font id it cannot resolve, skips the whole record.
        const Font* font = fonts ? fonts(record.fontId) : nullptr;
        if (!font) continue;
        // The vector is reused across records, so visit sees it only for the duration of its call.
        glyphs.clear();
        double x = record.x;
        for (const fmt::TextGlyph& g : record.glyphs) {
            if (g.index < font->glyphs.size())
                glyphs.push_back({&font->glyphs[g.index], glyphPlacement(x, record.y, record.height, font->emSquare)});
            // The advance is added even for a skipped glyph, so the glyphs after it keep their
            // places. E.g. with advances 100 and 120 starting at x 0, the second glyph sits at 100
            // whether or not the first exists.
            x += g.advance;
        }
        if (!glyphs.empty()) visit(record, glyphs);
    }
}

}  // namespace

void drawStaticText(Canvas& canvas, const fmt::StaticText& text, const FontLookup& fonts, const Matrix& matrix,
                    const ColorTransform& colorTransform) {
    // The caller's matrix is applied after the text's own, so m maps text space to the canvas.
    const Matrix m = matrix * toMatrix(text.matrix);
    forEachRecord(text, fonts, [&](const fmt::TextRecord& record, const std::vector<PlacedGlyph>& glyphs) {
        drawGlyphs(canvas, glyphs, toRgba(record.color), m, colorTransform);
    });
}

bool hitTestStaticText(const fmt::StaticText& text, const FontLookup& fonts, Point point) {
    const Matrix m = toMatrix(text.matrix);
    // A text matrix that cannot be inverted leaves no text space to test in, so nothing is hit.
    if (!m.invertible()) return false;
    const Point local = m.inverse().apply(point);
    bool hit = false;
    forEachRecord(text, fonts, [&](const fmt::TextRecord&, const std::vector<PlacedGlyph>& glyphs) {
        // Once a record hits, the short-circuit skips hitTestGlyphs for every remaining record.
        hit = hit || hitTestGlyphs(glyphs, local);
    });
    return hit;
}

}  // namespace render
