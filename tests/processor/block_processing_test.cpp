/*
 * Checks how processBlock turns one host block into engine work. It splits the block into chunks
 * that end at MIDI event positions and at most 32 samples after the last boundary. Each chunk
 * moves every continuous control 30% of the way to its target. Once per block, settings, the
 * routing table, learned controllers, the manual gate and the host transport are copied into the
 * engine. The tests also cover allocation-free processing, buffer growth, silencing extra
 * channels, CPU-load timing, and skipping unchanged controls without changing a single sample.
 */
#include <gtest/gtest.h>

#include "engine/allocation_counter.h"
#include "processor_test_support.h"

using namespace testing_support;

namespace {
juce::MidiMessage noteOn(int note, int velocity = 100)
{
    return juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(velocity));
}
juce::MidiMessage noteOff(int note)
{
    return juce::MidiMessage::noteOff(1, note);
}

// The value a continuous control reaches from 0 towards 1 after `chunks` smoothing steps.
float glideAfter(int chunks)
{
    float v = 0;
    for (int i = 0; i < chunks; ++i)
        v = (1.0f - v) * 0.3f + v;
    return v;
}

// Index 12 is the slot these tests read vca1_gain from, both in panelSmoothed and in
// engine.params.
constexpr int vca1Gain = 12; // a continuous control whose default is 0

// Prepared with vca1_gain at 0, then moved to 1: every chunk is one smoothing step.
std::unique_ptr<ZQ48Processor> processorGliding()
{
    auto p = preparedProcessor();
    p->setParameterValue("vca1_gain", 1.0f);
    // Forcing the smoothed value to 0 under a target of 1 makes every chunk's step show in
    // panelSmoothed.
    p->panelSmoothed[vca1Gain] = 0.0f;
    return p;
}

// Returns whatever position a test stores, including an empty one, so a host with or without
// transport can be simulated.
struct TestPlayHead : juce::AudioPlayHead {
    juce::Optional<PositionInfo> position;
    juce::Optional<PositionInfo> getPosition() const override { return position; }
};
} // namespace

TEST(BlockProcessing, SmoothingStepsThirtyPercentPerChunk)
{
    auto p = processorGliding();
    const float expected[] = {0.3f, 0.51f, 0.657f};
    for (float e : expected) {
        runBlock(*p, 32);
        EXPECT_NEAR(p->panelSmoothed[vca1Gain], e, 1e-6f);
        // The engine receives the smoothed value, not the target.
        EXPECT_EQ(p->engine.params[vca1Gain], p->panelSmoothed[vca1Gain]);
    }
}

TEST(BlockProcessing, SteppedControlsJumpAtOnce)
{
    auto p = preparedProcessor();
    p->setParameterValue("vco1_range", 5.0f);
    // A stepped control like vco1_range reaches its new value after even a one-sample block, with
    // no glide.
    runBlock(*p, 1);
    EXPECT_EQ(p->engine.params[1], 5.0f);
}

TEST(BlockProcessing, ChunksEndAtEventsAndAtThirtyTwoSamples)
{
    struct Case {
        int n;
        std::vector<int> events;
        int chunks;
    };
    // Chunk counts follow from a 32-sample limit counted from the last boundary. In 64 samples, an
    // event at 40 gives 0-32, 32-40, 40-64, so 3 chunks. In 100 samples, an event at 40 gives
    // 0-32, 32-40, 40-72, 72-100, so 4 chunks. Events at 0, at 32, at the end, past the end or
    // repeated (40, 40) add no chunk. Events at 1, 2, 3 in 100 samples give 7 chunks.
    const Case cases[] = {
        {64, {}, 2},    {64, {40}, 3}, {64, {0}, 2},   {64, {32}, 2},       {64, {64}, 2},
        {64, {500}, 2}, {100, {}, 4},  {100, {40}, 4}, {100, {1, 2, 3}, 7}, {96, {40, 40}, 4},
        {1, {}, 1},     {33, {}, 2},   {2048, {}, 64},
    };
    for (const auto& c : cases) {
        auto p = processorGliding();
        std::vector<Event> events;
        for (int s : c.events)
            events.push_back({s, juce::MidiMessage::controllerEvent(1, 7, 0)});
        runBlock(*p, c.n, events);
        EXPECT_FLOAT_EQ(p->panelSmoothed[vca1Gain], glideAfter(c.chunks)) << c.n << " samples";
    }
}

