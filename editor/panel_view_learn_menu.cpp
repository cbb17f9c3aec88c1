// The panel's MIDI learn menu: a right press on a control opens it; it arms
// learning for the control's parameter or removes its controller. The
// processor binds the next controller it receives.

#include "panel_view.h"

#include "midi_learn.h"
#include "zq48_processor.h"

namespace zq {

juce::PopupMenu PanelView48::learnMenuItems(const juce::String& id) const
{
    const int cc = boundController(processor, processor.paramIds.indexOf(id)); // the lowest, when several
    const bool armed = processor.learnArmed.load();

    juce::PopupMenu menu;
    menu.addItem(1, armed ? "Waiting for a MIDI CC..." : "MIDI Learn", !armed, false);
    menu.addItem(2, cc >= 0 ? "Clear MIDI CC " + juce::String(cc) : juce::String("No MIDI CC assigned"), cc >= 0,
                 false);
    return menu;
}

void PanelView48::learnMenu(const juce::String& id)
{
    // Without a screen there is nowhere to show a menu (a canvas painted off
    // screen by a test or a render tool).
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;
    const auto mouse = juce::Desktop::getMousePosition();
    learnMenuShown.show(learnMenuItems(id), juce::PopupMenu::Options().withTargetScreenArea({mouse.x, mouse.y, 1, 1}),
                        learnMenuCallback(id));
}

std::function<void(int)> PanelView48::learnMenuCallback(const juce::String& id)
{
    // The menu may be answered after the canvas is gone: then nothing happens.
    return [canvas = juce::Component::SafePointer<PanelView48>(this), id](int result) {
        if (auto* view = canvas.getComponent())
            view->learnMenuFinished(id, result);
    };
}

void PanelView48::learnMenuFinished(const juce::String& id, int result)
{
    if (result == 1) {
        if (const int index = processor.paramIds.indexOf(id); index >= 0)
            armMidiLearn(processor, index);
    } else if (result == 2) {
        processor.clearMidiLearn(id);
    }
}

} // namespace zq
