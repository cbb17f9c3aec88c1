/*
 * Checks that UI actions posted with postToAudio wait in a FIFO and are applied in posting order
 * at the start of the next audio block that has samples. Each action packs a type and a signed
 * argument into one UiMessage. The tests cover the queue's 255-action limit and how screen keys
 * fold into the keyboard. They also cover how the screen's key slots and MIDI's key slots stay
 * apart, the sequencer buttons, unknown types, and blocks that leave actions waiting.
 */
#include <gtest/gtest.h>

#include "processor_test_support.h"

using namespace testing_support;

namespace {
// Casts the enum to int so these tests use the same entry point as the raw integer types posted in
// UnknownTypesDoNothing.
void post(ZQ48Processor& p, UiMessageType type, int argument = 0)
{
    p.postToAudio(static_cast<int>(type), argument);
}

} // namespace

TEST(ActionQueue, UiMessagePacksASignedArgument)
{
    // The extremes INT32_MAX and INT32_MIN show that the argument survives packing bit for bit,
    // whatever its sign.
    for (int32_t argument : {0, 1, -1, -3, 188, INT32_MAX, INT32_MIN}) {
        const UiMessage m = makeUiMessage(static_cast<int32_t>(UiMessageType::manualStep), argument);
        // The type comes back as 7, the number these tests expect for manualStep.
        EXPECT_EQ(uiMessageType(m), 7) << argument;
        EXPECT_EQ(uiMessageArgument(m), argument);
    }
}

// The rounds run twice to show that a drained queue takes a full load again.
TEST(ActionQueue, HoldsAtMost255InOrderUntilTheNextBlock)
{
    auto p = settledProcessor();
    auto& kb = p->engine.keyboard;
    // 128 keys down, 127 of them up again: 255 actions; the 256th (key 127 up) is dropped.
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 128; ++k)
            post(*p, UiMessageType::keyDown, k);
        for (int k = 0; k < 128; ++k)
            post(*p, UiMessageType::keyUp, k);
        // Of the 256 posts only 255 are ready, so the last one (key 127 up) never entered the
        // queue.
        EXPECT_EQ(p->fifo.getNumReady(), 255);
        EXPECT_TRUE(kb.heldNotes.empty()); // nothing is applied before the block
        runBlock(*p, 32);
        EXPECT_EQ(p->fifo.getNumReady(), 0);
        // Applied oldest first: every key that went up had gone down before.
        ASSERT_EQ(kb.heldNotes.size(), 1u) << round;
        // Key 127 stays held because its release was the dropped action.
        EXPECT_EQ(kb.heldNotes[0], 127);
        for (int k = 0; k < 127; ++k)
            ASSERT_FALSE(p->status.keyLit[static_cast<size_t>(k)].load()) << k;
        EXPECT_TRUE(p->status.keyLit[127].load());
        post(*p, UiMessageType::keyUp, 127);
        runBlock(*p, 32);
        EXPECT_TRUE(kb.heldNotes.empty());
    }
}

TEST(ActionQueue, LastKeyOfSeveralInOneBlockPlaysInMono)
{
    auto p = settledProcessor();
    // The setting is applied by a block of its own, before any key is posted, so all four keys
    // meet Mono.
    p->setParameterValue("voices", 1); // Mono plays the last key pressed
    runBlock(*p, 32);
    for (int k : {60, 64, 67, 62})
        post(*p, UiMessageType::keyDown, k);
    // All four key-downs are applied in order inside one block, so the last one, 62, owns the
    // single voice.
    runBlock(*p, 32);
    EXPECT_EQ(p->engine.keyboard.voices[0].note, 62);
}

TEST(ActionQueue, KeyDownAndUpInOneBlock)
{
    auto p = settledProcessor();
    post(*p, UiMessageType::keyDown, 60);
    post(*p, UiMessageType::keyUp, 60);
    // Both actions are applied before any audio is made, so the note never sounds and its key is
    // not lit.
    runBlock(*p, 32);
    EXPECT_FALSE(sounding(p->engine.keyboard, 60));
    EXPECT_FALSE(p->status.keyLit[60].load());
}

TEST(ActionQueue, ScreenKeyUpKeepsANoteMidiHolds)
{
    auto p = settledProcessor();
    // MIDI holds note 60 first; the screen's own press and release of the same key then leave
    // MIDI's hold in place.
    runBlock(*p, 32, {{0, juce::MidiMessage::noteOn(1, 60, 0.5f)}});
    post(*p, UiMessageType::keyDown, 60);
    post(*p, UiMessageType::keyUp, 60);
    runBlock(*p, 32);
    EXPECT_TRUE(sounding(p->engine.keyboard, 60));
    EXPECT_TRUE(p->status.keyLit[60].load());
    // Only MIDI's note-off releases the note.
    runBlock(*p, 32, {{0, juce::MidiMessage::noteOff(1, 60)}});
    EXPECT_FALSE(sounding(p->engine.keyboard, 60));
}

TEST(ActionQueue, ScreenKeysFoldIntoTheKeyboardAtVelocity08)
{
    auto p = settledProcessor();
    // The argument is masked to its low seven bits, so 188 and -68 both name key 60.
    post(*p, UiMessageType::keyDown, 188); // 188 & 127 = 60
    runBlock(*p, 32);
    EXPECT_TRUE(sounding(p->engine.keyboard, 60));
    EXPECT_FLOAT_EQ(p->engine.keyboard.voices[0].velocity, 0.8f);
    // keyDown[60] is the screen's slot; MIDI's slot for the same key sits 128 higher in the other
    // file's tests.
    EXPECT_TRUE(p->keyDown[60]);
    post(*p, UiMessageType::keyUp, -68); // -68 & 127 = 60
    runBlock(*p, 32);
    EXPECT_FALSE(p->keyDown[60]);
}

