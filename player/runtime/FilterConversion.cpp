// Filters between the renderer and scripts: flash.filters objects made from
// the filters a clip is drawn through, and the renderer's filters made from
// a script's. Angles are degrees to scripts and radians to the renderer;
// colours are a number and an alpha of 0..1. Of a bevel's two colours the
// first is the highlight, as scripts read it.

#include "player/runtime/FilterConversion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace player::script::stage {

namespace {

using Kind = render::Filter::Kind;

// Multiplying radians by this gives degrees for scripts; renderFilter divides by it to take a
// script's angle back to radians.
constexpr double DegreesPerRadian = 180 / std::numbers::pi;

// Packs the channels as 0xRRGGBB, so r 0x12, g 0x34 and b 0x56 give 0x123456, which is 1193046;
// the alpha is handed out separately.
double colourNumber(const render::Rgba& c) { return double(c.r << 16 | c.g << 8 | c.b); }
// The inverse of colourNumber plus an alpha: the number goes through toInt32, its low 24 bits
// become r, g and b, and an alpha of 0..1 scales to 0..255, so 0.5 gives lround(127.5) = 128 and
// anything above 1 gives 255.
render::Rgba colourOf(Machine& m, const Value& number, const Value& alpha) {
    const auto rgb = static_cast<std::uint32_t>(m.toInt32(number));
    const double a = std::clamp(m.toNumber(alpha), 0.0, 1.0);
    // std::clamp lets NaN through unchanged, so a non-numeric alpha is caught here and becomes 0
    // before it can reach lround.
    return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb),
            std::uint8_t(std::isnan(a) ? 0 : std::lround(a * 255))};
}

// onTop is tested first, so a filter with both onTop and inner reads as "full"; typed() in
// renderFilter maps the strings back.
std::string typeOf(const render::Filter& f) { return f.onTop ? "full" : f.inner ? "inner" : "outer"; }

}  // namespace

// ---------------------------------------------------------------- to scripts

FilterObject* scriptFilter(Machine& m, const render::Filter& f) {
    // Indexed by the renderer's Kind, so this order must match the order of render::Filter::Kind's
    // enumerators; a reordered enum would hand scripts the wrong class.
    static constexpr FilterClass classes[] = {
        FilterClass::DropShadow,   FilterClass::Blur,        FilterClass::Glow,        FilterClass::Bevel,
        FilterClass::GradientGlow, FilterClass::Convolution, FilterClass::ColorMatrix, FilterClass::GradientBevel};
    FilterObject* o = newFilter(m, classes[static_cast<int>(f.kind)]);
    auto set = [&](const char* name, const Value& value) { m.set(o, name, value); };
    // Builds a new script array from any range, mapping each element through the given function.
    auto numbers = [&](auto&& values, auto&& each) {
        std::vector<Value> items;
        for (const auto& v : values) items.push_back(each(v));
        return Value(m.newArray(std::move(items)));
    };
    // A filter with no colours reads as a default Rgba instead of indexing an empty vector.
    const render::Rgba first = f.colors.empty() ? render::Rgba{} : f.colors[0];
    // The two matrix kinds have no blur; every other kind hands out blurX, blurY and its pass
    // count as quality.
    if (f.kind != Kind::ColorMatrix && f.kind != Kind::Convolution) {
        set("blurX", f.blurX);
        set("blurY", f.blurY);
        set("quality", f.passes);
    }
    // Only the shadow, glow and bevel kinds have strength and knockout, and plain glow also has no
    // offset, so it gets no distance or angle.
    if (f.kind != Kind::Blur && f.kind != Kind::ColorMatrix && f.kind != Kind::Convolution) {
        set("strength", f.strength);
        set("knockout", f.knockout);
        if (f.kind != Kind::Glow) {
            set("distance", f.distance);
            set("angle", f.angle * DegreesPerRadian);
        }
    }
    switch (f.kind) {
    case Kind::DropShadow:
    case Kind::Glow:
        set("color", colourNumber(first));
        set("alpha", first.a / 255.0);
        set("inner", f.inner);
        // hideObject is the negation of compositeSource: a shadow drawn without its source reads
        // as hideObject true.
        if (f.kind == Kind::DropShadow) set("hideObject", !f.compositeSource);
        break;
    case Kind::Bevel: {
        // The second colour is the shadow; with fewer than two colours it reads as a default Rgba.
        const render::Rgba second = f.colors.size() > 1 ? f.colors[1] : render::Rgba{};
        set("highlightColor", colourNumber(first));
        set("highlightAlpha", first.a / 255.0);
        set("shadowColor", colourNumber(second));
        set("shadowAlpha", second.a / 255.0);
        set("type", Value(typeOf(f)));
        break;
    }
    // The colour stops are split into parallel colours and alphas arrays, and ratios are handed
    // out as integers 0..255.
    case Kind::GradientGlow:
    case Kind::GradientBevel:
        set("colors", numbers(f.colors, [](const render::Rgba& c) { return Value(colourNumber(c)); }));
        set("alphas", numbers(f.colors, [](const render::Rgba& c) { return Value(c.a / 255.0); }));
        set("ratios", numbers(f.ratios, [](std::uint8_t r) { return Value(int(r)); }));
        set("type", Value(typeOf(f)));
        break;
    case Kind::ColorMatrix: set("matrix", numbers(f.matrix, [](float v) { return Value(double(v)); })); break;
    case Kind::Convolution:
        set("matrixX", f.columns);
        set("matrixY", f.rows);
        set("matrix", numbers(f.matrix, [](float v) { return Value(double(v)); }));
        set("divisor", double(f.divisor));
        set("bias", double(f.bias));
        set("preserveAlpha", f.preserveAlpha);
        set("clamp", f.clamp);
        set("color", colourNumber(f.defaultColor));
        set("alpha", f.defaultColor.a / 255.0);
        break;
    case Kind::Blur: break;
    }
    return o;
}

