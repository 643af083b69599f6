// MovieClip's drawing methods: lineStyle, beginFill, beginGradientFill,
// moveTo, lineTo, curveTo, endFill and clear, drawn into the clip's own
// drawing (positions in pixels of the clip's space).

#include "player/Units.h"
#include "player/display/Drawing.h"
#include "player/runtime/Natives.h"
#include "player/runtime/MovieClipParts.h"

#include <algorithm>
#include <cmath>

namespace player::script::stage {

namespace {

// The reference player takes at most this many colours in a gradient.
constexpr std::size_t kMostStops = 15;

// Null for anything but a clip; each drawing method then does nothing.
display::Drawing* drawingOf(const Value& self) {
    display::MovieClip* clip = movieClipOf(self);
    return clip ? &clip->drawing() : nullptr;
}

// The colour is read as a 32-bit integer whose low 24 bits give red, green and blue; alpha runs 0
// to 100, with undefined or non-finite meaning 100, and is scaled to 0..255, so 50 gives
// lround(127.5) = 128.
render::Rgba colourOf(Machine& m, const Value& rgb, const Value& alpha) {
    const auto c = static_cast<std::uint32_t>(m.toInt32(rgb));
    double a = alpha.isUndefined() ? 100 : m.toNumber(alpha);
    if (!std::isfinite(a)) a = 100;
    a = std::clamp(a, 0.0, 100.0);
    return render::Rgba{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c),
                        std::uint8_t(std::lround(a * 255 / 100))};
}

// A point's two arguments from n on, in twips; nullopt when one is missing
// or no number.
std::optional<render::Point> pointAt(Machine& m, Arguments args, std::size_t n) {
    // Both coordinates must be present and finite, else the caller drops the call.
    if (args.size() < n + 2) return std::nullopt;
    const double x = m.toNumber(args[n]), y = m.toNumber(args[n + 1]);
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return render::Point{units::pixelsToTwipsRounded(x), units::pixelsToTwipsRounded(y)};
}

Value lineStyle(Machine& m, const Value& self, Arguments args) {
    display::Drawing* drawing = drawingOf(self);
    if (!drawing) return {};
    // No thickness, or undefined, turns lines off for what is drawn next.
    if (args.empty() || args[0].isUndefined()) {
        drawing->lineStyle(std::nullopt);
        return {};
    }
    double thickness = m.toNumber(args[0]);
    // A NaN thickness counts as 0, and anything over 255 pixels, such as 300, becomes 255 before
    // it is turned into twips.
    if (!std::isfinite(thickness)) thickness = 0;
    render::LineStyle style;
    style.width = static_cast<std::uint16_t>(std::lround(units::pixelsToTwips(std::clamp(thickness, 0.0, 255.0))));
    style.color = colourOf(m, argument(args, 1), argument(args, 2));
    style.pixelHinting = m.toBoolean(argument(args, 3));
    const std::string noScale = m.toString(argument(args, 4));
    // "none" sets both flags, "horizontal" or "vertical" one, anything else neither.
    style.noHScale = noScale == "none" || noScale == "horizontal";
    style.noVScale = noScale == "none" || noScale == "vertical";
    const std::string caps = m.toString(argument(args, 5));
    // One cap style serves both ends; any value but "none" or "square" gives round.
    style.startCap = style.endCap = caps == "none"     ? render::Cap::None
                                    : caps == "square" ? render::Cap::Square
                                                       : render::Cap::Round;
    const std::string joint = m.toString(argument(args, 6));
    style.join = joint == "miter" ? render::Join::Miter : joint == "bevel" ? render::Join::Bevel : render::Join::Round;
    // A missing miter limit is 3; a given one is clamped to 1..255, and a non-finite one falls
    // back to 3.
    const double miter = numberArgument(m, args, 7, 3);
    style.miterLimit = std::isfinite(miter) ? std::clamp(miter, 1.0, 255.0) : 3;
    drawing->lineStyle(style);
    return {};
}

Value beginFill(Machine& m, const Value& self, Arguments args) {
    display::Drawing* drawing = drawingOf(self);
    if (!drawing) return {};
    // Without a colour there is nothing to fill with: the fill open ends.
    if (args.empty() || args[0].isUndefined()) {
        drawing->endFill();
        return {};
    }
    // The second argument is alpha in 0..100, undefined meaning opaque.
    drawing->beginFill(render::FillStyle::solid(colourOf(m, args[0], argument(args, 1))));
    return {};
}

// At most kMostStops entries, fetched by index through get; a non-object gives none, and a NaN
// length gives none since i < NaN is false.
std::vector<Value> items(Machine& m, const Value& array) {
    std::vector<Value> out;
    Object* o = array.asObject();
    if (!o) return out;
    const double length = m.toNumber(m.get(o, "length"));
    for (std::size_t i = 0; i < kMostStops && i < length; ++i) out.push_back(m.get(o, std::to_string(i)));
    return out;
}

double member(Machine& m, Object* o, const char* name) { return m.toNumber(m.get(o, name)); }

// The gradient square of the records (twips, ±16384) into the clip's twips,
// from each of the forms a script may give: a box, a flash.geom.Matrix (its
// square ±819.2 pixels), or the older three by three matrix (its square
// ±0.5).
std::optional<render::Matrix> gradientMatrix(Machine& m, const Value& value) {
    Object* o = value.asObject();
    if (!o) return std::nullopt;
    // A box is recognised only by matrixType "box"; gradientBox builds it from x, y, w, h and r.
    if (m.toString(m.get(o, "matrixType")) == "box")
        return display::gradientBox(member(m, o, "x"), member(m, o, "y"), member(m, o, "w"), member(m, o, "h"),
                                    member(m, o, "r"));
    // An object with tx is taken as a flash.geom.Matrix: a to d are used as they stand, and only
    // tx and ty are turned into twips.
    if (m.has(o, "tx"))
        return render::Matrix{member(m, o, "a"), member(m, o, "b"),           member(m, o, "c"),
                              member(m, o, "d"), units::pixelsToTwipsRounded(member(m, o, "tx")), units::pixelsToTwipsRounded(member(m, o, "ty"))};
    // Otherwise the three by three form: a, b, d and e are scaled by kTwipsPerPixel/32768 and g, h
    // give the translation in pixels; c and f are not read.
    constexpr double kUnit = units::kTwipsPerPixel / 32768;
    return render::Matrix{member(m, o, "a") * kUnit, member(m, o, "b") * kUnit,  member(m, o, "d") * kUnit,
                          member(m, o, "e") * kUnit, units::pixelsToTwipsRounded(member(m, o, "g")), units::pixelsToTwipsRounded(member(m, o, "h"))};
}

Value beginGradientFill(Machine& m, const Value& self, Arguments args) {
    display::Drawing* drawing = drawingOf(self);
    if (!drawing) return {};
    const std::string type = m.toString(argument(args, 0));
    const auto colours = items(m, argument(args, 1)), alphas = items(m, argument(args, 2)),
               ratios = items(m, argument(args, 3));
    const auto matrix = gradientMatrix(m, argument(args, 4));
    // The shortest of the three arrays sets the stop count: 3 colours, 2 alphas and 4 ratios make
    // 2 stops.
    const std::size_t count = std::min({colours.size(), alphas.size(), ratios.size()});
    // An unknown type, no stops or no matrix ends the open fill instead of starting a new one.
    if ((type != "linear" && type != "radial") || count == 0 || !matrix) {
        drawing->endFill();
        return {};
    }
    render::FillStyle fill;
    fill.kind = type == "linear" ? render::FillStyle::Kind::LinearGradient : render::FillStyle::Kind::RadialGradient;
    fill.gradient.matrix = *matrix;
    for (std::size_t i = 0; i < count; ++i) {
        double ratio = m.toNumber(ratios[i]);
        if (!std::isfinite(ratio)) ratio = 0;
        // Ratios are clamped to 0..255 and truncated by the byte cast, so 127.9 becomes 127; NaN
        // becomes 0.
        fill.gradient.stops.push_back(
            {std::uint8_t(std::clamp(ratio, 0.0, 255.0)), colourOf(m, colours[i], alphas[i])});
    }
    const std::string spread = m.toString(argument(args, 5));
    // Any spread but "reflect" or "repeat" pads.
    fill.gradient.spread = spread == "reflect"  ? render::Spread::Reflect
                           : spread == "repeat" ? render::Spread::Repeat
                                                : render::Spread::Pad;
    // Any other value leaves the FillStyle's default interpolation.
    if (m.toString(argument(args, 6)) == "linearRGB") fill.gradient.interpolation = render::Interpolation::LinearRgb;
    const double focal = numberArgument(m, args, 7, 0);
    // A nonzero focal point turns a radial gradient into a focal one, clamped to -1..1; linear
    // gradients ignore it.
    if (type == "radial" && std::isfinite(focal) && focal != 0) {
        fill.kind = render::FillStyle::Kind::FocalGradient;
        fill.gradient.focalPoint = std::clamp(focal, -1.0, 1.0);
    }
    drawing->beginFill(fill);
    return {};
}

Value moveTo(Machine& m, const Value& self, Arguments args) {
    display::Drawing* drawing = drawingOf(self);
    // A missing or non-numeric coordinate drops the call without moving the pen.
    if (const auto to = pointAt(m, args, 0); drawing && to) drawing->moveTo(*to);
    return {};
}

Value lineTo(Machine& m, const Value& self, Arguments args) {
    display::Drawing* drawing = drawingOf(self);
    if (const auto to = pointAt(m, args, 0); drawing && to) drawing->lineTo(*to);
    return {};
}

Value curveTo(Machine& m, const Value& self, Arguments args) {
    display::Drawing* drawing = drawingOf(self);
    // curveTo needs four numbers: the control point at 0 and 1, the anchor at 2 and 3.
    const auto control = pointAt(m, args, 0), anchor = pointAt(m, args, 2);
    if (drawing && control && anchor) drawing->curveTo(*control, *anchor);
    return {};
}

Value endFill(Machine&, const Value& self, Arguments) {
    if (display::Drawing* drawing = drawingOf(self)) drawing->endFill();
    return {};
}

Value clear(Machine&, const Value& self, Arguments) {
    if (display::Drawing* drawing = drawingOf(self)) drawing->clear();
    return {};
}

}  // namespace

void installMovieClipDrawing(Machine& m) {
    Object* prototype = m.builtins().movieClipPrototype;
    // Needs the prototype that installMovieClip stores first.
    if (!prototype) return;
    m.defineMethod(prototype, "lineStyle", lineStyle);
    m.defineMethod(prototype, "beginFill", beginFill);
    m.defineMethod(prototype, "beginGradientFill", beginGradientFill);
    m.defineMethod(prototype, "moveTo", moveTo);
    m.defineMethod(prototype, "lineTo", lineTo);
    m.defineMethod(prototype, "curveTo", curveTo);
    m.defineMethod(prototype, "endFill", endFill);
    m.defineMethod(prototype, "clear", clear);
}

}  // namespace player::script::stage
