/*
 * Tests the processor's host-facing frame: its fixed identity and bus setup, what prepareToPlay
 * sizes and selects, which output layouts it accepts, and how a bypassed block treats audio, MIDI
 * and held notes. Each test builds its own processor; the bypass tests use helpers that prepare it
 * at 48 kHz with 512-sample blocks and run normal blocks between bypassed ones. Parameters are set
 * by id through setParameterValue before prepareToPlay, which reads them.
 */
#include <gtest/gtest.h>

#include "processor_test_support.h"

using namespace testing_support;

TEST(ProcessorFrame, Identity)
{
    ZQ48Processor p;
    EXPECT_EQ(p.getName(), "ZQ48");
    EXPECT_EQ(p.getTailLengthSeconds(), 6.0);
    EXPECT_TRUE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_FALSE(p.isMidiEffect());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getTotalNumInputChannels(), 0);
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ(p.getBusCount(false), 1);
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p.getBusCount(true), 0);
    // The list holds 229 ids, from vco1_pw at the front to output at the back.
    EXPECT_EQ(p.paramIds.size(), 229);
    EXPECT_EQ(p.paramIds[0], "vco1_pw");
    EXPECT_EQ(p.paramIds[228], "output");
    EXPECT_EQ(p.settingParam.size(), static_cast<size_t>(numSettings));
    EXPECT_EQ(p.presetName.get(), "Init");
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_GE(p.getNumPrograms(), 1);
    EXPECT_TRUE(p.status.powerOn.load());
    // Every published source and every CC mapping starts at -1.
    for (const auto& source : p.publishedSource)
        EXPECT_EQ(source.load(), -1);
    for (const auto& cc : p.ccMap)
        EXPECT_EQ(cc.load(), -1);
}

TEST(ProcessorFrame, PrepareSizesTheBlockBuffers)
{
    ZQ48Processor p;
    p.prepareToPlay(44100, 32);
    // A host block of 32 is raised to 64. Each buffer holds the block size plus 64 samples: 64 +
    // 64 = 128 here, and 1024 + 64 = 1088 below.
    EXPECT_EQ(p.blockSize, 64);
    EXPECT_EQ(p.bufL.size(), 128u);
    EXPECT_EQ(p.bufR.size(), 128u);
    EXPECT_EQ(p.engine.sampleRate, 44100.0f);
    p.prepareToPlay(48000, 1024);
    EXPECT_EQ(p.blockSize, 1024);
    EXPECT_EQ(p.bufL.size(), 1088u);
    // After a second prepare the applied routing version reads -1.
    EXPECT_EQ(p.appliedRoutingVersion, -1);
}

TEST(ProcessorFrame, QualityChoosesTheOversamplingFactor)
{
    ZQ48Processor p;
    // Quality 0, 1 and 2 select oversampling factors 1, 2 and 4, and the choice takes effect at
    // the next prepareToPlay.
    const int factors[] = {1, 2, 4};
    for (int q = 0; q < 3; ++q) {
        p.setParameterValue("quality", static_cast<float>(q));
        p.prepareToPlay(48000, 256);
        EXPECT_EQ(p.engine.factor, factors[q]);
    }
}

TEST(ProcessorFrame, PrepareStopsEveryGlide)
{
    ZQ48Processor p;
    p.setParameterValue("vcf1_cutoff", 0.9f);
    p.prepareToPlay(48000, 512);
    // Slot 105 is the one this test reads for vcf1_cutoff. Right after prepare it already holds
    // the set value, with no glide left to run.
    EXPECT_FLOAT_EQ(p.panelSmoothed[105], 0.9f);
}

TEST(ProcessorFrame, StereoAndMonoOnly)
{
    ZQ48Processor p;
    // Builds a layout with one output bus carrying the given channel set and no input bus.
    auto layoutWith = [](juce::AudioChannelSet set) {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add(set);
        return layout;
    };
    EXPECT_TRUE(p.checkBusesLayoutSupported(layoutWith(juce::AudioChannelSet::stereo())));
    EXPECT_TRUE(p.checkBusesLayoutSupported(layoutWith(juce::AudioChannelSet::mono())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layoutWith(juce::AudioChannelSet::create5point1())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layoutWith(juce::AudioChannelSet::quadraphonic())));
    // A disabled output bus is rejected along with every layout other than mono and stereo.
    EXPECT_FALSE(p.checkBusesLayoutSupported(layoutWith(juce::AudioChannelSet::disabled())));
}

TEST(ProcessorFrame, BypassSilencesAndDropsMidi)
{
    auto p = preparedProcessor();
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), 0.5f, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 10);
    p->processBlockBypassed(buffer, midi);
    EXPECT_EQ(peak(buffer, 0), 0.0f);
    EXPECT_EQ(peak(buffer, 1), 0.0f);
    EXPECT_TRUE(midi.isEmpty());
    // keyDown keeps screen-keyboard keys from 0 and MIDI keys from 128. So 128 + 60 is MIDI note
    // 60, which the bypass discarded without reading.
    EXPECT_FALSE(p->keyDown[128 + 60]); // dropped unread
}

TEST(ProcessorFrame, BypassReleasesNotesOncePerEpisode)
{
    auto p = preparedProcessor();
    auto& kb = p->engine.keyboard;
    // Key 62 is set directly, as the screen keyboard would, so the test can check that bypass
    // leaves it alone.
    p->keyDown[62] = true; // held on the screen keyboard
    runBlock(*p, 64, {{0, juce::MidiMessage::noteOn(1, 60, 0.8f)}});
    ASSERT_EQ(kb.heldNotes.size(), 1u);

    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    p->processBlockBypassed(buffer, midi);
    EXPECT_TRUE(kb.heldNotes.empty());
    EXPECT_FALSE(p->keyDown[128 + 60]);
    EXPECT_TRUE(p->keyDown[62]); // the screen keyboard still holds its key

    // This note goes to the keyboard directly, so it is held when the next bypassed block runs.
    kb.noteOn(64, 0.5f); // a second bypassed block in a row releases nothing
    p->processBlockBypassed(buffer, midi);
    EXPECT_EQ(kb.heldNotes.size(), 1u);

    // A normal block in between is what lets the next bypass release notes again.
    runBlock(*p, 64); // a normal block ends the episode; the next bypass releases again
    p->processBlockBypassed(buffer, midi);
    EXPECT_TRUE(kb.heldNotes.empty());
}
