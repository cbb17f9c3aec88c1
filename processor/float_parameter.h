#pragma once
// A continuous host parameter that shows its value in the instrument's units
// and reads a typed text back by the same rule, so that typing the shown text
// gives back the shown value; text that cannot be read leaves it unchanged.

#include <functional>
#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

class FloatParameter : public juce::AudioParameterFloat {
  public:
    using ToText = std::function<juce::String(float plainValue)>;
    using FromText = std::function<std::optional<float>(const juce::String& text)>; // a plain value

    FloatParameter(const juce::ParameterID& id, const juce::String& parameterName,
                   juce::NormalisableRange<float> valueRange, float defaultValue, ToText toTextFunction,
                   FromText fromTextFunction);

  private:
    float getValueForText(const juce::String& text) const override;

    FromText fromText;
};
