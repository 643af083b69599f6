/*
 * Draws display-tree leaves onto a canvas and hit-tests them, taking shapes, morph shapes, glyphs
 * and bitmaps from the library. drawLeaf dispatches on the leaf's kind. Static text draws glyph
 * outlines or, for fonts without outlines, asks the platform to render the characters as a
 * picture, which drawPicture stretches over a box. Edit fields draw their box, then their text
 * clipped to the field bounds by a mask, then the selection and the caret, each placed from the
 * field's text stops. LibraryHitTest maps the point back into the leaf's own space and tests it
 * against the same shapes or boxes.
 */
#include "player/display/Painter.h"

#include "player/display/Drawing.h"
#include "player/display/MovieClip.h"
#include "player/display/TextCaret.h"
#include "player/display/TextField.h"
#include "player/display/TextLayout.h"
#include "player/display/TextScroll.h"
#include "player/render/Text.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace player::display {

namespace {


// A closed rectangle path in the box's own units, using fill style 1 and line style 1 when given
// and 0 (none) otherwise; only the first entry of each list is used.
render::Shape rectangle(const format::Rect& box, std::vector<render::FillStyle> fills,
                        std::vector<render::LineStyle> lines) {
    render::ShapeBuilder builder;
    const bool filled = !fills.empty(), stroked = !lines.empty();
    builder.newStyles(std::move(fills), std::move(lines));
    builder.setFill1(filled ? 1 : 0);
    builder.setLine(stroked ? 1 : 0);
    builder.moveTo({double(box.xMin), double(box.yMin)});
    builder.lineTo({double(box.xMax), double(box.yMin)});
    builder.lineTo({double(box.xMax), double(box.yMax)});
    builder.lineTo({double(box.xMin), double(box.yMax)});
    builder.lineTo({double(box.xMin), double(box.yMin)});
    return builder.build();
}

// A rectangle in canvas pixels, filled.
void fillPixels(render::Canvas& canvas, double x0, double y0, double x1, double y1, render::Rgba fill,
                const ColorTransform& colour) {
    // An empty or inverted span draws nothing.
    if (x1 <= x0 || y1 <= y0) return;
    // Coordinates are truncated to whole pixels and drawn with an identity matrix, so the box
    // stays in canvas pixels; Rect takes xMin, xMax, yMin, yMax in that order.
    const format::Rect box{int(x0), int(x1), int(y0), int(y1)};
    render::draw(canvas, rectangle(box, {render::FillStyle::solid(fill)}, {}), render::DrawContext{{}, colour, {}});
}

// Whether any glyph of the font has an outline; a font without any (a
// DefineFont2 without outlines, glyphs only listed) names a system font.
bool hasOutlines(const format::Font& font) {
    // A font with no glyphs, or whose glyph shapes are all empty, counts as having no outlines.
    return std::any_of(font.glyphs.begin(), font.glyphs.end(),
                       [](const format::Glyph& glyph) { return !glyph.shape.empty(); });
}

bool inside(const format::Rect& box, render::Point p) {
    // The edges count as inside.
    return p.x >= box.xMin && p.x <= box.xMax && p.y >= box.yMin && p.y <= box.yMax;
}

}  // namespace

void CanvasPainter::drawLeaf(const DisplayObject& leaf, const Matrix& matrix, const ColorTransform& colour) {
    // Bitmap fills look their bitmaps up in the library.
    const render::DrawContext context{matrix, colour, library_.bitmaps()};
    switch (leaf.kind()) {
    case CharacterKind::Shape:
        // An id the library has no shape for draws nothing.
        if (const auto* shape = library_.shape(leaf.character)) render::draw(canvas_, *shape, context);
        break;
    case CharacterKind::MorphShape:
        // The morph shape at this leaf's ratio.
        if (const auto* shape = library_.morph(leaf.character, leaf.ratio)) render::draw(canvas_, *shape, context);
        break;
    case CharacterKind::Text:
        if (const auto* text = library_.movie().find<format::StaticText>(leaf.character))
            drawStaticText(*text, matrix, colour);
        break;
    case CharacterKind::EditText: drawEditText(static_cast<const TextField&>(leaf), matrix, colour); break;
    case CharacterKind::Sprite:
        // For a sprite, only the clip's own drawing, and only once a script has made one.
        if (const Drawing* drawing = static_cast<const MovieClip&>(leaf).drawingIfAny())
            render::draw(canvas_, drawing->shape(), context);
        break;
    default: break;
    }
}

