#include "picture_plan.h"

#include <algorithm>

namespace manualpics {

const std::vector<PicturePlan>& picturePlans()
{
    using enum Source;
    using R = juce::Rectangle<float>;
    static const std::vector<PicturePlan> plans = {
        {"all.jpg", editor, {}, {}, 1200, 0, 3},
        {"env.jpg", canvas, {"DUAL ENVELOPE"}},
        {"filters.jpg", canvas, {"VCF-1  LOW PASS", "VCF-2  MULTIMODE"}},
        {"kb-panel.jpg", canvas, {"KEYBOARD CONTROLLER"}},
        // The keys the tutorials name: the lowest C and the two above it.
        {"keyboard.jpg", canvas, {"cabinet:keys"}, {}, 1600, 0, 1, {0, 12, 24}},
        {"lfo-sh.jpg", canvas, {"LFO-1", "LFO-2", "SAMPLE & HOLD"}},
        // With POWER, which completes the row and has no picture of its own.
        {"mixer-mult.jpg", canvas, {"MIXER", "POWER"}},
        {"output.jpg", canvas, {"OUTPUT"}},
        {"overview.jpg", editor, {}, {}, 1200},
        // The cords' lowest points, without the rest of the lower row.
        {"patchbay.jpg", cords, {"VCO-1", "VCF-2  MULTIMODE", "SAMPLE & HOLD"}, {{R(0, 0, 1, 0.85f)}}, 1200},
        // The two narrow modules cut above the CLOCK: the upper half beside
        // the lower one.
        {"seq-clock.jpg", canvas, {"PULSE SHAPER", "CONTROL"}, {{R(0, 0, 1, 0.452f), R(0, 0.452f, 1, 0.548f)}}},
        // The twelfth step and the outputs, PARALLEL beside SERIES.
        {"seq-outputs.jpg",
         canvas,
         {"SEQUENCER", "OUTPUTS"},
         {{R(0.755f, 0, 0.245f, 0.42f), R(0.755f, 0.42f, 0.245f, 0.58f)}}},
        // The row labels and the first nine steps.
        {"seq-steps.jpg", canvas, {"SEQUENCER"}, {{R(0, 0, 0.75f, 1)}}},
        {"sequencer.jpg", canvas, {"cabinet:seq"}},
        // The first two of the four columns of settings, VOICES and CHARACTER.
        {"settings.jpg", editor, {}, {{R(0, 46, 900, 604)}}, 1200, 1},
        // The bar's left part (presets, SAVE, RANDOM) above its view and page
        // buttons, without the empty middle.
        {"topbar.jpg", editor, {}, {{R(0, 0, 744, 46)}, {R(744, 0, 382, 46), R(1500, 0, 300, 46)}}, 1200},
        // The two modules cut between OUT and the LIN / EXP switch.
        {"vcas.jpg", canvas, {"VCA-1", "VCA-2"}, {{R(0, 0, 1, 0.49f), R(0, 0.49f, 1, 0.51f)}}},
        {"vcos.jpg", canvas, {"VCO-1", "VCO-3"}},
    };
    return plans;
}

const std::vector<const char*>& litLamps()
{
    static const std::vector<const char*> lamps = {"power", "seq_stop", "step1", "ser_a"};
    return lamps;
}

juce::String keyName(int index)
{
    static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const int octave = index >= 0 ? index / 12 : (index - 11) / 12;
    return juce::String(names[index - 12 * octave]) + juce::String(2 + octave);
}

double pixelsPerMm(double widthMm, int maxWidth)
{
    const double s = std::max(3.0, 760.0 / widthMm);
    return std::min(s, maxWidth / widthMm);
}

juce::Rectangle<double> widenedTo(juce::Rectangle<double> area, double aspect, juce::Rectangle<double> bounds)
{
    const double w = area.getHeight() * aspect;
    if (area.getWidth() >= w)
        return area;
    area = area.withSizeKeepingCentre(w, area.getHeight());
    if (area.getX() < bounds.getX())
        area.setX(bounds.getX());
    if (area.getRight() > bounds.getRight())
        area.setX(std::max(bounds.getX(), bounds.getRight() - w));
    return area.getIntersection(bounds.withY(area.getY()).withHeight(area.getHeight()));
}

} // namespace manualpics
