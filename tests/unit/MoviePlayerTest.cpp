// The movie player as the application drives it: frames drawn onto a canvas
// and probed, and the buttons under a pointer that moves, presses and
// releases.

#include "DisplayFixtures.h"

#include "player/display/Library.h"
#include "player/render/Canvas.h"

#include <gtest/gtest.h>

using namespace fixtures;
using player::display::MoviePlayer;
namespace condition = player::format::button_condition;

namespace {

// Colours are kept as format::Rgba so they can fill shapes in the dictionary directly; rgba()
// turns them into the render::Rgba that probe returns when a test states the pixel it expects.
const format::Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
// The tests read this as 20 twips to one pixel: a square of 400 twips placed at 400 twips covers
// pixels 20 through 39, and the 200 x 200 canvas shows 4000 x 4000 twips of the stage.
const render::Matrix kTwipsToPixels{0.05, 0, 0, 0.05, 0, 0};

// Each call renders the player's current state onto a fresh canvas and reads one pixel, so a probe
// after advanceFrame or a pointer event sees that step's result and nothing left over from an
// earlier render.
render::Rgba probe(MoviePlayer& player, int x, int y) {
    render::Canvas canvas(200, 200);
    player.render(canvas, kTwipsToPixels);
    return canvas.pixel(x, y);
}

// Copies the components one for one, red to r and blue to b, so expectations can name the same
// colour constants the shapes were built with.
render::Rgba rgba(format::Rgba c) { return render::Rgba{c.red, c.green, c.blue, c.alpha}; }
// What the tests expect wherever nothing is drawn in a movie that sets no background colour.
const render::Rgba white{255, 255, 255, 255};

TEST(MoviePlayerDrawing, ABlendModeMixesItsObjectWithWhatIsBelow) {
    // Blue (0, 0, 255) laid over the red square by each mode.
    struct Case {
        format::BlendMode mode;
        render::Rgba expected;
    };
    // Expected blends of blue (0, 0, 255) over red (255, 0, 0): Add sums to (255, 0, 255);
    // Subtract takes blue from red and clamps, giving (255, 0, 0); Multiply gives 0 in every
    // channel; Difference gives |255 − 0|, 0, |0 − 255| = (255, 0, 255); Lighten takes the larger
    // channel, also (255, 0, 255).
    for (Case c : {Case{format::BlendMode::Normal, {0, 0, 255, 255}}, Case{format::BlendMode::Add, {255, 0, 255, 255}},
                   Case{format::BlendMode::Subtract, {255, 0, 0, 255}},
                   Case{format::BlendMode::Multiply, {0, 0, 0, 255}},
                   Case{format::BlendMode::Difference, {255, 0, 255, 255}},
                   Case{format::BlendMode::Lighten, {255, 0, 255, 255}}}) {
        // The blue square's placement is changed before it goes into the frame, so only the object
        // at depth 2 carries the mode and the red square below it draws normally.
        auto over = place(2, 11);
        over.blendMode = c.mode;
        // A new movie and player are built on each pass because the movie is moved into the
        // player.
        auto m = movie(timeline({{place(1, 10), over}}));
        m.dictionary.emplace(10, rectangle(0, 0, 400, 400, red));
        m.dictionary.emplace(11, rectangle(0, 0, 400, 400, blue));
        NoPlatform platform;
        MoviePlayer player(std::move(m), platform);
        // Every test advances once before it probes, so the first frame's tags have been applied
        // to what is drawn.
        player.advanceFrame();
        // The mode's number is streamed with a failure so the failing case can be told apart.
        EXPECT_EQ(probe(player, 10, 10), c.expected) << int(c.mode);
    }
}

TEST(MoviePlayerDrawing, ASquareAtItsPlaceOnTheBackground) {
    // The square is placed at 400, 400 twips, so it covers pixels 20..39 on a background of (0, 0,
    // 64).
    auto m = movie(timeline({{format::SetBackgroundColor{{0, 0, 64, 255}}, place(1, 10, 400, 400)}}));
    m.dictionary.emplace(10, rectangle(0, 0, 400, 400, red));
    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    // The four probes check both edges of the square exactly: 20 and 39 are its first and last
    // pixels, 40 and 19 the background just outside.
    EXPECT_EQ(probe(player, 20, 20), rgba(red));
    EXPECT_EQ(probe(player, 39, 39), rgba(red));
    EXPECT_EQ(probe(player, 40, 30), (render::Rgba{0, 0, 64, 255}));
    EXPECT_EQ(probe(player, 19, 30), (render::Rgba{0, 0, 64, 255}));
}

TEST(MoviePlayerDrawing, ASpritesSecondFrame) {
    auto m = movie(timeline({{place(1, 20)}}));
    m.dictionary.emplace(10, rectangle(0, 0, 400, 400, red));
    m.dictionary.emplace(11, rectangle(0, 0, 400, 400, blue));
    // The sprite's own timeline places red in its first frame and swaps depth 1 to blue in its
    // second, while the root has a single frame; the second advanceFrame must still move the
    // sprite on.
    m.dictionary.emplace(20, sprite(timeline({{place(1, 10)}, {replaceWith(1, 11)}})));
    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    EXPECT_EQ(probe(player, 10, 10), rgba(red));
    player.advanceFrame();
    EXPECT_EQ(probe(player, 10, 10), rgba(blue));
}

TEST(MoviePlayerDrawing, AMaskShowsOnlyWhatItCovers) {
    // The mask covers the left half of the red square.
    auto m = movie(timeline({{mask(place(1, 11), 2), place(2, 10)}}));
    m.dictionary.emplace(10, rectangle(0, 0, 800, 800, red));
    m.dictionary.emplace(11, rectangle(0, 0, 400, 800, green));
    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    EXPECT_EQ(probe(player, 10, 10), rgba(red));
    EXPECT_EQ(probe(player, 30, 10), white);
}

TEST(MoviePlayerDrawing, AMorphAtHalfItsRatio) {
    // From a red square at 0..400 twips to a blue one at 400..800.
    const auto start = rectangle(0, 0, 400, 400, red), end = rectangle(400, 0, 800, 400, blue);
    format::MorphShape morph;
    morph.fills.push_back({start.fills[0], end.fills[0]});
    morph.startRecords = start.records;
    morph.endRecords = end.records;
    auto placed = place(1, 10);
    // 32768 is about half of the 16-bit ratio, so the shape lies at 200..600 twips, pixels 10..30:
    // the probes at 5 and 35 fall outside it and the one at 20 inside.
    placed.ratio = 32768;
    auto m = movie(timeline({{placed}}));
    m.dictionary.emplace(10, morph);
    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    EXPECT_EQ(probe(player, 5, 10), white);
    EXPECT_EQ(probe(player, 35, 10), white);
    // Half-way between red and blue is about (128, 0, 128); the tolerance of 2 allows for rounding
    // of the interpolated colour.
    const render::Rgba middle = probe(player, 20, 10);
    EXPECT_NEAR(middle.r, 128, 2);
    EXPECT_NEAR(middle.b, 128, 2);
}

// Decodes any bytes to a 2 x 1 opaque picture: red, green. Draws every text
// as a box of solid blue.
class FakePlatform : public player::display::Platform {
public:
    // The bytes are ignored. Each pixel word holds alpha in its top byte and red in its lowest, so
    // 0xFF0000FF is opaque red and 0xFF00FF00 opaque green, as the bitmap tests expect.
    std::optional<player::display::Image> decodeImage(std::span<const std::uint8_t>) override {
        return player::display::Image{2, 1, {0xFF0000FFu, 0xFF00FF00u}};
    }
    // Each request is kept for the tests to inspect, and the answer is an image exactly the
    // requested width and height, every pixel 0xFFFF0000, opaque blue.
    std::optional<player::display::Image> drawText(const player::display::TextRequest& request) override {
        requests.push_back(request);
        return player::display::Image{request.width, request.height,
                                      std::vector<std::uint32_t>(std::size_t(request.width) * request.height,
                                                                 0xFFFF0000u)};
    }
    std::vector<player::display::TextRequest> requests;
};

TEST(MoviePlayerBitmaps, AJpegsAlphaPlaneIsAppliedToTheDecodedColour) {
    format::Bitmap jpeg;
    jpeg.encoding = format::BitmapEncoding::Jpeg;
    // One alpha byte per decoded pixel: the first stays opaque, the second becomes transparent.
    jpeg.alpha = {255, 0};
    FakePlatform platform;
    const auto image = player::display::decodeBitmap(jpeg, platform);
    ASSERT_TRUE(image);
    // The transparent pixel comes out as 0 in every channel, not as green with an alpha of 0.
    EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0xFF0000FFu, 0}));
}

