// The canvas timer, every 33 ms: compares one cheap state key per control,
// lamp, meter and key with the last tick's and repaints only the areas of the
// items that changed.
// This first version leaves the cords alone (they are repainted by the cord
// changes themselves); stepping the moving ropes, the wheel label's countdown
// and the repaint statistics come with the canvas's interaction.

#include "panel_view.h"

#include "panel_assets.h"
#include "zq48_processor.h"

#include <climits>
#include <cmath>

namespace zq {

void PanelView48::markIfChanged(juce::RectangleList<int>& dirty, std::vector<int>& states, size_t index, int key,
                                juce::Rectangle<float> area)
{
    if (index >= states.size())
        states.resize(index + 1, INT_MIN);
    if (states[index] == key)
        return;
    states[index] = key;
    dirty.add(juce::Rectangle<int>(juce::roundToInt(area.getX()), juce::roundToInt(area.getY()),
                                   juce::roundToInt(area.getWidth()), juce::roundToInt(area.getHeight())));
    if (&states == &controlState)
        ++changedControls;
    else if (&states == &ledState)
        ++changedLeds;
    else if (&states == &meterState)
        ++changedMeters;
    else if (&states == &keyState)
        ++changedKeys;
}

juce::Rectangle<int> PanelView48::cableBounds(const CableRope& rope) const
{
    const auto b = rope.toPath().getBounds();
    const float height = b.getY() + std::max(b.getHeight() + 40, 0.0f) - 20 - (b.getY() - 70);
    return {juce::roundToInt(b.getX() - 20), juce::roundToInt(b.getY() - 70),
            juce::roundToInt(std::max(b.getWidth() + 40, 0.0f)), juce::roundToInt(std::max(height, 0.0f))};
}

void PanelView48::timerCallback()
{
    const auto& a = *assets;
    const float k = a.pxmm / 2;
    lastTick = juce::Time::getMillisecondCounterHiRes();
    juce::RectangleList<int> dirty;

    const auto grown = [](juce::Rectangle<float> r, float left, float top, float right, float bottom) {
        return juce::Rectangle<float>(r.getX() - left, r.getY() - top, std::max(0.0f, r.getWidth() + left + right),
                                      std::max(0.0f, r.getHeight() + top + bottom));
    };

    for (size_t i = 0; i < controls.size(); ++i) {
        const auto& c = controls[i];
        int key = static_cast<int>(std::lround(controlValue(c) * 4000.0f));
        if (c.kind == ControlKind::button)
            key = &c == pressedButton ? 1 : 0;
        else if (c.id == "kb_bender")
            key = static_cast<int>(std::lround(processor.status.bendPosition.load() * 1000.0f));
        const float g = 2 * a.pxmm;
        const float extraTop = c.kind == ControlKind::knob ? 3 * a.pxmm : 0.0f;
        markIfChanged(dirty, controlState, i, key, grown(c.box, g, g + extraTop, g, g));
    }

    for (size_t i = 0; i < leds.size(); ++i) {
        const float side = 4 * a.pxmm;
        markIfChanged(dirty, ledState, i, static_cast<int>(ledBrightness(leds[i]) * 8.0f),
                      juce::Rectangle<float>(side, side).withCentre(leds[i].pos));
    }

    for (size_t i = 0; i < meters.size(); ++i) {
        const auto& m = meters[i];
        const float level = m.id == "vu_l" ? processor.status.meterL.load() : processor.status.meterR.load();
        const float dB = std::max(-60.0f, 20.0f * std::log10(std::max(level, 0.0001f)));
        const float left = (m.x - m.w / 2 - a.x0) * k, right = (m.x + m.w / 2 - a.x0) * k;
        const float top = (m.y - m.h / 2 - a.y0) * a.cosT * k, bottom = (m.y + m.h / 2 - a.y0) * a.cosT * k;
        markIfChanged(dirty, meterState, i, static_cast<int>(dB * 1.5f),
                      {left - 2, top - 2, std::max(right - left + 4, 0.0f), std::max(bottom - top + 4, 0.0f)});
    }

    for (size_t i = 0; i < keys.size(); ++i) {
        const int note = 36 + keys[i].index;
        const bool lit = note >= 0 && note < 128 && processor.status.keyLit[static_cast<size_t>(note)].load();
        markIfChanged(dirty, keyState, i, lit ? 1 : 0, grown(keys[i].bounds, 3, 3, 3, 3));
    }

    dirty.consolidate();
    for (const auto& r : dirty) {
        const auto visible = r.getIntersection(getLocalBounds());
        if (visible.getWidth() > 0 && visible.getHeight() > 0)
            repaint(visible);
    }
}

} // namespace zq
