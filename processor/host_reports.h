#pragma once
// Reports of parameter changes that may not have reached the host yet, and
// their renewal after a state restore. The framework's VST3 layer sends a
// change made on its message thread to the host at once, and keeps one made
// on any other thread for the output of the processor's next block, where a
// newer report of the same parameter takes its place. A host that restores a
// state before that block (Ardour, reopening a session, first chooses the
// program last picked in its own list, then hands back the saved state)
// would receive the program's values after the restored ones and set them
// again. So every change made off the message thread is noted here, and the
// first block after a restore reports those parameters again, with the
// values they hold then: nothing reported before a restore outlives it.

#include <array>
#include <atomic>
#include <cstdint>

#include <juce_audio_processors/juce_audio_processors.h>

class HostReports : private juce::AudioProcessorListener {
  public:
    explicit HostReports(juce::AudioProcessor& processor);
    ~HostReports() override;

    // Notes changes from now on. The processor's constructor calls it last:
    // what it sets before, no host hears of.
    void listen();

    // A state restore is complete. Any thread.
    void restored() noexcept;

    // At the start of every block, bypassed ones too: after a restore,
    // reports again what was changed off the message thread in the last two
    // blocks (the block that began before the restore may have handed its
    // reports over after it). Audio thread; the framework takes its listener
    // locks for each report, as for a learned controller.
    void renew() noexcept;

  private:
    static constexpr size_t words = 4; // bits for 256 parameters: the instrument has 229

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    std::array<std::atomic<std::uint64_t>, words> changedOffThread{}; // since the last block began
    std::array<std::uint64_t, words> lastBlock{};                     // audio thread: taken as the last block began
    std::atomic<int> restores{0};
    int restoresRenewed = 0; // audio thread
};
