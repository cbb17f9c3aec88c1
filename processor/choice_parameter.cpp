/*
 * Builds a 0 .. n-1 range whose snap function goes through choiceIndex, which getNormalisableRange
 * hands to JUCE, and reads typed text through choiceForText.
 */
#include "choice_parameter.h"

#include "choice_rounding.h"
#include "value_reading.h"

namespace {
juce::NormalisableRange<float> makeHalfUpRange(int numChoices)
{
    // A normalised v maps to v times the last index and back, each clamped; with three choices a
    // normalised 0.25 becomes plain 0.5, which snaps to choice 1 where half-to-even would give 0.
    juce::NormalisableRange<float> range{
        0.0f,
        static_cast<float>(numChoices - 1),
        [](float, float end, float v) { return juce::jlimit(0.0f, end, v * end); },
        [](float, float end, float v) { return juce::jlimit(0.0f, 1.0f, v / end); },
        [](float, float end, float v) { return static_cast<float>(choiceIndex(v, static_cast<int>(end) + 1)); },
    };
    range.interval = 1.0f; // keeps the host's step count equal to the number of choices
    return range;
}
} // namespace

ChoiceParameter::ChoiceParameter(const juce::ParameterID& id, const juce::String& parameterName,
                                 const juce::StringArray& choiceTexts, int defaultIndex)
    : juce::AudioParameterChoice(id, parameterName, choiceTexts, defaultIndex),
      halfUpRange(makeHalfUpRange(choiceTexts.size()))
{
}

float ChoiceParameter::getValueForText(const juce::String& text) const
{
    const auto choice = choiceForText(choices, text);
    // A text that names no choice returns the current normalised value, so the host's conversion
    // changes nothing.
    return choice ? convertTo0to1(static_cast<float>(*choice))
                  : static_cast<const juce::AudioProcessorParameter&>(*this).getValue(); // unchanged
}