TEST(MoviePlayerBitmaps, ABitmapFillShowsTheDecodedPixels) {
    // The 2 x 1 picture stretched over a square of 40 pixels: red left, green right.
    auto shape = rectangle(0, 0, 800, 800, {});
    shape.fills[0].kind = format::FillKind::ClippedBitmapHard;
    shape.fills[0].bitmapId = 5;
    // The fill matrix stretches each bitmap pixel to 400 twips across and 800 down, so the 2 x 1
    // picture covers 800 x 800 twips, 40 x 40 pixels: red on pixels 0..19, green on 20..39.
    shape.fills[0].matrix = format::Matrix{400, 0, 0, 800, 0, 0};
    auto m = movie(timeline({{place(1, 10)}}));
    format::Bitmap jpeg;
    jpeg.encoding = format::BitmapEncoding::Jpeg;
    // The bitmap must sit in the dictionary under the id the fill names, 5.
    m.dictionary.emplace(5, jpeg);
    m.dictionary.emplace(10, shape);
    FakePlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    EXPECT_EQ(probe(player, 10, 20), rgba(red));
    EXPECT_EQ(probe(player, 30, 20), rgba(green));
}

// A font whose glyph 'X' fills its whole em square (1024 units, baseline at
// the bottom).
format::Font squareFont() {
    format::Font font;
    // The ascent equals the em square, and the glyph's rectangle runs from −1024 to 0 in y, so the
    // whole glyph rises above its baseline.
    font.hasLayout = true;
    font.ascent = 1024;
    format::Glyph glyph;
    glyph.code = 'X';
    glyph.advance = 1024;
    glyph.shape = rectangle(0, -1024, 1024, 0, {}).records;
    font.glyphs.push_back(glyph);
    return font;
}

