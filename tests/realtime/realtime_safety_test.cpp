// The audio thread never touches the heap once it runs: thousands of blocks
// with notes, bend, controllers, learned controllers, queued editor actions,
// cord changes and changes of the oversampling (Quality) make no allocation
// and no free on it after the first block.

#include <gtest/gtest.h>

#include <cmath>
#include <semaphore>
#include <thread>

#include "allocation_hooks.h"
#include "workload.h"

namespace {
constexpr int maxBlock = 512;
constexpr int blocks = 6000;

// Runs processBlock on a thread of its own, one block per request, marked as
// the audio thread for exactly the duration of processBlock.
class AudioThread {
  public:
    explicit AudioThread(ZQ48Processor& processor) : p(processor), thread([this] { run(); }) {}
    ~AudioThread()
    {
        quit = true;
        go.release();
        thread.join();
    }

    // One block of n samples with `midi`; returns when it is rendered.
    void render(juce::AudioBuffer<float>& buffer, int n, juce::MidiBuffer& midi)
    {
        view.setDataToReferTo(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
        events = &midi;
        go.release();
        done.acquire();
    }

  private:
    void run()
    {
        for (;;) {
            go.acquire();
            if (quit)
                return;
            {
                const realtime::AudioThreadScope audio;
                p.processBlock(view, *events);
            }
            done.release();
        }
    }

    ZQ48Processor& p;
    juce::AudioBuffer<float> view;
    juce::MidiBuffer* events = nullptr;
    bool quit = false;
    std::binary_semaphore go{0}, done{0};
    std::thread thread;
};
} // namespace

TEST(RealtimeSafety, NoHeapCallOnTheAudioThreadAfterTheFirstBlock)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ZQ48Processor p;
    p.prepareToPlay(48000, maxBlock);
    juce::Random rng(4801);

    juce::AudioBuffer<float> buffer(2, maxBlock);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    AudioThread audio(p);

    midi.clear();
    audio.render(buffer, maxBlock, midi); // the first block may set things up
    const size_t allocationsAfterFirst = realtime::allocationsOnAudioThread();
    const size_t freesAfterFirst = realtime::deallocationsOnAudioThread();

    // Every controller of the session is learned, as the editor and a player would.
    for (size_t i = 0; i < std::size(workload::learnedControllers); ++i) {
        p.learnTarget.store(p.paramIds.indexOf(workload::learnedParameters[i]));
        p.learnArmed.store(true);
        midi.clear();
        midi.addEvent(juce::MidiMessage::controllerEvent(1, workload::learnedControllers[i], 64), 0);
        audio.render(buffer, maxBlock, midi);
        midi.clear();
        audio.render(buffer, maxBlock, midi);
        ASSERT_EQ(p.ccMap[static_cast<size_t>(workload::learnedControllers[i])].load(),
                  p.paramIds.indexOf(workload::learnedParameters[i]));
    }

    // A learned controller moves its parameter from the audio thread; a state
    // restored after it has the next block report that parameter again.
    {
        midi.clear();
        midi.addEvent(juce::MidiMessage::controllerEvent(1, workload::learnedControllers[0], 100), 0);
        audio.render(buffer, maxBlock, midi);
        juce::MemoryBlock state;
        p.getStateInformation(state);
        p.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        midi.clear();
        audio.render(buffer, maxBlock, midi);
    }
    EXPECT_EQ(realtime::allocationsOnAudioThread(), allocationsAfterFirst) << "reports renewed after a restore";
    EXPECT_EQ(realtime::deallocationsOnAudioThread(), freesAfterFirst) << "reports renewed after a restore";

    // Every change of Quality, each with a chord sounding: the engine was
    // prepared for all of them in prepareToPlay.
    const int qualities[] = {0, 1, 2, 0, 2, 1, 1};
    for (int q : qualities) {
        p.setParameterValue("quality", static_cast<float>(q));
        midi.clear();
        for (int note : {48, 55, 60, 64})
            midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
        audio.render(buffer, maxBlock, midi);
        ASSERT_EQ(p.engine.factor, 1 << q);
    }
    EXPECT_EQ(realtime::allocationsOnAudioThread(), allocationsAfterFirst) << "Quality changes";
    EXPECT_EQ(realtime::deallocationsOnAudioThread(), freesAfterFirst) << "Quality changes";

    int seen = 0, nonFinite = 0, qualityChanges = 0;
    float loudest = 0;
    for (int block = 0; block < blocks; ++block) {
        const int factor = p.engine.factor;
        for (int step = rng.nextInt(3); step > 0; --step)
            seen += workload::messageThreadStep(p, rng, true);
        const int n = rng.nextInt(4) == 0 ? 1 + rng.nextInt(maxBlock) : maxBlock;
        workload::fillBlockMidi(rng, n, midi);
        audio.render(buffer, n, midi);
        qualityChanges += p.engine.factor != factor ? 1 : 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i) {
                const float s = buffer.getSample(ch, i);
                nonFinite += std::isfinite(s) ? 0 : 1;
                loudest = std::max(loudest, std::abs(s));
            }
    }

    EXPECT_EQ(realtime::allocationsOnAudioThread(), allocationsAfterFirst);
    EXPECT_EQ(realtime::deallocationsOnAudioThread(), freesAfterFirst);
    EXPECT_EQ(nonFinite, 0);
    // The run did what it claims: cords and actions went through.
    EXPECT_GT(p.routingVersion.load(), 100);
    EXPECT_EQ(p.appliedRoutingVersion, p.routingVersion.load());
    EXPECT_EQ(p.fifo.getNumReady(), 0);
    EXPECT_GT(qualityChanges, 10);
    std::printf("blocks %d, heap calls on the audio thread: first block %zu, afterwards %zu; loudest %.3f; %d\n",
                blocks, allocationsAfterFirst + freesAfterFirst,
                realtime::allocationsOnAudioThread() + realtime::deallocationsOnAudioThread() - allocationsAfterFirst -
                    freesAfterFirst,
                static_cast<double>(loudest), seen % 10);
}

TEST(RealtimeSafety, TheHooksCountTheAudioThreadOnly)
{
    // Called through volatile pointers, so that the compiler cannot drop the pairs.
    void* (*volatile cMalloc)(std::size_t) = std::malloc;
    void (*volatile cFree)(void*) = std::free;
    void* (*volatile plainNew)(std::size_t) = ::operator new;
    void (*volatile plainDelete)(void*) noexcept = ::operator delete;

    const size_t allocations = realtime::allocationsOnAudioThread();
    const size_t frees = realtime::deallocationsOnAudioThread();
    cFree(cMalloc(16));
    plainDelete(plainNew(16));
    EXPECT_EQ(realtime::allocationsOnAudioThread(), allocations);
    {
        const realtime::AudioThreadScope audio;
        cFree(cMalloc(16));
        plainDelete(plainNew(16));
        // and the framework's own allocations, which a non-empty string always makes
        const juce::String text = juce::String(cMalloc == nullptr ? 1 : 2) + " volts";
        EXPECT_TRUE(text.isNotEmpty());
    }
    EXPECT_GE(realtime::allocationsOnAudioThread(), allocations + 3);
    EXPECT_GE(realtime::deallocationsOnAudioThread(), frees + 3);
}
