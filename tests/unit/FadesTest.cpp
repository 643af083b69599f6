/*
 * Tests the fade opacity sequences: fade-in climbs by 4 from 4 to 252, fade-out is the same list
 * reversed, and FadeIn and FadeOut hand each value, in order, to the setter they are given.
 */
#include "ui/Fades.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(FadeInSteps, RiseInStepsOfFourFromFourTo252)
{
    const OpacitySteps steps = FadeInSteps();
    EXPECT_EQ(steps.front(), 4);
    EXPECT_EQ(steps.back(), 252);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], steps[i - 1] + 4) << "step " << i;
}

TEST(FadeOutSteps, AreTheFadeInReversed)
{
    OpacitySteps reversed = FadeInSteps();
    std::ranges::reverse(reversed);
    EXPECT_EQ(FadeOutSteps(), reversed);
}

TEST(Fades, HandEveryStepToTheSetterInOrder)
{
    const struct {
        void (*fade)(const OpacitySetter&);
        OpacitySteps expected;
    } cases[] = {{FadeIn, FadeInSteps()}, {FadeOut, FadeOutSteps()}};

    for (const auto& c : cases) {
        std::vector<BYTE> seen;
        // Recording every call lets the order be compared, not just the final opacity.
        c.fade([&](BYTE opacity) { seen.push_back(opacity); });
        EXPECT_TRUE(std::ranges::equal(seen, c.expected));
    }
}

} // namespace