TEST(BlockProcessing, EventsAtOrAfterTheEndAreHandledToo)
{
    auto p = preparedProcessor();
    // An event at sample 64 of a 64-sample block and one at 900 are still applied; keyDown slots
    // from 128 up are MIDI's.
    runBlock(*p, 64, {{64, noteOn(60)}, {900, noteOn(62)}});
    EXPECT_TRUE(p->keyDown[128 + 60]);
    EXPECT_TRUE(p->keyDown[128 + 62]);
    EXPECT_TRUE(p->status.keyLit[60].load());
}

TEST(BlockProcessing, EmptyBlockChangesNothing)
{
    auto p = preparedProcessor();
    runBlock(*p, 1); // takes out the END that loading program 0 queued
    int s1, n1, s2, n2;
    // Writes an action straight into the FIFO slots, bypassing postToAudio.
    p->fifo.prepareToWrite(1, s1, n1, s2, n2);
    p->fifoItems[static_cast<size_t>(s1)] = makeUiMessage(static_cast<int>(UiMessageType::keyDown), 60);
    p->fifo.finishedWrite(n1);

    juce::AudioBuffer<float> buffer(2, 0);
    juce::MidiBuffer midi;
    midi.addEvent(noteOn(60), 0);
    // A zero-sample block leaves the MIDI buffer, the activity flag and the queued action all
    // untouched.
    p->processBlock(buffer, midi);
    EXPECT_EQ(midi.getNumEvents(), 1);
    EXPECT_FALSE(p->status.midiActivity.load());
    EXPECT_EQ(p->fifo.getNumReady(), 1);
    EXPECT_FALSE(p->keyDown[60]);

    runBlock(*p, 16); // the next real block applies the waiting action
    EXPECT_EQ(p->fifo.getNumReady(), 0);
    EXPECT_TRUE(p->keyDown[60]);
    EXPECT_TRUE(p->status.keyLit[60].load());
}

TEST(BlockProcessing, MidiMarksActivityAndIsConsumed)
{
    auto p = preparedProcessor();
    runBlock(*p, 64);
    EXPECT_FALSE(p->status.midiActivity.load());
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    midi.addEvent(noteOn(60), 3);
    p->processBlock(buffer, midi);
    EXPECT_TRUE(p->status.midiActivity.load());
    // A block with samples marks MIDI activity and empties the MIDI buffer.
    EXPECT_TRUE(midi.isEmpty());
}

TEST(BlockProcessing, SettingsAreReadEveryBlock)
{
    auto p = preparedProcessor();
    auto& e = p->engine;
    p->setParameterValue("voices", 3);
    p->setParameterValue("droop", 1);
    p->setParameterValue("vcf1_model", 1);
    p->setParameterValue("vcf1_mode", 0);
    p->setParameterValue("drift", 0.6f);
    p->setParameterValue("seq_clock", 1);
    p->setParameterValue("seq_follow", 0);
    p->setParameterValue("output", 6);
    runBlock(*p, 32);
    EXPECT_EQ(e.keyboard.mode, KeyboardController::poly);
    // Voices value 3 gives Poly with 6 voices.
    EXPECT_EQ(e.keyboard.polyCount, 6);
    EXPECT_TRUE(e.keyboard.droop);
    EXPECT_EQ(e.vcf1Model, 1);
    EXPECT_EQ(e.vcf1Mode, 0);
    EXPECT_FLOAT_EQ(e.drift, 0.6f);
    EXPECT_TRUE(e.hostClock);
    EXPECT_FALSE(e.followTransport);
    // Output is in decibels: 6 dB gives about 1.995 and -24 dB about 0.0631, while 0 dB gives
    // exactly 1.
    EXPECT_NEAR(e.outputGain, 1.995f, 0.001f);

    p->setParameterValue("output", -24);
    p->setParameterValue("voices", 1);
    runBlock(*p, 32);
    EXPECT_NEAR(e.outputGain, 0.0631f, 0.0001f);
    EXPECT_EQ(e.keyboard.mode, KeyboardController::mono);
    p->setParameterValue("output", 0);
    runBlock(*p, 32);
    EXPECT_EQ(e.outputGain, 1.0f);
}

