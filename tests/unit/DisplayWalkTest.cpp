// The walks over the display tree: what is drawn in which order under which
// masks and transforms, and which button the pointer finds.

#include "DisplayFixtures.h"

#include "player/display/Walk.h"

#include <gtest/gtest.h>

using namespace fixtures;
using player::display::Button;
using player::display::ColorTransform;
using player::display::DisplayList;
using player::display::DisplayObject;
using player::display::Matrix;
using player::display::MovieClip;
using player::display::MoviePlayer;

namespace {

// Each painter call is recorded as a short string, so a walk's order can be compared against a
// list. transforms keeps the matrix and colour of each leaf and rectangle in the order they were
// drawn.
class RecordingPainter : public player::display::Painter {
public:
    std::vector<std::string> calls;
    std::vector<std::pair<Matrix, ColorTransform>> transforms;

    void drawLeaf(const DisplayObject& leaf, const Matrix& matrix, const ColorTransform& colour) override {
        calls.push_back(std::to_string(leaf.character));
        transforms.emplace_back(matrix, colour);
    }
    void beginMask() override { calls.push_back("["); }
    void endMask() override { calls.push_back("]"); }
    void popMask() override { calls.push_back("pop"); }
    void beginLayer() override { calls.push_back("{"); }
    // The blend mode is written as its integer, so the Multiply layer in the blend test ends as
    // "}3".
    void endLayer(format::BlendMode mode) override { calls.push_back("}" + std::to_string(int(mode))); }
    // The scale is written as a whole percentage, so 2.0 becomes "200%".
    void endFilteredLayer(const std::vector<render::Filter>& filters, double scale, format::BlendMode mode) override {
        calls.push_back("}" + std::to_string(int(mode)) + " filters " + std::to_string(filters.size()) + " at " +
                        std::to_string(int(scale * 100)) + "%");
    }
    // A rectangle is written as its size and its transformed top-left corner, both cut to whole
    // numbers. The green channel is added only when the fill's alpha is not zero.
    void fillRect(const render::Rect& box, const Matrix& matrix, const ColorTransform&, format::Rgba fill) override {
        const render::Point corner = matrix.apply({box.xMin, box.yMin});
        calls.push_back("rect " + std::to_string(int(box.xMax - box.xMin)) + "x" +
                        std::to_string(int(box.yMax - box.yMin)) + " at " + std::to_string(int(corner.x)) + "," +
                        std::to_string(int(corner.y)) + (fill.alpha ? " green " + std::to_string(fill.green) : ""));
        // An empty colour transform is stored for rectangles so that transforms stays in step with
        // the leaves and rectangles drawn.
        transforms.emplace_back(matrix, ColorTransform{});
    }
};

// Every leaf is the square 0..100 in its own space.
class SquareLeaves : public player::display::LeafHitTest {
public:
    // The point is mapped back through the inverse matrix into the leaf's own space. The square is
    // half-open, so a square placed at 200 contains x 299 but not x 300.
    bool contains(const DisplayObject&, const Matrix& matrix, double x, double y) const override {
        const auto local = matrix.inverse().apply({x, y});
        return local.x >= 0 && local.x < 100 && local.y >= 0 && local.y < 100;
    }
};

// Characters 10 to 19 are all the same square, so timelines can place any of them as a leaf.
format::Movie leaves(format::Timeline root) {
    format::Movie result = movie(std::move(root));
    for (format::CharacterId id = 10; id <= 19; ++id) result.dictionary.emplace(id, rectangle(0, 0, 100, 100, {}));
    return result;
}

// One frame is advanced so the root's first-frame tags have placed their objects. The tree is then
// drawn from an identity matrix and an empty colour transform.
std::vector<std::string> drawCalls(format::Movie m) {
    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    RecordingPainter painter;
    drawTree(player.root(), painter, Matrix{}, ColorTransform{});
    return painter.calls;
}

using Calls = std::vector<std::string>;

// In the overlap case, the mask at depth 1 clips up to depth 3 and the mask at depth 2 clips up to
// depth 5. Once depth 3 is drawn, both masks are popped and the second is rebuilt alone for depth
// 4.
TEST(DrawWalk, MasksClipTheDepthsUpToTheirClipDepth) {
    struct Case {
        const char* name;
        format::Timeline root;
        Calls expected;
    };
    const Case cases[] = {
        {"one mask over two depths", timeline({{mask(place(1, 10), 3), place(2, 11), place(3, 12), place(4, 13)}}),
         {"[", "10", "]", "11", "12", "pop", "13"}},
        {"a mask inside another's range",
         timeline({{mask(place(1, 10), 5), mask(place(2, 11), 3), place(3, 12), place(4, 13), place(6, 14)}}),
         {"[", "10", "]", "[", "11", "]", "12", "pop", "13", "pop", "14"}},
        {"ranges that overlap: the later mask is put back alone",
         timeline({{mask(place(1, 10), 3), mask(place(2, 11), 5), place(3, 12), place(4, 13), place(6, 14)}}),
         {"[", "10", "]", "[", "11", "]", "12", "pop", "pop", "[", "11", "]", "13", "pop", "14"}},
        {"a mask at the end masks nothing", timeline({{place(1, 10), mask(place(2, 11), 9)}}),
         {"10", "[", "11", "]", "pop"}},
    };
    // Each case builds a fresh movie and player, so no state carries from one case to the next.
    for (const Case& c : cases) EXPECT_EQ(drawCalls(leaves(c.root)), c.expected) << c.name;
}

TEST(DrawWalk, ASpriteUsedAsMaskAddsAllItsShapes) {
    auto m = leaves(timeline({{mask(place(1, 20), 2), place(2, 12)}}));
    m.dictionary.emplace(20, sprite(timeline({{place(1, 10), place(2, 11)}})));
    EXPECT_EQ(drawCalls(std::move(m)), (Calls{"[", "10", "11", "]", "12", "pop"}));
}

TEST(DrawWalk, ABlendModeDrawsItsObjectAsALayerOfItsOwn) {
    auto multiply = place(1, 20);
    multiply.blendMode = format::BlendMode::Multiply;
    auto normal = place(2, 12);
    normal.blendMode = format::BlendMode::Normal;
    auto m = leaves(timeline({{multiply, normal}}));
    m.dictionary.emplace(20, sprite(timeline({{place(1, 10), place(2, 11)}})));
    // Only the Multiply sprite is wrapped in a layer; the object whose blend mode is set to Normal
    // gets none.
    EXPECT_EQ(drawCalls(std::move(m)), (Calls{"{", "10", "11", "}3", "12"}));
}

TEST(DrawWalk, FiltersScrollRectAndBackgroundWrapTheObject) {
    // A clip at (100, 0) with filters, a green background and a scroll
    // rectangle of 50 x 40 from (30, 20) of its own space.
    auto clip = place(1, 20, 100, 0);
    clip.filters = std::vector<format::Filter>(2);
    clip.opaqueBackground = format::Rgba{0, 200, 0, 255};
    auto m = leaves(timeline({{clip}}));
    m.dictionary.emplace(20, sprite(timeline({{place(1, 10)}})));
    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    // The scroll rectangle is set after the first frame has placed the clip. Its fields run xMin,
    // yMin, xMax, yMax, which gives the 50 by 40 size expected below.
    player.root().children().at(1)->scrollRect = render::Rect{30, 20, 80, 60};
    RecordingPainter painter;
    // The stage matrix of 0.1 is twice the 1/20 of twips to pixels, so filters come out at 200 %.
    // The clip at 100 twips shows its rectangle at 10, 0.
    drawTree(player.root(), painter, Matrix{0.1, 0, 0, 0.1, 0, 0}, ColorTransform{});
    // Filters keep their size in stage pixels: the stage drawn at twice a
    // pixel a twentieth of its twips draws them at 200 %. The clip shows its
    // rectangle at its own origin, under its background.
    EXPECT_EQ(painter.calls, (Calls{"{", "[", "rect 50x40 at 10,0 green 0", "]", "rect 50x40 at 10,0 green 200", "10", "pop",
                                    "}0 filters 2 at 200%"}));
    const Matrix& leaf = painter.transforms.back().first;
    // The content is shifted back by the scroll origin: (100 − 30) · 0.1 = 7, and −20 · 0.1 = −2.
    EXPECT_DOUBLE_EQ(leaf.tx, (100 - 30) * 0.1);
    EXPECT_DOUBLE_EQ(leaf.ty, -20 * 0.1);

    // Used as a mask, only the scroll is taken: no clip, no layer, no background.
    auto masked = leaves(timeline({{mask(place(1, 20, 100, 0), 2), place(2, 11)}}));
    masked.dictionary.emplace(20, sprite(timeline({{place(1, 10)}})));
    MoviePlayer maskPlayer(std::move(masked), platform);
    maskPlayer.advanceFrame();
    maskPlayer.root().children().at(1)->scrollRect = render::Rect{30, 20, 80, 60};
    RecordingPainter maskPainter;
    drawTree(maskPlayer.root(), maskPainter, Matrix{}, ColorTransform{});
    EXPECT_EQ(maskPainter.calls, (Calls{"[", "10", "]", "11", "pop"}));
    // With the identity stage matrix, the mask's leaf sits at 100 − 30 = 70.
    EXPECT_DOUBLE_EQ(maskPainter.transforms[0].first.tx, 100 - 30);
}

TEST(DrawWalk, ComposesMatricesAndColourTransformsDownTheTree) {
    auto outer = place(1, 20, 100, 0);
    outer.matrix->a = outer.matrix->d = 2;
    // Both alpha multipliers are 128, so the composed alpha is 128 · 128 / 256 = 64.
    outer.colorTransform = format::ColorTransform{256, 256, 256, 128, 0, 0, 0, 0};
    auto inner = place(1, 10, 10, 5);
    inner.colorTransform = format::ColorTransform{256, 256, 256, 128, 0, 0, 0, 0};
    auto m = leaves(timeline({{outer, place(2, 11)}}));
    m.dictionary.emplace(20, sprite(timeline({{inner}})));

    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    // The leaf at depth 2 is hidden, so it must be skipped by the walk.
    player.root().children().at(2)->visible = false;
    RecordingPainter painter;
    drawTree(player.root(), painter, Matrix{0.05, 0, 0, 0.05, 0, 0}, ColorTransform{});
    ASSERT_EQ(painter.calls, (Calls{"10"}));  // the invisible one is not drawn
    const auto& [matrix, colour] = painter.transforms[0];
    EXPECT_DOUBLE_EQ(matrix.a, 0.1);
    // The inner offset is scaled by the outer 2 before the outer 100 is added, then everything is
    // scaled by the stage: (100 + 20) · 0.05 = 6.
    EXPECT_DOUBLE_EQ(matrix.tx, (100 + 2 * 10) * 0.05);
    EXPECT_DOUBLE_EQ(matrix.ty, 2 * 5 * 0.05);
    EXPECT_EQ(colour.aMul, 64);
}

// The button (id 30: every face and the hit area the square 0..100) at
// (200, 0), under a mask of the square at (250, 0) when masked.
format::Movie buttonMovie(bool masked, double buttonX = 200) {
    auto tags = std::vector<format::ControlTag>{place(2, 30, buttonX, 0)};
    // The mask at depth 1 clips up to depth 2, which is where the button is placed.
    if (masked) tags.insert(tags.begin(), mask(place(1, 10, 250, 0), 2));
    auto m = leaves(timeline({tags}));
    m.dictionary.emplace(30, button(10, 10, 10, 10));
    return m;
}

DisplayObject* buttonAt(MoviePlayer& player, double x, double y) {
    // The point is in root twips because the walk starts from an identity matrix.
    return pointerTargetAt(player.root(), SquareLeaves(), Matrix{}, x, y);
}

TEST(HitWalk, FindsTheButtonThroughItsHitAreaAndItsMasks) {
    NoPlatform platform;
    MoviePlayer plain(buttonMovie(false), platform), masked(buttonMovie(true), platform);
    plain.advanceFrame();
    masked.advanceFrame();
    struct Case {
        double x, y;
        bool plainHit, maskedHit;
    };
    // Take (210, 50): it lies inside the button's 200..300 but left of the mask's 250..350, so
    // only the plain button is hit. Point (300, 50) falls on the squares' excluded right edge.
    for (const Case& c : {Case{210, 50, true, false}, Case{260, 50, true, true}, Case{299, 99, true, true},
                          Case{300, 50, false, false}, Case{150, 50, false, false}}) {
        EXPECT_EQ(buttonAt(plain, c.x, c.y) != nullptr, c.plainHit) << c.x << "," << c.y;
        EXPECT_EQ(buttonAt(masked, c.x, c.y) != nullptr, c.maskedHit) << c.x << "," << c.y;
    }
}

TEST(HitWalk, TheTopmostButtonWinsAndShapesAboveDoNotBlockIt) {
    // Both buttons cover x 60, and the square at depth 3 lies above both of them.
    auto m = leaves(timeline({{place(1, 30, 0, 0), place(2, 31, 50, 0), place(3, 12, 0, 0)}}));
    m.dictionary.emplace(30, button(10, 10, 10, 10));
    m.dictionary.emplace(31, button(10, 10, 10, 11));
    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    // At x 60 the button at depth 2 is topmost, and the square above it does not stop the hit.
    EXPECT_EQ(buttonAt(player, 60, 10), player.root().children().at(2));
    // At x 10 only the button at depth 1 covers the point.
    EXPECT_EQ(buttonAt(player, 10, 10), player.root().children().at(1));
}

// What is drawn at a point, as a drag's drop target is found: the topmost
// leaf through the masks over it, a clip's content as its own, and the
// dragged tree left out.
TEST(HitWalk, TheTopmostDrawnLeafLeavingOutOneTree) {
    // A leaf at 0, a sprite at 50 holding a leaf, and a leaf at 150 under a
    // mask at 200: each the square 0..100 where it is placed.
    auto m = leaves(
        timeline({{place(1, 10, 0, 0), place(2, 20, 50, 0), mask(place(3, 12, 200, 0), 4), place(4, 13, 150, 0)}}));
    m.dictionary.emplace(20, sprite(timeline({{place(1, 11)}})));
    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    const DisplayList& top = player.root().children();
    const DisplayObject* dragged = top.at(2);
    // dragged is the sprite at depth 2; inDragged is the leaf at depth 1 inside it.
    const DisplayObject* inDragged = static_cast<const MovieClip*>(dragged)->children().at(1);
    const auto at = [&](double x, const DisplayObject* excluded) {
        return topmostDrawnAt(player.root(), SquareLeaves(), Matrix{}, x, 10, excluded);
    };
    // At x 60 both leaf 10 (0..100) and the sprite's leaf (50..150) are drawn, and the sprite is
    // higher.
    EXPECT_EQ(at(60, nullptr), inDragged);
    EXPECT_EQ(at(60, dragged), top.at(1)) << "beneath the dragged clip";
    // At x 120 only the dragged sprite's leaf is drawn, because leaf 10 ends at 100 and leaf 13
    // starts at 150.
    EXPECT_EQ(at(120, dragged), nullptr);
    // At x 160 leaf 13 (150..250) is drawn, but its mask (200..300) does not cover that point.
    EXPECT_EQ(at(160, nullptr), nullptr) << "outside its mask";
    // At x 210 the point lies in both the mask and leaf 13, so leaf 13 is what is drawn there.
    EXPECT_EQ(at(210, nullptr), top.at(4));
}

}  // namespace
