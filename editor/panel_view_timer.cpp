// The canvas timer, every 33 ms: one cheap state key per control, lamp, meter
// and key is compared with the last tick's, and only the areas of the items
// that changed are repainted, together with the cords that still swing.

#include "panel_view.h"

#include "panel_assets.h"
#include "x_event_nudge.h"
#include "zq48_processor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace zq {

namespace {
constexpr int statisticsTicks = 80; // one statistics line every 80 ticks (about 2.6 s)

// The rectangle with each of x, y, width and height rounded on its own.
juce::Rectangle<int> rounded(juce::Rectangle<float> r)
{
    return {juce::roundToInt(r.getX()), juce::roundToInt(r.getY()), juce::roundToInt(r.getWidth()),
            juce::roundToInt(r.getHeight())};
}

juce::Rectangle<float> grown(juce::Rectangle<float> r, float left, float top, float right, float bottom)
{
    return {r.getX() - left, r.getY() - top, std::max(0.0f, r.getWidth() + left + right),
            std::max(0.0f, r.getHeight() + top + bottom)};
}
} // namespace

void PanelView48::markIfChanged(juce::RectangleList<int>& dirty, std::vector<int>& states, size_t index, int key,
                                juce::Rectangle<float> area)
{
    if (index >= states.size())
        states.resize(index + 1, INT_MIN); // a key no item takes: the first tick finds all changed
    if (states[index] == key)
        return;
    states[index] = key;
    dirty.add(rounded(area));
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
    // The curve's bounds, 20 pixels wider at the sides and below and 70 at the
    // top, where the plugs and cord ends stand above it.
    const auto b = rope.bounds();
    const float top = b.getY() - 70;
    const float height = b.getY() + std::max(b.getHeight() + 40, 0.0f) - 20 - top;
    return {juce::roundToInt(b.getX() - 20), juce::roundToInt(top), juce::roundToInt(std::max(b.getWidth() + 40, 0.0f)),
            juce::roundToInt(std::max(height, 0.0f))};
}

void PanelView48::timerCallback()
{
    // Input read while the last paint waited for the screen is dispatched now, not at the next event.
    nudgeWaitingXEvents(*this);

    const double now = juce::Time::getMillisecondCounterHiRes();
    const int ropeSteps = ropeClock.stepsFor((now - lastTick) * 0.001);
    lastTick = now;

    const auto& a = *assets;
    const float k = a.pxmm / 2;
    const auto& status = processor.status;
    juce::RectangleList<int> dirty;

    for (size_t i = 0; i < controls.size(); ++i) {
        const auto& c = controls[i];
        int key = static_cast<int>(std::lround(controlValue(c) * 4000.0f));
        if (c.kind == ControlKind::button)
            key = &c == pressedButton ? 1 : 0;
        else if (&c == bender) // drawn from the published bend, so keyed by it
            key = static_cast<int>(std::lround(status.bendPosition.load() * 1000.0f));
        const float g = 2 * a.pxmm;
        const float above = c.kind == ControlKind::knob ? 3 * a.pxmm : 0.0f; // the knob's raised cap
        markIfChanged(dirty, controlState, i, key, grown(c.box, g, g + above, g, g));
    }

    for (size_t i = 0; i < leds.size(); ++i) {
        const float side = 4 * a.pxmm;
        markIfChanged(dirty, ledState, i, static_cast<int>(ledBrightness(leds[i]) * 8.0f),
                      juce::Rectangle<float>(side, side).withCentre(leds[i].pos));
    }

    for (size_t i = 0; i < meters.size(); ++i) {
        const auto& m = meters[i];
        const float dB = meterDecibels(m);
        const float left = (m.x - m.w / 2 - a.x0) * k, right = (m.x + m.w / 2 - a.x0) * k;
        const float top = (m.y - m.h / 2 - a.y0) * a.cosT * k, bottom = (m.y + m.h / 2 - a.y0) * a.cosT * k;
        markIfChanged(dirty, meterState, i, static_cast<int>(dB * 1.5f),
                      {left - 2, top - 2, std::max(right - left + 4, 0.0f), std::max(bottom - top + 4, 0.0f)});
    }

    for (size_t i = 0; i < keys.size(); ++i) {
        const int note = 36 + keys[i].index;
        const bool lit = note >= 0 && note < 128 && status.keyLit[static_cast<size_t>(note)].load();
        markIfChanged(dirty, keyState, i, lit ? 1 : 0, grown(keys[i].bounds, 3, 3, 3, 3));
    }

    // Swinging cords, each stroked over the layer of resting cords while it
    // moves. A cord in the hand also moves the cords it woke (cords frozen in
    // the sag they were hung with, until they have swung to rest); one that
    // has come to rest would hardly move, and stepping and repainting every
    // cord of a large patch at every tick would hold the drag up.
    const auto plugTop = [this](int jack) {
        return jack >= 0 && static_cast<size_t>(jack) < jackPoints.size()
                   ? jackPoints[static_cast<size_t>(jack)].plugTop
                   : juce::Point<float>();
    };
    ropesStepped = 0;
    for (auto& cable : drawnCables) {
        if (ropeSteps == 0 || !ropeMoves(cable))
            continue; // after an early tick the time goes to the next
        if (cable.inLayer) {
            cable.inLayer = false;
            cordLayer.invalidate();
        }
        dirty.add(cableBounds(cable.rope));
        for (int n = 0; n < ropeSteps && (n == 0 || ropeMoves(cable)); ++n) // a fresh rope takes one step
            cable.rope.step(plugTop(cable.src), plugTop(cable.dst), RopeClock::stepSeconds);
        dirty.add(cableBounds(cable.rope));
        ++ropesStepped;
    }
    if (!draggingCable && !cordsMoving())
        layAllCords(&dirty); // nothing moves: back into the layer, made once more

    if (draggingCable) {
        dirty.add(cableBounds(dragRope));
        for (int n = 0; n < ropeSteps; ++n)
            dragRope.step(plugTop(dragFromJack), dragPos, RopeClock::stepSeconds);
        dirty.add(cableBounds(dragRope));
        // The plug in the hand and the drop target's ring.
        dirty.add(rounded(juce::Rectangle<float>(7 * a.pxmm, 17 * a.pxmm).withCentre(dragPos)));
    }

    if (valueLabelTicks > 0 && --valueLabelTicks == 0)
        repaint(); // the wheel's value label goes

    dirty.consolidate();
    const auto bounds = getLocalBounds();
    for (const auto& r : dirty) {
        const auto visible = r.getIntersection(bounds);
        if (visible.getWidth() > 0 && visible.getHeight() > 0)
            repaint(visible);
    }

    if (debugPaint) {
        for (const auto& r : dirty) {
            paintPixels += static_cast<double>(r.getWidth()) * static_cast<double>(r.getHeight());
            ++paintRects;
        }
        if (++paintTicks >= statisticsTicks) {
            // Rates as if the window were 2 seconds long.
            std::printf("paint: %d rects, %.0f kpx/s; ctl %d led %d meter %d key %d\n", paintRects / 2,
                        paintPixels * 0.0005, changedControls, changedLeds, changedMeters, changedKeys);
            std::fflush(stdout);
            paintTicks = paintRects = 0;
            changedControls = changedLeds = changedMeters = changedKeys = 0;
            paintPixels = 0;
        }
    }
}

} // namespace zq