// The renderer numbers its modes as the records do, so a mode passes by value.
static_assert(static_cast<int>(render::BlendMode::Normal) == static_cast<int>(format::BlendMode::Normal));
static_assert(static_cast<int>(render::BlendMode::HardLight) == static_cast<int>(format::BlendMode::HardLight));

void CanvasPainter::endLayer(format::BlendMode mode) {
    // Modes outside Normal..HardLight are clamped into that range; the static_asserts above make
    // the numbers match, so the cast keeps the mode.
    const int value = std::clamp(static_cast<int>(mode), static_cast<int>(format::BlendMode::Normal),
                                 static_cast<int>(format::BlendMode::HardLight));
    canvas_.endLayer(static_cast<render::BlendMode>(value));
}

void CanvasPainter::endFilteredLayer(const std::vector<render::Filter>& filters, double filterScale,
                                     format::BlendMode mode) {
    // Clamped to the same range as in endLayer.
    const int value = std::clamp(static_cast<int>(mode), static_cast<int>(format::BlendMode::Normal),
                                 static_cast<int>(format::BlendMode::HardLight));
    canvas_.endFilteredLayer(filters, filterScale, static_cast<render::BlendMode>(value));
}

void CanvasPainter::fillRect(const render::Rect& box, const Matrix& matrix, const ColorTransform& colour,
                             format::Rgba fill) {
    // An empty box draws nothing; otherwise one solid fill under the given matrix and colour
    // transform.
    if (box.empty()) return;
    render::ShapeBuilder builder;
    builder.newStyles({render::FillStyle::solid(toRgba(fill))}, {});
    builder.setFill1(1);
    builder.moveTo({box.xMin, box.yMin});
    builder.lineTo({box.xMax, box.yMin});
    builder.lineTo({box.xMax, box.yMax});
    builder.lineTo({box.xMin, box.yMax});
    builder.lineTo({box.xMin, box.yMin});
    render::draw(canvas_, builder.build(), render::DrawContext{matrix, colour, library_.bitmaps()});
}

void CanvasPainter::drawBox(const TextField& text, const Matrix& matrix, const ColorTransform& colour) {
    const format::Rect& bounds = text.field.bounds;
    const std::optional<render::Rgba> fill =
        text.background ? std::optional(toRgba(text.backgroundColor)) : std::nullopt;
    const std::optional<render::Rgba> edge = text.border ? std::optional(toRgba(text.borderColor)) : std::nullopt;
    // Any skew or rotation takes the vector path; only an axis-aligned matrix gets pixel-snapped
    // edges.
    if (matrix.b != 0 || matrix.c != 0) {
        // Turned: a hairline along the box.
        std::vector<render::LineStyle> lines;
        if (edge) {
            lines.emplace_back();
            // Width 0 asks for a hairline.
            lines.back().width = 0;
            lines.back().color = *edge;
        }
        std::vector<render::FillStyle> fills;
        if (fill) fills.push_back(render::FillStyle::solid(*fill));
        render::draw(canvas_, rectangle(bounds, std::move(fills), std::move(lines)),
                     render::DrawContext{matrix, colour, {}});
        return;
    }
    // Upright, the border is one whole pixel on each edge, the right and bottom
    // ones in the pixel that starts at the box's far edge.
    const auto pixel = [](double v) { return std::floor(v + 0.5); };
    // Box corners go to pixels by rounding half up: a mapped edge at 10.5 lands on pixel 11.
    double x0 = pixel(matrix.a * bounds.xMin + matrix.tx), x1 = pixel(matrix.a * bounds.xMax + matrix.tx);
    double y0 = pixel(matrix.d * bounds.yMin + matrix.ty), y1 = pixel(matrix.d * bounds.yMax + matrix.ty);
    // A negative scale flips the edges, so they are put back in order.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // The fill covers x0..x1 inclusive: x0 = 10 and x1 = 20 fill 11 pixels, and the right border
    // then lies in pixel 20.
    if (fill) fillPixels(canvas_, x0, y0, x1 + 1, y1 + 1, *fill, colour);
    if (!edge) return;
    // Top and bottom run the full width; the two sides fill only the rows between them.
    fillPixels(canvas_, x0, y0, x1 + 1, y0 + 1, *edge, colour);
    fillPixels(canvas_, x0, y1, x1 + 1, y1 + 1, *edge, colour);
    fillPixels(canvas_, x0, y0 + 1, x0 + 1, y1, *edge, colour);
    fillPixels(canvas_, x1, y0 + 1, x1 + 1, y1, *edge, colour);
}

