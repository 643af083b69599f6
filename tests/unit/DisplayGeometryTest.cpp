// Where display objects are, as scripts ask it: boxes in other clips' spaces,
// sizes, points between spaces, and hit tests by box, by shape and of two
// objects; and text fields that scripts make.

#include "DisplayFixtures.h"

#include "player/display/Drawing.h"
#include "player/display/Geometry.h"
#include "player/display/Painter.h"
#include "player/display/Properties.h"
#include "player/display/TextField.h"
#include "player/display/TextScroll.h"
#include "player/render/Canvas.h"

#include <gtest/gtest.h>

using namespace fixtures;
using namespace player::display;
using render::Point;

namespace {

void expectBox(const std::optional<render::Rect>& box, render::Rect expected, const char* what) {
    ASSERT_TRUE(box) << what;
    EXPECT_NEAR(box->xMin, expected.xMin, 1e-6) << what;
    EXPECT_NEAR(box->yMin, expected.yMin, 1e-6) << what;
    EXPECT_NEAR(box->xMax, expected.xMax, 1e-6) << what;
    EXPECT_NEAR(box->yMax, expected.yMax, 1e-6) << what;
}

// The root holds clip 'outer' at 100,100 (pixels 5,5), which holds a square
// 0..400 twips at 200,0; another square 0..400 lies on the root at 2000,2000.
struct Tree {
    Tree() : player(makeMovie(), platform) {
        player.advanceFrame();
        outer = static_cast<MovieClip*>(player.root().childByName("outer"));
        inner = outer->children().at(1);
        loose = player.root().children().at(2);
    }
    static format::Movie makeMovie() {
        auto m = movie(timeline({{named(place(1, 20, 100, 100), "outer"), place(2, 10, 2000, 2000)}}));
        m.dictionary.emplace(10, rectangle(0, 0, 400, 400, {255, 0, 0, 255}));
        m.dictionary.emplace(20, sprite(timeline({{place(1, 10, 200, 0)}})));
        return m;
    }
    NoPlatform platform;
    MoviePlayer player;
    MovieClip* outer = nullptr;
    DisplayObject* inner = nullptr;
    DisplayObject* loose = nullptr;
};

TEST(Geometry, BoxesInEachSpaceAndSizes) {
    Tree t;
    expectBox(ownBounds(*t.outer), {200, 0, 600, 400}, "own");
    expectBox(boundsIn(*t.outer, t.player.root()), {300, 100, 700, 500}, "in the root");
    expectBox(boundsIn(t.player.root(), *t.outer), {200, 0, 2300, 2300}, "the root in the clip");
    // Doubled and turned a quarter: the box turns with it.
    setXScale(*t.outer, 200);
    setRotation(*t.outer, 90);
    expectBox(boundsIn(*t.outer, t.player.root()), {-300, 500, 100, 1300}, "turned");
    EXPECT_NEAR(widthOf(*t.outer), 20, 1e-9);
    EXPECT_NEAR(heightOf(*t.outer), 40, 1e-9);
    // A drawing counts in the box.
    t.outer->drawing().lineTo({0, 0});
    t.outer->drawing().lineStyle(render::LineStyle{});
    t.outer->drawing().lineTo({-1000, 0});
    expectBox(ownBounds(*t.outer), {-1010, -10, 600, 400}, "with a drawing");
    // An empty clip shows nothing and has no size.
    MovieClip empty(t.player.root().context(), t.outer->timeline(), 0, 5);
    EXPECT_FALSE(ownBounds(empty));
    EXPECT_EQ(widthOf(empty), 0);
}

TEST(Geometry, SettingASizeScalesAlongThatAxis) {
    Tree t;
    setWidth(*t.outer, 40);  // 20 pixels now
    EXPECT_NEAR(xScaleOf(*t.outer), 200, 1e-9);
    EXPECT_NEAR(widthOf(*t.outer), 40, 1e-9);
    EXPECT_NEAR(heightOf(*t.outer), 20, 1e-9);
    setHeight(*t.outer, 5);
    EXPECT_NEAR(yScaleOf(*t.outer), 25, 1e-9);
    // Upside down, the size comes from the clip's own box all the same.
    setRotation(*t.outer, 180);
    setWidth(*t.outer, 10);
    EXPECT_NEAR(xScaleOf(*t.outer), 50, 1e-9);
    EXPECT_NEAR(widthOf(*t.outer), 10, 1e-9);
}

TEST(Geometry, PointsBetweenAClipAndTheStage) {
    Tree t;
    setX(t.player.root(), -10);  // the root moved too
    setXScale(*t.outer, 200);
    const Point global = localToGlobal(*t.outer, {100, 50});
    EXPECT_NEAR(global.x, -200 + 100 + 200, 1e-9);
    EXPECT_NEAR(global.y, 150, 1e-9);
    const Point back = globalToLocal(*t.outer, global);
    EXPECT_NEAR(back.x, 100, 1e-9);
    EXPECT_NEAR(back.y, 50, 1e-9);
    // Squashed flat: no point maps back; it stays as given.
    setYScale(*t.outer, 0);
    const Point flat = globalToLocal(*t.outer, {7, 9});
    EXPECT_EQ(flat.x, 7);
    EXPECT_EQ(flat.y, 9);
}

TEST(Geometry, HitTestsByBoxByShapeAndOfTwoObjects) {
    Tree t;
    LibraryHitTest leaves(t.player.library());
    // A ring drawn in the clip around 1000..3000: its middle is in the box but
    // not in the shape.
    Drawing& ring = t.outer->drawing();
    ring.beginFill(render::FillStyle::solid({0, 0, 0, 255}));
    for (const auto& [x, side] : {std::pair{1000.0, 2000.0}, std::pair{1500.0, 1000.0}}) {
        ring.moveTo({x, x});
        ring.lineTo({x + side, x});
        ring.lineTo({x + side, x + side});
        ring.lineTo({x, x + side});
    }
    ring.endFill();
    struct Case {
        Point stage;
        bool box, shape;
    };
    // The clip is at 100,100: the ring spans 1100..3100 on the stage, the
    // square 300..700 by 100..500.
    for (const Case& c : {Case{{2100, 2100}, true, false}, Case{{1200, 1200}, true, true}, Case{{400, 200}, true, true},
                          Case{{900, 200}, true, false}, Case{{50, 50}, false, false}}) {
        EXPECT_EQ(hitTestPoint(*t.outer, c.stage, false, leaves), c.box) << c.stage.x << "," << c.stage.y;
        EXPECT_EQ(hitTestPoint(*t.outer, c.stage, true, leaves), c.shape) << c.stage.x << "," << c.stage.y;
    }
    // The loose square at 2000..2400 lies inside the ring's box.
    EXPECT_TRUE(hitTestObjects(*t.outer, *t.loose));
    EXPECT_TRUE(hitTestObjects(*t.inner, *t.outer));
    EXPECT_FALSE(hitTestObjects(*t.inner, *t.loose));
}

// Draws every text as a blue band down the middle of its picture and keeps
// the requests.
class BlueText : public NoPlatform {
public:
    std::vector<TextRequest> requests;
    std::optional<Image> drawText(const TextRequest& request) override {
        requests.push_back(request);
        Image image{request.width, request.height, std::vector<std::uint32_t>(request.width * request.height)};
        for (int y = 0; y < image.height; ++y)
            for (int x = image.width / 3; x < image.width * 2 / 3; ++x) image.pixels[y * image.width + x] = 0xFFFF0000u;
        return image;
    }
};

TEST(ScriptTextField, ShowsItsTextBoxBorderAndBackgroundAsSet) {
    BlueText platform;
    MoviePlayer player(movie(timeline({{}})), platform);
    player.advanceFrame();
    TextField& field = addTextField(player.root(), 5, "score", 200, 400, 1000, 400);  // 10,20 by 50x20 pixels
    EXPECT_EQ(player.root().childByName("score"), &field);
    render::Canvas canvas(100, 100);
    player.render(canvas, render::Matrix::scale(1.0 / 20));
    EXPECT_TRUE(platform.requests.empty());  // no text, nothing to draw
    EXPECT_EQ(canvas.pixel(30, 30), (render::Rgba{255, 255, 255, 255}));

    field.setPlainText("12");
    field.border = field.background = true;
    field.borderColor = {255, 0, 0, 255};
    field.backgroundColor = {0, 255, 0, 255};
    field.field.textColor = format::Rgba{1, 2, 3, 255};
    player.render(canvas, render::Matrix::scale(1.0 / 20));
    ASSERT_EQ(platform.requests.size(), 1u);
    EXPECT_EQ(platform.requests[0].text, "12");
    EXPECT_EQ(platform.requests[0].width, 50);
    EXPECT_DOUBLE_EQ(platform.requests[0].size, 12);
    EXPECT_EQ(platform.requests[0].color, (format::Rgba{1, 2, 3, 255}));
    EXPECT_EQ(canvas.pixel(10, 30), (render::Rgba{255, 0, 0, 255}));  // the border
    EXPECT_EQ(canvas.pixel(35, 30), (render::Rgba{0, 0, 255, 255}));  // the text's picture
    // A background without a border.
    field.setPlainText("");
    field.border = false;
    player.render(canvas, render::Matrix::scale(1.0 / 20));
    EXPECT_EQ(canvas.pixel(10, 30), (render::Rgba{0, 255, 0, 255}));
    expectBox(ownBounds(field), {0, 0, 1000, 400}, "the field's box");
}

// A static text whose font lists its characters without outlines is drawn
// by the platform in the system font of that name, as fields are.
TEST(StaticText, AFontWithoutOutlinesDrawsItsCharactersInTheSystemFont) {
    BlueText platform;
    format::Movie m = movie(timeline({{place(1, 2, 0, 0)}}));
    format::Font font;
    font.version = 2;
    font.name = "Arial";
    font.glyphs.resize(2);
    font.glyphs[0].code = 'H';
    font.glyphs[1].code = 'i';
    m.dictionary.emplace(1, font);
    format::StaticText text;
    text.bounds = {0, 2000, 0, 600};
    format::TextRecord record;
    record.fontId = 1;
    record.color = {0, 0, 255, 255};
    record.x = 200;
    record.y = 400;
    record.height = 240;
    record.glyphs = {{0, 180}, {1, 60}};
    text.records.push_back(record);
    m.dictionary.emplace(2, text);
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    render::Canvas canvas(100, 100);
    player.render(canvas, render::Matrix::scale(1.0 / 20));
    ASSERT_EQ(platform.requests.size(), 1u);
    EXPECT_EQ(platform.requests[0].text, "Hi");
    EXPECT_EQ(platform.requests[0].font, "Arial");
    EXPECT_DOUBLE_EQ(platform.requests[0].size, 12);
    EXPECT_EQ(platform.requests[0].color, (format::Rgba{0, 0, 255, 255}));
    // The picture lies over the record: its band across the text's line.
    bool drawn = false;
    for (int x = 8; x < 40; ++x) drawn = drawn || canvas.pixel(x, 15) == render::Rgba{0, 0, 255, 255};
    EXPECT_TRUE(drawn) << "nothing drawn where the text stands";
}

// Scroll values of a few layouts, in the stand-in face a platform that
// cannot measure leaves (12 pixels: lines 268 twips apart, letters 6 pixels
// wide, spaces 3): a box 100 pixels wide keeps 96 for text, 40 pixels high
// holds two whole lines, 20 pixels one. Setting a value keeps it in range;
// a scrolled field is drawn from its first shown line and column.
TEST(ScriptTextField, ScrollValuesFollowTheLaidOutLines) {
    struct Row {
        const char* what;
        int height;  // pixels
        const char* text;
        bool wordWrap;
        double setScroll, setHScroll;
        ScrollState expected;  // scroll, bottomScroll, maxScroll, hscroll, maxHScroll
    };
    const Row rows[] = {
        {"empty", 40, "", false, 3, 5, {1, 1, 1, 0, 0}},
        {"five lines, two shown", 40, "a\rb\rc\rd\re", false, 3, 0, {3, 4, 4, 0, 0}},
        {"scrolled past the end", 40, "a\rb\rc\rd\re", false, 9, 0, {4, 5, 4, 0, 0}},
        {"scrolled before the start", 40, "a\rb\rc\rd\re", false, -2, 0, {1, 2, 4, 0, 0}},
        {"one long line", 40, "abcdefghijklmnopqrst", false, 1, 10, {1, 1, 1, 10, 24}},
        {"moved past its end", 40, "abcdefghijklmnopqrst", false, 1, 100, {1, 1, 1, 24, 24}},
        {"wrapped, nothing to the side", 40, "abcdefghijklmnopqrst", true, 1, 10, {1, 2, 1, 0, 0}},
        {"wrapped at spaces, one line shown", 20, "one two three four five six", true, 2, 0, {2, 2, 2, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BlueText platform;
        MoviePlayer player(movie(timeline({{}})), platform);
        player.advanceFrame();
        TextField& field = addTextField(player.root(), 5, "t", 0, 0, 2000, row.height * 20);
        field.field.wordWrap = row.wordWrap;
        field.setPlainText(row.text);
        setScroll(field, player.library(), row.setScroll);
        setHScroll(field, player.library(), row.setHScroll);
        const ScrollState got = scrollState(field, player.library());
        EXPECT_EQ(got.scroll, row.expected.scroll);
        EXPECT_EQ(got.bottomScroll, row.expected.bottomScroll);
        EXPECT_EQ(got.maxScroll, row.expected.maxScroll);
        EXPECT_EQ(got.hscroll, row.expected.hscroll);
        EXPECT_EQ(got.maxHScroll, row.expected.maxHScroll);
        if (!*row.text) continue;
        render::Canvas canvas(100, 100);
        player.render(canvas, render::Matrix::scale(1.0 / 20));
        ASSERT_EQ(platform.requests.size(), 1u);
        EXPECT_NEAR(platform.requests[0].scrollY, (got.scroll - 1) * 268 / 20.0, 1e-9) << "the lines drawn";
        EXPECT_NEAR(platform.requests[0].scrollX, got.hscroll, 1e-9) << "the columns drawn";
    }
}

}  // namespace
