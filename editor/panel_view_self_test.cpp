// The canvas's self-test: three cords plugged, four controls moved and one
// key held, all through synthetic mouse events handed to the canvas's own
// handlers, so that they take the same paths as a player's hand.

#include "panel_view.h"

#include "control_lookup.h"
#include "panel_assets.h"
#include "synthetic_mouse.h"

#include <optional>
#include <utility>

namespace zq {

juce::MouseEvent PanelView48::makeMouseEvent(juce::Point<float> p, bool moved)
{
    return syntheticMouseEvent(*this, p, {}, moved, p);
}

void PanelView48::simulateDrag(juce::Point<float> a, juce::Point<float> b)
{
    mouseDown(makeMouseEvent(a, false));
    for (int i = 1; i <= 10; ++i)
        mouseDrag(makeMouseEvent((b - a) * static_cast<float>(i) * 0.1f + a, true));
    mouseUp(makeMouseEvent(b, true));
}

void PanelView48::runSelfTest()
{
    const auto socket = [this](const char* id) -> std::optional<juce::Point<float>> {
        const int jack = findJackIndex(juce::String(id));
        if (jack < 0 || static_cast<size_t>(jack) >= jackPoints.size())
            return std::nullopt;
        return jackPoints[static_cast<size_t>(jack)].socket;
    };
    const auto click = [this](juce::Point<float> p) {
        mouseDown(makeMouseEvent(p, false));
        mouseUp(makeMouseEvent(p, false));
    };

    // Each press lands on a jack without a cord, so each starts a new one.
    const std::pair<const char*, const char*> cords[] = {
        {"vco1_saw", "vco2_sync"}, {"lfo2_out", "mult2_1"}, {"mult2_3", "vco1_pwm"}};
    for (const auto& [from, to] : cords)
        if (const auto a = socket(from), b = socket(to); a && b)
            simulateDrag(*a, *b);

    const auto& a = *assets;
    for (const auto& c : controls) {
        if (c.id == "vcf1_cutoff") {
            // Pressed where the cap is seen, inside its grab box: the fader
            // travels the 40 pixels with the mouse.
            const auto cap = sliderCapPosition(c, controlValue(c));
            const juce::Point<float> start{cap.x, cap.y - 4 * a.pxmm * a.sinT};
            simulateDrag(start, start - juce::Point<float>(0, 40));
        } else if (c.id == "vco1_pw") {
            const auto centre = c.box.getCentre();
            simulateDrag(centre, centre - juce::Point<float>(0, 60));
        } else if (c.id == "vco1_wave") {
            click(positionPoint(c, 0));
        } else if (c.id == "vcf2_mode") {
            click(positionPoint(c, 1));
        }
    }

    // Pressed and never released: the note stays held until the next release.
    for (const auto& k : keys)
        if (k.index == 24) {
            mouseDown(makeMouseEvent(k.bounds.getCentre(), false));
            break;
        }
}

} // namespace zq
