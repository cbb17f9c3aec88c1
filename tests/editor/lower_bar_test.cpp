// The status bar's texts for a table of states, and its MIDI light.

#include "lower_bar.h"
#include "zq48_processor.h"

#include <gtest/gtest.h>

TEST(LowerBar, TextsForStates)
{
    ZQ48Processor processor;
    zq::LowerBar48 bar(processor);
    EXPECT_TRUE(bar.isTimerRunning());
    EXPECT_EQ(bar.getTimerInterval(), 83);
    EXPECT_EQ(bar.midiFlash, 0);

    struct Case {
        bool running;
        int step;
        float clock, voices, model, cpu;
        const char* seq;
        const char* voiceText;
        const char* modelText;
        const char* cpuText;
    };
    const Case cases[] = {
        {false, 0, 0, 0, 0, 0, "STOP  step 1  Internal", "Duo (original)", "K43E 24 dB LP", "CPU 0.0 %"},
        {true, 4, 1, 3, 1, 0.123f, "RUN  step 5  Host", "Poly 6", "K43A 12 dB multimode", "CPU 12.3 %"},
        {true, 11, 0, 1, 0, 0.0004f, "RUN  step 12  Internal", "Mono", "K43E 24 dB LP", "CPU 0.0 %"},
        {false, 7, 1, 4, 0, 1.5f, "STOP  step 8  Host", "Poly 8", "K43E 24 dB LP", "CPU 150.0 %"},
    };
    for (const auto& c : cases) {
        processor.status.seqRunning = c.running;
        processor.status.seqStep = c.step;
        processor.status.cpuLoad = c.cpu;
        processor.setParameterValue("seq_clock", c.clock);
        processor.setParameterValue("voices", c.voices);
        processor.setParameterValue("vcf1_model", c.model);
        EXPECT_EQ(bar.sequencerText(), c.seq);
        EXPECT_EQ(bar.settingText("voices"), c.voiceText);
        EXPECT_EQ(bar.settingText("vcf1_model"), c.modelText);
        EXPECT_EQ(bar.cpuText(), c.cpuText);
    }

    bar.setSize(1800, 30);
    const auto picture = bar.createComponentSnapshot(bar.getLocalBounds());
    EXPECT_EQ(picture.getWidth(), 1800);
}

TEST(LowerBar, MidiLightLastsThreeTicks)
{
    ZQ48Processor processor;
    zq::LowerBar48 bar(processor);
    processor.status.midiActivity = true;
    const bool expected[] = {true, true, true, false, false};
    for (bool lit : expected) {
        bar.timerCallback();
        EXPECT_EQ(bar.midiFlash > 0, lit);
    }
    EXPECT_FALSE(processor.status.midiActivity.load()); // the bar cleared it

    // MIDI arriving continuously keeps it lit.
    for (int i = 0; i < 10; ++i) {
        processor.status.midiActivity = true;
        bar.timerCallback();
        EXPECT_EQ(bar.midiFlash, 3);
    }
}