TEST(BlockProcessing, QualityChangeMidStreamTakesEffectAtTheNextBlockAndKeepsTheNotes)
{
    auto p = preparedProcessor(48000, 256);
    // Quality 0, 1 and 2 give factors 1, 2 and 4; these tests start at factor 2.
    EXPECT_EQ(p->engine.factor, 2);
    runBlock(*p, 256, {{0, noteOn(48)}});
    p->setParameterValue("quality", 2);
    EXPECT_EQ(p->engine.factor, 2); // takes effect at the next block
    auto b = runBlock(*p, 256);
    EXPECT_EQ(p->engine.factor, 4);
    EXPECT_EQ(p->engine.sampleRate, 48000.0f);
    // The factor change keeps held notes, the voice gate and the running envelope.
    EXPECT_TRUE(p->keyDown[128 + 48]); // notes are held across the change
    EXPECT_TRUE(p->engine.keyboard.voices[0].gate);
    EXPECT_NE(p->engine.env[0].stageOf(0), EnvelopeBank::idle); // the envelope goes on
    p->setParameterValue("quality", 0);
    b = runBlock(*p, 256);
    EXPECT_EQ(p->engine.factor, 1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(b.getSample(ch, i)));
}

// The audio thread never allocates, not even when Quality changes the
// oversampling factor between blocks while notes play.
TEST(BlockProcessing, QualityChangesAndNotesAllocateNothingOnTheAudioThread)
{
    // Poly 8 lets the rising notes pile up while each block also releases the note five below.
    auto p = preparedProcessor(48000, 256);
    p->setParameterValue("voices", 4); // Poly 8
    juce::AudioBuffer<float> buffer(2, 256);
    const float qualities[] = {0, 2, 1, 2, 0, 1};
    int note = 48;
    for (float q : qualities) {
        p->setParameterValue("quality", q);
        for (int block = 0; block < 4; ++block) {
            buffer.clear();
            juce::MidiBuffer midi;
            // Reserving MIDI space before the counting scope keeps the test's own event insertion
            // from counting as an audio-thread allocation.
            midi.ensureSize(256);
            midi.addEvent(noteOn(note), 7);
            midi.addEvent(noteOff(note - 5), 100);
            ++note;
            // Only allocations made inside processBlock are counted.
            alloccount::Scope scope;
            p->processBlock(buffer, midi);
            EXPECT_EQ(scope.count(), 0u) << "quality " << q << ", block " << block;
        }
        // Four blocks at each quality show that the change took effect as 0 to 1, 1 to 2 and 2 to
        // 4.
        EXPECT_EQ(p->engine.factor, q == 0 ? 1 : q == 1 ? 2 : 4);
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i)));
}

TEST(BlockProcessing, VoiceModeChangeReleasesHeldNotes)
{
    auto p = preparedProcessor();
    auto& kb = p->engine.keyboard;
    runBlock(*p, 64, {{0, noteOn(60)}, {0, noteOn(64)}});
    ASSERT_EQ(kb.heldNotes.size(), 2u);

    // A block with an unchanged voice mode leaves held notes and lit keys alone.
    runBlock(*p, 64); // Duo stays Duo: nothing happens
    EXPECT_EQ(kb.heldNotes.size(), 2u);
    EXPECT_TRUE(p->status.keyLit[60].load());

    p->setParameterValue("voices", 2); // Duo -> Poly 4
    // A mode change releases every note, clears the MIDI key slots and unlights the keys.
    runBlock(*p, 64);
    EXPECT_TRUE(kb.heldNotes.empty());
    for (const auto& v : kb.voices)
        EXPECT_FALSE(v.gate);
    EXPECT_FALSE(p->keyDown[128 + 60]);
    EXPECT_FALSE(p->status.keyLit[60].load());
    EXPECT_FALSE(p->status.keyLit[64].load());

    // The screen slot is set directly to show that a mode change also clears keys held on the
    // screen.
    p->keyDown[70] = true; // held on the screen
    runBlock(*p, 64, {{0, noteOn(67)}});
    ASSERT_FALSE(kb.heldNotes.empty());
    p->setParameterValue("voices", 3); // Poly 4 -> Poly 6
    runBlock(*p, 64);
    EXPECT_TRUE(kb.heldNotes.empty());
    EXPECT_FALSE(p->keyDown[70]);
    EXPECT_FALSE(p->status.keyLit[70].load());
}

