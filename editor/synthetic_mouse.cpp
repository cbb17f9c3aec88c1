/*
 * Builds a hand-made mouse event for a component, aimed at and originating from that component
 * itself.
 */
#include "synthetic_mouse.h"

namespace zq {

juce::MouseEvent syntheticMouseEvent(juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods, bool moved,
                                     juce::Point<float> downAt, int clicks)
{
    // One timestamp serves as both event time and press time, so the press seems to begin now.
    const auto now = juce::Time::getCurrentTime();
    // The fields run: source, position, modifiers, pressure, orientation, rotation, two tilts,
    // event component, originator, times, press position, clicks, dragged.
    return {juce::Desktop::getInstance().getMainMouseSource(),
            p,
            mods,
            1.0f,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            &target,
            &target,
            now,
            downAt,
            now,
            clicks,
            moved};
}

} // namespace zq
