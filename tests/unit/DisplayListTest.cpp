// The display list and timeline: what each frame's tags leave on the list,
// sprites stepping on their own, looping, gotos, and what a script machine
// is told.

#include "DisplayFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;
using player::display::DisplayObject;
using player::display::MovieClip;
using player::display::MoviePlayer;

namespace {

// All four dictionary shapes are filled with this red; only the list's contents are checked, never
// the colour.
format::Rgba red{255, 0, 0, 255};

// Shapes 10 to 13 and whatever else the case adds.
format::Movie withShapes(format::Timeline root, std::uint8_t version = 8) {
    // Ids 10 to 13 are 200-twip squares. Cases add sprites at 20 and 21, and an id outside the
    // dictionary, such as 99, places nothing.
    format::Movie result = movie(std::move(root), version);
    for (format::CharacterId id = 10; id <= 13; ++id) result.dictionary.emplace(id, rectangle(0, 0, 200, 200, red));
    return result;
}

// The platform and host are declared before the player, so they are built before it and destroyed
// after it, and they stay valid for the player's whole life.
struct Player {
    explicit Player(format::Movie movie) : player(std::move(movie), platform, &host) {}
    MovieClip& root() { return player.root(); }
    std::string list() { return describe(root().children()); }

    NoPlatform platform;
    RecordingHost host;
    MoviePlayer player;
};

// The first advance enters frame 1, so expected[0] is the list in frame 1, expected[1] the list in
// frame 2, and so on.
struct ListCase {
    const char* name;
    format::Timeline root;
    std::vector<std::string> expected;  // the list after each advance
};

class FrameTags : public testing::TestWithParam<ListCase> {};

// There is one advance per expected string, and each advance is checked against the list it
// leaves.
TEST_P(FrameTags, LeaveTheListAsTheReferencePlayerDoes) {
    Player p(withShapes(GetParam().root));
    for (std::size_t frame = 0; frame < GetParam().expected.size(); ++frame) {
        p.player.advanceFrame();
        EXPECT_EQ(p.list(), GetParam().expected[frame]) << "after advance " << frame + 1;
    }
}

// In the loop case, the fourth advance returns to frame 1. The depth 2 object from frame 2 is
// dropped, and depth 1 is back at 0,0, as frame 1 has it. The last argument names each instance
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Display, FrameTags,
    testing::Values(
        ListCase{"MoveChangesOnlyTheMatrix",
                 timeline({{named(place(1, 10, 5, 5), "a")}, {moveTo(1, 100, 0)}}),
                 {"1:10@5,5'a'", "1:10@100,0'a'"}},
        ListCase{"ReplaceKeepsWhatItDoesNotSet",
                 timeline({{named(place(1, 10, 5, 5), "a")}, {replaceWith(1, 11)}}),
                 {"1:10@5,5'a'", "1:11@5,5'a'"}},
        ListCase{"RemoveEmptiesTheDepth",
                 timeline({{place(1, 10), place(2, 11)}, {removeAt(1)}}), {"1:10@0,0 2:11@0,0", "2:11@0,0"}},
        ListCase{"DepthOrderNotTagOrder", timeline({{place(3, 10), place(1, 11)}}), {"1:11@0,0 3:10@0,0"}},
        ListCase{"PlaceOnAnOccupiedDepthIsIgnored",
                 timeline({{place(1, 10)}, {place(1, 11, 50, 50)}}), {"1:10@0,0", "1:10@0,0"}},
        ListCase{"MoveOfAnEmptyDepthPlacesNothing", timeline({{moveTo(1, 5, 5)}, {}}), {"", ""}},
        ListCase{"UndefinedCharacterPlacesNothing", timeline({{place(1, 99), place(2, 10)}}), {"2:10@0,0"}},
        ListCase{"RootLoopsRebuildingItsFirstFrame",
                 timeline({{place(1, 10)}, {place(2, 11), moveTo(1, 7, 7)}, {removeAt(1)}}),
                 {"1:10@0,0", "1:10@7,7 2:11@0,0", "2:11@0,0", "1:10@0,0", "1:10@7,7 2:11@0,0"}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// A sprite of three frames, each moving its shape to x = 10 · frame.
format::Sprite countingSprite() {
    // Frame n leaves the shape at x = 10n, so the list's position shows which frame the sprite is
    // on.
    return sprite(timeline({{place(1, 10, 10, 0)}, {moveTo(1, 20, 0)}, {moveTo(1, 30, 0)}}));
}

// The root never changes frame, yet across five advances the sprite at depth 1 goes 1, 2, 3 and
// loops to 1, 2.
TEST(Sprites, StepOneFrameEachRootFrameAndLoop) {
    auto m = withShapes(timeline({{place(1, 20)}}));  // a root of one frame
    m.dictionary.emplace(20, countingSprite());
    Player p(std::move(m));
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) {
        p.player.advanceFrame();
        auto& clip = static_cast<MovieClip&>(*p.root().children().at(1));
        frames.push_back(clip.currentFrame());
        EXPECT_EQ(describe(clip.children()), "1:10@" + std::to_string(10 * clip.currentFrame()) + ",0");
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 1, 2}));
}

