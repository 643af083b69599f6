#include "winkit/Resample.h"

#include <gtest/gtest.h>

#include <vector>

using winkit::ResampleArea;
using winkit::jpeg::Image;

namespace {

// A one-row picture of grey levels, for checks along one axis.
Image GreyRow(const std::vector<int>& levels) {
    Image image;
    image.width = static_cast<int>(levels.size());
    image.height = 1;
    for (const int level : levels)
        image.bgrx.insert(image.bgrx.end(), {static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(level),
                                             static_cast<std::uint8_t>(level), 0});
    return image;
}

std::vector<int> Levels(const Image& image) {
    std::vector<int> levels;
    for (std::size_t i = 0; i < image.bgrx.size(); i += 4) levels.push_back(image.bgrx[i]);
    return levels;
}

}  // namespace

TEST(ResampleArea, EachPixelIsTheAverageOfTheAreaItCovers) {
    struct Case {
        std::vector<int> from;
        int to;
        std::vector<int> expected;
    } cases[] = {
        {{0, 100, 200, 40}, 2, {50, 120}},             // whole pixels, two each
        {{0, 90, 180}, 2, {30, 150}},                  // the middle one shared: (0 + 90/2) / 1.5
        {{10, 10, 10, 10, 10, 10, 10}, 3, {10, 10, 10}},  // flat stays flat at any ratio
        {{0, 200}, 4, {0, 0, 200, 200}},               // enlarged: each covers part of one
        {{0, 200}, 3, {0, 100, 200}},                  // the middle one straddles both
    };
    for (const Case& c : cases) {
        const Image result = ResampleArea(GreyRow(c.from), c.to, 1);
        ASSERT_EQ(result.width, c.to);
        ASSERT_EQ(result.height, 1);
        EXPECT_EQ(Levels(result), c.expected);
    }
}

// The axes are independent: a picture shrunk in both directions averages
// whole squares, and each channel on its own.
TEST(ResampleArea, ShrinksBothAxesAndKeepsTheChannelsApart) {
    Image source;
    source.width = 4;
    source.height = 2;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            source.bgrx.insert(source.bgrx.end(), {static_cast<std::uint8_t>(x < 2 ? 40 : 200),
                                                   static_cast<std::uint8_t>(y == 0 ? 0 : 100),
                                                   static_cast<std::uint8_t>(7), 0});
    const Image result = ResampleArea(source, 2, 1);
    EXPECT_EQ(result.bgrx, (std::vector<std::uint8_t>{40, 50, 7, 0, 200, 50, 7, 0}));
}
