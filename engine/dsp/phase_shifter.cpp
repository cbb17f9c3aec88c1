#include "phase_shifter.h"

void PhaseShifter::clear() noexcept
{
    for (float& state : z)
        state = 0;
    fb = 0;
}