TEST(Sprites, NestedSpritesStepTooAndANewOneStartsAtItsFirstFrame) {
    // The outer sprite places the counting one in its second frame.
    auto m = withShapes(timeline({{place(1, 21)}}));
    m.dictionary.emplace(20, countingSprite());
    m.dictionary.emplace(21, sprite(timeline({{}, {place(1, 20)}, {}})));
    Player p(std::move(m));
    std::vector<int> inner;
    for (int i = 0; i < 4; ++i) {
        p.player.advanceFrame();
        auto& outer = static_cast<MovieClip&>(*p.root().children().at(1));
        auto* clip = static_cast<MovieClip*>(outer.children().at(1));
        // An empty depth gives nullptr, and the ternary records that as 0.
        inner.push_back(clip ? clip->currentFrame() : 0);
    }
    // Born in the outer's frame 2, it shows its own frame 1 then and steps
    // from the next; the outer's loop to its empty first frame removes it.
    EXPECT_EQ(inner, (std::vector<int>{0, 1, 2, 0}));
}

// The root's two frames run 1, 2, 1 over three advances. The sprite placed in frame 1 is the same
// object afterwards and has stepped to 3, not been reset by the loop.
TEST(Timeline, ALoopKeepsTheInstancesOfTheFirstFrameAndTheirState) {
    auto m = withShapes(timeline({{place(1, 20)}, {}}));
    m.dictionary.emplace(20, countingSprite());
    Player p(std::move(m));
    p.player.advanceFrame();
    DisplayObject* first = p.root().children().at(1);
    p.player.advanceFrame();
    p.player.advanceFrame();  // the root is back at frame 1
    EXPECT_EQ(p.root().currentFrame(), 1);
    ASSERT_EQ(p.root().children().at(1), first);
    EXPECT_EQ(static_cast<MovieClip*>(first)->currentFrame(), 3);
}

// Stopping after the first advance keeps the root on frame 1, so frame 2's placement at depth 2
// never runs. The sprite still steps 1, 2, 3.
TEST(Timeline, StoppedRootStaysWhileItsSpritesPlayOn) {
    auto m = withShapes(timeline({{place(1, 20)}, {place(2, 10)}}));
    m.dictionary.emplace(20, countingSprite());
    Player p(std::move(m));
    p.player.advanceFrame();
    p.root().stop();
    p.player.advanceFrame();
    p.player.advanceFrame();
    EXPECT_EQ(p.root().currentFrame(), 1);
    EXPECT_EQ(static_cast<MovieClip*>(p.root().children().at(1))->currentFrame(), 3);
    EXPECT_EQ(p.root().children().at(2), nullptr);
}

