// The voice chain on eight lanes, or on four when no more than four voices
// are in use, compiled for AVX2. Only the entry point carries the target, and
// everything it calls from the chain is inlined into it (flatten), so AVX2
// code runs only where the processor has it and no AVX2 copy of an inline
// function can reach the rest of the engine.

#pragma GCC diagnostic ignored "-Wpsabi" // eight-lane vectors never cross a call here

#include "voice_chain.h"

void tickVoiceLanesAvx2(ZQ48Engine& e, bool first, float lfo1) noexcept;

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"), flatten)) void tickVoiceLanesAvx2(ZQ48Engine& e, bool first, float lfo1) noexcept
{
    if (e.groupWidth == 8) {
        voice_chain::tickLanes<dsp::F8, dsp::D4>(e, 0, first, lfo1);
        return;
    }
    for (int g = 0; g < 2; ++g)
        if ((e.groupsRunning >> g) & 1u)
            voice_chain::tickLanes<dsp::F4, dsp::D4>(e, 4 * g, first, lfo1);
}
#else
void tickVoiceLanesAvx2(ZQ48Engine& e, bool first, float lfo1) noexcept
{
    for (int g = 0; g < 2; ++g)
        if ((e.groupsRunning >> g) & 1u)
            voice_chain::tickLanes<dsp::F4>(e, 4 * g, first, lfo1);
}
#endif
