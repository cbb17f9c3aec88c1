// The test mode with sound running: a headless machine has no audio device,
// so this test hosts the processor and its editor in one process and runs
// processBlock from a timer on the message thread, as a host's audio callback
// would. The held keys then shade on the screen keyboard, the sequencer runs
// and the meters move.

#include "canvas_mouse.h"
#include "editor_test_support.h"
#include "snapshot_mode.h"
#include "synthetic_events.h"

#include <gtest/gtest.h>

namespace {

using namespace editor_testing;

// Renders one block of 10 ms every 10 ms.
struct AudioPump : juce::Timer {
    ZQ48Processor& processor;
    juce::AudioBuffer<float> buffer{2, 480};
    juce::MidiBuffer midi;
    explicit AudioPump(ZQ48Processor& p) : processor(p)
    {
        processor.prepareToPlay(48000, 480);
        startTimer(10);
    }
    ~AudioPump() override { stopTimer(); }
    void timerCallback() override
    {
        midi.clear();
        processor.processBlock(buffer, midi);
    }
};

// How many pixels differ between two pictures of one size.
int differingPixels(const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return n;
}

struct SnapshotWithSound : CanvasTest {
    AudioPump audio{processor};
    const zq::PanelView48::Key& key(int index)
    {
        for (const auto& k : canvas.keys)
            if (k.index == index)
                return k;
        ADD_FAILURE() << "no key " << index;
        return canvas.keys.front();
    }
    juce::Image keyPicture(int index) { return f.paintCanvas(key(index).bounds.getSmallestIntegerContainer()); }
};

TEST_F(SnapshotWithSound, HeldKeysShadeTheSequencerRunsAndTheMetersMove)
{
    auto& status = processor.status;
    ASSERT_TRUE(pumpUntil([&] { return !status.keyLit[48].load(); }, 1000));
    EXPECT_FALSE(status.seqRunning.load());
    const juce::Image before[] = {keyPicture(12), keyPicture(19), keyPicture(28), keyPicture(40)};

    zq::SnapshotSettings s;
    s.path = "unused.png";
    s.view = 2; // KEYBOARD
    s.keys = true;
    s.run = true;
    zq::applySnapshotSettings(*f.editor, s);

    EXPECT_TRUE(pumpUntil([&] { return status.keyLit[48] && status.keyLit[55] && status.keyLit[64]; }, 3000));
    EXPECT_TRUE(pumpUntil([&] { return status.seqRunning.load(); }, 3000));
    EXPECT_TRUE(pumpUntil([&] { return status.meterL.load() > 0.01f && status.meterR.load() > 0.01f; }, 3000));
    EXPECT_FALSE(status.keyLit[76].load());

    // Keys 12, 19 and 28 play notes 48, 55 and 64; key 40 stays as it was.
    EXPECT_GT(differingPixels(before[0], keyPicture(12)), 100);
    EXPECT_GT(differingPixels(before[1], keyPicture(19)), 100);
    EXPECT_GT(differingPixels(before[2], keyPicture(28)), 100);
    EXPECT_EQ(differingPixels(before[3], keyPicture(40)), 0);

    // The keyboard view once the glide has arrived, for a person to look at.
    pumpUntil([&] { return !f.editor->panelPort.isTimerRunning(); }, 3000);
    writePicture(zq::snapshotImage(*f.editor), "snapshot_keys_held_and_running.png");
}

TEST_F(SnapshotWithSound, AKeyPlayedWhileTestModeHoldsItsKeysLeavesThemHeld)
{
    auto& lit = processor.status.keyLit;
    zq::SnapshotSettings s;
    s.path = "unused.png";
    s.view = 2; // KEYBOARD
    s.keys = true;
    zq::applySnapshotSettings(*f.editor, s);
    ASSERT_TRUE(pumpUntil([&] { return lit[48] && lit[55] && lit[64]; }, 3000));
    takeActions(processor);

    // Another key, played with the mouse and let go: the three stay held.
    mouse.press(keyPoint(canvas, 24));
    EXPECT_TRUE(pumpUntil([&] { return lit[60].load(); }, 3000));
    EXPECT_TRUE(lit[48] && lit[55] && lit[64]);
    mouse.release();
    EXPECT_TRUE(pumpUntil([&] { return !lit[60].load(); }, 3000));
    pumpFor(50);
    EXPECT_TRUE(lit[48] && lit[55] && lit[64]) << "the mouse's key let go of no key test mode holds";

    // A glissando from one held key over the next: it takes each key in turn
    // and lets go of what it took, the keys it passed over included.
    mouse.press(keyPoint(canvas, 19)); // note 55, held by test mode
    mouse.dragTo(keyPoint(canvas, 21));
    mouse.release();
    EXPECT_TRUE(pumpUntil([&] { return !lit[55].load() && !lit[57].load(); }, 3000));
    pumpFor(50);
    EXPECT_TRUE(lit[48] && lit[64]) << "the keys the mouse never touched stay held";
    EXPECT_FALSE(lit[57].load()) << "no key is left stuck";
}

} // namespace
