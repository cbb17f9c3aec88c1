// libFuzzer target: any bytes given to the instrument as a host state. Besides
// never crashing, the instrument must always be able to take back the state
// it writes: after whatever the bytes did, saving, restoring that save and
// saving again gives the same state, in this instance, in another one that
// held something else before, and in a fresh one, as the next start of the
// host makes. A state the reader refused would leave an instance as it was,
// which only a fresh instance shows for certain.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <juce_events/juce_events.h>

#include "zq48_processor.h"

namespace {

struct Instrument {
    juce::ScopedJuceInitialiser_GUI juce;
    ZQ48Processor processor;
    ZQ48Processor other;
};

Instrument* instrument = nullptr;

juce::MemoryBlock stateOf(ZQ48Processor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    instrument = new Instrument(); // lives as long as the process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(std::numeric_limits<int>::max()))
        return 0;
    ZQ48Processor& p = instrument->processor;
    p.setStateInformation(data, static_cast<int>(size));

    const juce::MemoryBlock saved = stateOf(p);
    p.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    if (stateOf(p) != saved)
        std::abort();
    ZQ48Processor& other = instrument->other;
    other.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    if (stateOf(other) != saved)
        std::abort();
    ZQ48Processor fresh;
    fresh.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    if (stateOf(fresh) != saved)
        std::abort();
    return 0;
}
