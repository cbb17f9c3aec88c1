#pragma once
// The one rule by which a plain value becomes a choice: the nearest whole
// number with halves going upward (2.5 selects choice 3), held within the
// choices. JUCE's own rounding sends halves to the even neighbour, so every
// place where a plain value picks a choice goes through here instead.

#include <cmath>

// Index 0 .. numChoices - 1 for a plain value; NaN gives 0, infinities the ends.
inline int choiceIndex(float plainValue, int numChoices) noexcept
{
    if (numChoices <= 1 || std::isnan(plainValue))
        return 0;
    const float last = static_cast<float>(numChoices - 1);
    // Rounded exactly: floor(v + 0.5) would round 0.49999997 + 0.5 up to 1
    // in float and pick the upper choice, and some C libraries (MinGW's)
    // compute round() that way. The fraction left by trunc() is exact.
    // Halves of negative values round down, but every negative value picks
    // the first choice anyway.
    const float whole = std::trunc(plainValue);
    const float fraction = plainValue - whole;
    const float snapped = whole + (fraction >= 0.5f ? 1.0f : fraction <= -0.5f ? -1.0f : 0.0f);
    if (snapped <= 0.0f)
        return 0;
    if (snapped >= last)
        return numChoices - 1;
    return static_cast<int>(snapped);
}
