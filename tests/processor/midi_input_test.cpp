/*
 * Feeds MIDI to a settled processor one 32-sample block at a time through runBlock, then checks
 * the keyboard model, the processor's bend and key-light state and the parameter tree. Notes,
 * pitch wheel, both kinds of pressure and controllers 1, 120, 121 and 123 are checked against the
 * keyboard and the marks left by keys held on screen. MIDI learn is tested as a two-block
 * handshake: the armed block captures a controller number into learnedCc, and the following block
 * binds it in ccMap. Each test builds its own processor, so no binding carries over from one test
 * to the next.
 */
#include <gtest/gtest.h>

#include "processor_test_support.h"

using namespace testing_support;

namespace {
// Channel defaults to 1; tests pass other channels only to show that channel makes no difference.
juce::MidiMessage cc(int number, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent(channel, number, value);
}

// The position in paramIds is the number that learnTarget takes and that ccMap entries hold, so
// tests compare ccMap against it.
int paramIndex(const ZQ48Processor& p, const char* id) { return p.paramIds.indexOf(id); }

// Reads the raw, unnormalised value: a continuous control driven by CC 127 reads 1.0, and a choice
// reads its index.
float plain(ZQ48Processor& p, const char* id) { return p.apvts.getRawParameterValue(id)->load(); }

// Arms learning for `id` as the editor does (target first, then the flag),
// sends the controller in one block and lets the next block bind it.
void learn(ZQ48Processor& p, const char* id, int controller)
{
    p.learnTarget.store(paramIndex(p, id));
    p.learnArmed.store(true);
    // The value 64 only triggers the capture and moves no parameter; the empty block after it is
    // where the binding happens.
    runBlock(p, 32, {{0, cc(controller, 64)}});
    runBlock(p, 32);
}

} // namespace

TEST(MidiInput, NotesOnAnyChannelWithVelocity)
{
    auto p = settledProcessor();
    auto& kb = p->engine.keyboard;
    // Channel 16 is the last MIDI channel; the note still sounds, and its velocity is scaled by
    // 1/127.
    runBlock(*p, 32, {{0, juce::MidiMessage::noteOn(16, 60, static_cast<juce::uint8>(100))}});
    EXPECT_TRUE(sounding(kb, 60));
    EXPECT_NEAR(kb.voices[0].velocity, 100.0f / 127.0f, 1e-6f); // 0.787
    EXPECT_TRUE(p->status.keyLit[60].load());

    runBlock(*p, 32, {{0, juce::MidiMessage::noteOn(3, 60, static_cast<juce::uint8>(0))}}); // velocity 0 releases
    EXPECT_FALSE(sounding(kb, 60));
    EXPECT_TRUE(kb.heldNotes.empty());
    EXPECT_FALSE(p->status.keyLit[60].load());
}

TEST(MidiInput, NoteHeldOnScreenOutlastsTheMidiNote)
{
    auto p = settledProcessor();
    auto& kb = p->engine.keyboard;
    p->postToAudio(static_cast<int>(UiMessageType::keyDown), 60);
    // The screen key is down before the MIDI note on at sample 0 and off at sample 10, so the note
    // keeps sounding and lit until keyUp.
    runBlock(*p, 32, {{0, juce::MidiMessage::noteOn(1, 60, 0.5f)}, {10, juce::MidiMessage::noteOff(1, 60)}});
    EXPECT_TRUE(sounding(kb, 60));
    EXPECT_TRUE(p->status.keyLit[60].load());
    p->postToAudio(static_cast<int>(UiMessageType::keyUp), 60);
    runBlock(*p, 32);
    EXPECT_FALSE(sounding(kb, 60));
    EXPECT_FALSE(p->status.keyLit[60].load());
}

TEST(MidiInput, PitchWheel)
{
    // Pairs run from wheel 0 to bend -1, with 8192 at the centre; e.g. 4096 gives (4096 - 8192) /
    // 8192 = -0.5, and 16383 stops one step short of +1.
    const std::pair<int, float> cases[] = {{0, -1.0f}, {8192, 0.0f}, {16383, 8191.0f / 8192.0f}, {4096, -0.5f}};
    auto p = settledProcessor();
    for (const auto& [wheel, bend] : cases) {
        runBlock(*p, 32, {{0, juce::MidiMessage::pitchWheel(7, wheel)}});
        EXPECT_FLOAT_EQ(p->midiBend, bend) << wheel;
    }
}

