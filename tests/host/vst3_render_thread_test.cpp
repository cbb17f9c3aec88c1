// The same program and notes rendered through a host give the same sound
// whether the host's message thread calls processBlock or a worker thread
// does while the message thread runs its loop. The program is chosen on the
// message thread, where JUCE's hosting hands it to the plug-in's controller
// at once (from another thread it waits for the host's 60 Hz timer).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host_support.h"

using namespace host_support;

namespace {

constexpr double rate = 48000;
constexpr int block = 512;
constexpr int blocks = 80;

// Left channel of `blocks` blocks: a low C from the first block, released at the half.
std::vector<float> renderNotes(juce::AudioPluginInstance& instance)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, block);
    for (int b = 0; b < blocks; ++b) {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)), 0);
        if (b == blocks / 2)
            midi.addEvent(juce::MidiMessage::noteOff(1, 36), 0);
        buffer.clear();
        instance.processBlock(buffer, midi);
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
    }
    return out;
}

std::vector<float> renderOnWorker(juce::AudioPluginInstance& instance)
{
    std::vector<float> out;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        out = renderNotes(instance);
        done = true;
    });
    // The message thread keeps running its loop, as a host's does while its audio thread renders.
    while (!done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    worker.join();
    return out;
}

} // namespace

TEST(Vst3Render, AProgramAndNotesSoundTheSameRenderedOnTheMessageThreadOrAWorker)
{
    // A mono lead (its voice mode releases held notes where the program
    // lands) and a drum, one after the other in one instance, so the values
    // the first program sent back to the host are in flight when the second
    // is chosen.
    const int programs[] = {1, 29};
    std::vector<float> onMessageThread[2], onWorker[2];
    for (int way = 0; way < 2; ++way) {
        auto instance = load(rate, block);
        ASSERT_NE(instance, nullptr);
        instance->prepareToPlay(rate, block);
        for (int i = 0; i < 2; ++i) {
            instance->setCurrentProgram(programs[i]);
            (way == 0 ? onMessageThread : onWorker)[i] = way == 0 ? renderNotes(*instance) : renderOnWorker(*instance);
        }
        instance->releaseResources();
    }
    for (int i = 0; i < 2; ++i) {
        float largest = 0, difference = 0;
        for (size_t k = 0; k < onMessageThread[i].size(); ++k) {
            largest = std::max(largest, std::abs(onMessageThread[i][k]));
            difference = std::max(difference, std::abs(onMessageThread[i][k] - onWorker[i][k]));
        }
        EXPECT_GT(largest, 0.05f) << programs[i];
        EXPECT_EQ(difference, 0.0f) << programs[i];
    }
}
