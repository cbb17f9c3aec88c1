// The audio thread renders without pause while the message thread replaces
// cords, posts actions, sets parameters, learns controllers, loads programs
// (the editor's and the host's), restores saved states and reads the state back, and a host thread saves the
// state as a host saving its project does. Built with ThreadSanitizer (ZQ48_TSAN, tools/tsan-stress.sh) it
// proves that no data race hides in what the threads share; in the normal
// build it still checks that everything arrives intact.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "workload.h"

namespace {
constexpr int blockSize = 256;
constexpr int audioBlocks = 4000;
constexpr juce::uint32 maxMilliseconds = 60000; // a bound for a slow, instrumented build
} // namespace

TEST(ThreadStress, AudioRendersWhileTheOtherThreadsChangeSaveAndRestoreTheState)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ZQ48Processor p;
    p.prepareToPlay(48000, blockSize);
    const int constructed = p.routingVersion.load(); // loading program 0 set its cords
    std::atomic<int> cordNotifications{0};
    p.cablesChanged = [&] { ++cordNotifications; };

    std::atomic<bool> audioDone{false};
    std::atomic<int> rendered{0}, nonFinite{0};
    const auto deadline = juce::Time::getMillisecondCounter() + maxMilliseconds;

    std::thread audio([&] {
        juce::Random rng(48);
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize(4096);
        for (int block = 0; block < audioBlocks && juce::Time::getMillisecondCounter() < deadline; ++block) {
            const int n = rng.nextInt(4) == 0 ? 1 + rng.nextInt(blockSize) : blockSize;
            juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), 2, n);
            workload::fillBlockMidi(rng, n, midi);
            p.processBlock(view, midi);
            for (int i = 0; i < n; ++i)
                if (!std::isfinite(view.getSample(0, i)) || !std::isfinite(view.getSample(1, i)))
                    ++nonFinite;
            rendered.store(block + 1);
        }
        audioDone.store(true);
    });

    // A host thread that saves the state now and then, as a project save
    // does, and reads the status. The message thread restores the states it
    // saved.
    std::atomic<long> hostReads{0}, hostChecksum{0}, hostSaves{0};
    std::mutex savedLock;
    std::vector<juce::MemoryBlock> saved;
    std::thread host([&] {
        while (!audioDone.load()) {
            long sum = 0;
            if (hostReads.load() % 16 == 0) {
                juce::MemoryBlock state;
                p.getStateInformation(state);
                sum += static_cast<long>(state.getSize());
                const std::scoped_lock lock(savedLock);
                if (saved.size() < 8)
                    saved.push_back(std::move(state));
                else
                    saved[static_cast<size_t>(hostSaves.load()) % saved.size()] = std::move(state);
                ++hostSaves;
            }
            for (const auto& cord : p.getCables())
                sum += cord.src;
            sum += p.presetName.get().length();
            for (const auto& cc : p.ccMap)
                sum += cc.load();
            sum += p.status.seqStep.load() + static_cast<long>(p.status.cpuLoad.load());
            sum += static_cast<long>(p.apvts.getRawParameterValue("vcf1_cutoff")->load() * 100.0f);
            hostChecksum += sum; // kept, so that the reads are made
            ++hostReads;
            std::this_thread::yield();
        }
    });

    // This thread is the message thread: the editor's work, and the framework's
    // own message loop (the parameter state's timer, posted calls).
    juce::Random rng(4848);
    long steps = 0;
    long restores = 0, programLoads = 0;
    while (!audioDone.load()) {
        workload::messageThreadStep(p, rng, true);
        if (rng.nextInt(48) == 0) {
            // The editor's program, or the host's, whose values a thread of its own sets.
            if (rng.nextBool())
                p.loadProgram(rng.nextInt(p.getNumPrograms()));
            else
                p.setCurrentProgram(rng.nextInt(p.getNumPrograms()));
            ++programLoads;
        }
        if (rng.nextInt(48) == 0) {
            juce::MemoryBlock state;
            {
                const std::scoped_lock lock(savedLock);
                if (!saved.empty())
                    state = saved[static_cast<size_t>(rng.nextInt(static_cast<int>(saved.size())))];
            }
            if (state.getSize() > 0) {
                p.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
                ++restores;
            }
        }
        if (++steps % 64 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    audio.join();
    host.join();

    // Whatever is still queued is applied by one more block, and the last cords are routed.
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
    EXPECT_EQ(p.fifo.getNumReady(), 0);
    EXPECT_EQ(p.appliedRoutingVersion, p.routingVersion.load());
    for (int j = 0; j < numJacks; ++j)
        EXPECT_EQ(p.engine.cableSource[j], p.publishedSource[static_cast<size_t>(j)].load()) << j;
    EXPECT_EQ(cordNotifications.load(), p.routingVersion.load() - constructed);
    EXPECT_EQ(nonFinite.load(), 0);
    EXPECT_GT(rendered.load(), 100);
    EXPECT_GT(steps, 100);
    EXPECT_GT(hostReads.load(), 0);
    EXPECT_GT(hostSaves.load(), 0);
    EXPECT_GT(programLoads, 0);
    EXPECT_GT(restores, 0);
    std::printf("blocks %d, message thread steps %ld (programs %ld, restores %ld), host reads %ld (saves %ld), "
                "cord changes %d\n",
                rendered.load(), steps, programLoads, restores, hostReads.load(), hostSaves.load(),
                p.routingVersion.load());
}