TEST(MidiInput, ChannelAndPolyphonicAftertouchAreOnePressure)
{
    auto p = settledProcessor();
    auto& kb = p->engine.keyboard;
    // Channel pressure 127 gives 1.0; polyphonic pressure on an unplayed note then overwrites the
    // same single value with 64/127 ≈ 0.504.
    runBlock(*p, 32, {{0, juce::MidiMessage::channelPressureChange(2, 127)}});
    EXPECT_FLOAT_EQ(kb.aftertouch, 1.0f);
    runBlock(*p, 32, {{0, juce::MidiMessage::aftertouchChange(9, 17, 64)}}); // a note nobody plays
    EXPECT_FLOAT_EQ(kb.aftertouch, 64.0f / 127.0f);
    runBlock(*p, 32, {{0, juce::MidiMessage::channelPressureChange(1, 0)}});
    EXPECT_EQ(kb.aftertouch, 0.0f);
}

TEST(MidiInput, ResetControllers)
{
    auto p = settledProcessor();
    auto& kb = p->engine.keyboard;
    // Holds screen key 50 and sets MIDI note 60, bend 12000, mod wheel 90 and pressure 70, all at
    // sample 0.
    auto played = [&] {
        p->postToAudio(static_cast<int>(UiMessageType::keyDown), 50); // held on screen
        runBlock(*p, 32, {{0, juce::MidiMessage::noteOn(1, 60, 0.5f)},
                          {0, juce::MidiMessage::pitchWheel(1, 12000)},
                          {0, cc(1, 90)},
                          {0, juce::MidiMessage::channelPressureChange(1, 70)}});
    };

    played();
    runBlock(*p, 32, {{0, cc(121, 0)}}); // reset all controllers: notes stay
    EXPECT_EQ(p->midiBend, 0.0f);
    EXPECT_EQ(kb.modWheel, 0.0f);
    EXPECT_EQ(kb.aftertouch, 0.0f);
    // MIDI notes are marked at 128 plus the note number; screen keys at the note number itself, as
    // key 50 shows below.
    EXPECT_TRUE(p->keyDown[128 + 60]);
    // One held note is screen key 50 and the other is MIDI note 60.
    EXPECT_EQ(kb.heldNotes.size(), 2u);

    for (int controller : {120, 123}) { // all sound off, all notes off: MIDI's notes go, screen marks stay
        played();
        runBlock(*p, 32, {{0, cc(controller, 0)}});
        EXPECT_TRUE(kb.heldNotes.empty()) << controller;
        EXPECT_FALSE(p->keyDown[128 + 60]) << controller;
        EXPECT_TRUE(p->keyDown[50]) << controller;
        // Bend stays at (12000 - 8192) / 8192 ≈ 0.46, because only controller 121 resets
        // controllers.
        EXPECT_NE(p->midiBend, 0.0f) << controller;
        p->postToAudio(static_cast<int>(UiMessageType::keyUp), 50);
        runBlock(*p, 32);
    }
}

TEST(MidiInput, ModWheelUntilController1IsLearned)
{
    auto p = settledProcessor();
    auto& kb = p->engine.keyboard;
    runBlock(*p, 32, {{0, cc(1, 127)}});
    EXPECT_FLOAT_EQ(kb.modWheel, 1.0f);

    // Once controller 1 is bound, CC 1 value 0 sets the cutoff to 0, and the mod wheel stays at
    // its earlier 1.0.
    learn(*p, "vcf1_cutoff", 1);
    runBlock(*p, 32, {{0, cc(1, 0)}});
    EXPECT_FLOAT_EQ(kb.modWheel, 1.0f); // the wheel no longer reaches the keyboard
    EXPECT_EQ(plain(*p, "vcf1_cutoff"), 0.0f);
}

TEST(MidiInput, LearnCapturesThenBindsAtTheNextBlock)
{
    auto p = settledProcessor();
    const float before = plain(*p, "vcf1_cutoff");
    p->learnTarget.store(paramIndex(*p, "vcf1_cutoff"));
    p->learnArmed.store(true);
    runBlock(*p, 32, {{0, cc(74, 3)}, {5, cc(74, 127)}}); // the second one comes after the capture, unbound
    // Capturing disarms learning and records 74 in learnedCc, but does not yet enter anything in
    // ccMap.
    EXPECT_FALSE(p->learnArmed.load());
    EXPECT_EQ(p->learnedCc.load(), 74);
    EXPECT_EQ(p->ccMap[74].load(), -1);
    EXPECT_EQ(plain(*p, "vcf1_cutoff"), before); // capturing moves nothing

    // The binding is made before the block's messages are read, so CC 127 in this same block
    // already drives the cutoff to 1.0.
    runBlock(*p, 32, {{0, cc(74, 127)}});
    EXPECT_EQ(p->ccMap[74].load(), paramIndex(*p, "vcf1_cutoff"));
    EXPECT_EQ(p->learnedCc.load(), -1);
    EXPECT_EQ(plain(*p, "vcf1_cutoff"), 1.0f);
    runBlock(*p, 32, {{0, cc(74, 0, 12)}}); // any channel
    EXPECT_EQ(plain(*p, "vcf1_cutoff"), 0.0f);
}