TEST(MoviePlayerText, StaticTextDrawsItsGlyphsInTheRecordsColour) {
    format::StaticText text;
    // Rect values run xMin, xMax, yMin, yMax, so the text spans 800 x 400 twips.
    text.bounds = {0, 800, 0, 400};
    format::TextRecord record;
    record.fontId = 3;
    record.color = blue;
    record.x = 400;
    // The record's y is the baseline: with a height of 400 the glyph, scaled by 400/1024, rises
    // from 400 twips to 0, while x starts it at 400 twips.
    record.y = 400;
    record.height = 400;  // 20 pixels: the glyph covers 20..40 x 0..20
    record.glyphs = {{0, 400}};
    text.records.push_back(record);
    auto m = movie(timeline({{place(1, 10)}}));
    m.dictionary.emplace(3, squareFont());
    m.dictionary.emplace(10, text);
    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    EXPECT_EQ(probe(player, 30, 10), rgba(blue));
    EXPECT_EQ(probe(player, 10, 10), white);
}

TEST(MoviePlayerText, EditTextWithItsFontOrThroughThePlatform) {
    format::EditText field;
    // The fields are 2000 x 1000 twips, 100 x 50 pixels; the second is placed 2000 twips down, at
    // pixels 100..150.
    field.bounds = {0, 2000, 0, 1000};
    field.fontHeight = 400;
    field.textColor = red;
    field.initialText = "XX";
    field.border = true;
    auto embedded = field;
    embedded.fontId = 3;
    embedded.useOutlines = true;
    // Depth 1 draws the field with embedded outlines from font 3; depth 2 has no font id and is
    // rendered by the platform.
    auto m = movie(timeline({{place(1, 10), place(2, 11, 0, 2000)}}));
    m.dictionary.emplace(3, squareFont());
    m.dictionary.emplace(10, embedded);
    m.dictionary.emplace(11, field);
    FakePlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    // Glyphs from the gutter (2 pixels) on: 20 pixels each, the baseline at 22.
    EXPECT_EQ(probe(player, 3, 10), rgba(red));
    // Two 20-pixel glyphs after the 2-pixel gutter cover 2..42, so x 41 is still inside the second
    // glyph and x 50 shows the field's white background.
    EXPECT_EQ(probe(player, 41, 10), rgba(red));
    EXPECT_EQ(probe(player, 50, 10), white);  // the border's background
    EXPECT_EQ(probe(player, 30, 25), white);
    // The other field comes from the platform at the size it shows at.
    EXPECT_EQ(probe(player, 50, 125), rgba(blue));
    ASSERT_FALSE(platform.requests.empty());
    EXPECT_EQ(platform.requests[0].text, "XX");
    // The request asks for the field's size in pixels, 2000 twips giving 100, and a font size of
    // 20, which is the 400 twips of fontHeight.
    EXPECT_EQ(platform.requests[0].width, 100);
    EXPECT_DOUBLE_EQ(platform.requests[0].size, 20);
}