TEST(BlockProcessing, BendFollowsTheMidiBendSetting)
{
    auto p = preparedProcessor();
    const auto up = juce::MidiMessage::pitchWheel(1, 16383);
    runBlock(*p, 64, {{10, up}});
    // The wheel's top value, 16383, gives 8191/8192, while 0 gives exactly -1, so the centre is
    // 8192.
    EXPECT_FLOAT_EQ(p->status.bendPosition.load(), 8191.0f / 8192.0f);
    p->setParameterValue("midi_bend", 0);
    // With midi_bend off, both the status position and the engine's bend input read 0 after the
    // next block.
    runBlock(*p, 64);
    EXPECT_EQ(p->status.bendPosition.load(), 0.0f);
    EXPECT_EQ(p->engine.bendInput, 0.0f);
    p->setParameterValue("midi_bend", 1);
    runBlock(*p, 64, {{5, juce::MidiMessage::pitchWheel(1, 0)}});
    EXPECT_EQ(p->status.bendPosition.load(), -1.0f);
}

TEST(BlockProcessing, NonFiniteParameterNeverReachesTheEngine)
{
    auto p = preparedProcessor();
    p->panelParam[0]->store(std::numeric_limits<float>::quiet_NaN());
    runBlock(*p, 64);
    // A NaN in a panel parameter reaches the engine as 0.
    EXPECT_EQ(p->engine.params[0], 0.0f);
    p->panelParam[0]->store(0.25f);
    runBlock(*p, 1);
    EXPECT_TRUE(std::isfinite(p->engine.params[0]));
}

TEST(BlockProcessing, RoutingIsCopiedOncePerVersion)
{
    auto p = preparedProcessor();
    const int constructed = p->routingVersion.load(); // program 0 set its cords
    runBlock(*p, 16);
    // The table is copied when routingVersion differs from appliedRoutingVersion.
    EXPECT_EQ(p->appliedRoutingVersion, constructed);
    const int in = findJackIndex(std::string_view("vcf1_in"));
    ASSERT_GE(in, 0);
    p->publishedSource[static_cast<size_t>(in)].store(3);
    p->routingVersion.fetch_add(3); // three changes between two blocks
    // Three version bumps between blocks lead to a single copy, after which the applied version
    // equals the latest one.
    runBlock(*p, 16);
    EXPECT_EQ(p->appliedRoutingVersion, constructed + 3);
    EXPECT_EQ(p->engine.cableSource[in], 3);
    // After prepareToPlay the table is copied again even though the version has not moved, so the
    // overwritten -1 is replaced by 3.
    p->prepareToPlay(48000, 512); // a fresh engine gets the table again
    p->engine.cableSource[in] = -1;
    runBlock(*p, 16);
    EXPECT_EQ(p->engine.cableSource[in], 3);
}

TEST(BlockProcessing, LearnedControllerIsBoundAtTheNextBlock)
{
    auto p = preparedProcessor();
    p->ccMap[20].store(105);
    p->learnTarget.store(105);
    p->learnedCc.store(74);
    // Binding CC 74 to target 105 removes CC 20's binding to the same target and resets learnedCc
    // to -1.
    runBlock(*p, 16);
    EXPECT_EQ(p->learnedCc.load(), -1);
    EXPECT_EQ(p->ccMap[74].load(), 105);
    EXPECT_EQ(p->ccMap[20].load(), -1);

    // Target 229 is not a parameter, so CC 75 stays unbound but the capture is still cleared.
    p->learnTarget.store(229); // not a parameter: the capture is dropped
    p->learnedCc.store(75);
    runBlock(*p, 16);
    EXPECT_EQ(p->ccMap[75].load(), -1);
    EXPECT_EQ(p->learnedCc.load(), -1);
}

