#pragma once
// A choice host parameter whose normalised position picks its choice by the
// instrument's rounding (halves upward, choice_rounding.h) instead of JUCE's
// half-to-even: a host that sets "Keyboard Voices" to the middle between
// "Poly 4" and "Poly 6" gets "Poly 6", as the Settings page would show it.

#include <juce_audio_processors/juce_audio_processors.h>

class ChoiceParameter : public juce::AudioParameterChoice {
  public:
    ChoiceParameter(const juce::ParameterID& id, const juce::String& parameterName,
                    const juce::StringArray& choiceTexts, int defaultIndex);

    // JUCE snaps through this range wherever a normalised value becomes an
    // index: setValue (host, automation, MIDI controllers), the raw value the
    // audio thread reads, and the choice text.
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return halfUpRange; }

  private:
    // A typed choice text, in any case; another text leaves the choice as it is.
    float getValueForText(const juce::String& text) const override;

    juce::NormalisableRange<float> halfUpRange;
};
