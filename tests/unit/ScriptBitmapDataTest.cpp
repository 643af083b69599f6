// flash.display.BitmapData through a machine: pixels read back as the
// reference player's premultiplied storage gives them, and the answers its
// methods give for missing and bad arguments.

#include "ScriptClassFixture.h"

#include "player/script/builtins/BitmapData.h"

namespace script_classes {
namespace {

namespace argb = player::script::argb;

// Each pixel is stored premultiplied and read back. At alpha 0xAA the low blue byte rounds from DD
// to DC, at alpha 0 the colour is lost to zero, and at alpha 1 white survives.
TEST(BitmapPixels, ReadBackThroughPremultipliedStorage) {
    struct Case {
        std::uint32_t written, read;
    } cases[] = {
        {0xAABBCCDD, 0xAABBCCDC}, {0xFEAABBCC, 0xFEAABBCC}, {0xFEDDEEFF, 0xFEDDEEFF},
        {0xFF123456, 0xFF123456}, {0x00FFFFFF, 0x00000000}, {0x01FFFFFF, 0x01FFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(argb::unpremultiply(argb::premultiply(c.written)), c.read) << std::hex << c.written;
}

// Shorthands that construct script objects by class path, so each test reads as calls on script
// values.
class BitmapDataClass : public ClassTest {
protected:
    Value bitmap(std::initializer_list<Value> args) { return make("flash.display.BitmapData", args); }
    Value point(int x, int y) { return make("flash.geom.Point", {x, y}); }
    Value rect(int x, int y, int w, int h) { return make("flash.geom.Rectangle", {x, y, w, h}); }
};

TEST_F(BitmapDataClass, HoldsPixelsOfItsSize) {
    // 2864434397 is 0xAABBCCDD. getPixel32 returns a signed 32-bit value, so 0xAABBCCDC prints as
    // negative; getPixel drops the alpha byte and gives 0xBBCCDC.
    Value b = bitmap({3, 2, true, 2864434397.0});
    EXPECT_EQ(text(get(b, "width")), "3");
    EXPECT_EQ(text(get(b, "rectangle")), "(x=0, y=0, w=3, h=2)");
    EXPECT_EQ(text(call(b, "getPixel32", {2, 1})), "-1430532900");  // 0xAABBCCDC
    EXPECT_EQ(text(call(b, "getPixel", {2, 1})), "12307676");
    // A column past the width reads 0, while a call missing its y argument returns -1.
    EXPECT_EQ(text(call(b, "getPixel32", {3, 0})), "0");
    EXPECT_EQ(text(call(b, "getPixel32", {1})), "-1");
    Value opaque = bitmap({2, 2, false, double(0x11223344)});
    EXPECT_EQ(text(call(opaque, "getPixel32", {0, 0})), "-14535868");  // 0xFF223344: alpha forced to 0xFF
    // The opaque bitmap keeps the colour even though the written alpha is 0, so getPixel returns
    // 0xABCDEF.
    call(opaque, "setPixel32", {1, 1, double(0x00ABCDEF)});
    EXPECT_EQ(text(call(opaque, "getPixel", {1, 1})), "11259375");
    // After dispose, both width and getPixel answer -1.
    call(b, "dispose");
    EXPECT_EQ(text(get(b, "width")), "-1");
    EXPECT_EQ(text(call(b, "getPixel", {0, 0})), "-1");
}

TEST_F(BitmapDataClass, ComparesAndReportsWhyItCannot) {
    Value a = bitmap({2, 2, true, double(0xFFAABBCC)});
    Value same = bitmap({2, 2, true, double(0xFFAABBCC)});
    // Results: 0 for equal bitmaps, -3 for a different width, -4 for a different height, and -2
    // when the argument is not a bitmap.
    EXPECT_EQ(text(call(a, "compare", {same})), "0");
    EXPECT_EQ(text(call(a, "compare", {bitmap({3, 2})})), "-3");
    EXPECT_EQ(text(call(a, "compare", {bitmap({2, 3})})), "-4");
    EXPECT_EQ(text(call(a, "compare", {Value(machine.newObject())})), "-2");
    call(same, "setPixel32", {0, 0, double(0xFFDDEEFF)});
    call(same, "setPixel32", {1, 0, double(0xFEAABBCC)});
    // Otherwise compare returns a bitmap of differences. Per channel, 0xAA - 0xDD = -0x33, which
    // wraps to the byte 0xCD, and an alpha-only difference of 1 is reported over white.
    Value difference = call(a, "compare", {same});
    EXPECT_EQ(text(call(difference, "getPixel32", {0, 0})), "-3289651");  // 0xFFCDCDCD: colours differ
    EXPECT_EQ(text(call(difference, "getPixel32", {1, 0})), "33554431");  // 0x01FFFFFF: only alpha differs
    EXPECT_EQ(text(call(difference, "getPixel32", {0, 1})), "0");
}

TEST_F(BitmapDataClass, ThresholdCountsWhatPassesAndPaintsIt) {
    Value source = bitmap({2, 2, true, double(0xFF000000)});
    call(source, "setPixel32", {1, 1, double(0xFFFF0000)});
    Value target = bitmap({2, 2, true, 0});
    // The mask 0xFFFF0000 leaves black as 0xFF000000, which equals the threshold, so three pixels
    // pass and are painted green. The red pixel masks to 0xFFFF0000, fails, and is copied from the
    // source because copySource is true.
    Value count = call(target, "threshold",
                       {source, rect(0, 0, 2, 2), point(0, 0), "==", double(0xFF000000), double(0xFF00FF00),
                        double(0xFFFF0000), true});
    EXPECT_EQ(text(count), "3");
    EXPECT_EQ(text(call(target, "getPixel32", {0, 0})), "-16711936");  // 0xFF00FF00
    EXPECT_EQ(text(call(target, "getPixel32", {1, 1})), "-65536");     // copied: 0xFFFF0000
    // A missing source gives -2, a missing rectangle -4, and a missing threshold argument -1.
    EXPECT_EQ(text(call(target, "threshold", {Value(), rect(0, 0, 1, 1), point(0, 0), "==", 0})), "-2");
    EXPECT_EQ(text(call(target, "threshold", {source, Value(), point(0, 0), "==", 0})), "-4");
    EXPECT_EQ(text(call(target, "threshold", {source, rect(0, 0, 1, 1), point(0, 0), "=="})), "-1");
}

TEST_F(BitmapDataClass, HitTestsPointsRectanglesAndBitmaps) {
    Value b = bitmap({4, 4, true, 0});
    call(b, "setPixel32", {2, 2, double(0x80FFFFFF)});
    // The only written pixel has alpha 0x80, so a threshold of 0x80 hits and 0x81 misses.
    EXPECT_EQ(text(call(b, "hitTest", {point(0, 0), 0x80, point(2, 2)})), "true");
    EXPECT_EQ(text(call(b, "hitTest", {point(0, 0), 0x81, point(2, 2)})), "false");
    EXPECT_EQ(text(call(b, "hitTest", {point(1, 1), 1, rect(2, 2, 2, 2)})), "true");
    // With the one-pixel bitmap placed at (2, 2) it overlaps the written pixel and hits; at (3, 3)
    // it overlaps only zeros and misses.
    EXPECT_EQ(text(call(b, "hitTest", {point(0, 0), 1, bitmap({1, 1}), point(2, 2)})), "true");
    EXPECT_EQ(text(call(b, "hitTest", {point(0, 0), 1, bitmap({1, 1}), point(3, 3)})), "false");
    // A missing first point gives -2, and a missing second object gives -3.
    EXPECT_EQ(text(call(b, "hitTest", {Value(), 1, point(2, 2)})), "-2");
    EXPECT_EQ(text(call(b, "hitTest", {point(0, 0), 1, Value()})), "-3");
}

TEST_F(BitmapDataClass, NewGivesUndefinedForSizesNotAllowed) {
    // Width and height are both required. A zero size and a width of 2881 give undefined, while
    // 2880 is accepted.
    EXPECT_TRUE(bitmap({}).isUndefined());
    EXPECT_TRUE(bitmap({5}).isUndefined());
    EXPECT_TRUE(bitmap({0, 5}).isUndefined());
    EXPECT_TRUE(bitmap({2881, 1}).isUndefined());
    EXPECT_EQ(text(get(bitmap({2880, 1}), "width")), "2880");
}

TEST_F(BitmapDataClass, RectanglesAndPointsNeedTheirFieldsAsTheirOwn) {
    Value b = bitmap({4, 4, true, double(0xFF000000)});
    Value inherits(machine.newObject());
    // An object that gets x and y only through its prototype is refused with -2, both by hitTest
    // and by fillRect.
    inherits.asObject()->setPrototype(point(0, 0).asObject());
    EXPECT_EQ(text(call(b, "hitTest", {inherits, 0, b, point(0, 0)})), "-2");
    EXPECT_EQ(text(call(b, "fillRect", {Value(inherits), 0})), "-2");
    Value own(machine.newObject());
    set(own, "x", 0);
    set(own, "y", 0);
    // The same fields set on the object itself are accepted.
    EXPECT_EQ(text(call(b, "hitTest", {own, 0, b, point(0, 0)})), "true");
}

TEST_F(BitmapDataClass, CopyChannelWritesZerosFromNoChannelAndNothingToNone) {
    Value source = bitmap({2, 1, true, double(0xFF112233)});
    Value b = bitmap({2, 1, true, double(0xFF445566)});
    // A source that names more than one channel writes zero into the destination channel, so the
    // 0x66 byte becomes 0x00.
    call(b, "copyChannel", {source, rect(0, 0, 1, 1), point(0, 0), 3, 4});  // red and green: no one channel
    EXPECT_EQ(text(call(b, "getPixel32", {0, 0})), "-12299008");            // 0xFF445500
    // A destination that names more than one channel leaves the pixel as it was.
    call(b, "copyChannel", {source, rect(0, 0, 1, 1), point(1, 0), 1, 6});  // to no one channel
    EXPECT_EQ(text(call(b, "getPixel32", {1, 0})), "-12298906");            // 0xFF445566
}

TEST_F(BitmapDataClass, OpaqueBitmapKeepsWhatThresholdWritesRaw) {
    Value source = bitmap({2, 1, true, double(0x12345678)});
    call(source, "setPixel32", {1, 0, 0});
    Value opaque = bitmap({2, 1, false, 0});
    call(opaque, "threshold",
         {source, rect(0, 0, 2, 1), point(0, 0), "==", 0, double(0xAAAAAAAA), double(0xFFFFFFFF), true});
    // The source pixel is stored premultiplied: at alpha 0x12 = 18, 0x78 becomes 120 * 18 / 255,
    // about 8. The opaque bitmap keeps those stored bytes, alpha included.
    EXPECT_EQ(text(call(opaque, "getPixel32", {0, 0})), "302253576");    // copied 0x12040608: premultiplied, as stored
    // The passed colour is premultiplied too: 0xAA * 0xAA / 255 is about 113, that is 0x71, and it
    // reads back without being undone.
    EXPECT_EQ(text(call(opaque, "getPixel32", {1, 0})), "-1435405967");  // passed: 0xAA717171
}

TEST_F(BitmapDataClass, DrawsABitmapThroughMatrixColourTransformAndClip) {
    Value red = bitmap({4, 4, false, double(0xFFFF0000)});
    Value b = bitmap({8, 8, false, double(0xFF0000FF)});
    Value shift = make("flash.geom.Matrix", {1, 0, 0, 1, 2, 2});
    // The transform zeroes red, halves alpha and adds 128 to green. A red pixel thus becomes green
    // 128 at half alpha over blue: green 64 (0x40) and blue near 128 (0x80).
    Value halfGreen = make("flash.geom.ColorTransform", {0, 1, 1, 0.5, 0, 128, 0, 0});
    // The clip keeps x in 0..3; the source begins at the shift (2, 2), so pixel (1, 1) and column
    // 5 stay blue.
    call(b, "draw", {red, shift, halfGreen, Value(), rect(0, 0, 4, 8)});
    EXPECT_EQ(text(call(b, "getPixel", {1, 1})), "255");    // outside the source
    EXPECT_EQ(text(call(b, "getPixel", {3, 5})), "16512");  // 0x004080: half-alpha green over blue
    EXPECT_EQ(text(call(b, "getPixel", {5, 5})), "255");    // outside the clip
    Value twice = make("flash.geom.Matrix", {2, 0, 0, 2, 0, 0});
    Value big = bitmap({8, 8, true, 0});
    // The doubled 4×4 source covers all 8×8, so the far corner (7, 7) turns red.
    call(big, "draw", {red, twice});
    EXPECT_EQ(text(call(big, "getPixel32", {7, 7})), "-65536");  // 0xFFFF0000
}

TEST_F(BitmapDataClass, PixelDissolveOverwritesNumPixelsNewPixelsACall) {
    Value b = bitmap({5, 4, false, double(0xFFCCCCCC)});
    auto dissolved = [&] {
        int count = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) count += text(call(b, "getPixel32", {x, y})) == "-65536";
        return count;
    };
    Value seed = 7;
    for (int round = 1; round <= 8; ++round) {
        // Each call returns the seed for the next. After round r the red count is expected to be 1
        // + 3 r, capped at the 20 pixels: 4, 7, and so on up to 19, then 20 from round 7 on.
        seed = call(b, "pixelDissolve", {b, rect(0, 0, 5, 4), point(0, 0), seed, 3, double(0xFFFF0000)});
        EXPECT_EQ(dissolved(), std::min(1 + 3 * round, 20)) << round;
    }
    // A missing rectangle gives -4, and a missing source gives -1.
    EXPECT_EQ(text(call(b, "pixelDissolve", {b, Value(), point(0, 0), 0, 1})), "-4");
    EXPECT_EQ(text(call(b, "pixelDissolve", {Value(), rect(0, 0, 1, 1), point(0, 0), 0, 1})), "-1");
}

TEST_F(BitmapDataClass, FloodFillsTheJoinedPixelsOfOneColour) {
    Value b = bitmap({4, 3, false, double(0xFFFFFFFF)});
    for (int y = 0; y < 3; ++y) call(b, "setPixel", {1, y, 0});  // a wall down column 1
    call(b, "setPixel", {3, 0, 0});
    // The fill spreads from (2, 2) through joined white pixels in columns 2 and 3. It stops at the
    // black column 1 and at the black pixel (3, 0).
    call(b, "floodFill", {2, 2, double(0xFF00FF)});
    EXPECT_EQ(text(call(b, "getPixel", {3, 2})), "16711935");  // joined: filled
    EXPECT_EQ(text(call(b, "getPixel", {0, 1})), "16777215");  // behind the wall
    EXPECT_EQ(text(call(b, "getPixel", {3, 0})), "0");         // another colour
}

TEST_F(BitmapDataClass, ScrollsLeavingWhatItUncovers) {
    Value b = bitmap({3, 1, false, 0});
    for (int x = 0; x < 3; ++x) call(b, "setPixel", {x, 0, x + 1});
    // Moving one pixel right, the uncovered pixel 0 keeps its old value rather than being cleared.
    call(b, "scroll", {1, 0});
    for (auto [x, expected] : {std::pair{0, "1"}, {1, "1"}, {2, "2"}})
        EXPECT_EQ(text(call(b, "getPixel", {x, 0})), expected) << x;
}

TEST_F(BitmapDataClass, BoundsThePixelsOfAColour) {
    Value b = bitmap({6, 5, true, 0});
    call(b, "setPixel32", {1, 3, double(0xFFFF0000)});
    call(b, "setPixel32", {4, 1, double(0xFFFF0000)});
    // The red pixels at (1, 3) and (4, 1) bound x 1..4 and y 1..3, giving w 4 and h 3.
    EXPECT_EQ(text(call(b, "getColorBoundsRect", {double(0xFFFF0000), double(0xFFFF0000)})), "(x=1, y=1, w=4, h=3)");
    // With findColor false, the mask 0xFF000000 and colour 0 bound the pixels whose alpha is not
    // zero: the same two pixels.
    EXPECT_EQ(text(call(b, "getColorBoundsRect", {double(0xFF000000), 0, false})), "(x=1, y=1, w=4, h=3)");
    // With no pixel matching, the result is an empty rectangle at the origin.
    EXPECT_EQ(text(call(b, "getColorBoundsRect", {double(0xFFFFFFFF), double(0xFF00FF00)})), "(x=0, y=0, w=0, h=0)");
}

TEST_F(BitmapDataClass, NoiseStaysInItsRangeAndChannels) {
    Value a = bitmap({8, 8, true, 0}), b = bitmap({8, 8, true, 0});
    // The arguments are seed 42, range 16..32 and channel 2; equal seeds must give equal bitmaps.
    call(a, "noise", {42, 16, 32, 2});  // green only
    call(b, "noise", {42, 16, 32, 2});
    EXPECT_EQ(text(call(a, "compare", {b})), "0");
    for (int i = 0; i < 64; ++i) {
        const auto colour = static_cast<std::uint32_t>(machine.toInt32(call(a, "getPixel32", {i % 8, i / 8})));
        // Only green varies, and alpha is 0xFF.
        EXPECT_EQ(colour & 0xFFFF00FF, 0xFF000000u) << i;
        EXPECT_GE(colour >> 8 & 0xFF, 16u);
        EXPECT_LE(colour >> 8 & 0xFF, 32u);
    }
}

// A movie that exports one 2×1 bitmap as "tile".
class ExportsATile : public NoMovie {
public:
    // The pixels are handed over premultiplied, so loadBitmap has to undo that on reading.
    bool exportedBitmap(std::string_view name, int& width, int& height, std::vector<std::uint32_t>& pixels) override {
        if (name != "tile") return false;
        width = 2;
        height = 1;
        pixels = {0xFF112233, 0x80402010};  // premultiplied
        return true;
    }
};

TEST(BitmapDataLoad, MakesABitmapOfTheExportedPixels) {
    ExportsATile host;
    Machine machine(host, 8);
    // installBuiltins must run before the flash.display path can be looked up from the global
    // object.
    installBuiltins(machine);
    Value bitmapData = machine.get(machine.get(machine.get(Value(machine.global()), "flash"), "display"), "BitmapData");
    std::vector<Value> name{Value("tile")};
    Value tile = machine.callMethod(bitmapData, "loadBitmap", name);
    EXPECT_EQ(machine.toString(machine.get(tile, "rectangle")), "(x=0, y=0, w=2, h=1)");
    std::vector<Value> at{Value(1), Value(0)};
    // 0x80402010 unpremultiplied at alpha 0x80 gives 0x40 * 255 / 128, about 0x7F, then 0x40 and
    // 0x20.
    EXPECT_EQ(machine.toString(machine.callMethod(tile, "getPixel32", at)), "-2139144160");  // 0x807F4020
    name = {Value("other")};
    // A name the host does not export gives undefined.
    EXPECT_TRUE(machine.callMethod(bitmapData, "loadBitmap", name).isUndefined());
}

}  // namespace
}  // namespace script_classes