TEST(BlockProcessing, ManualGateIsCopiedEveryBlock)
{
    auto p = preparedProcessor();
    p->manualGate.store(true);
    runBlock(*p, 8);
    EXPECT_TRUE(p->engine.manualGate);
    p->manualGate.store(false);
    runBlock(*p, 8);
    EXPECT_FALSE(p->engine.manualGate);
}

TEST(BlockProcessing, HostTransportReachesEveryChunk)
{
    auto p = preparedProcessor(48000, 512);
    // Without a play head the engine gets 120 BPM, position 0 and stopped.
    runBlock(*p, 512); // no play head: 120 BPM, position 0, stopped
    EXPECT_EQ(p->engine.bpm, 120.0);
    EXPECT_EQ(p->engine.ppq, 0.0);
    EXPECT_FALSE(p->engine.hostPlaying);

    TestPlayHead head;
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm(90.0);
    info.setPpqPosition(8.0);
    info.setIsPlaying(true);
    head.position = info;
    p->setPlayHead(&head);
    // At 90 BPM and 48000 Hz a sample is 90/60/48000 quarter notes, so the chunk at sample 480
    // lies at ppq 8.015.
    runBlock(*p, 512);
    EXPECT_EQ(p->engine.bpm, 90.0);
    EXPECT_TRUE(p->engine.hostPlaying);
    // The last chunk starts at sample 480; the engine is told where that sample lies.
    EXPECT_DOUBLE_EQ(p->engine.ppq, 8.0 + 480 * 90.0 / 60.0 / 48000.0);

    info.setIsPlaying(false); // stopped: every chunk keeps the block's position
    head.position = info;
    runBlock(*p, 512);
    EXPECT_EQ(p->engine.ppq, 8.0);
    EXPECT_FALSE(p->engine.hostPlaying);

    // A play head with an empty position falls back to the same defaults as having none.
    head.position = juce::AudioPlayHead::PositionInfo{}; // a play head that knows nothing
    runBlock(*p, 512);
    EXPECT_EQ(p->engine.bpm, 120.0);
    EXPECT_EQ(p->engine.ppq, 0.0);
    EXPECT_FALSE(p->engine.hostPlaying);
    // Detaches the stack-allocated play head before it goes out of scope.
    p->setPlayHead(nullptr);
}

TEST(BlockProcessing, BlocksLongerThanAnnouncedGrowTheBuffers)
{
    auto p = preparedProcessor(48000, 64);
    // Preparing for 64 samples sizes the buffers to 128.
    EXPECT_EQ(p->bufL.size(), 128u);
    auto b = runBlock(*p, 2048, {{0, noteOn(60)}, {1500, noteOff(60)}});
    EXPECT_GE(p->bufL.size(), 2048u);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            ASSERT_TRUE(std::isfinite(b.getSample(ch, i)));
    // A 2048-sample block grows the buffers and plays finite audio; a 64-sample block afterwards
    // still works.
    runBlock(*p, 64); // and shorter blocks go on as before
}

TEST(BlockProcessing, ExtraChannelsAreSilenced)
{
    auto p = preparedProcessor();
    auto b = runBlock(*p, 128, {{0, noteOn(60)}}, 3, 0.75f);
    // With a three-channel buffer, the channel past the stereo pair comes out silent.
    EXPECT_EQ(peak(b, 2), 0.0f);
}

TEST(BlockProcessing, CpuLoadIsMeasured)
{
    auto p = preparedProcessor();
    for (int i = 0; i < 4; ++i)
        runBlock(*p, 512);
    const float load = p->status.cpuLoad.load();
    EXPECT_TRUE(std::isfinite(load));
    EXPECT_GT(load, 0.0f);
}

