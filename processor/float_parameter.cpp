/*
 * Wraps an AudioParameterFloat so that its shown text comes from the supplied toText, with JUCE's
 * maximum length argument ignored. Typed text goes through fromText, and the result is clamped
 * into the range before it is normalised.
 */
#include "float_parameter.h"

FloatParameter::FloatParameter(const juce::ParameterID& id, const juce::String& parameterName,
                               juce::NormalisableRange<float> valueRange, float defaultValue, ToText toTextFunction,
                               FromText fromTextFunction)
    : juce::AudioParameterFloat(id, parameterName, valueRange, defaultValue,
                                juce::AudioParameterFloatAttributes().withStringFromValueFunction(
                                    [toText = std::move(toTextFunction)](float plain, int) { return toText(plain); })),
      fromText(std::move(fromTextFunction))
{
}

float FloatParameter::getValueForText(const juce::String& text) const
{
    const auto plain = fromText ? fromText(text) : std::nullopt;
    if (!plain)
        return static_cast<const juce::AudioProcessorParameter&>(*this).getValue(); // unreadable: unchanged
    const auto& limits = getNormalisableRange();
    // A typed value outside the range lands on the nearest end: in a 0..1 range, 1.7 becomes 1.
    return convertTo0to1(juce::jlimit(limits.start, limits.end, *plain));
}
