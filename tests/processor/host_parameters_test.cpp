#include <gtest/gtest.h>

#include "choice_rounding.h"
#include "processor_test_support.h"
#include "value_text.h"

namespace {
juce::RangedAudioParameter* param(ZQ48Processor& p, const char* id)
{
    return p.apvts.getParameter(id);
}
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
    const Case cases[] = {{2.5f, 5, 3},     {2.4f, 5, 2},      {2.49f, 5, 2}, {0.5f, 2, 1},   {1.5f, 3, 2},
                          {-0.5f, 5, 0},    {-7.0f, 5, 0},     {7.0f, 5, 4},  {4.5f, 5, 4},   {NAN, 5, 0},
                          {INFINITY, 5, 4}, {-INFINITY, 5, 0}, {3.0f, 1, 0},  {1e30f, 12, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(choiceIndex(c.plain, c.choices), c.index) << c.plain << " of " << c.choices;
}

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

    auto* voices = dynamic_cast<juce::AudioParameterChoice*>(params[219]);
    ASSERT_NE(voices, nullptr);
    EXPECT_EQ(voices->choices.joinIntoString("|"), "Duo (original)|Mono|Poly 4|Poly 6|Poly 8");
    EXPECT_EQ(voices->getCurrentChoiceName(), "Duo (original)");

    auto* output = dynamic_cast<juce::AudioParameterFloat*>(params[228]);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->range.start, -24.0f);
    EXPECT_EQ(output->range.end, 6.0f);
    EXPECT_EQ(output->range.interval, 0.0f);
    EXPECT_EQ(output->get(), 0.0f);
    EXPECT_EQ(output->getCurrentValueAsText(), "+0.0 dB");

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
        EXPECT_FLOAT_EQ(ranged->convertFrom0to1(ranged->getDefaultValue()), def.defaultValue) << def.id;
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
    auto* drift = p.apvts.getParameter("drift");
    EXPECT_EQ(drift->getText(0.15f, 100), "1.5");
    EXPECT_EQ(drift->getCurrentValueAsText(), "1.5");
}

TEST(HostParameters, SetParameterValueTakesPlainValues)
{
    ZQ48Processor p;
    p.setParameterValue("output", 10.0f);
    EXPECT_EQ(param(p, "output")->getValue(), 1.0f);
    EXPECT_EQ(raw(p, "output"), 6.0f);
    p.setParameterValue("output", -24.0f);
    EXPECT_EQ(param(p, "output")->getValue(), 0.0f);
    p.setParameterValue("voices", 2.4f);
    EXPECT_EQ(raw(p, "voices"), 2.0f);
    EXPECT_EQ(param(p, "voices")->getCurrentValueAsText(), "Poly 4");
    p.setParameterValue("voices", 2.5f);
    EXPECT_EQ(raw(p, "voices"), 3.0f);
    EXPECT_EQ(param(p, "voices")->getCurrentValueAsText(), "Poly 6");
    p.setParameterValue("vcf1_cutoff", 0.25f);
    EXPECT_FLOAT_EQ(raw(p, "vcf1_cutoff"), 0.25f);
    p.setParameterValue("vco1_wave", -3.0f);
    EXPECT_EQ(raw(p, "vco1_wave"), 0.0f);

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
    voices->setValueNotifyingHost(0.625f); // 2.5 of 0..4
    EXPECT_EQ(raw(p, "voices"), 3.0f);
    EXPECT_EQ(voices->getCurrentValueAsText(), "Poly 6");
    EXPECT_EQ(voices->getText(0.625f, 100), "Poly 6");
    EXPECT_EQ(voices->getText(0.125f, 100), "Mono"); // 0.5 of 0..4
    auto* quality = param(p, "quality");
    quality->setValueNotifyingHost(0.25f); // 0.5 of 0..2
    EXPECT_EQ(raw(p, "quality"), 1.0f);
    EXPECT_EQ(quality->getValue(), 0.5f);
}
