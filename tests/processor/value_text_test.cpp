/*
 * Checks how control and setting values become display text. Control cases are looked up by id
 * through findControlIndex and rendered by controlValueToText. The Hz and time formatters are
 * checked on their own. controlChoices and splitChoices must give as many names as each
 * definition's steps. settingDefs must return one table in a fixed order, whose rows
 * settingValueToText renders. The counts below follow controlDefs and numControls, so adding or
 * moving a control changes them.
 */
#include <gtest/gtest.h>

#include "control_lookup.h"
#include "setting_table.h"
#include "value_text.h"

namespace {
// One expected text. A continuous control's value is its 0..1 position; a stepped control's value
// is a choice index, rounded and held within the choices. So for vco1_wave, 1.5 gives Sawtooth
// like 2.0, and 7.0 and -1.0 give the last and first choices.
struct ControlCase {
    const char* id;
    float value;
    const char* text;
};

// One or more cases for every rule, in rule order, and the stepped controls.
const ControlCase controlCases[] = {
    // 1: cutoffs 20 Hz .. 30 kHz
    {"vcf1_cutoff", 0.0f, "20.0 Hz"},
    {"vcf1_cutoff", 1.0f, "30.00 kHz"},
    {"vcf2_cutoff", 0.0f, "20.0 Hz"},
    // 2: LFO rates 0.03 Hz .. 30 Hz
    {"lfo1_freq", 0.0f, "0.03 Hz"},
    {"lfo2_freq", 1.0f, "30.0 Hz"},
    // 3: sample-and-hold clock 0.3 Hz .. 30 Hz
    {"sh_rate", 0.0f, "0.30 Hz"},
    {"sh_rate", 0.5f, "3.00 Hz"},
    {"sh_rate", 1.0f, "30.0 Hz"},
    // 4: phaser speed from 0.03 Hz
    {"ps_speed", 0.0f, "0.03 Hz"},
    // 5: envelope times and LFO-1 delay 2 ms .. 10 s; sustain is a level
    {"adsr1_a", 0.0f, "2.0 ms"},
    {"adsr1_a", 1.0f, "10.00 s"},
    {"adsr2_r", 0.0f, "2.0 ms"},
    {"lfo1_delay", 1.0f, "10.00 s"},
    {"adsr1_s", 0.6f, "6.0"},
    {"adsr2_s", 0.0f, "0.0"},
    // 6: portamento 100 ms .. 10 s
    {"kb_porta", 0.0f, "100 ms"},
    {"kb_porta", 1.0f, "10.00 s"},
    // 7: VCO pitch in semitones
    {"vco1_pitch", 0.5f, "+0.0 st"},
    {"vco1_pitch", 0.0f, "-12.0 st"},
    {"vco3_pitch", 1.0f, "+12.0 st"},
    // 8: step fine as a factor
    {"step3_fine", 0.0f, "1.00x"},
    {"step12_fine", 1.0f, "2.00x"},
    // 9: VCO fine in cents
    {"vco1_fine", 0.5f, "+0 ct"},
    {"vco1_fine", 0.0f, "-100 ct"},
    {"vco2_fine", 0.25f, "-50 ct"},
    {"vco3_fine", 1.0f, "+100 ct"},
    // 10: keyboard pitch
    {"kb_pitch", 0.0f, "-6.0 st"},
    {"kb_pitch", 0.5f, "+0.0 st"},
    {"kb_pitch", 1.0f, "+6.0 st"},
    // 11: pulse widths in percent
    {"vco1_pw", 0.5f, "50 %"},
    {"vco2_pw", 0.0f, "10 %"},
    {"clk_pw", 1.0f, "90 %"},
    {"lfo2_pw", 0.5f, "50 %"},
    // 12: pan positions and the bender
    {"pan_pos1", 0.5f, "C"},
    {"pan_pos1", 0.0f, "L100"},
    {"pan_pos2", 0.75f, "R50"},
    {"pan_pos3", 1.0f, "R100"},
    {"kb_bender", 0.25f, "L50"},
    // 13: sequencer clock rate
    {"clk_rate", 0.0f, "2.0 steps/min"},
    {"clk_rate", 1.0f, "20.0 steps/min"},
    // 14: voltage processor
    {"vp_level", 0.0f, "+0.00 V"},
    {"vp_level", 1.0f, "+10.00 V"},
    // 15: everything else 0.0 .. 10.0, whatever the engine makes of it
    {"monitor", 0.7f, "7.0"},
    {"pshaper_time", 0.3f, "3.0"},
    {"step1_a", 1.0f, "10.0"},
    {"vco1_pwm", 0.5f, "5.0"},
    {"vcf1_res", 0.0f, "0.0"},
    // stepped controls: nearest choice, halves upward, held within the choices
    {"vco1_wave", 2.0f, "Sawtooth"},
    {"vco1_wave", 2.4f, "Sawtooth"},
    {"vco1_wave", 1.5f, "Sawtooth"},
    {"vco1_wave", 7.0f, "Pulse"},
    {"vco1_wave", -1.0f, "Sine"},
    {"ser_steps", 11.0f, "12"},
    {"vco1_range", 0.0f, "LO"},
    {"std_freq", 5.0f, "1KHz"},
    {"power", 0.0f, "On"},
    {"kb_portaon", 0.0f, "Off"},
    {"kb_bendrange", 2.0f, "0.1V"},
};
} // namespace

