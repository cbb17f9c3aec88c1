#include "ladder_filter.h"

void LadderFilter::reset() noexcept
{
    for (int i = 0; i < 4; ++i) {
        s[i] = 0;
        inGain[i] = 1;
        outGain[i] = 1;
    }
    fbGain = 1;
}
