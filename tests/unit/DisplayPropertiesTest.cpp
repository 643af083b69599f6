// A placed instance's properties as scripts see them.

#include "DisplayFixtures.h"

#include "player/display/Properties.h"

#include <gtest/gtest.h>

using namespace fixtures;
using namespace player::display;

namespace {

// The fixture places character 10, a 100 by 100 square, at depth 1 at (200, 400) twips. Scripts
// read that position in pixels, a twentieth of the twips, so x is 10 and y is 20.
struct Instance {
    Instance() : player(movie(timeline({{place(1, 10, 200, 400)}})), platform) {}
    DisplayObject& object() {
        // The root is advanced only while it is still on frame 0, so its first frame's place tag
        // has run and repeated calls return the same child.
        if (player.root().currentFrame() == 0) player.advanceFrame();
        return *player.root().children().at(1);
    }
    static format::Movie movie(format::Timeline root) {
        auto m = fixtures::movie(std::move(root));
        m.dictionary.emplace(10, rectangle(0, 0, 100, 100, {}));
        return m;
    }
    // platform is declared before player, so it is constructed before the player that is handed
    // it.
    NoPlatform platform;
    MoviePlayer player;
};

TEST(Properties, ReadAsScriptsSeeThem) {
    Instance it;
    DisplayObject& o = it.object();
    EXPECT_DOUBLE_EQ(xOf(o), 10);
    EXPECT_DOUBLE_EQ(yOf(o), 20);
    EXPECT_DOUBLE_EQ(xScaleOf(o), 100);
    EXPECT_DOUBLE_EQ(rotationOf(o), 0);
    EXPECT_DOUBLE_EQ(alphaOf(o), 100);
    EXPECT_FALSE(o.scriptTransformed);
}

TEST(Properties, RotationAndScalesKeepEachOther) {
    Instance it;
    DisplayObject& o = it.object();
    // With x scale 200 %, y scale 50 % and rotation 90°, a = 2·cos 90° = 0, b = 2·sin 90° = 2 and
    // c = −0.5·sin 90° = −0.5.
    setXScale(o, 200);
    setYScale(o, 50);
    setRotation(o, 90);
    EXPECT_NEAR(rotationOf(o), 90, 1e-9);
    EXPECT_NEAR(xScaleOf(o), 200, 1e-9);
    EXPECT_NEAR(yScaleOf(o), 50, 1e-9);
    // The x axis now points down the screen, twice as long.
    EXPECT_NEAR(o.matrix.a, 0, 1e-9);
    EXPECT_NEAR(o.matrix.b, 2, 1e-9);
    EXPECT_NEAR(o.matrix.c, -0.5, 1e-9);
    setRotation(o, -45);
    setXScale(o, 100);
    EXPECT_NEAR(rotationOf(o), -45, 1e-9);
    EXPECT_NEAR(yScaleOf(o), 50, 1e-9);
    EXPECT_TRUE(o.scriptTransformed);
}

TEST(Properties, PositionAndAlphaWrite) {
    Instance it;
    DisplayObject& o = it.object();
    setX(o, 12.5);
    setY(o, -3);
    setAlpha(o, 50);
    // 12.5 pixels is 250 twips and −3 pixels is −60 twips; alpha 50 % is 128 of the 256
    // multiplier.
    EXPECT_DOUBLE_EQ(o.matrix.tx, 250);
    EXPECT_DOUBLE_EQ(o.matrix.ty, -60);
    EXPECT_EQ(o.colour.aMul, 128);
    EXPECT_DOUBLE_EQ(alphaOf(o), 50);
}

}  // namespace
