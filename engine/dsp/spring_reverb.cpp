#include "spring_reverb.h"

#include <algorithm>

#include "primitives.h"

void SpringReverb::prepare(float rateHz)
{
    rate = rateHz;
    const float delaySeconds[2] = {0.0383f, 0.0461f};
    for (int k = 0; k < 2; ++k) {
        ReverbSpring& sp = springs[k];
        sp.delayLength = std::max(1, static_cast<int32_t>(delaySeconds[k] * rateHz));
        sp.delay.assign(static_cast<size_t>(sp.delayLength) + 8, 0.0f);
        sp.index = 0;
        std::fill(std::begin(sp.apOut), std::end(sp.apOut), 0.0f);
        std::fill(std::begin(sp.apIn), std::end(sp.apIn), 0.0f);
        sp.lp = sp.dcY = sp.dcX = 0;
    }
    lpCoef = 1.0f - dsp::fastExp2((1.0f / rateHz) * -34445.938f); // one-pole low-pass at 3800 Hz
    dcCoef = dsp::fastExp2((1.0f / rateHz) * -815.8248f);         // DC blocker pole at 90 Hz
}