// Three advances on one frame give a single placement and a single frame entry.
TEST(Timeline, OneFrameIsEnteredOnceNotEveryFrame) {
    Player p(withShapes(timeline({{place(1, 10)}})));
    for (int i = 0; i < 3; ++i) p.player.advanceFrame();
    EXPECT_EQ(p.host.events, (std::vector<std::string>{"placed 10", "frame 0:1"}));
}

// After three advances the root is on frame 3. Going back to 1 keeps depth 1's object and returns
// it to 0,0. Depth 2's frame-3 instance is removed before the new one is placed, and the frame is
// entered last.
TEST(Goto, BackwardKeepsPersistingInstancesAndRestoresTheirPlacement) {
    // Depth 1 lives from frame 1 and moves in frame 2; depth 2 is placed in
    // frame 1, removed in 2 and placed again in 3: a new instance.
    Player p(withShapes(timeline({{place(1, 10), place(2, 11)}, {moveTo(1, 50, 0), removeAt(2)}, {place(2, 11)}})));
    for (int i = 0; i < 3; ++i) p.player.advanceFrame();
    DisplayObject* kept = p.root().children().at(1);
    p.root().stop();
    p.host.events.clear();
    p.root().gotoFrame(1);
    EXPECT_EQ(p.list(), "1:10@0,0 2:11@0,0");
    EXPECT_EQ(p.root().children().at(1), kept);
    EXPECT_EQ(p.host.events, (std::vector<std::string>{"removing 11", "placed 11", "frame 0:1"}));
}

format::PlaceObject withRatio(format::PlaceObject tag, std::uint16_t ratio) {
    tag.ratio = ratio;
    return tag;
}

// After the goto, depth 1 keeps the frame-3 sprite because its ratio matches, even though it has
// character 21. Depth 2's ratio 7 differs, so it is replaced by a fresh sprite from frame 1. Going
// on to frame 2 removes both.
TEST(Goto, BackwardKeepsASpriteOfTheSameRatioWhicheverTagPlacedIt) {
    // Both depths are emptied in frame 2 and get other sprites in frame 3:
    // at depth 1 one of ratio 0, the ratio frame 1's has by default; at
    // depth 2 one of another ratio.
    auto m = withShapes(timeline({{named(place(1, 20, 5, 5), "a"), named(place(2, 20), "b")},
                                  {removeAt(1), removeAt(2)},
                                  {named(withRatio(place(1, 21, 60, 60), 0), "c"),
                                   named(withRatio(place(2, 20), 7), "d")}}));
    m.dictionary.emplace(20, sprite(timeline({{}})));
    m.dictionary.emplace(21, sprite(timeline({{}})));
    Player p(std::move(m));
    for (int i = 0; i < 3; ++i) p.player.advanceFrame();
    DisplayObject* kept = p.root().children().at(1);
    p.root().stop();
    p.root().gotoFrame(1);
    // The kept sprite is moved as frame 1 places its depth, and keeps its
    // own character and name.
    EXPECT_EQ(p.list(), "1:21@5,5'c' 2:20@0,0'b'");
    EXPECT_EQ(p.root().children().at(1), kept);
    p.root().gotoFrame(3);
    p.root().gotoFrame(2);
    EXPECT_EQ(p.list(), "");
}

// The move tag's character and name are not applied to a sprite, but its matrix is, so the object
// ends at 30,0. Going back to frame 1 restores 0,0 on the same object.
TEST(Timeline, AMoveWithAnotherCharacterLeavesASpriteInPlaceAndNamed) {
    format::PlaceObject replace = named(replaceWith(1, 21), "b");
    replace.matrix = format::Matrix{1, 0, 0, 1, 30, 0};
    auto m = withShapes(timeline({{named(place(1, 20), "a")}, {replace}}));
    m.dictionary.emplace(20, sprite(timeline({{}})));
    m.dictionary.emplace(21, sprite(timeline({{}})));
    Player p(std::move(m));
    p.player.advanceFrame();
    DisplayObject* sprite = p.root().children().at(1);
    p.player.advanceFrame();
    EXPECT_EQ(p.list(), "1:20@30,0'a'");
    EXPECT_EQ(p.root().children().at(1), sprite);
    p.root().gotoFrame(1);
    EXPECT_EQ(p.list(), "1:20@0,0'a'");
    EXPECT_EQ(p.root().children().at(1), sprite);
}

