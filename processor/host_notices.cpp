/*
 * Collects change flags in one atomic word that deliver() swaps out, so notes made before one
 * delivery merge into a single updateHostDisplay call; both the 5 Hz timer and the async update
 * drain it.
 */
#include "host_notices.h"

HostNotices::HostNotices(juce::AudioProcessor& owner) : processor(owner)
{
    startTimerHz(5);
}

HostNotices::~HostNotices()
{
    stopTimer();
    cancelPendingUpdate();
}

void HostNotices::note(int changes) noexcept
{
    pending.fetch_or(changes);
}

void HostNotices::post(int changes)
{
    note(changes);
    triggerAsyncUpdate(); // a posted message: the framework drops it once this object is gone
}

void HostNotices::deliver()
{
    const int changes = pending.exchange(0);
    if (changes == 0)
        return;
    processor.updateHostDisplay(juce::AudioProcessorListener::ChangeDetails()
                                    .withProgramChanged((changes & programs) != 0)
                                    .withNonParameterStateChanged((changes & nonParameterState) != 0));
}