TEST(MoviePlayerText, AnUprightBorderIsOneWholePixelOnEachEdge) {
    format::EditText field;
    // Placed at 200 twips, the box's edges fall on pixels 10 and 15: the border takes those two
    // pixels, the four between are white, and the blue background starts at 16.
    field.bounds = {0, 100, 0, 100};  // 5 pixels: the border in pixels 0 and 5
    field.border = true;
    auto m = movie(timeline({{format::SetBackgroundColor{{0, 0, 255, 255}}, place(1, 10, 200, 200)}}));
    m.dictionary.emplace(10, field);
    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    const render::Rgba black{0, 0, 0, 255};
    for (int x : {10, 15}) EXPECT_EQ(probe(player, x, 12), black) << x;
    for (int x : {11, 14}) EXPECT_EQ(probe(player, x, 12), white) << x;
    EXPECT_EQ(probe(player, 16, 12), rgba(blue));
}

// A button at the stage's corner whose faces are red (up), green (over) and
// blue (down) squares of 100 pixels, with a hit area of the same square.
format::Movie buttonMovie(std::vector<std::vector<format::ControlTag>> frames = {{place(1, 30)}}) {
    format::Timeline root;
    // Each list of tags becomes one frame of the root timeline, so a test can hand in several
    // frames.
    for (auto& tags : frames) root.frames.push_back(format::Frame{std::move(tags)});
    auto m = movie(std::move(root));
    m.dictionary.emplace(10, rectangle(0, 0, 2000, 2000, red));
    m.dictionary.emplace(11, rectangle(0, 0, 2000, 2000, green));
    m.dictionary.emplace(12, rectangle(0, 0, 2000, 2000, blue));
    // The fourth rectangle is used only as the hit area; its colour is never drawn.
    m.dictionary.emplace(13, rectangle(0, 0, 2000, 2000, {}));
    m.dictionary.emplace(30, button(10, 11, 12, 13));
    return m;
}

struct PointerCase {
    const char* name;
    // A step is a letter and a place, then a space, so steps are read three characters at a time.
    const char* steps;  // m(ove), d(own), u(p); i(nside) or o(utside): "mi di uo"
    // The face expected at (50, 50) once all steps have run.
    format::Rgba face;
    // The button conditions expected from the host, in the order they fire.
    std::vector<std::uint16_t> conditions;
    bool overButton;
};

class ButtonPointer : public testing::TestWithParam<PointerCase> {};

