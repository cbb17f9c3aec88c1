#pragma once
// What the host hears of parameter changes, so that it holds the values the
// instrument holds, and nothing reported before a state restore outlives it.
// The framework's VST3 layer sends a change made on its message thread to
// the host at once, as an edit, which a host such as Ardour applies at its
// next cycle; and it keeps one made on any other thread for the output of
// the processor's next block, where a newer report of the same parameter
// takes its place. Ardour shows and keeps what it holds when its own program
// change returns, and gives it back to the plug-in later; and reopening a
// session, it first chooses the program last picked in its own list, then
// hands back the saved state, before its next cycle. The host's queue of
// edits is of bounded size (Ardour's: 127 more than there are parameters),
// and what does not fit is lost. So:
// - a program the host chooses off the message thread is also told to the
//   host at once, as edits through the host's component handler: only the
//   values it changed, so that edits still queued, applied in order, end at
//   the program the instrument is at; and not before the instance's first
//   block (a host reopening a project chooses the program and restores the
//   state before it, with no cycle between to take the edits);
// - the first block after a restore reports again what was changed off the
//   message thread in the last two blocks;
// - what went to the host as edits in the last two blocks before a restore
//   is told again, as edits, with the restored values where they differ,
//   before the restore's call returns.

#include <array>
#include <atomic>
#include <cstdint>

#include <juce_audio_processors/juce_audio_processors.h>

#include "host_edit_channel.h"

class HostReports : private juce::AudioProcessorListener {
  public:
    explicit HostReports(juce::AudioProcessor& processor);
    ~HostReports() override;

    // Notes changes from now on. The processor's constructor calls it last:
    // what it sets before, no host hears of.
    void listen();

    // The host's VST3 component handler, or null.
    void attachHandler(Steinberg::FUnknown* handler) { edits.attach(handler); }

    // The host's own program change is about to set the parameters, and has
    // set them: tells the host as edits the values it changed, unless the
    // framework did (on its message thread). On the host's thread.
    void programChoiceBegins();
    void programChosenByHost();

    // A state restore begins, and is complete. On the thread the host restores on.
    void restoreBegins() noexcept;
    void restoreEnds();

    // At the start of every block, bypassed ones too: after a restore,
    // reports again what was changed off the message thread in the last two
    // blocks (the block that began before the restore may have handed its
    // reports over after it). Audio thread; the framework takes its listener
    // locks for each report, as for a learned controller.
    void renew() noexcept;

  private:
    static constexpr size_t words = 4; // bits for 256 parameters: the instrument has 229
    using Bits = std::array<std::uint64_t, words>;
    using AtomicBits = std::array<std::atomic<std::uint64_t>, words>;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void noteEdit(int index, float value) noexcept;

    juce::AudioProcessor& processor;
    HostEditChannel edits;
    std::array<std::uint32_t, words * 64> vst3Ids{}; // each parameter's id for the host

    AtomicBits changedOffThread{};                             // since the last block began
    Bits offThreadLastBlock{};                                 // audio thread: taken as the last block began
    std::atomic<int> restores{0};                              // completed
    std::atomic<bool> played{false};                           // a block has begun since construction
    std::array<float, words * 64> valuesBeforeChoice{};        // the host's thread, during its program change
    std::array<std::atomic<float>, words * 64> editedValues{}; // the last value told as an edit
    int restoresRenewed = 0;                                   // audio thread
    AtomicBits editedFresh{};                                  // told to the host as edits since the last block began
    AtomicBits editedLastBlock{};                              // and in the block before
    Bits editsBeforeRestore{}; // the restoring thread's, between restoreBegins and restoreEnds
    std::atomic<juce::Thread::ThreadID> restoringThread{nullptr}; // during a restore
};
