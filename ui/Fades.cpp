/*
 * Builds one ascending table of 63 opacities and feeds it, or its reverse, to the caller's setter
 * one step after another.
 */
#include "ui/Fades.h"

#include <algorithm>

namespace {

void Apply(const OpacitySteps& steps, const OpacitySetter& setOpacity) {
    for (const BYTE opacity : steps) setOpacity(opacity);
}

}  // namespace

OpacitySteps FadeInSteps() {
    OpacitySteps steps{};
    // i = 0 gives 4 and i = 62 gives 252, so 255 is never set.
    for (std::size_t i = 0; i < steps.size(); ++i) steps[i] = static_cast<BYTE>(4 * (i + 1));
    return steps;
}

OpacitySteps FadeOutSteps() {
    OpacitySteps steps = FadeInSteps();
    std::ranges::reverse(steps);
    return steps;
}

void FadeIn(const OpacitySetter& setOpacity) { Apply(FadeInSteps(), setOpacity); }

void FadeOut(const OpacitySetter& setOpacity) { Apply(FadeOutSteps(), setOpacity); }
