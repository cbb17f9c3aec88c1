/*
 * Converts panel control values to display text and typed text back to values. A control with
 * choice texts in the control table maps a value to a choice through choiceIndex, and a typed text
 * back to the matching index. Any other control gets a DisplayRule chosen by its id: toShown maps
 * a position from 0..1 to a quantity that shownText formats, and toPosition inverts a quantity
 * read by readShown. Both directions go through ruleFor, so they always use the same rule. A
 * read-back position is rejected when NaN and otherwise clamped to 0..1.
 */
#include "value_text.h"

#include <algorithm>
#include <cmath>

#include "choice_rounding.h"
#include "control_table.h"
#include "value_reading.h"

namespace {

// "+" in front of values of 0 and above; negative values carry their own "-".
juce::String signedText(float value, int decimals)
{
    // Zero gets a plus, so 0 st shows as "+0.0 st".
    return (value >= 0.0f ? "+" : "") + juce::String(value, decimals);
}

// What a continuous control's text shows, and how.
enum class Shown { frequency, time, semitones, factor, cents, percent, pan, stepsPerMinute, volts, tenths };

// One display rule: the quantity a position 0..1 shows, and its inverse,
// which reads a typed quantity back into a position (not yet limited to 0..1).
struct DisplayRule {
    Shown shown;
    // Captureless lambdas convert to these function pointers, so a rule is a plain value.
    float (*toShown)(float v);
    // Not clamped here: controlTextToValue checks for NaN and then clamps.
    double (*toPosition)(double shown);
};

// The rules for continuous controls, by the first that matches the id.
DisplayRule ruleFor(const juce::String& id)
{
    // The first match decides, so order matters. Each exponential rule gives low * ratio^v; for
    // example, a cutoff at 0.5 gives 20 * sqrt(1500), about 774.6 Hz.
    if (id.endsWith("_cutoff")) // 20 Hz .. 30 kHz
        return {Shown::frequency, [](float v) { return 20.0f * std::pow(1500.0f, v); },
                [](double f) { return std::log(f / 20.0) / std::log(1500.0); }};
    if (id.endsWith("_freq") && id.startsWith("lfo")) // 0.03 Hz .. 30 Hz
        return {Shown::frequency, [](float v) { return 0.03f * std::pow(1000.0f, v); },
                [](double f) { return std::log(f / 0.03) / std::log(1000.0); }};
    if (id == "sh_rate") // 0.3 Hz .. 30 Hz
        return {Shown::frequency, [](float v) { return 0.3f * std::pow(100.0f, v); },
                [](double f) { return std::log(f / 0.3) / std::log(100.0); }};
    if (id == "ps_speed") // 0.03 Hz .. 10 Hz; 333.33334 is the float nearest 1000/3
        return {Shown::frequency, [](float v) { return 0.03f * std::pow(333.33334f, v); },
                [](double f) { return std::log(f / 0.03) / std::log(333.33334); }};
    // Adsr ids ending in _s miss this rule and fall through to the tenths rule at the end.
    if ((id.startsWith("adsr") && !id.endsWith("_s")) || id == "lfo1_delay") // 2 ms .. 10 s
        return {Shown::time, [](float v) { return 0.002f * std::pow(5000.0f, v); },
                [](double t) { return std::log(t / 0.002) / std::log(5000.0); }};
    if (id == "kb_porta") // 100 ms .. 10 s
        return {Shown::time, [](float v) { return 0.1f * std::pow(100.0f, v); },
                [](double t) { return std::log(t / 0.1) / std::log(100.0); }};
    if (id.endsWith("_pitch") && id.startsWith("vco")) // -12 .. +12 st
        return {Shown::semitones, [](float v) { return (v - 0.5f) * 24.0f; },
                [](double st) { return st / 24.0 + 0.5; }};
    // This rule has to come before the general _fine rule, or step ids would show cents.
    if (id.startsWith("step") && id.endsWith("_fine")) // 1.00x .. 2.00x
        return {Shown::factor, [](float v) { return v + 1.0f; }, [](double x) { return x - 1.0; }};
    if (id.endsWith("_fine")) // -100 .. +100 ct
        return {Shown::cents, [](float v) { return (v - 0.5f) * 200.0f; }, [](double ct) { return ct / 200.0 + 0.5; }};
    if (id == "kb_pitch") // -6 .. +6 st
        return {Shown::semitones, [](float v) { return (v - 0.5f) * 12.0f; },
                [](double st) { return st / 12.0 + 0.5; }};
    if (id.endsWith("_pw")) // 10 % .. 90 %
        return {Shown::percent, [](float v) { return v * 80.0f + 10.0f; },
                [](double pc) { return (pc - 10.0) / 80.0; }};
    // For example, v 0.25 gives -50, which shows as L50.
    if (id.startsWith("pan_pos") || id == "kb_bender") // L100 .. C .. R100
        return {Shown::pan, [](float v) { return (v - 0.5f) * 200.0f; }, [](double n) { return n / 200.0 + 0.5; }};
    // For example, 0.5 gives 2 * sqrt(10), about 6.3 steps/min.
    if (id == "clk_rate") // 2 .. 20 steps/min
        return {Shown::stepsPerMinute, [](float v) { return 2.0f * std::pow(10.0f, v); },
                [](double r) { return std::log10(r / 2.0); }};
    if (id == "vp_level") // +0.00 V .. +10.00 V
        return {Shown::volts, [](float v) { return v * 10.0f; }, [](double volts) { return volts / 10.0; }};
    // An id that matches no rule shows ten times its position, so 0.5 shows as 5.0.
    return {Shown::tenths, [](float v) { return v * 10.0f; }, [](double x) { return x / 10.0; }};
}

juce::String shownText(Shown kind, float q)
{
    switch (kind) {
    case Shown::frequency:
        return formatFrequency(q);
    case Shown::time:
        return formatTime(q);
    case Shown::semitones:
        return signedText(q, 1) + " st";
    case Shown::factor:
        return juce::String(q, 2) + "x";
    case Shown::cents:
        return signedText(q, 0) + " ct";
    case Shown::percent:
        return juce::String(q, 0) + " %";
    case Shown::pan: {
        // A non-finite quantity shows as C instead of being cast to int. Small values such as -0.4
        // round to 0 and also show C.
        const int n = std::isfinite(q) ? static_cast<int>(std::round(q)) : 0;
        if (n == 0)
            return "C";
        return n < 0 ? "L" + juce::String(-n) : "R" + juce::String(n);
    }
    case Shown::stepsPerMinute:
        return juce::String(q, 1) + " steps/min";
    case Shown::volts:
        return "+" + juce::String(q, 2) + " V";
    case Shown::tenths:
        break;
    }
    return juce::String(q, 1);
}

// A pan position typed as shown ("L50", "C", "R 100") or as a signed number
// (negative to the left).
std::optional<double> readPan(const juce::String& text)
{
    const juce::String t = text.trim().toUpperCase();
    if (t == "C")
        return 0.0;
    // The text is already upper case at this point. Only a number of 0 or more may follow L or R,
    // so "L-5" is rejected, while a bare "-50" means left.
    if (t.startsWithChar('L') || t.startsWithChar('R')) {
        const auto n = readInUnits(t.substring(1), {{"", 1.0}});
        if (!n || *n < 0.0)
            return std::nullopt;
        return t.startsWithChar('L') ? -*n : *n;
    }
    return readInUnits(t, {{"", 1.0}});
}

// The quantity typed for a rule's kind, in the unit the rule's inverse takes.
std::optional<double> readShown(Shown kind, const juce::String& text)
{
    switch (kind) {
    case Shown::frequency:
        return readInUnits(text, {{"", 1.0}, {"hz", 1.0}}); // "k" is taken as thousands
    case Shown::time:
        // For example, "250ms" gives 0.25 s. "2k ms" reads as 2000 with unit "ms" and also gives 2
        // s.
        return readInUnits(text, {{"", 1.0}, {"s", 1.0}, {"sec", 1.0}, {"ms", 0.001}, {"msec", 0.001}});
    case Shown::semitones:
        return readInUnits(text, {{"", 1.0}, {"st", 1.0}, {"semi", 1.0}, {"semitones", 1.0}});
    case Shown::factor:
        return readInUnits(text, {{"", 1.0}, {"x", 1.0}});
    case Shown::cents:
        return readInUnits(text, {{"", 1.0}, {"ct", 1.0}, {"c", 1.0}, {"cent", 1.0}, {"cents", 1.0}});
    case Shown::percent:
        return readInUnits(text, {{"", 1.0}, {"%", 1.0}});
    case Shown::pan:
        return readPan(text);
    case Shown::stepsPerMinute:
        return readInUnits(text, {{"", 1.0}, {"steps/min", 1.0}, {"step/min", 1.0}, {"/min", 1.0}});
    case Shown::volts:
        return readInUnits(text, {{"", 1.0}, {"v", 1.0}});
    case Shown::tenths:
        break;
    }
    return readInUnits(text, {{"", 1.0}});
}

} // namespace

