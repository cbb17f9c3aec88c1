/*
 * Reads the processor's controller map by a scan from controller 0 upward, and arms learning
 * through two atomic stores in a fixed order.
 */
#include "midi_learn.h"

#include "zq48_processor.h"

namespace zq {

int boundController(const ZQ48Processor& processor, int paramIndex)
{
    if (paramIndex < 0)
        return -1;
    for (int c = 0; c < static_cast<int>(processor.ccMap.size()); ++c)
        if (processor.ccMap[static_cast<size_t>(c)].load() == paramIndex)
            return c;
    return -1;
}

void armMidiLearn(ZQ48Processor& processor, int paramIndex)
{
    processor.learnTarget.store(paramIndex);
    processor.learnArmed.store(true);
}

} // namespace zq
