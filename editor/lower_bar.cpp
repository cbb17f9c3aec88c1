/*
 * Paints the status bar from the processor's status atomics and setting values, and polls them on
 * a timer. shown() gathers every field that can change into one value; timerCallback compares it
 * with the last value asked for and repaints only tickArea when it differs. paint draws from a
 * fresh shown() at fixed x positions, with only the CPU and version texts placed from the right
 * edge.
 */
#include "lower_bar.h"

#include "setting_lookup.h"
#include "zq48_processor.h"

namespace zq {

namespace {
const juce::Colour labelColour(0xff86837b);
const juce::Colour valueColour(0xffe2ded3);

// The framework's default sans-serif face, 12 px.
juce::Font barFont(bool bold)
{
    return juce::Font(12.0f, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace

LowerBar48::LowerBar48(ZQ48Processor& p) : processor(p)
{
    // Ticks come every 83 ms; the MIDI light stays lit for three of them, about a quarter of a
    // second, after activity.
    startTimer(83);
}

LowerBar48::~LowerBar48()
{
    stopTimer();
}

juce::String LowerBar48::settingText(const char* id) const
{
    const SettingDef* def = findSettingDef(id);
    if (def == nullptr)
        return {};
    const auto* raw = processor.apvts.getRawParameterValue(def->id);
    // When the raw value is missing, the setting's default is shown, so a known id never reads
    // blank. An unknown id gives an empty string.
    return settingValueToText(*def, raw != nullptr ? raw->load() : def->defaultValue);
}

juce::String LowerBar48::sequencerText() const
{
    const auto& s = processor.status;
    // The step is shown counting from one: seqStep 4 reads "step 5".
    return juce::String(s.seqRunning.load() ? "RUN  step " : "STOP  step ") + juce::String(s.seqStep.load() + 1) +
           "  " + settingText("seq_clock");
}

juce::String LowerBar48::cpuText() const
{
    // cpuLoad is a fraction: 0.123 shows as "CPU 12.3 %".
    return "CPU " + juce::String(processor.status.cpuLoad.load() * 100.0f, 1) + " %";
}

LowerBar48::Shown LowerBar48::shown() const
{
    return {settingText("voices"), sequencerText(), settingText("vcf1_model"), cpuText(), midiFlash > 0};
}

void LowerBar48::setRightClearance(int pixels)
{
    // Only a real change repaints, and only the tick area, so the line along the top is left
    // alone.
    if (pixels != rightClearance) {
        rightClearance = pixels;
        repaint(tickArea());
    }
}

void LowerBar48::drawValue(juce::Graphics& g, int x, const juce::String& text, juce::Colour colour, bool bold,
                           int width)
{
    g.setColour(colour);
    g.setFont(barFont(bold));
    g.drawText(text, x, 0, width, getHeight(), juce::Justification::centredLeft, true);
}

void LowerBar48::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff17171a), 0, 0, juce::Colour(0xff0f0f11), 0,
                                           static_cast<float>(H), false));
    g.fillAll();
    g.setColour(juce::Colour(0xff2a2a2e));
    g.fillRect(0, 0, W, 1);

    const Shown now = shown();
    drawValue(g, 14, "VOICES", labelColour, true, 220);
    drawValue(g, 70, now.voices, valueColour, false, 160);
    g.setColour(juce::Colour(now.midiLit ? 0xffff5a3c : 0xff3a3a3e));
    g.fillEllipse(232.0f, static_cast<float>(H) / 2 - 4, 8, 8);
    drawValue(g, 245, "MIDI IN", labelColour, true, 80);
    drawValue(g, 330, "SEQUENCER", labelColour, true, 220);
    drawValue(g, 418, now.sequencer, valueColour, false, 260);
    drawValue(g, 660, "VCF-1", labelColour, true, 220);
    drawValue(g, 708, now.model, valueColour, false, 220);
    drawValue(g, W - 300, now.cpu, labelColour, true, 220);
    g.setColour(labelColour);
    g.setFont(barFont(false));
    // The name and version are right-aligned in a 186-pixel box that ends rightClearance pixels
    // from the right edge.
    g.drawText("ZQ48 " JucePlugin_VersionString "  Quellmark", W - rightClearance - 186, 0, 186, H,
               juce::Justification::centredRight, true);
}

juce::Rectangle<int> LowerBar48::tickArea() const
{
    return getLocalBounds().withTrimmedTop(3);
}

void LowerBar48::timerCallback()
{
    // exchange clears the flag as it reads it, so each burst of activity relights the lamp for
    // three ticks, and each quiet tick counts one down.
    if (processor.status.midiActivity.exchange(false))
        midiFlash = 3;
    else if (midiFlash > 0)
        --midiFlash;
    // Beneath the manual, which lets it show through faintly, a repaint of
    // the bar paints the manual again too: only a change is worth one.
    if (auto now = shown(); !(now == lastShown)) {
        lastShown = std::move(now);
        repaint(tickArea());
    }
}

} // namespace zq
