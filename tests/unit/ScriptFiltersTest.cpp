// flash.filters through a machine: what the constructors make of their
// arguments, copies, a displacement map's point, and a clip's filters as the
// renderer draws them and back.

#include "ScriptClassFixture.h"

#include "player/runtime/FilterConversion.h"

#include <cmath>

namespace script_classes {
namespace {

using player::script::FilterObject;
using player::script::ScriptThrow;

class FilterClasses : public ClassTest {
protected:
    // Prefixes the package, so filter("BlurFilter", {2}) builds flash.filters.BlurFilter with the
    // single argument 2.
    Value filter(std::string_view name, std::initializer_list<Value> args = {}) {
        return make(std::string("flash.filters.") + std::string(name), args);
    }
    // An object whose valueOf throws.
    Value throwing() {
        // The valueOf native throws ScriptThrow carrying "thrown" each time it runs, so converting
        // this object to a number raises a script exception into the C++ caller. Tests use it to
        // see what a setter had already stored when that happened.
        Value o(machine.newObject());
        set(o, "valueOf", Value(machine.newNative([](Machine&, const Value&, player::script::Arguments) -> Value {
                throw ScriptThrow{Value("thrown")};
            })));
        return o;
    }
};

// Each case checks one field. Supplied arguments fill fields in the constructor's order and the
// rest keep their defaults, so BlurFilter(2) has blurX 2 but blurY still 4, and
// DropShadowFilter(5, 90, 0xFF) puts its third argument in color as 255.
TEST_F(FilterClasses, ConstructorsTakeTheirFieldsInOrderOrTheDefaults) {
    struct Case {
        const char* name;
        std::vector<Value> args;
        const char* field;
        const char* expected;
    } cases[] = {
        {"DropShadowFilter", {}, "distance", "4"},
        {"DropShadowFilter", {}, "angle", "45"},
        {"DropShadowFilter", {5, 90, 0xFF}, "color", "255"},
        {"DropShadowFilter", {}, "hideObject", "false"},
        {"BlurFilter", {2}, "blurX", "2"},
        {"BlurFilter", {2}, "blurY", "4"},
        {"GlowFilter", {}, "color", "16711680"},
        {"GlowFilter", {}, "strength", "2"},
        {"BevelFilter", {}, "highlightColor", "16777215"},
        {"BevelFilter", {}, "type", "inner"},
        {"ColorMatrixFilter", {}, "matrix", "1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0"},
        {"ConvolutionFilter", {3, 1}, "matrixY", "1"},
        {"ConvolutionFilter", {}, "preserveAlpha", "true"},
        {"DisplacementMapFilter", {}, "mode", "wrap"},
        {"DisplacementMapFilter", {}, "mapPoint", "(x=0, y=0)"},
        {"GradientGlowFilter", {1, 2}, "angle", "2"},
        {"GradientBevelFilter", {}, "colors", ""},
    };
    for (const Case& c : cases) {
        // make takes only an initializer list, so cases with arguments are built again. The class
        // is looked up under the global flash.filters and the vector goes to machine.construct;
        // the object made here is then discarded.
        Value made = make(std::string("flash.filters.") + c.name, {});
        if (!c.args.empty())
            made = machine.construct(get(get(get(Value(machine.global()), "flash"), "filters"), c.name), c.args);
        EXPECT_EQ(text(get(made, c.field)), c.expected) << c.name << "." << c.field;
        // Every class in the table must also be an instance of BitmapFilter, found by the same
        // global lookup.
        EXPECT_TRUE(machine.instanceOf(
            made, get(get(get(Value(machine.global()), "flash"), "filters"), "BitmapFilter").asObject()))
            << c.name;
    }
}

TEST_F(FilterClasses, CloneIsAnotherObjectWithTheSameFields) {
    Value blur = filter("BlurFilter", {7, 8, 2});
    // clone must yield a distinct object. Changing the copy's blurX must leave the original at 7,
    // while blurY 8 and quality 2 must have been copied.
    Value copy = call(blur, "clone");
    ASSERT_NE(copy.asObject(), blur.asObject());
    set(copy, "blurX", 1);
    EXPECT_EQ(text(get(blur, "blurX")), "7");
    EXPECT_EQ(text(get(copy, "blurY")), "8");
    EXPECT_EQ(text(get(copy, "quality")), "2");
}

// Coordinates are cut to integers, so 3.7 becomes 3. An object lacking y, or a value that is no
// object, resets the point to the origin. When converting x throws, y is still converted and
// stored as 8 before the exception reaches the caller, and x is left at -2147483648.
TEST_F(FilterClasses, MapPointConvertsBothCoordinatesBeforeAThrowGoesOn) {
    Value map = filter("DisplacementMapFilter");
    // Builds a plain object holding only the listed fields, not a flash.geom.Point, so the setter
    // has to read coordinates from any object.
    auto pointOf = [&](std::initializer_list<std::pair<const char*, Value>> fields) {
        Value o(machine.newObject());
        for (const auto& [name, value] : fields) set(o, name, value);
        return o;
    };
    set(map, "mapPoint", pointOf({{"x", 3.7}, {"y", -2}}));
    EXPECT_EQ(text(get(map, "mapPoint")), "(x=3, y=-2)");
    set(map, "mapPoint", pointOf({{"x", 1}}));
    EXPECT_EQ(text(get(map, "mapPoint")), "(x=0, y=0)");  // lacks y: the origin
    EXPECT_THROW(set(map, "mapPoint", pointOf({{"x", throwing()}, {"y", 8}})), ScriptThrow);
    EXPECT_EQ(text(get(map, "mapPoint")), "(x=-2147483648, y=8)");
    set(map, "mapPoint", Value(true));
    EXPECT_EQ(text(get(map, "mapPoint")), "(x=0, y=0)");
}

// Each renderer filter goes to a FilterObject and back. angle only has to match within 1e-9; it is
// then copied over so that every other field can be compared exactly.
TEST_F(FilterClasses, RendererFiltersComeBackFromScriptsAsTheyWent) {
    using Kind = render::Filter::Kind;
    render::Filter shadow;
    shadow.kind = Kind::DropShadow;
    // An alpha of 51 out of 255 reaches scripts as 0.2, which is checked at the end.
    shadow.colors = {{10, 20, 30, 51}};
    shadow.blurX = 3, shadow.blurY = 6, shadow.angle = 1.5, shadow.distance = 7, shadow.strength = 2;
    shadow.passes = 3, shadow.inner = true, shadow.compositeSource = false;
    render::Filter bevel = shadow;
    bevel.kind = Kind::Bevel;
    bevel.colors = {{255, 255, 255, 255}, {1, 2, 3, 255}};
    bevel.inner = false, bevel.onTop = true;
    bevel.compositeSource = true;  // scripts have no say in it but for drop shadows
    render::Filter gradient = bevel;
    gradient.kind = Kind::GradientGlow;
    gradient.colors = {{255, 0, 0, 0}, {0, 0, 255, 255}};
    gradient.ratios = {0, 200};
    gradient.onTop = false, gradient.inner = true;
    render::Filter convolution;
    convolution.kind = Kind::Convolution;
    convolution.columns = 2, convolution.rows = 1, convolution.matrix = {1, -1};
    convolution.divisor = 2, convolution.bias = 5, convolution.clamp = false, convolution.defaultColor = {9, 9, 9, 255};
    render::Filter matrix;
    matrix.kind = Kind::ColorMatrix;
    matrix.matrix.assign(20, 0.5f);
    for (const render::Filter& f : {shadow, bevel, gradient, convolution, matrix}) {
        FilterObject* o = player::script::stage::scriptFilter(machine, f);
        const std::optional<render::Filter> back = player::script::stage::renderFilter(machine, *o);
        // renderFilter gives an empty optional when it makes no renderer filter, and this
        // assertion stops the test before that optional is dereferenced.
        ASSERT_TRUE(back) << int(f.kind);
        EXPECT_NEAR(back->angle, f.angle, 1e-9) << int(f.kind);
        render::Filter same = *back;
        same.angle = f.angle;
        EXPECT_TRUE(same.kind == f.kind && same.colors == f.colors && same.ratios == f.ratios &&
                    same.blurX == f.blurX && same.blurY == f.blurY && same.distance == f.distance &&
                    same.strength == f.strength && same.passes == f.passes && same.inner == f.inner &&
                    same.knockout == f.knockout && same.compositeSource == f.compositeSource && same.onTop == f.onTop &&
                    same.matrix == f.matrix && same.columns == f.columns && same.rows == f.rows &&
                    same.divisor == f.divisor && same.bias == f.bias && same.clamp == f.clamp &&
                    same.preserveAlpha == f.preserveAlpha && same.defaultColor == f.defaultColor)
            << int(f.kind);
    }
    // The bevel's first colour, white, reaches scripts as highlightColor 16777215, that is
    // 255·65536 + 255·256 + 255.
    EXPECT_EQ(text(get(Value(player::script::stage::scriptFilter(machine, bevel)), "highlightColor")), "16777215");
    EXPECT_EQ(text(get(Value(player::script::stage::scriptFilter(machine, shadow)), "alpha")), "0.2");
}

}  // namespace
}  // namespace script_classes
