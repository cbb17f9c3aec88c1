// The cord list: replaced whole on the message thread under cableLock, and
// published to the audio thread as a routing table of one source per jack with
// a version counter, which the next block copies into the engine without a lock.

#include <array>
#include <utility>

#include "zq48_processor.h"

void ZQ48Processor::setCables(std::vector<Cable> cords)
{
    // The routing, built from the new list in its order: when several cords end
    // in one jack the last one routes; the others stay in the list, drawn.
    std::array<int16_t, numJacks> source;
    source.fill(-1);
    for (const auto& cord : cords)
        // Callers only hand over cords between valid jacks; one that is not
        // would be kept in the list but never routes.
        if (cord.src >= 0 && cord.src < numJacks && cord.dst >= 0 && cord.dst < numJacks)
            source[static_cast<size_t>(cord.dst)] = static_cast<int16_t>(cord.src);

    {
        const juce::SpinLock::ScopedLockType hold(cableLock);
        std::swap(cables, cords); // the old list is freed below, outside the lock
    }

    // Every entry is stored before the version moves, so a block that sees the
    // new version copies a complete table; one that copies while another
    // change is being stored sees the version move again and copies again.
    for (size_t j = 0; j < source.size(); ++j)
        publishedSource[j].store(source[j]);
    routingVersion.fetch_add(1);

    notifyUi(cablesChanged);
}

void ZQ48Processor::editCables(std::vector<Cable> cords)
{
    setCables(std::move(cords));
    hostNotices.post(HostNotices::nonParameterState);
}

std::vector<Cable> ZQ48Processor::getCables() const
{
    const juce::SpinLock::ScopedLockType hold(cableLock);
    return cables;
}