// Controls that stand still are not smoothed again, and settings that did not
// change are not handed to the engine again: neither changes a sample. Two
// processors play the same blocks of many sizes, one with the skipping off:
// notes, knobs and switches moved, a learned controller moving a knob within
// blocks, settings changed (the voice mode among them).
TEST(BlockProcessing, SkippingUnchangedControlsAndSettingsChangesNoSample)
{
    // Both processors receive identical input. The second one has reuseUnchanged off, so it
    // smooths and copies every control and setting on every block.
    std::unique_ptr<ZQ48Processor> pair[2] = {preparedProcessor(48000, 1024), preparedProcessor(48000, 1024)};
    pair[1]->reuseUnchanged = false;
    struct Step {
        const char* id; // a parameter set before the block, or null
        float value;
        std::vector<Event> events;
    };
    const std::vector<Step> steps = {
        {"voices", 4, {{0, noteOn(48)}, {5, noteOn(55)}, {9, noteOn(60)}}},
        {nullptr, 0, {}},
        {"vcf1_cutoff", 0.3f, {}},
        {"vcf1_res", 0.7f, {{3, noteOn(64)}}},
        {nullptr, 0, {}},
        {"vco1_wave", 3, {}},
        {"output", -6, {}},
        {"drift", 0.5f, {{1, juce::MidiMessage::controllerEvent(1, 74, 30)}}},
        {nullptr, 0, {{0, juce::MidiMessage::controllerEvent(1, 74, 90)}, {7, noteOff(48)}}},
        {"vcf1_model", 1, {}},
        {"voices", 3, {{2, noteOn(67)}}},
        {nullptr, 0, {}},
        {"vcf1_mode", 1, {{4, juce::MidiMessage::controllerEvent(1, 74, 10)}}},
        {nullptr, 0, {}},
    };
    const int sizes[] = {16, 1, 100, 1024, 64, 13, 32};
    bool skipped = false;
    int block = 0;
    for (int round = 0; round < 3; ++round) {
        for (const Step& step : steps) {
            // Block sizes cycle through seven values, so blocks shorter than an event's sample
            // position occur.
            const int n = sizes[block % 7];
            juce::AudioBuffer<float> out[2];
            for (int k = 0; k < 2; ++k) {
                ZQ48Processor& p = *pair[k];
                // Both processors map CC 74 to vcf1_cutoff before each block, so the controller
                // moves that knob within blocks.
                p.ccMap[74].store(ctl::vcf1_cutoff);
                if (step.id != nullptr)
                    p.setParameterValue(step.id, step.value);
                std::vector<Event> events;
                // Events past the block's end are dropped for both processors alike.
                for (const Event& e : step.events)
                    if (e.sample < n)
                        events.push_back(e);
                out[k] = runBlock(p, n, events);
            }
            // panelStill shows the skipping path was actually taken at least once; otherwise the
            // comparison would prove nothing.
            skipped = skipped || pair[0]->panelStill;
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ(std::memcmp(out[0].getReadPointer(ch), out[1].getReadPointer(ch), sizeof(float) * n), 0)
                    << "block " << block << ", channel " << ch;
            ++block;
        }
    }
    EXPECT_TRUE(skipped);
    // A final block's peak above 0.001 shows the compared audio was not just silence.
    EXPECT_GT(peak(runBlock(*pair[0], 256), 0), 1e-3f); // it played
}

// Small blocks are timed one in every few, so that the clock is read at most
// twice per 256 samples; blocks of 256 samples and more are timed every one.
TEST(BlockProcessing, CpuLoadIsMeasuredOnceEvery256Samples)
{
    struct Case {
        int n;
        int every; // blocks
    };
    // 16-sample blocks are timed every 16th block (256 samples), 100-sample blocks every 2nd (200
    // samples), and blocks of 256 or 1024 every one.
    for (const Case c : {Case{16, 16}, Case{100, 2}, Case{256, 1}, Case{1024, 1}}) {
        auto p = preparedProcessor(48000, 1024);
        std::vector<int> measured;
        for (int block = 0; block < 4 * c.every; ++block) {
            const float before = p->status.cpuLoad.load();
            runBlock(*p, c.n);
            // A block counts as timed when the published load changes.
            if (p->status.cpuLoad.load() != before)
                measured.push_back(block);
        }
        std::vector<int> expected;
        // Timing starts with the very first block, then repeats every c.every blocks.
        for (int block = 0; block < 4 * c.every; block += c.every)
            expected.push_back(block);
        EXPECT_EQ(measured, expected) << c.n << "-sample blocks";
        EXPECT_GT(p->status.cpuLoad.load(), 0.0f);
    }
}