// ---------------------------------------------------------------- to the renderer

std::vector<Value> items(Machine& m, const Value& list) {
    std::vector<Value> out;
    Object* object = list.asObject();
    // A value that is not an object gives no elements.
    if (!object) return out;
    // The length goes through toInt32, so a missing or negative length gives no elements; elements
    // are read by the names "0", "1" and so on, which is why any object with a length works.
    const int length = m.toInt32(m.get(object, "length"));
    for (int i = 0; i < length; ++i) out.push_back(m.get(object, std::to_string(i)));
    return out;
}

std::optional<render::Filter> renderFilter(Machine& m, const FilterObject& filter) {
    // The machine's get takes a non-const object; the filter is only read here.
    auto* o = const_cast<FilterObject*>(&filter);
    auto get = [&](const char* name) { return m.get(o, name); };
    // Maps NaN and infinities to 0, so a missing property or a non-numeric string leaves the field
    // at 0 before any clamping.
    auto number = [&](const char* name) {
        const double v = m.toNumber(get(name));
        return std::isfinite(v) ? v : 0.0;
    };
    render::Filter f;
    const FilterClass kind = filter.kind;
    if (kind != FilterClass::ColorMatrix && kind != FilterClass::Convolution) {
        f.blurX = std::clamp(number("blurX"), 0.0, 255.0);
        f.blurY = std::clamp(number("blurY"), 0.0, 255.0);
        // quality is truncated to an int before clamping, so 2.9 gives 2 passes.
        f.passes = std::clamp(static_cast<int>(number("quality")), 0, 15);
    }
    if (kind != FilterClass::ColorMatrix && kind != FilterClass::Convolution && kind != FilterClass::Blur) {
        f.strength = number("strength");
        f.knockout = m.toBoolean(get("knockout"));
        // Read for every shadow, glow and bevel kind; for bevels and the gradient kinds typed()
        // then overwrites it from the type string.
        f.inner = m.toBoolean(get("inner"));
        if (kind != FilterClass::Glow) {
            f.distance = number("distance");
            f.angle = number("angle") / DegreesPerRadian;
        }
    }
    // "inner" sets inner and "full" sets onTop; any other string, "outer" included, clears both.
    auto typed = [&] {
        const std::string type = m.toString(get("type"));
        f.inner = type == "inner";
        f.onTop = type == "full";
    };
    switch (filter.kind) {
    case FilterClass::DropShadow:
        f.kind = Kind::DropShadow;
        f.colors = {colourOf(m, get("color"), get("alpha"))};
        // The inverse of scriptFilter: hideObject true means the source is not composited.
        f.compositeSource = !m.toBoolean(get("hideObject"));
        break;
    case FilterClass::Blur: f.kind = Kind::Blur; break;
    case FilterClass::Glow:
        f.kind = Kind::Glow;
        f.colors = {colourOf(m, get("color"), get("alpha"))};
        break;
    case FilterClass::Bevel:
        f.kind = Kind::Bevel;
        f.colors = {colourOf(m, get("highlightColor"), get("highlightAlpha")),
                    colourOf(m, get("shadowColor"), get("shadowAlpha"))};
        typed();
        break;
    case FilterClass::GradientGlow:
    case FilterClass::GradientBevel: {
        f.kind = filter.kind == FilterClass::GradientGlow ? Kind::GradientGlow : Kind::GradientBevel;
        const std::vector<Value> colours = items(m, get("colors")), alphas = items(m, get("alphas")),
                                 ratios = items(m, get("ratios"));
        // Only as many stops as the shortest of the three arrays: 3 colours, 2 alphas and 4 ratios
        // make 2 stops, and the extras are dropped.
        const std::size_t n = std::min({colours.size(), alphas.size(), ratios.size()});
        for (std::size_t i = 0; i < n; ++i) {
            f.colors.push_back(colourOf(m, colours[i], alphas[i]));
            f.ratios.push_back(std::uint8_t(std::clamp(m.toInt32(ratios[i]), 0, 255)));
        }
        typed();
        break;
    }
    case FilterClass::ColorMatrix:
        f.kind = Kind::ColorMatrix;
        for (const Value& v : items(m, get("matrix"))) f.matrix.push_back(static_cast<float>(m.toNumber(v)));
        // A colour matrix always ends with 20 entries: a shorter array is padded with zeros and a
        // longer one cut.
        f.matrix.resize(20, 0.0f);
        break;
    case FilterClass::Convolution:
        f.kind = Kind::Convolution;
        f.columns = std::clamp(static_cast<int>(number("matrixX")), 0, 15);
        f.rows = std::clamp(static_cast<int>(number("matrixY")), 0, 15);
        for (const Value& v : items(m, get("matrix"))) f.matrix.push_back(static_cast<float>(m.toNumber(v)));
        // Padded or cut to columns times rows, so a 3 by 3 filter keeps the first 9 values and a
        // 0-sized one keeps none.
        f.matrix.resize(static_cast<std::size_t>(f.columns) * f.rows, 0.0f);
        f.divisor = static_cast<float>(number("divisor"));
        f.bias = static_cast<float>(number("bias"));
        f.preserveAlpha = m.toBoolean(get("preserveAlpha"));
        f.clamp = m.toBoolean(get("clamp"));
        f.defaultColor = colourOf(m, get("color"), get("alpha"));
        break;
    // The renderer has no kind for displacement maps, so the caller gets nullopt.
    case FilterClass::DisplacementMap: return std::nullopt;
    }
    return f;
}

}  // namespace player::script::stage
