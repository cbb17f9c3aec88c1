/*
 * Tests the parameters a host sees. choiceIndex rounds a plain value to a choice, with halves
 * going upward and results clamped to 0..choices-1; setParameterValue and normalised positions
 * follow the same rule. The 229 parameters come in table order, controls from controlDefs and then
 * settings from settingDefs, with defaults, ranges and texts matching those tables. Typed text
 * goes through getText and getValueForText and must read back to the value it showed. Text that
 * cannot be read leaves the value as it was.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "choice_rounding.h"
#include "processor_test_support.h"
#include "value_text.h"

namespace {
// Looks a parameter up by id through the value tree state, which gives nullptr for an unknown id.
juce::RangedAudioParameter* param(ZQ48Processor& p, const char* id)
{
    return p.apvts.getParameter(id);
}
// Reads the plain value, such as a choice's index as a float or decibels, rather than getValue's
// normalised 0..1.
float raw(ZQ48Processor& p, const char* id)
{
    return p.apvts.getRawParameterValue(id)->load();
}
} // namespace

TEST(ChoiceRounding, HalvesGoUpwardWithinTheChoices)
{
    struct Case {
        float plain;
        int choices;
        int index;
    };
    // Halves round up (2.5 of 5 gives 3) and anything below stays down (2.49 gives 2).
    // Out-of-range values clamp, NaN gives 0, the infinities go to the ends, and a single choice
    // is always 0.
    const Case cases[] = {{2.5f, 5, 3},     {2.4f, 5, 2},      {2.49f, 5, 2}, {0.5f, 2, 1},   {1.5f, 3, 2},
                          {-0.5f, 5, 0},    {-7.0f, 5, 0},     {7.0f, 5, 4},  {4.5f, 5, 4},   {NAN, 5, 0},
                          {INFINITY, 5, 4}, {-INFINITY, 5, 0}, {3.0f, 1, 0},  {1e30f, 12, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(choiceIndex(c.plain, c.choices), c.index) << c.plain << " of " << c.choices;
}

TEST(ChoiceRounding, TheFloatJustBelowAHalfStaysBelow)
{
    // 0.49999997 + 0.5 rounds to 1.0 in float: the sum must not decide.
    for (int k = 0; k < 11; ++k) {
        const float half = static_cast<float>(k) + 0.5f;
        // The two floats next to k+0.5 on each side: the one below must give k, while the half and
        // the one above give k+1.
        const float below = std::nextafter(half, -INFINITY);
        const float above = std::nextafter(half, INFINITY);
        EXPECT_EQ(choiceIndex(below, 12), k) << below;
        EXPECT_EQ(choiceIndex(half, 12), k + 1) << half;
        EXPECT_EQ(choiceIndex(above, 12), k + 1) << above;
        // The float just under the whole number k must still give k and not drop to k-1. For k=0
        // it is a tiny negative value, clamped to 0.
        EXPECT_EQ(choiceIndex(std::nextafter(static_cast<float>(k), -INFINITY), 12), k) << k;
    }
    EXPECT_EQ(choiceIndex(0.49999997f, 2), 0);
    EXPECT_EQ(choiceIndex(-0.49999997f, 2), 0);

    // The same at the parameters: setParameterValue and the host's normalised positions.
    ZQ48Processor p;
    // 2.4999998 is the float just below 2.5, so voices must stay at 2.
    p.setParameterValue("voices", 2.4999998f);
    EXPECT_EQ(raw(p, "voices"), 2.0f);
    p.setParameterValue("voices", 2.5f);
    EXPECT_EQ(raw(p, "voices"), 3.0f);
    auto* droop = param(p, "droop"); // two choices: the middle of the range is the half
    // With two choices, a normalised 0.5 maps to the plain 0.5, so just below it gives 0 and 0.5
    // itself gives 1.
    droop->setValueNotifyingHost(std::nextafter(0.5f, 0.0f));
    EXPECT_EQ(raw(p, "droop"), 0.0f);
    droop->setValueNotifyingHost(0.5f);
    EXPECT_EQ(raw(p, "droop"), 1.0f);
}

// An index i below numControls is checked against controlDefs[i], and any higher index against
// settingDefs at i-numControls.
TEST(HostParameters, TwoHundredTwentyNineInTableOrder)
{
    ZQ48Processor p;
    const auto& params = p.getParameters();
    ASSERT_EQ(params.size(), 229);
    for (int i = 0; i < params.size(); ++i) {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(params[i]);
        ASSERT_NE(withId, nullptr);
        const juce::String expectedId =
            i < numControls ? controlDefs[i].id : settingDefs()[static_cast<size_t>(i - numControls)].id;
        EXPECT_EQ(withId->paramID, expectedId);
        EXPECT_EQ(withId->getVersionHint(), 1);
        EXPECT_EQ(p.paramIds[i], expectedId);
        const juce::String name =
            i < numControls ? controlDefs[i].name : settingDefs()[static_cast<size_t>(i - numControls)].name;
        EXPECT_EQ(withId->getName(100), name);
        EXPECT_TRUE(withId->isAutomatable());
        EXPECT_EQ(withId->getLabel(), "");
    }

    auto* first = dynamic_cast<juce::AudioParameterFloat*>(params[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->paramID, "vco1_pw");
    EXPECT_FLOAT_EQ(first->get(), 0.5f);

    // Index 219 must be the voices choice with these five names, and its default is the first
    // name.
    auto* voices = dynamic_cast<juce::AudioParameterChoice*>(params[219]);
    ASSERT_NE(voices, nullptr);
    EXPECT_EQ(voices->choices.joinIntoString("|"), "Duo (original)|Mono|Poly 4|Poly 6|Poly 8");
    EXPECT_EQ(voices->getCurrentChoiceName(), "Duo (original)");

    // The last parameter is output, a continuous range from -24 to +6 dB with no interval, whose
    // default of 0 shows as "+0.0 dB".
    auto* output = dynamic_cast<juce::AudioParameterFloat*>(params[228]);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->range.start, -24.0f);
    EXPECT_EQ(output->range.end, 6.0f);
    EXPECT_EQ(output->range.interval, 0.0f);
    EXPECT_EQ(output->get(), 0.0f);
    EXPECT_EQ(output->getCurrentValueAsText(), "+0.0 dB");

    // This choice has six entries and defaults to index 3, and getNumSteps reports the six
    // choices.
    auto* range = dynamic_cast<juce::AudioParameterChoice*>(params[1]);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->choices.size(), 6);
    EXPECT_EQ(range->getIndex(), 3);
    EXPECT_EQ(static_cast<juce::AudioProcessorParameter*>(range)->getNumSteps(), 6);
}

TEST(HostParameters, DefaultsRangesAndTexts)
{
    ZQ48Processor p;
    const auto& params = p.getParameters();
    for (int i = 0; i < numControls; ++i) {
        const ControlDef& def = controlDefs[i];
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(ranged, nullptr);
        // The default is held normalised, so it is converted back to plain units before comparing
        // with the table.
        EXPECT_FLOAT_EQ(ranged->convertFrom0to1(ranged->getDefaultValue()), def.defaultValue) << def.id;
        // A positive def.steps marks a choice with that many steps. Otherwise the control is a
        // float on 0..1 whose text must equal controlValueToText at four positions.
        if (def.steps > 0) {
            EXPECT_NE(dynamic_cast<juce::AudioParameterChoice*>(ranged), nullptr) << def.id;
            EXPECT_EQ(ranged->getNumSteps(), def.steps) << def.id;
        } else {
            EXPECT_NE(dynamic_cast<juce::AudioParameterFloat*>(ranged), nullptr) << def.id;
            EXPECT_EQ(ranged->getNormalisableRange().start, 0.0f);
            EXPECT_EQ(ranged->getNormalisableRange().end, 1.0f);
            for (float v : {0.0f, 0.25f, 0.5f, 1.0f})
                EXPECT_EQ(ranged->getText(v, 4), controlValueToText(i, v)) << def.id;
        }
    }
    // drift is a setting, not a control: normalised 0.15 shows "1.5", and its current value on a
    // fresh instance shows the same.
    auto* drift = p.apvts.getParameter("drift");
    EXPECT_EQ(drift->getText(0.15f, 100), "1.5");
    EXPECT_EQ(drift->getCurrentValueAsText(), "1.5");
}

TEST(HostParameters, SetParameterValueTakesPlainValues)
{
    ZQ48Processor p;
    // Plain values beyond the range clamp, so 10 dB becomes 6 dB, which is normalised 1.
    p.setParameterValue("output", 10.0f);
    EXPECT_EQ(param(p, "output")->getValue(), 1.0f);
    EXPECT_EQ(raw(p, "output"), 6.0f);
    p.setParameterValue("output", -24.0f);
    EXPECT_EQ(param(p, "output")->getValue(), 0.0f);
    // Choice values are rounded by the choiceIndex rule: 2.4 gives Poly 4 and 2.5 gives Poly 6.
    p.setParameterValue("voices", 2.4f);
    EXPECT_EQ(raw(p, "voices"), 2.0f);
    EXPECT_EQ(param(p, "voices")->getCurrentValueAsText(), "Poly 4");
    p.setParameterValue("voices", 2.5f);
    EXPECT_EQ(raw(p, "voices"), 3.0f);
    EXPECT_EQ(param(p, "voices")->getCurrentValueAsText(), "Poly 6");
    p.setParameterValue("vcf1_cutoff", 0.25f);
    EXPECT_FLOAT_EQ(raw(p, "vcf1_cutoff"), 0.25f);
    // A negative choice value clamps to index 0.
    p.setParameterValue("vco1_wave", -3.0f);
    EXPECT_EQ(raw(p, "vco1_wave"), 0.0f);

    // Every normalised value is recorded so that an unknown id, or one in the wrong case, can be
    // shown to change nothing.
    std::vector<float> before;
    for (auto* prm : p.getParameters())
        before.push_back(prm->getValue());
    p.setParameterValue("no_such_parameter", 1.0f);
    p.setParameterValue("VOICES", 1.0f);
    for (int i = 0; i < p.getParameters().size(); ++i)
        EXPECT_EQ(p.getParameters()[i]->getValue(), before[static_cast<size_t>(i)]);
}

TEST(HostParameters, NormalisedHalvesPickTheUpperChoice)
{
    // A host sets positions, not indices; the middle between two choices is
    // the upper one wherever it arrives (JUCE alone would pick the even one).
    ZQ48Processor p;
    auto* voices = param(p, "voices");
    // voices spans 0..4, so 0.625 × 4 = 2.5, a half, which must pick 3.
    voices->setValueNotifyingHost(0.625f); // 2.5 of 0..4
    EXPECT_EQ(raw(p, "voices"), 3.0f);
    EXPECT_EQ(voices->getCurrentValueAsText(), "Poly 6");
    EXPECT_EQ(voices->getText(0.625f, 100), "Poly 6");
    // 0.125 × 4 = 0.5 picks index 1, "Mono", and not index 0.
    EXPECT_EQ(voices->getText(0.125f, 100), "Mono"); // 0.5 of 0..4
    auto* quality = param(p, "quality");
    // quality spans 0..2, so 0.25 × 2 = 0.5 picks 1, which normalises back to 0.5.
    quality->setValueNotifyingHost(0.25f); // 0.5 of 0..2
    EXPECT_EQ(raw(p, "quality"), 1.0f);
    EXPECT_EQ(quality->getValue(), 0.5f);
}

namespace {
// Every parameter's normalised value at a position, its text, and the value
// the parameter reads back from that text.
struct Typed {
    float value;
    juce::String text;
    float readBack;
};
// Takes the text at up to 100 characters and parses it straight back, so all three values come
// from the same position.
Typed typeBack(juce::RangedAudioParameter& parameter, float normalised)
{
    const juce::String text = parameter.getText(normalised, 100);
    return {normalised, text, parameter.getValueForText(text)};
}
} // namespace

// Typing the text a host shows gives back the value it shows, for every
// control and setting at a table of positions.
TEST(HostParameters, TypingTheShownTextGivesBackTheShownValue)
{
    ZQ48Processor p;
    // Eleven positions including both ends and points near them, so checked must reach 229 × 11.
    const float positions[] = {0.0f, 0.013f, 0.1f, 0.25f, 0.37f, 0.5f, 0.62f, 0.75f, 0.9f, 0.987f, 1.0f};
    int checked = 0;
    for (auto* base : p.getParameters()) {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(base);
        ASSERT_NE(parameter, nullptr);
        for (float position : positions) {
            const Typed t = typeBack(*parameter, position);
            // The text of the value read back must equal the text shown, so showing, typing and
            // showing again is stable.
            EXPECT_EQ(parameter->getText(t.readBack, 100), t.text)
                << parameter->paramID << " at " << position << " shows \"" << t.text << "\"";
            // A choice comes back exactly; a continuous value as near as its
            // text tells (two decimals of a hertz are coarse at 0.05 Hz).
            const bool stepped = dynamic_cast<juce::AudioParameterChoice*>(parameter) != nullptr;
            // The position is first snapped through convertFrom0to1 and convertTo0to1, so a choice
            // is compared with its step's normalised value and not the raw position.
            EXPECT_NEAR(t.readBack, parameter->convertTo0to1(parameter->convertFrom0to1(position)),
                        stepped ? 1e-6f : 0.05f)
                << parameter->paramID << " at " << position;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 229 * 11);
}

// What a user types, with or without units, prefixes, signs and commas.
TEST(HostParameters, TypedValuesAreReadInTheUnitsShown)
{
    struct Case {
        const char* id;
        const char* typed;
        const char* shown; // the text of the value read
    };
    const Case cases[] = {
        {"vcf1_cutoff", "440 Hz", "440 Hz"},
        {"vcf1_cutoff", "1.86 kHz", "1.86 kHz"},
        {"vcf1_cutoff", "1,86 kHz", "1.86 kHz"},
        {"vcf1_cutoff", "1.86k", "1.86 kHz"},
        {"vcf1_cutoff", "1860", "1.86 kHz"},
        {"vcf1_cutoff", " 440hz ", "440 Hz"},
        {"vcf1_cutoff", "5 Hz", "20.0 Hz"}, // held within the range
        {"vcf1_cutoff", "90 kHz", "30.00 kHz"},
        {"adsr1_a", "250 ms", "250 ms"},
        {"adsr1_a", "250ms", "250 ms"},
        {"adsr1_a", "0.25 s", "250 ms"},
        {"adsr1_a", "1,5 s", "1.50 s"},
        {"adsr1_a", "2", "2.00 s"}, // a bare number is in seconds
        {"kb_porta", "100 ms", "100 ms"},
        {"lfo1_freq", "5 Hz", "5.00 Hz"},
        {"vco1_pitch", "+7.0 st", "+7.0 st"},
        {"vco1_pitch", "-12 st", "-12.0 st"},
        {"vco1_pitch", "7", "+7.0 st"},
        {"kb_pitch", "-3 st", "-3.0 st"},
        {"vco2_fine", "+50 ct", "+50 ct"},
        {"vco2_fine", "-25 cents", "-25 ct"},
        {"step3_fine", "1.5x", "1.50x"},
        {"vco1_pw", "50 %", "50 %"},
        {"vco1_pw", "25%", "25 %"},
        {"pan_pos1", "L50", "L50"},
        {"pan_pos1", "r 100", "R100"},
        {"pan_pos1", "C", "C"},
        {"pan_pos1", "-20", "L20"},
        {"kb_bender", "R25", "R25"},
        {"clk_rate", "10 steps/min", "10.0 steps/min"},
        {"vp_level", "+5 V", "+5.00 V"},
        {"monitor", "7", "7.0"},
        {"vco1_wave", "pulse", "Pulse"},
        {"vco1_wave", "Sawtooth", "Sawtooth"},
        {"ser_steps", "4", "4"},
        {"voices", "poly 6", "Poly 6"},
        {"quality", "4x", "4x"},
        {"output", "-6 dB", "-6.0 dB"},
        {"output", "+3,5", "+3.5 dB"},
        {"drift", "2.5", "2.5"},
    };
    ZQ48Processor p;
    for (const auto& c : cases) {
        auto* parameter = param(p, c.id);
        ASSERT_NE(parameter, nullptr) << c.id;
        // getValueForText returns a normalised value, so the result is checked through the text it
        // shows rather than as a number.
        const float value = parameter->getValueForText(c.typed);
        EXPECT_EQ(parameter->getText(value, 100), juce::String(c.shown)) << c.id << " typed \"" << c.typed << "\"";
    }
}

TEST(HostParameters, TextThatCannotBeReadLeavesTheValueUnchanged)
{
    ZQ48Processor p;
    const char* ids[] = {"vcf1_cutoff", "adsr1_a", "vco1_pitch", "vco1_pw", "pan_pos1", "monitor",
                         "vco1_wave",   "voices",  "output",     "drift",   "ser_steps"};
    // Texts none of these parameters can read: empty, garbage, a bare unit or sign, an unknown
    // unit, a choice that does not exist, a value below zero hertz, and "nan".
    const char* texts[] = {"", "abc", "Hz", "12 parsecs", "--3", "1.2.3 Hz", "+", "L", "Poly 5", "-1 Hz", "nan"};
    for (const char* id : ids) {
        auto* parameter = param(p, id);
        ASSERT_NE(parameter, nullptr) << id;
        // Moving each parameter to 0.3 first means a failed read must return the current value,
        // not some fixed one.
        parameter->setValueNotifyingHost(0.3f);
        const float before = parameter->getValue();
        for (const char* text : texts)
            EXPECT_EQ(parameter->getValueForText(text), before) << id << " typed \"" << text << "\"";
    }
}
