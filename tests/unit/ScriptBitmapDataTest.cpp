// flash.display.BitmapData through a machine: pixels read back as the
// reference player's premultiplied storage gives them, and the answers its
// methods give for missing and bad arguments.

#include "ScriptClassFixture.h"

#include "player/script/builtins/BitmapData.h"

namespace script_classes {
namespace {

namespace argb = player::script::argb;

TEST(BitmapPixels, ReadBackThroughPremultipliedStorage) {
    struct Case {
        std::uint32_t written, read;
    } cases[] = {
        {0xAABBCCDD, 0xAABBCCDC}, {0xFEAABBCC, 0xFEAABBCC}, {0xFEDDEEFF, 0xFEDDEEFF},
        {0xFF123456, 0xFF123456}, {0x00FFFFFF, 0x00000000}, {0x01FFFFFF, 0x01FFFFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(argb::unpremultiply(argb::premultiply(c.written)), c.read) << std::hex << c.written;
}

class BitmapDataClass : public ClassTest {
protected:
    Value bitmap(std::initializer_list<Value> args) { return make("flash.display.BitmapData", args); }
    Value point(int x, int y) { return make("flash.geom.Point", {x, y}); }
    Value rect(int x, int y, int w, int h) { return make("flash.geom.Rectangle", {x, y, w, h}); }
};

TEST_F(BitmapDataClass, HoldsPixelsOfItsSize) {
    Value b = bitmap({3, 2, true, 2864434397.0});
    EXPECT_EQ(text(get(b, "width")), "3");
    EXPECT_EQ(text(get(b, "rectangle")), "(x=0, y=0, w=3, h=2)");
    EXPECT_EQ(text(call(b, "getPixel32", {2, 1})), "-1430532900");  // 0xAABBCCDC
    EXPECT_EQ(text(call(b, "getPixel", {2, 1})), "12307676");
    EXPECT_EQ(text(call(b, "getPixel32", {3, 0})), "0");
    EXPECT_EQ(text(call(b, "getPixel32", {1})), "-1");
    Value opaque = bitmap({2, 2, false, double(0x11223344)});
    EXPECT_EQ(text(call(opaque, "getPixel32", {0, 0})), "-14535868");  // 0xFF223344: alpha forced to 0xFF
    call(opaque, "setPixel32", {1, 1, double(0x00ABCDEF)});
    EXPECT_EQ(text(call(opaque, "getPixel", {1, 1})), "11259375");
    call(b, "dispose");
    EXPECT_EQ(text(get(b, "width")), "-1");
    EXPECT_EQ(text(call(b, "getPixel", {0, 0})), "-1");
}

TEST_F(BitmapDataClass, ComparesAndReportsWhyItCannot) {
    Value a = bitmap({2, 2, true, double(0xFFAABBCC)});
    Value same = bitmap({2, 2, true, double(0xFFAABBCC)});
    EXPECT_EQ(text(call(a, "compare", {same})), "0");
    EXPECT_EQ(text(call(a, "compare", {bitmap({3, 2})})), "-3");
    EXPECT_EQ(text(call(a, "compare", {bitmap({2, 3})})), "-4");
    EXPECT_EQ(text(call(a, "compare", {Value(machine.newObject())})), "-2");
    call(same, "setPixel32", {0, 0, double(0xFFDDEEFF)});
    call(same, "setPixel32", {1, 0, double(0xFEAABBCC)});
    Value difference = call(a, "compare", {same});
    EXPECT_EQ(text(call(difference, "getPixel32", {0, 0})), "-3289651");  // 0xFFCDCDCD: colours differ
    EXPECT_EQ(text(call(difference, "getPixel32", {1, 0})), "33554431");  // 0x01FFFFFF: only alpha differs
    EXPECT_EQ(text(call(difference, "getPixel32", {0, 1})), "0");
}

TEST_F(BitmapDataClass, ThresholdCountsWhatPassesAndPaintsIt) {
    Value source = bitmap({2, 2, true, double(0xFF000000)});
    call(source, "setPixel32", {1, 1, double(0xFFFF0000)});
    Value target = bitmap({2, 2, true, 0});
    Value count = call(target, "threshold", {source, rect(0, 0, 2, 2), point(0, 0), "==", double(0xFF000000), double(0xFF00FF00),
                                             double(0xFFFF0000), true});
    EXPECT_EQ(text(count), "3");
    EXPECT_EQ(text(call(target, "getPixel32", {0, 0})), "-16711936");  // 0xFF00FF00
    EXPECT_EQ(text(call(target, "getPixel32", {1, 1})), "-65536");     // copied: 0xFFFF0000
    EXPECT_EQ(text(call(target, "threshold", {Value(), rect(0, 0, 1, 1), point(0, 0), "==", 0})), "-2");
    EXPECT_EQ(text(call(target, "threshold", {source, Value(), point(0, 0), "==", 0})), "-4");
    EXPECT_EQ(text(call(target, "threshold", {source, rect(0, 0, 1, 1), point(0, 0), "=="})), "-1");
}

TEST_F(BitmapDataClass, HitTestsPointsRectanglesAndBitmaps) {
    Value b = bitmap({4, 4, true, 0});
    call(b, "setPixel32", {2, 2, double(0x80FFFFFF)});
    EXPECT_EQ(text(call(b, "hitTest", {point(0, 0), 0x80, point(2, 2)})), "true");
    EXPECT_EQ(text(call(b, "hitTest", {point(0, 0), 0x81, point(2, 2)})), "false");
    EXPECT_EQ(text(call(b, "hitTest", {point(1, 1), 1, rect(2, 2, 2, 2)})), "true");
    EXPECT_EQ(text(call(b, "hitTest", {point(0, 0), 1, bitmap({1, 1}), point(2, 2)})), "true");
    EXPECT_EQ(text(call(b, "hitTest", {point(0, 0), 1, bitmap({1, 1}), point(3, 3)})), "false");
    EXPECT_EQ(text(call(b, "hitTest", {Value(), 1, point(2, 2)})), "-2");
    EXPECT_EQ(text(call(b, "hitTest", {point(0, 0), 1, Value()})), "-3");
}

}  // namespace
}  // namespace script_classes
