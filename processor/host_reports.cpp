#include "host_reports.h"

#include <bit>

namespace {

template <typename Each> void forEachBit(const std::array<std::uint64_t, 4>& bits, Each each)
{
    for (size_t w = 0; w < bits.size(); ++w)
        for (std::uint64_t rest = bits[w]; rest != 0; rest &= rest - 1)
            each(static_cast<int>(w * 64) + std::countr_zero(rest));
}

} // namespace

HostReports::HostReports(juce::AudioProcessor& owner) : processor(owner) {}

HostReports::~HostReports()
{
    processor.removeListener(this);
}

void HostReports::listen()
{
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size() && static_cast<size_t>(i) < vst3Ids.size(); ++i)
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*>(parameters.getUnchecked(i)))
            vst3Ids[static_cast<size_t>(i)] = HostEditChannel::vst3ParameterId(withId->paramID);
    processor.addListener(this);
}

void HostReports::noteEdit(int index) noexcept
{
    const auto bit = static_cast<size_t>(index);
    editedFresh[bit / 64].fetch_or(std::uint64_t{1} << (bit % 64), std::memory_order_relaxed);
}

void HostReports::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float)
{
    if (index < 0 || static_cast<size_t>(index) >= words * 64)
        return;
    if (juce::MessageManager::existsAndIsCurrentThread()) {
        noteEdit(index); // the framework sends it as an edit
        return;
    }
    const auto bit = static_cast<size_t>(index);
    changedOffThread[bit / 64].fetch_or(std::uint64_t{1} << (bit % 64), std::memory_order_relaxed);
}

void HostReports::programChosenByHost()
{
    if (juce::MessageManager::existsAndIsCurrentThread() || !edits.attached())
        return;
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size() && static_cast<size_t>(i) < vst3Ids.size(); ++i) {
        edits.edit(vst3Ids[static_cast<size_t>(i)], parameters.getUnchecked(i)->getValue());
        noteEdit(i);
    }
}

void HostReports::restoreBegins() noexcept
{
    // Before the restore's own changes are noted.
    for (size_t w = 0; w < words; ++w)
        editsBeforeRestore[w] =
            editedLastBlock[w].load(std::memory_order_relaxed) | editedFresh[w].load(std::memory_order_relaxed);
}

void HostReports::restoreEnds()
{
    restores.fetch_add(1, std::memory_order_release);
    // Inside the restore's call: the host applies these after the edits it
    // still holds, and the framework, which passes nothing of a restore on,
    // is not asked.
    const auto& parameters = processor.getParameters();
    forEachBit(editsBeforeRestore, [&](int index) {
        if (index < parameters.size()) {
            edits.edit(vst3Ids[static_cast<size_t>(index)], parameters.getUnchecked(index)->getValue());
            noteEdit(index);
        }
    });
    editsBeforeRestore = {};
}

void HostReports::renew() noexcept
{
    Bits taken;
    for (size_t w = 0; w < words; ++w) {
        taken[w] = changedOffThread[w].exchange(0, std::memory_order_relaxed);
        editedLastBlock[w].store(editedFresh[w].exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
    }
    const int done = restores.load(std::memory_order_acquire);
    if (done == restoresRenewed) {
        offThreadLastBlock = taken;
        return;
    }
    restoresRenewed = done;
    Bits renewed;
    for (size_t w = 0; w < words; ++w)
        renewed[w] = taken[w] | offThreadLastBlock[w];
    const auto& parameters = processor.getParameters();
    forEachBit(renewed, [&](int index) {
        if (index < parameters.size()) {
            auto* parameter = parameters.getUnchecked(index);
            parameter->sendValueChangedMessageToListeners(parameter->getValue());
        }
    });
    // The renewals note themselves again; they are the newest reports now.
    offThreadLastBlock = {};
}