TEST(ControlValueText, EveryRuleGivesItsText)
{
    for (const auto& c : controlCases) {
        const int index = findControlIndex(juce::String(c.id));
        // Stops on an id that names no control, before a negative index reaches
        // controlValueToText.
        ASSERT_GE(index, 0) << c.id;
        EXPECT_EQ(controlValueToText(index, c.value), juce::String(c.text)) << c.id << " at " << c.value;
    }
}

TEST(ControlValueText, NinetyEightControlsShowThePlainScale)
{
    // The rules are tried in order; the controls that none of the first
    // fourteen claims show their position times ten.
    int plain = 0, continuous = 0;
    for (int i = 0; i < numControls; ++i) {
        // Stepped controls show choice names, so only continuous ones enter either count.
        if (controlDefs[i].steps > 0)
            continue;
        ++continuous;
        // At 0.37 the bare scale gives 3.7, while a rule that adds a unit or another range gives
        // other text (a cutoff shows Hz). So only controls whose text is the position times ten
        // are counted.
        if (controlValueToText(i, 0.37f) == "3.7")
            ++plain;
    }
    // Of the 142 continuous controls, 98 show the bare scale; a new control or rule changes one or
    // both figures.
    EXPECT_EQ(continuous, 142);
    EXPECT_EQ(plain, 98);
}

TEST(ControlValueText, NumberFormats)
{
    struct Case {
        float value;
        const char* text;
    };
    // The decimals follow the band of the unrounded value. So 99.96 prints 100.0 Hz and 9.999
    // prints 10.00 Hz. From 1000 the unit is kHz, and from 100 Hz trailing zeros go: 440 Hz, but
    // 261.626 Hz.
    const Case frequencies[] = {{1000.0f, "1.00 kHz"},     {30000.0f, "30.00 kHz"}, {440.0f, "440 Hz"},
                                {261.6256f, "261.626 Hz"}, {100.0f, "100 Hz"},      {99.96f, "100.0 Hz"},
                                {19.84f, "19.8 Hz"},       {10.0f, "10.0 Hz"},      {9.999f, "10.00 Hz"},
                                {0.5f, "0.50 Hz"},         {0.03f, "0.03 Hz"}};
    for (const auto& c : frequencies)
        EXPECT_EQ(formatFrequency(c.value), juce::String(c.text)) << c.value;

    // From 1 s, seconds with two decimals. From 10 ms, milliseconds without trailing zeros (100
    // ms, 123.457 ms). Below that, one decimal (2.0 ms, 9.5 ms).
    const Case times[] = {{10.0f, "10.00 s"}, {1.0f, "1.00 s"},   {0.1f, "100 ms"},   {0.123457f, "123.457 ms"},
                          {0.01f, "10 ms"},   {0.002f, "2.0 ms"}, {0.0095f, "9.5 ms"}};
    for (const auto& c : times)
        EXPECT_EQ(formatTime(c.value), juce::String(c.text)) << c.value;
}