TEST(ActionQueue, SequencerButtons)
{
    auto p = settledProcessor();
    auto& seq = p->engine.sequencer;
    struct Case {
        UiMessageType type;
        int argument;
        bool running;
        // step and channel are the sequencer's playing position; manualChannel is the row chosen
        // with the button.
        int step, channel, manualChannel;
    };
    // Applied in turn to one sequencer; each row gives the state after that action.
    const Case cases[] = {
        {UiMessageType::manualStep, 15, false, 11, 0, 0},
        {UiMessageType::manualStep, -3, false, 0, 0, 0},
        {UiMessageType::manualStep, 4, false, 4, 0, 0},
        {UiMessageType::manualChannel, 5, false, 4, 2, 2},
        {UiMessageType::seqContinue, 0, true, 4, 2, 2},
        {UiMessageType::seqStop, 0, false, 4, 2, 2},
        {UiMessageType::manualChannel, -1, false, 4, 0, 0},
        {UiMessageType::seqStart, 0, true, 0, 0, 0},
        {UiMessageType::manualStep, 7, true, 7, 0, 0},
        {UiMessageType::seqEnd, 0, false, 0, 0, 0},
    };
    // The rows show steps clamped to 0..11 (15 gives 11, -3 gives 0) and manual channels clamped
    // to 0..2 (5 gives 2, -1 gives 0). Continue and Stop keep the position, while Start and End
    // return to step 0, channel 0.
    for (const auto& c : cases) {
        post(*p, c.type, c.argument);
        // Each action gets its own 8-sample block, so every row is checked after exactly one
        // action.
        runBlock(*p, 8);
        EXPECT_EQ(seq.running, c.running) << static_cast<int>(c.type) << " " << c.argument;
        EXPECT_EQ(seq.step, c.step) << static_cast<int>(c.type) << " " << c.argument;
        EXPECT_EQ(seq.channel, c.channel) << static_cast<int>(c.type) << " " << c.argument;
        EXPECT_EQ(seq.manualChannel, c.manualChannel) << static_cast<int>(c.type) << " " << c.argument;
        // The status mirror of the step matches the engine after every action.
        EXPECT_EQ(p->status.seqStep.load(), c.step);
    }
}

TEST(ActionQueue, StartRaisesAStartPulse)
{
    auto p = settledProcessor();
    post(*p, UiMessageType::seqStart);
    runBlock(*p, 8);
    EXPECT_TRUE(p->engine.sequencer.running);
    EXPECT_GT(p->engine.sequencer.startPulseTimer, 0.0f);
    // After one 8-sample block the start pulse timer is above 0 and at most 0.005.
    EXPECT_LE(p->engine.sequencer.startPulseTimer, 0.005f);
}

TEST(ActionQueue, EndThenStartInOneBlockRunsFromTheFirstStep)
{
    auto p = settledProcessor();
    post(*p, UiMessageType::manualStep, 6);
    post(*p, UiMessageType::manualChannel, 1);
    runBlock(*p, 8);
    post(*p, UiMessageType::seqEnd);
    // End and Start land in one block and are applied in that order, so the sequencer runs from
    // step 0, channel 0 rather than from step 6, channel 1.
    post(*p, UiMessageType::seqStart);
    runBlock(*p, 8);
    EXPECT_TRUE(p->engine.sequencer.running);
    EXPECT_EQ(p->engine.sequencer.step, 0);
    EXPECT_EQ(p->engine.sequencer.channel, 0);
}

TEST(ActionQueue, ManualChannelKeepsThePlayingRowInManualMode)
{
    auto p = settledProcessor();
    p->setParameterValue("ser_mode", 3); // Manual
    runBlock(*p, 8);
    ASSERT_EQ(p->engine.sequencer.mode, 3);
    // In Manual mode the button changes only manualChannel; in the default mode used by
    // SequencerButtons, channel follows it.
    post(*p, UiMessageType::manualChannel, 2);
    runBlock(*p, 8);
    EXPECT_EQ(p->engine.sequencer.manualChannel, 2);
    EXPECT_EQ(p->engine.sequencer.channel, 0);
}

TEST(ActionQueue, UnknownTypesDoNothing)
{
    auto p = settledProcessor();
    // Types 0, 9, -1 and 1000 are outside the known set. Argument 60 would show up in heldNotes or
    // keyDown if any of them were taken for a key.
    for (int type : {0, 9, -1, 1000})
        p->postToAudio(type, 60);
    runBlock(*p, 32);
    EXPECT_TRUE(p->engine.keyboard.heldNotes.empty());
    EXPECT_FALSE(p->engine.sequencer.running);
    for (const bool down : p->keyDown)
        EXPECT_FALSE(down);
}

TEST(ActionQueue, BypassedAndEmptyBlocksLeaveActionsWaiting)
{
    auto p = settledProcessor();
    post(*p, UiMessageType::keyDown, 60);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    // A bypassed block and a zero-sample block both leave the action queued; a one-sample block
    // then applies it.
    p->processBlockBypassed(buffer, midi);
    juce::AudioBuffer<float> empty(2, 0);
    p->processBlock(empty, midi);
    EXPECT_EQ(p->fifo.getNumReady(), 1);
    runBlock(*p, 1);
    EXPECT_EQ(p->fifo.getNumReady(), 0);
    EXPECT_TRUE(p->keyDown[60]);
}
