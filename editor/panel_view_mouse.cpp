// The canvas's mouse handling, cord editing, MIDI learn menu and self-test.
// Stand-ins until the canvas's interaction lands: the panel shows but does not
// yet respond to the mouse.

#include "panel_view.h"

namespace zq {

void PanelView48::mouseMove(const juce::MouseEvent&) {}
void PanelView48::mouseExit(const juce::MouseEvent&) {}
void PanelView48::mouseDown(const juce::MouseEvent&) {}
void PanelView48::mouseDrag(const juce::MouseEvent&) {}
void PanelView48::mouseUp(const juce::MouseEvent&) {}
void PanelView48::mouseDoubleClick(const juce::MouseEvent&) {}
void PanelView48::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void PanelView48::pressButton(Control&, bool) {}

bool PanelView48::isValidConnection(int, int, int&, int&) const
{
    return false;
}
void PanelView48::cableMouseDown(int, const juce::MouseEvent&) {}
void PanelView48::cableMouseUp(juce::Point<float>) {}

void PanelView48::learnMenu(const juce::String&) {}
void PanelView48::learnMenuFinished(const juce::String&, int) {}

void PanelView48::runSelfTest() {}
void PanelView48::simulateDrag(juce::Point<float>, juce::Point<float>) {}
juce::MouseEvent PanelView48::makeMouseEvent(juce::Point<float> p, bool moved)
{
    const auto now = juce::Time::getCurrentTime();
    return {
        juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0, 0, 0, 0, this, this, now, p, now, 1, moved};
}

} // namespace zq