TEST(ControlValueText, ChoicesSplitAtEveryBar)
{
    EXPECT_EQ(controlChoices(findControlIndex(juce::String("ser_steps"))).size(), 12);
    // A continuous control has no choices.
    EXPECT_EQ(controlChoices(findControlIndex(juce::String("vco1_pw"))).size(), 0);
    // kb_bendrange's four names come from one bar-separated string.
    const auto bend = controlChoices(findControlIndex(juce::String("kb_bendrange")));
    EXPECT_EQ(bend.joinIntoString(","), "5V,1V,0.1V,Off");
    // Every control's choice count equals its steps, 0 for continuous ones.
    for (int i = 0; i < numControls; ++i)
        EXPECT_EQ(controlChoices(i).size(), controlDefs[i].steps) << controlDefs[i].id;
}

TEST(SettingValueText, EverySettingKind)
{
    struct Case {
        const char* id;
        float value;
        const char* text;
    };
    // voices has five choices, so 2.4 rounds to index 2, Poly 4, and 2.5 rounds up to index 3,
    // Poly 6; -1 and 7 are held to the first and last. output prints signed dB with one decimal,
    // and drift shows ten times its value.
    const Case cases[] = {
        {"voices", 2.4f, "Poly 4"},
        {"voices", -1.0f, "Duo (original)"},
        {"voices", 7.0f, "Poly 8"},
        {"voices", 2.5f, "Poly 6"},
        {"voices", 1.0f, "Mono"},
        {"droop", 1.0f, "On"},
        {"vcf1_model", 0.0f, "K43E 24 dB LP"},
        {"vcf1_model", 1.0f, "K43A 12 dB multimode"},
        {"vcf1_mode", 2.0f, "LP"},
        {"seq_clock", 1.0f, "Host"},
        {"seq_follow", 0.0f, "Off"},
        {"midi_bend", 1.0f, "Bender"},
        {"quality", 1.0f, "2x"},
        {"quality", 2.0f, "4x"},
        {"output", 0.0f, "+0.0 dB"},
        {"output", -24.0f, "-24.0 dB"},
        {"output", 6.0f, "+6.0 dB"},
        {"output", -6.5f, "-6.5 dB"},
        {"drift", 0.15f, "1.5"},
        {"drift", 1.0f, "10.0"},
        {"drift", 0.0f, "0.0"},
    };
    for (const auto& c : cases) {
        const SettingDef* def = nullptr;
        for (const auto& row : settingDefs())
            if (juce::String(row.id) == c.id)
                def = &row;
        // Stops on an id missing from the table.
        ASSERT_NE(def, nullptr) << c.id;
        EXPECT_EQ(settingValueToText(*def, c.value), juce::String(c.text)) << c.id << " at " << c.value;
    }
}

TEST(SettingTable, OneTableInTableOrder)
{
    const auto& first = settingDefs();
    // Two calls return the same object, not copies.
    EXPECT_EQ(&first, &settingDefs());
    ASSERT_EQ(first.size(), static_cast<size_t>(numSettings));
    const char* ids[] = {"voices",    "droop",      "vcf1_model", "vcf1_mode", "drift",
                         "seq_clock", "seq_follow", "midi_bend",  "quality",   "output"};
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_STREQ(first[i].id, ids[i]);
    EXPECT_FLOAT_EQ(first[4].defaultValue, 0.15f);
    EXPECT_EQ(first[9].min, -24.0f);
    EXPECT_EQ(first[9].max, 6.0f);
    for (const auto& row : first) {
        // Only quality and output are marked global.
        EXPECT_EQ(row.global, juce::String(row.id) == "quality" || juce::String(row.id) == "output") << row.id;
        EXPECT_EQ(splitChoices(row).size(), row.steps) << row.id;
        if (row.steps > 0) {
            // A stepped setting's range ends at its last choice index: voices has five choices, so
            // its max is 4.
            EXPECT_EQ(row.max, static_cast<float>(row.steps - 1)) << row.id;
        }
    }
    // Order of voices' choices, which the index rounding above depends on.
    EXPECT_EQ(splitChoices(first[0]).joinIntoString("|"), "Duo (original)|Mono|Poly 4|Poly 6|Poly 8");
}
