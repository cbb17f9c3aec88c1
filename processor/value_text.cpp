#include "value_text.h"

#include <cmath>

#include "choice_rounding.h"
#include "control_table.h"

namespace {

// "+" in front of values of 0 and above; negative values carry their own "-".
juce::String signedText(float value, int decimals)
{
    return (value >= 0.0f ? "+" : "") + juce::String(value, decimals);
}

// The texts for continuous controls, by the first rule that matches the id.
juce::String continuousText(const juce::String& id, float v)
{
    if (id.endsWith("_cutoff"))
        return formatFrequency(20.0f * std::pow(1500.0f, v));
    if (id.endsWith("_freq") && id.startsWith("lfo"))
        return formatFrequency(0.03f * std::pow(1000.0f, v));
    if (id == "sh_rate")
        return formatFrequency(0.3f * std::pow(100.0f, v));
    if (id == "ps_speed")
        return formatFrequency(0.03f * std::pow(333.33334f, v));
    if ((id.startsWith("adsr") && !id.endsWith("_s")) || id == "lfo1_delay")
        return formatTime(0.002f * std::pow(5000.0f, v));
    if (id == "kb_porta")
        return formatTime(0.1f * std::pow(100.0f, v));
    if (id.endsWith("_pitch") && id.startsWith("vco"))
        return signedText((v - 0.5f) * 24.0f, 1) + " st";
    if (id.startsWith("step") && id.endsWith("_fine"))
        return juce::String(v + 1.0f, 2) + "x";
    if (id.endsWith("_fine"))
        return signedText((v - 0.5f) * 200.0f, 0) + " ct";
    if (id == "kb_pitch")
        return signedText((v - 0.5f) * 12.0f, 1) + " st";
    if (id.endsWith("_pw"))
        return juce::String(v * 80.0f + 10.0f, 0) + " %";
    if (id.startsWith("pan_pos") || id == "kb_bender") {
        const float offset = (v - 0.5f) * 200.0f;
        const int n = std::isfinite(offset) ? static_cast<int>(std::round(offset)) : 0;
        if (n == 0)
            return "C";
        return n < 0 ? "L" + juce::String(-n) : "R" + juce::String(n);
    }
    if (id == "clk_rate")
        return juce::String(2.0f * std::pow(10.0f, v), 1) + " steps/min";
    if (id == "vp_level")
        return "+" + juce::String(v * 10.0f, 2) + " V";
    return juce::String(v * 10.0f, 1);
}

} // namespace

juce::StringArray controlChoices(int index)
{
    juce::StringArray texts;
    const char* choices = controlDefs[index].choices;
    if (choices != nullptr && choices[0] != 0)
        texts.addTokens(choices, "|", "");
    return texts;
}

juce::String formatFrequency(float hertz)
{
    if (hertz >= 1000.0f)
        return juce::String(hertz * 0.001f, 2) + " kHz";
    if (hertz >= 100.0f)
        return juce::String(hertz, 0) + " Hz";
    if (hertz >= 10.0f)
        return juce::String(hertz, 1) + " Hz";
    return juce::String(hertz, 2) + " Hz";
}

juce::String formatTime(float seconds)
{
    if (seconds >= 1.0f)
        return juce::String(seconds, 2) + " s";
    if (seconds >= 0.01f)
        return juce::String(seconds * 1000.0f, 0) + " ms";
    return juce::String(seconds * 1000.0f, 1) + " ms";
}

juce::String controlValueToText(int index, float value)
{
    const auto choices = controlChoices(index);
    if (!choices.isEmpty())
        return choices[choiceIndex(value, choices.size())];
    return continuousText(controlDefs[index].id, value);
}
