#include "picture_plan.h"

#include <algorithm>

namespace manualpics {

const std::vector<PicturePlan>& picturePlans()
{
    using enum Source;
    static const std::vector<PicturePlan> plans = {
        {"all.jpg", canvas, {}, 0, 1, 1000},
        {"env.jpg", canvas, {"DUAL ENVELOPE"}},
        {"filters.jpg", canvas, {"VCF-1  LOW PASS", "VCF-2  MULTIMODE"}},
        {"kb-panel.jpg", canvas, {"KEYBOARD CONTROLLER"}},
        {"keyboard.jpg", canvas, {"cabinet:keys"}},
        {"lfo-sh.jpg", canvas, {"LFO-1", "LFO-2", "SAMPLE & HOLD"}},
        {"mixer-mult.jpg", canvas, {"MIXER", "MULTIPLES"}},
        {"output.jpg", canvas, {"OUTPUT"}},
        {"overview.jpg", editor, {}, 0, 1, 1200},
        {"patchbay.jpg", cords, {"VCO-1", "VCF-2  MULTIMODE", "SAMPLE & HOLD"}, 0, 1, 1200},
        // The control module is narrow and tall; beside the pulse shaper it
        // keeps a size that fits on a screen.
        {"seq-clock.jpg", canvas, {"PULSE SHAPER", "CONTROL"}},
        // The outputs with the twelfth step, for the same reason.
        {"seq-outputs.jpg", canvas, {"SEQUENCER", "OUTPUTS"}, 0.755f, 1},
        // The row labels and the first four steps.
        {"seq-steps.jpg", canvas, {"SEQUENCER"}, 0, 0.355f},
        {"sequencer.jpg", canvas, {"cabinet:seq"}},
        // The four boxes of settings, two and two.
        {"settings.jpg", editor, {}, 0, 1, 1200, 1, {46, 650}, {{{0, 900}}, {{900, 1800}}}},
        // The bar's left part (presets, SAVE, RANDOM) above its view and page
        // buttons, without the empty middle.
        {"topbar.jpg", editor, {}, 0, 1, 1200, 0, {0, 46}, {{{0, 744}}, {{744, 1126}, {1500, 1800}}}},
        {"vcas.jpg", canvas, {"VCA-1", "VCA-2"}},
        {"vcos.jpg", canvas, {"VCO-1", "VCO-3"}},
    };
    return plans;
}

double pixelsPerMm(double widthMm, int maxWidth)
{
    const double s = std::max(3.0, 490.0 / widthMm);
    return std::min(s, maxWidth / widthMm);
}

} // namespace manualpics