TEST_P(ButtonPointer, ShowsTheFaceAPersonExpectsAndFiresItsTransitions) {
    NoPlatform platform;
    RecordingHost host;
    // The recording host collects what the player reports; events from the first frame are cleared
    // so that only those caused by the pointer are compared.
    MoviePlayer player(buttonMovie(), platform, &host);
    player.advanceFrame();
    host.events.clear();
    const std::string steps = GetParam().steps;
    for (std::size_t i = 0; i + 1 < steps.size(); i += 3) {
        // Pointer coordinates are in twips: 1000 lies inside the 2000-twip button and 3000 lies
        // outside it.
        const double at = steps[i + 1] == 'i' ? 1000 : 3000;
        switch (steps[i]) {
        case 'm': player.pointerMove(at, at); break;
        case 'd': player.pointerDown(at, at); break;
        case 'u': player.pointerUp(at, at); break;
        }
    }
    std::vector<std::string> expected;
    for (std::uint16_t c : GetParam().conditions) expected.push_back("button " + std::to_string(c));
    std::vector<std::string> transitions;
    for (const auto& event : host.events)
        if (event.rfind("button ", 0) == 0) transitions.push_back(event);
    EXPECT_EQ(transitions, expected);
    EXPECT_EQ(probe(player, 50, 50), rgba(GetParam().face));
    EXPECT_EQ(player.pointerOverButton(), GetParam().overButton);
}

// Pressing without a move first still reports the roll-over before the press. A press that starts
// outside the button is not taken up when the pointer moves over it, so the face stays red;
// releasing over the button then only reports the roll-over. Each case is named after its name
// field.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonPointer,
    testing::Values(
        PointerCase{"RollOver", "mi", green, {condition::IdleToOverUp}, true},
        PointerCase{"RollOut", "mi mo", red, {condition::IdleToOverUp, condition::OverUpToIdle}, false},
        PointerCase{"Press", "mi di", blue, {condition::IdleToOverUp, condition::OverUpToOverDown}, true},
        PointerCase{"PressWithoutAMoveFirst", "di", blue, {condition::IdleToOverUp, condition::OverUpToOverDown},
                    true},
        PointerCase{"Release",
                    "mi di ui",
                    green,
                    {condition::IdleToOverUp, condition::OverUpToOverDown, condition::OverDownToOverUp},
                    true},
        PointerCase{"DragOut",
                    "mi di mo",
                    red,
                    {condition::IdleToOverUp, condition::OverUpToOverDown, condition::OverDownToOutDown},
                    false},
        PointerCase{"DragBackOver",
                    "mi di mo mi",
                    blue,
                    {condition::IdleToOverUp, condition::OverUpToOverDown, condition::OverDownToOutDown,
                     condition::OutDownToOverDown},
                    true},
        PointerCase{"ReleaseOutside",
                    "mi di mo uo",
                    red,
                    {condition::IdleToOverUp, condition::OverUpToOverDown, condition::OverDownToOutDown,
                     condition::OutDownToIdle},
                    false},
        PointerCase{"PressedElsewhereThenMovedOver", "do mi", red, {}, false},
        PointerCase{"PressedElsewhereReleasedOver", "do mi ui", green, {condition::IdleToOverUp}, true}),
    [](const testing::TestParamInfo<PointerCase>& info) { return std::string(info.param.name); });

TEST(ButtonPointer, AButtonThatLeavesUnderThePointerIsForgotten) {
    // The root's second frame removes the button while it is pressed.
    NoPlatform platform;
    // The root's first frame places the button and its second removes depth 1; no host is passed.
    MoviePlayer player(buttonMovie({{place(1, 30)}, {removeAt(1)}}), platform);
    player.advanceFrame();
    player.pointerDown(1000, 1000);
    EXPECT_TRUE(player.pointerOverButton());
    // Removing the pressed button leaves the player reporting no button under the pointer, though
    // the pointer has not moved.
    player.advanceFrame();
    EXPECT_FALSE(player.pointerOverButton());
    player.pointerUp(1000, 1000);
    player.advanceFrame();  // back at frame 1: a new button under a pointer that is up
    // The returning button is found under the still pointer without any move, and shows its over
    // face, not its down face, because the pointer was released.
    EXPECT_TRUE(player.pointerOverButton());
    EXPECT_EQ(probe(player, 50, 50), rgba(green));
}

}  // namespace