void CanvasPainter::drawStaticText(const format::StaticText& text, const Matrix& matrix, const ColorTransform& colour) {
    // Record coordinates are in the text's own space, placed by its matrix.
    const Matrix toCanvas = matrix * toMatrix(text.matrix);
    for (const auto& record : text.records) {
        const auto* font = library_.movie().find<format::Font>(record.fontId);
        if (!font) continue;
        // Records in a font without outlines are drawn by the platform instead.
        if (!hasOutlines(*font)) {
            drawDeviceRecord(record, *font, toCanvas, colour);
            continue;
        }
        std::vector<render::PlacedGlyph> glyphs;
        double x = record.x;
        for (const auto& glyph : record.glyphs) {
            // A glyph without a shape in the library is left out but still advances the pen.
            if (const auto* shape = library_.glyph(record.fontId, glyph.index))
                glyphs.push_back({shape, render::glyphPlacement(x, record.y, record.height, font->emSquare)});
            x += glyph.advance;
        }
        render::drawGlyphs(canvas_, glyphs, toRgba(record.color), toCanvas, colour);
    }
}

// A font without outlines names a system font: the record's characters (its
// glyphs' codes) drawn in it, from the record's start on its baseline.
void CanvasPainter::drawDeviceRecord(const format::TextRecord& record, const format::Font& font, const Matrix& matrix,
                                     const ColorTransform& colour) {
    constexpr double kAscent = 0.9;  // of the em height, as the common system faces have it
    std::u32string characters;
    double width = 0;
    for (const auto& glyph : record.glyphs) {
        // Indices outside the font are dropped from the text, but their advances still count
        // toward the width.
        if (glyph.index < font.glyphs.size()) characters.push_back(font.glyphs[glyph.index].code);
        width += glyph.advance;
    }
    const double scaleX = matrix.scaleX(), scaleY = matrix.scaleY();
    // Nothing is drawn for no characters, a non-positive scale or a non-positive height.
    if (characters.empty() || scaleX <= 0 || scaleY <= 0 || record.height <= 0) return;
    // The platform keeps a gutter of two pixels inside the picture.
    const double gutterX = 2 / scaleX, gutterY = 2 / scaleY;
    // The picture box in text units: the width plus one em to the right, the ascent above and 0.4
    // em below the baseline, widened by the gutter and rounded outward. With x 100, width 500,
    // height 200 and scaleX 0.05, gutterX is 40, xMin 60 and xMax 840.
    const format::Rect box{int(std::floor(record.x - gutterX)), int(std::ceil(record.x + width + record.height + gutterX)),
                           int(std::floor(record.y - kAscent * record.height - gutterY)),
                           int(std::ceil(record.y + 0.4 * record.height + gutterY))};
    TextRequest request;
    request.utf8 = true;
    // Encoded as UTF-8, matching request.utf8.
    request.text = encodeText(characters, true);
    request.font = font.name;
    while (!request.font.empty() && request.font.back() == '\0') request.font.pop_back();
    request.bold = font.bold;
    request.italic = font.italic;
    // The size and the pixel box are in canvas pixels, using the matrix's scale; the pixel sizes
    // round to the nearest pixel.
    request.size = record.height * scaleY;
    request.color = record.color;
    request.width = int((double(box.xMax) - box.xMin) * scaleX + 0.5);
    request.height = int((double(box.yMax) - box.yMin) * scaleY + 0.5);
    if (request.width <= 0 || request.height <= 0) return;
    // When the platform returns no image, nothing is drawn.
    if (const auto image = library_.platform().drawText(request)) drawPicture(*image, box, matrix, colour);
}

