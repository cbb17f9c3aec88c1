// The canvas's self-test: synthetic mouse events fed to its own handlers.
// Stand-ins until the self-test lands.

#include "panel_view.h"

namespace zq {

void PanelView48::runSelfTest() {}
void PanelView48::simulateDrag(juce::Point<float>, juce::Point<float>) {}
juce::MouseEvent PanelView48::makeMouseEvent(juce::Point<float> p, bool moved)
{
    const auto now = juce::Time::getCurrentTime();
    return {
        juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0, 0, 0, 0, this, this, now, p, now, 1, moved};
}

} // namespace zq
