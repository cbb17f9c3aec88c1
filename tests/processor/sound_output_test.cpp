// What the processor makes of the engine's sound: notes start on their
// sample, a mono output carries (L + R) / 2.

#include <gtest/gtest.h>

#include "processor_test_support.h"

using namespace testing_support;

namespace {
// A note-on on MIDI channel 1 at velocity 100; both tests use it with different note numbers.
juce::MidiMessage noteOn(int note)
{
    return juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100));
}
} // namespace

TEST(SoundOutput, NoteOnAtItsSampleLeavesEarlierSamplesUntouched)
{
    // Two instruments built alike render alike; one of them gets a note at
    // sample 100 of its first block.
    auto quiet = preparedProcessor();
    auto played = preparedProcessor();
    const int n = 512;
    // Four blocks of n = 512 give 2,048 samples per channel, and block k is copied in at sample k
    // × 512.
    juce::AudioBuffer<float> a(2, 4 * n), b(2, 4 * n);
    for (int blockIndex = 0; blockIndex < 4; ++blockIndex) {
        auto x = runBlock(*quiet, n);
        auto y = runBlock(*played, n, blockIndex == 0 ? std::vector<Event>{{100, noteOn(60)}} : std::vector<Event>{});
        for (int ch = 0; ch < 2; ++ch) {
            a.copyFrom(ch, blockIndex * n, x, ch, 0, n);
            b.copyFrom(ch, blockIndex * n, y, ch, 0, n);
        }
    }
    int firstDifference = -1;
    // Samples are scanned in time order and the scan stops at the first one where either channel
    // differs; -1 means the two renders matched throughout.
    for (int i = 0; i < 4 * n && firstDifference < 0; ++i)
        for (int ch = 0; ch < 2; ++ch)
            if (a.getSample(ch, i) != b.getSample(ch, i)) {
                firstDifference = i;
                break;
            }
    ASSERT_GE(firstDifference, 0) << "the note makes no sound";
    EXPECT_GE(firstDifference, 100);
    EXPECT_LT(firstDifference, 100 + 32) << "the note starts on its sample, not at the next chunk";
    EXPECT_GT(peak(b, 0, 100), 0.01f);
}

TEST(SoundOutput, MonoOutputIsTheMeanOfLeftAndRight)
{
    auto stereo = std::make_unique<ZQ48Processor>();
    auto mono = std::make_unique<ZQ48Processor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add(juce::AudioChannelSet::mono());
    // The assertion makes sure the processor accepts a single mono output bus before anything is
    // compared.
    ASSERT_TRUE(mono->setBusesLayout(layout));
    // Pan VCA-1 hard left so that left and right differ.
    for (auto* p : {stereo.get(), mono.get()}) {
        p->setParameterValue("pan_pos1", 0.1f);
        p->prepareToPlay(48000, 256);
    }
    float loudest = 0, widest = 0;
    for (int blockIndex = 0; blockIndex < 8; ++blockIndex) {
        // Both processors get the same note at sample 0 of the first block and nothing after it.
        const std::vector<Event> events = blockIndex == 0 ? std::vector<Event>{{0, noteOn(48)}} : std::vector<Event>{};
        const auto s = runBlock(*stereo, 256, events, 2);
        const auto m = runBlock(*mono, 256, events, 1);
        for (int i = 0; i < 256; ++i) {
            const float l = s.getSample(0, i), r = s.getSample(1, i);
            // The comparison is exact, not within a tolerance, so left 0.4 and right 0.2 must give
            // exactly 0.5f × 0.4 + 0.5f × 0.2.
            ASSERT_EQ(m.getSample(0, i), 0.5f * l + 0.5f * r) << "sample " << i << " of block " << blockIndex;
            // These maxima keep the test from passing on silence, or on left equal to right, where
            // any mixing would match.
            loudest = std::max(loudest, std::abs(l) + std::abs(r));
            widest = std::max(widest, std::abs(l - r));
        }
    }
    EXPECT_GT(loudest, 0.01f);
    EXPECT_GT(widest, 0.001f);
}