void CanvasPainter::drawPicture(const Image& image, const format::Rect& box, const Matrix& matrix,
                                const ColorTransform& colour) {
    // An empty image draws nothing.
    if (image.width <= 0 || image.height <= 0) return;
    const double boxWidth = double(box.xMax) - box.xMin;
    const double boxHeight = double(box.yMax) - box.yMin;
    render::FillStyle fill;
    fill.kind = render::FillStyle::Kind::Bitmap;
    fill.bitmapId = 0;
    fill.repeat = false;
    // Stretches the image over the box, with its origin at the box's corner: one image pixel spans
    // boxWidth / image.width units, and the image is not repeated.
    fill.bitmapMatrix =
        Matrix{boxWidth / image.width, 0, 0, boxHeight / image.height, double(box.xMin), double(box.yMin)};
    const render::BitmapView view{image.pixels.data(), image.width, image.height, image.width};
    // The lookup answers every id with this one view, so bitmapId 0 is enough; the view borrows
    // image.pixels, so the image must outlive the draw.
    const render::BitmapLookup lookup = [&view](std::uint16_t) { return std::optional<render::BitmapView>(view); };
    render::draw(canvas_, rectangle(box, {fill}, {}), render::DrawContext{matrix, colour, lookup});
}

void CanvasPainter::drawEditText(const TextField& text, const Matrix& matrix, const ColorTransform& colour) {
    // The order matters: the box lies under the text, the selection redraws the selected text over
    // it, and the caret comes last.
    if (text.border || text.background) drawBox(text, matrix, colour);
    drawFieldText(text, matrix, colour);
    if (text.showSelection && !text.selection.empty()) drawSelection(text, matrix, colour);
    if (text.showCaret) drawCaret(text, matrix, colour);
}

void CanvasPainter::drawFieldText(const TextField& text, const Matrix& matrix, const ColorTransform& colour) {
    const format::EditText& field = text.field;
    // Movies of version 6 and later store field text as UTF-8.
    const bool utf8 = library_.movie().header.version >= 6;
    // Black when the field gives no text colour.
    const format::Rgba textColour = field.textColor.value_or(format::Rgba{0, 0, 0, 255});
    if (const auto* font = outlineFont(text, library_.movie())) {
        // The field shows only what lies inside its box.
        canvas_.beginMask();
        render::draw(canvas_, rectangle(field.bounds, {render::FillStyle::solid({0, 0, 0, 255})}, {}),
                     render::DrawContext{matrix, {}, {}});
        canvas_.endMask();
        const render::Point shift = scrollShift(text, laidStops(text, library_));
        // Scrolling moves the text up and left by the shift, in field units.
        const Matrix scrolled = matrix * Matrix::translate(-shift.x, -shift.y);
        if (field.password) {
            // A password field draws the laid-out glyphs of its plain text in the field colour at
            // the field height (240 when none), not run by run.
            const double size = field.fontHeight.value_or(240);
            std::vector<render::PlacedGlyph> glyphs;
            for (const LaidGlyph& laid : layoutEditText(field, *font, decodeText(text.plainText(), utf8)))
                if (const auto* shape = library_.glyph(*field.fontId, laid.index))
                    glyphs.push_back({shape, render::glyphPlacement(laid.x, laid.y, size, font->emSquare)});
            render::drawGlyphs(canvas_, glyphs, toRgba(textColour), scrolled, colour);
        } else {
            drawRuns(text, *font, scrolled, colour);
        }
        canvas_.endMasked();
        return;
    }
    // A device font: the platform draws the box at the size it shows at.
    TextRequest request = deviceTextRequest(text, matrix.scaleX(), matrix.scaleY());
    // No picture for an empty pixel box or empty text.
    if (request.width <= 0 || request.height <= 0 || request.text.empty()) return;
    // Scroll offsets are computed only when the field is scrolled, and are passed to the platform
    // in pixels.
    if (text.scroll > 1 || text.hscroll > 0) {
        const render::Point shift = scrollShift(text, laidStops(text, library_, matrix.scaleX(), matrix.scaleY()));
        request.scrollX = shift.x * matrix.scaleX();
        request.scrollY = shift.y * matrix.scaleY();
    }
    // The picture covers the field bounds under the matrix.
    if (const auto image = library_.platform().drawText(request)) drawPicture(*image, field.bounds, matrix, colour);
}

