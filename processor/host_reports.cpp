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

void HostReports::noteEdit(int index, float value) noexcept
{
    const auto bit = static_cast<size_t>(index);
    editedValues[bit].store(value, std::memory_order_relaxed);
    editedFresh[bit / 64].fetch_or(std::uint64_t{1} << (bit % 64), std::memory_order_relaxed);
}

void HostReports::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value)
{
    if (index < 0 || static_cast<size_t>(index) >= words * 64)
        return;
    if (juce::MessageManager::existsAndIsCurrentThread()) {
        // The framework sends it as an edit, but nothing of a restore.
        if (juce::Thread::getCurrentThreadId() != restoringThread.load(std::memory_order_relaxed))
            noteEdit(index, value);
        return;
    }
    const auto bit = static_cast<size_t>(index);
    changedOffThread[bit / 64].fetch_or(std::uint64_t{1} << (bit % 64), std::memory_order_relaxed);
}

void HostReports::programChoiceBegins()
{
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size() && static_cast<size_t>(i) < valuesBeforeChoice.size(); ++i)
        valuesBeforeChoice[static_cast<size_t>(i)] = parameters.getUnchecked(i)->getValue();
}

void HostReports::programChosenByHost()
{
    // Before the first block the values go with it, renewed by any restore
    // in between: a host reopening a project queues the edits of the program
    // it chooses and of the restore after it with no cycle to take them.
    if (juce::MessageManager::existsAndIsCurrentThread() || !edits.attached() ||
        !played.load(std::memory_order_relaxed))
        return;
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size() && static_cast<size_t>(i) < vst3Ids.size(); ++i) {
        const float value = parameters.getUnchecked(i)->getValue();
        if (value != valuesBeforeChoice[static_cast<size_t>(i)]) {
            edits.edit(vst3Ids[static_cast<size_t>(i)], value);
            noteEdit(i, value);
        }
    }
}

void HostReports::restoreBegins() noexcept
{
    restoringThread.store(juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    // Before the restore's own changes are noted.
    for (size_t w = 0; w < words; ++w)
        editsBeforeRestore[w] =
            editedLastBlock[w].load(std::memory_order_relaxed) | editedFresh[w].load(std::memory_order_relaxed);
}

void HostReports::restoreEnds()
{
    restoringThread.store(nullptr, std::memory_order_relaxed);
    restores.fetch_add(1, std::memory_order_release);
    // Inside the restore's call: the host applies these after the edits it
    // still holds, and the framework, which passes nothing of a restore on,
    // is not asked.
    const auto& parameters = processor.getParameters();
    forEachBit(editsBeforeRestore, [&](int index) {
        if (index >= parameters.size())
            return;
        const float value = parameters.getUnchecked(index)->getValue();
        if (value != editedValues[static_cast<size_t>(index)].load(std::memory_order_relaxed)) {
            edits.edit(vst3Ids[static_cast<size_t>(index)], value);
            noteEdit(index, value);
        }
    });
    editsBeforeRestore = {};
}

void HostReports::renew() noexcept
{
    played.store(true, std::memory_order_relaxed);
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