// From frame 1, the jump to 3 still applies frame 2's move (9,9). The depth 2 object, placed and
// removed in between, never appears or reports, and only frame 3 is entered.
TEST(Goto, ForwardEntersOnlyTheTargetAndSkipsWhatCameAndWentBetween) {
    Player p(withShapes(timeline({{place(1, 10)}, {place(2, 11), moveTo(1, 9, 9)}, {removeAt(2)}, {}})));
    p.player.advanceFrame();
    p.root().stop();
    p.host.events.clear();
    p.root().gotoFrame(3);
    EXPECT_EQ(p.list(), "1:10@9,9");
    EXPECT_EQ(p.host.events, (std::vector<std::string>{"frame 0:3"}));
}

// gotoFrame clamps to 1..3. nextFrame moves on and stops playback, so the next advance stays on 2.
// Two prevFrame calls reach 1 and then hold there.
TEST(Goto, ClampsAndNextPrevStop) {
    Player p(withShapes(timeline({{}, {}, {}})));
    p.player.advanceFrame();
    p.root().gotoFrame(99);
    EXPECT_EQ(p.root().currentFrame(), 3);
    p.root().gotoFrame(-4);
    EXPECT_EQ(p.root().currentFrame(), 1);
    p.root().play();
    p.root().nextFrame();
    EXPECT_EQ(p.root().currentFrame(), 2);
    EXPECT_FALSE(p.root().playing());
    p.player.advanceFrame();
    p.root().prevFrame();
    p.root().prevFrame();
    EXPECT_EQ(p.root().currentFrame(), 1);
}

// With scriptTransformed set, frame 2's move leaves the matrix alone, so tx stays 300 rather than
// 50.
TEST(Goto, ScriptMovedInstanceKeepsItsMatrixAgainstTheTimeline) {
    Player p(withShapes(timeline({{place(1, 10)}, {moveTo(1, 50, 50)}})));
    p.player.advanceFrame();
    DisplayObject* object = p.root().children().at(1);
    object->matrix.tx = 300;
    object->scriptTransformed = true;
    p.player.advanceFrame();
    EXPECT_EQ(object->matrix.tx, 300);
}

TEST(Labels, CompareWithoutCaseInEveryVersion) {
    struct Case {
        std::uint8_t version;
        const char* asked;
        int frame;  // where the goto lands (1 when it finds nothing)
    };
    for (const Case& c : {Case{6, "Start", 2}, Case{6, "START", 2}, Case{7, "Start", 2}, Case{7, "START", 2}, Case{10, "start", 2},
                          Case{7, "nowhere", 1}}) {
        // The root is stopped on frame 1 before each goto, so a label that is not found leaves it
        // there.
        Player p(withShapes(timeline({{}, {label("Start")}}), c.version));
        p.player.advanceFrame();
        p.root().stop();
        p.root().gotoLabel(c.asked);
        EXPECT_EQ(p.root().currentFrame(), c.frame) << "version " << int(c.version) << " " << c.asked;
    }
}

// Version 6 finds "ball" despite the case difference; version 7 needs the exact case.
TEST(Names, ChildLookupFollowsTheVersionsCaseRule) {
    for (std::uint8_t version : {6, 7}) {
        Player p(withShapes(timeline({{named(place(1, 10), "Ball")}}), version));
        p.player.advanceFrame();
        EXPECT_NE(p.root().childByName("Ball"), nullptr);
        EXPECT_EQ(p.root().childByName("ball") != nullptr, version < 7) << int(version);
    }
}

}  // namespace