// As a Windows field shows it: the selected text white on black.
void CanvasPainter::drawSelection(const TextField& text, const Matrix& matrix, const ColorTransform& colour) {
    const std::vector<TextStop> stops = fieldStops(text, library_, matrix.scaleX(), matrix.scaleY());
    // Each span runs from stop i to stop i + 1, so end is clamped to the last stop and begin to
    // the stop count.
    const std::size_t begin = std::min(text.selection.begin(), stops.size()), end = std::min(text.selection.end(), stops.size() - 1);
    if (stops.empty() || begin >= end) return;
    render::ShapeBuilder builder;
    builder.newStyles({render::FillStyle::solid({0, 0, 0, 255})}, {});
    builder.setFill1(1);
    const format::Rect& box = text.field.bounds;
    for (std::size_t i = begin; i < end; ++i) {
        const TextStop& from = stops[i];
        // To the next stop on the same line, or past a line's end by a little.
        const double to = stops[i + 1].top == from.top && stops[i + 1].x > from.x ? stops[i + 1].x : from.x + 80;
        // Each span is clipped to the field bounds; a span that collapses to nothing is skipped.
        const double x0 = std::clamp(from.x, double(box.xMin), double(box.xMax));
        const double x1 = std::clamp(to, double(box.xMin), double(box.xMax));
        const double y0 = std::clamp(from.top, double(box.yMin), double(box.yMax));
        const double y1 = std::clamp(from.top + from.height, double(box.yMin), double(box.yMax));
        if (x1 <= x0 || y1 <= y0) continue;
        builder.moveTo({x0, y0});
        builder.lineTo({x1, y0});
        builder.lineTo({x1, y1});
        builder.lineTo({x0, y1});
        builder.lineTo({x0, y0});
    }
    // The black highlight is painted, then used as a mask while the text is drawn again in white,
    // so the white shows only on the highlight.
    const render::Shape highlight = builder.build();
    render::draw(canvas_, highlight, render::DrawContext{matrix, colour, {}});
    canvas_.beginMask();
    render::draw(canvas_, highlight, render::DrawContext{matrix, {}, {}});
    canvas_.endMask();
    ColorTransform white = colour;
    // Multiplying by 0 and adding 255 makes every colour channel white; the alpha transform is
    // kept.
    white.rMul = white.gMul = white.bMul = 0;
    white.rAdd = white.gAdd = white.bAdd = 255;
    drawFieldText(text, matrix, white);
    canvas_.endMasked();
}