TEST(MidiInput, OnlyControllers0To119Except64AreLearned)
{
    struct Case {
        int controller;
        bool captured;
    };
    // Learnable controllers are 0–63, 65 and 0–119; 64 and everything from 120 up leave learning
    // armed with nothing captured.
    const Case cases[] = {{0, true},    {63, true},   {64, false},  {65, true},   {119, true},
                          {120, false}, {121, false}, {122, false}, {123, false}, {127, false}};
    for (const auto& c : cases) {
        // A fresh processor for each case, so one case's capture cannot disarm the next.
        auto p = settledProcessor();
        p->learnTarget.store(paramIndex(*p, "vcf2_cutoff"));
        p->learnArmed.store(true);
        runBlock(*p, 32, {{0, cc(c.controller, 10)}});
        EXPECT_EQ(p->learnArmed.load(), !c.captured) << c.controller;
        EXPECT_EQ(p->learnedCc.load(), c.captured ? c.controller : -1) << c.controller;
    }
}

TEST(MidiInput, AControllerDrivesOneParameterAndAParameterHasOneController)
{
    auto p = settledProcessor();
    const int cutoff1 = paramIndex(*p, "vcf1_cutoff");
    const int cutoff2 = paramIndex(*p, "vcf2_cutoff");
    learn(*p, "vcf1_cutoff", 74);
    // Learning 75 for the same parameter empties 74: a parameter keeps only its latest controller.
    learn(*p, "vcf1_cutoff", 75);
    EXPECT_EQ(p->ccMap[74].load(), -1);
    EXPECT_EQ(p->ccMap[75].load(), cutoff1);

    learn(*p, "vcf2_cutoff", 74);
    EXPECT_EQ(p->ccMap[74].load(), cutoff2);
    learn(*p, "vcf2_cutoff", 75); // 75 moves from vcf1_cutoff to vcf2_cutoff, which leaves 74
    EXPECT_EQ(p->ccMap[75].load(), cutoff2);
    EXPECT_EQ(p->ccMap[74].load(), -1);
    // No ccMap entry still points at vcf1_cutoff.
    for (const auto& entry : p->ccMap)
        EXPECT_NE(entry.load(), cutoff1);
}

TEST(MidiInput, LearnedChoiceTakesTheNearestChoice)
{
    auto p = settledProcessor();
    learn(*p, "voices", 20); // Duo, Mono, Poly 4, Poly 6, Poly 8
    // Values map to the nearest of the five choices: 127 → 4, 64 → 4·64/127 ≈ 2.02 → 2, 40 → ≈
    // 1.26 → 1.
    const std::pair<int, float> cases[] = {{0, 0.0f}, {127, 4.0f}, {64, 2.0f}, {40, 1.0f}};
    for (const auto& [value, choice] : cases) {
        runBlock(*p, 32, {{0, cc(20, value)}});
        EXPECT_EQ(plain(*p, "voices"), choice) << value;
    }
}

TEST(MidiInput, ClearMidiLearn)
{
    auto p = settledProcessor();
    learn(*p, "vcf1_cutoff", 74);
    learn(*p, "vcf2_cutoff", 30);
    // An unknown id, or an id in the wrong letter case, clears nothing.
    p->clearMidiLearn("no_such_control");
    p->clearMidiLearn("VCF1_CUTOFF"); // ids match exactly
    EXPECT_EQ(p->ccMap[74].load(), paramIndex(*p, "vcf1_cutoff"));
    p->clearMidiLearn("vcf1_cutoff");
    EXPECT_EQ(p->ccMap[74].load(), -1);
    EXPECT_EQ(p->ccMap[30].load(), paramIndex(*p, "vcf2_cutoff"));

    const float before = plain(*p, "vcf1_cutoff");
    // Once cleared, controller 74 moves the cutoff no further.
    runBlock(*p, 32, {{0, cc(74, 127)}});
    EXPECT_EQ(plain(*p, "vcf1_cutoff"), before);
}

TEST(MidiInput, OtherMessagesAreIgnored)
{
    auto p = settledProcessor();
    auto& kb = p->engine.keyboard;
    const juce::uint8 sysex[] = {0x7e, 0x7f, 0x09, 0x01};
    runBlock(*p, 32, {{0, juce::MidiMessage::programChange(1, 5)},
                      {0, juce::MidiMessage::createSysExMessage(sysex, sizeof sysex)},
                      {0, juce::MidiMessage::midiClock()},
                      {0, cc(7, 100)}}); // an unassigned controller
    // None of these messages reaches notes, mod wheel or bend.
    EXPECT_TRUE(kb.heldNotes.empty());
    EXPECT_EQ(kb.modWheel, 0.0f);
    EXPECT_EQ(p->midiBend, 0.0f);
}