juce::StringArray controlChoices(int index)
{
    juce::StringArray texts;
    const char* choices = controlDefs[index].choices;
    // A null or empty choice string leaves the array empty, and callers take that to mean a
    // continuous control.
    if (choices != nullptr && choices[0] != 0)
        texts.addTokens(choices, "|", "");
    return texts;
}

juce::String formatFrequency(float hertz)
{
    // A negative or NaN value fails every test and falls through to two decimals.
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
    const DisplayRule rule = ruleFor(controlDefs[index].id);
    return shownText(rule.shown, rule.toShown(value));
}

std::optional<float> controlTextToValue(int index, const juce::String& text)
{
    const auto choices = controlChoices(index);
    if (!choices.isEmpty()) {
        const auto choice = choiceForText(choices, text);
        // The plain value of a stepped control is its choice index as a float; choiceForText only
        // returns indices within the list.
        return choice ? std::optional<float>(static_cast<float>(*choice)) : std::nullopt;
    }
    const DisplayRule rule = ruleFor(controlDefs[index].id);
    const auto shown = readShown(rule.shown, text);
    if (!shown)
        return std::nullopt;
    const double position = rule.toPosition(*shown);
    if (std::isnan(position))
        return std::nullopt; // a quantity no position shows, such as a negative frequency
    // An out-of-range quantity is held at an end. For example, "50 kHz" on a cutoff gives
    // log(2500)/log(1500), about 1.07, which is clamped to 1.
    return static_cast<float>(std::clamp(position, 0.0, 1.0));
}
