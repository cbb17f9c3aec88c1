#include "host_reports.h"

#include <bit>

HostReports::HostReports(juce::AudioProcessor& owner) : processor(owner) {}

void HostReports::listen()
{
    processor.addListener(this);
}

HostReports::~HostReports()
{
    processor.removeListener(this);
}

void HostReports::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float)
{
    // The framework's VST3 layer keeps for the next block exactly what is
    // changed off its message thread.
    if (index < 0 || static_cast<size_t>(index) >= words * 64 || juce::MessageManager::existsAndIsCurrentThread())
        return;
    const auto bit = static_cast<size_t>(index);
    changedOffThread[bit / 64].fetch_or(std::uint64_t{1} << (bit % 64), std::memory_order_relaxed);
}

void HostReports::restored() noexcept
{
    restores.fetch_add(1, std::memory_order_release);
}

void HostReports::renew() noexcept
{
    std::array<std::uint64_t, words> taken;
    for (size_t w = 0; w < words; ++w)
        taken[w] = changedOffThread[w].exchange(0, std::memory_order_relaxed);
    const int done = restores.load(std::memory_order_acquire);
    if (done == restoresRenewed) {
        lastBlock = taken;
        return;
    }
    restoresRenewed = done;
    const auto& parameters = processor.getParameters();
    for (size_t w = 0; w < words; ++w) {
        for (std::uint64_t bits = taken[w] | lastBlock[w]; bits != 0; bits &= bits - 1) {
            const int index = static_cast<int>(w * 64) + std::countr_zero(bits);
            if (index < parameters.size()) {
                auto* parameter = parameters.getUnchecked(index);
                parameter->sendValueChangedMessageToListeners(parameter->getValue());
            }
        }
    }
    // The renewals note themselves again; they are the newest reports now.
    lastBlock = {};
}