// One pixel wide, the line's height, in the text's colour.
void CanvasPainter::drawCaret(const TextField& text, const Matrix& matrix, const ColorTransform& colour) {
    const std::vector<TextStop> stops = fieldStops(text, library_, matrix.scaleX(), matrix.scaleY());
    if (stops.empty()) return;
    // The caret sits at its stop, clamped to the last one; a caret outside the box horizontally is
    // not drawn.
    const TextStop& at = stops[std::min(text.selection.caret, stops.size() - 1)];
    const format::Rect& box = text.field.bounds;
    if (at.x < box.xMin || at.x > box.xMax) return;
    // Top and bottom are clipped to the box vertically before being mapped to the canvas.
    const render::Point top = matrix.apply({at.x, std::max(at.top, double(box.yMin))});
    const render::Point bottom = matrix.apply({at.x, std::min(at.top + at.height, double(box.yMax))});
    // One pixel wide at the floor of the mapped x, with the height rounded outward.
    const double x = std::floor(std::min(top.x, bottom.x));
    const format::Rgba ink = text.field.textColor.value_or(format::Rgba{0, 0, 0, 255});
    // Alpha is forced opaque; the colour transform still applies.
    fillPixels(canvas_, x, std::floor(std::min(top.y, bottom.y)), x + 1, std::ceil(std::max(top.y, bottom.y)),
               toRgba(format::Rgba{ink.red, ink.green, ink.blue, 255}), colour);
}

// Each run in its own embedded font, size and colour; glyphs of one colour
// in a row drawn as one area.
void CanvasPainter::drawRuns(const TextField& text, const format::Font& fieldFont, const Matrix& matrix,
                             const ColorTransform& colour) {
    const format::Movie& movie = library_.movie();
    // A map from each font record back to its dictionary id, since the library finds glyphs by id.
    std::unordered_map<const format::Font*, std::uint16_t> ids;
    for (const auto& [id, character] : movie.dictionary)
        if (const auto* font = std::get_if<format::Font>(&character)) ids.emplace(font, id);
    const auto glyphs = layoutRichText(
        text.field, text.content, [&](const TextFormat& f) { return embeddedFont(movie, f); }, fieldFont);
    for (std::size_t i = 0; i < glyphs.size();) {
        std::vector<render::PlacedGlyph> run;
        const std::uint32_t rgb = glyphs[i].color;
        // A run takes consecutive glyphs of one 0xRRGGBB colour; a glyph whose font has no id or
        // no shape is skipped but still belongs to the run.
        for (; i < glyphs.size() && glyphs[i].color == rgb; ++i) {
            const RunGlyph& g = glyphs[i];
            const auto id = ids.find(g.font);
            if (id == ids.end()) continue;
            if (const auto* shape = library_.glyph(id->second, g.index))
                run.push_back({shape, render::glyphPlacement(g.x, g.y, g.size, g.font->emSquare)});
        }
        // Channels taken from 0xRRGGBB, fully opaque.
        const render::Rgba ink{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
        render::drawGlyphs(canvas_, run, ink, matrix, colour);
    }
}

bool LibraryHitTest::contains(const DisplayObject& leaf, const Matrix& matrix, double x, double y) const {
    // A singular matrix, such as a zero scale, catches nothing.
    if (!matrix.invertible()) return false;
    // The point mapped into the leaf's own space.
    const render::Point local = matrix.inverse().apply({x, y});
    switch (leaf.kind()) {
    case CharacterKind::Shape: {
        const auto* shape = library_.shape(leaf.character);
        return shape && shape->hitTest(local);
    }
    case CharacterKind::MorphShape: {
        const auto* shape = library_.morph(leaf.character, leaf.ratio);
        return shape && shape->hitTest(local);
    }
    case CharacterKind::Text: {
        // Text catches the pointer over its whole box, not only on the ink.
        const auto* text = library_.movie().find<format::StaticText>(leaf.character);
        // A text id missing from the movie catches nothing.
        return text && inside(text->bounds, local);
    }
    case CharacterKind::EditText: return inside(static_cast<const TextField&>(leaf).field.bounds, local);
    case CharacterKind::Sprite: {
        const Drawing* drawing = static_cast<const MovieClip&>(leaf).drawingIfAny();
        // A clip catches the pointer here only on its script drawing.
        return drawing && drawing->shape().hitTest(local);
    }
    default: return false;
    }
}

}  // namespace player::display
