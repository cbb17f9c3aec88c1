#pragma once
// The strip across the top of the editor: the preset browser (previous, the
// current preset with its menu, next), SAVE and RANDOM, the four view
// buttons, the SYNTH and SETTINGS pages and MANUAL, with the product and
// maker labels at its left end. Presets go straight to the processor; pages,
// views and the manual go to the editor through the three callbacks.

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bar_look_and_feel.h"
#include "closable_menu.h"

class ZQ48Processor;

namespace zq {

class TopBar48 : public juce::Component {
  public:
    // Preset menu ids besides the entries' (entry index + 1).
    static constexpr int initItemId = 10000;
    static constexpr int showFolderItemId = 10001;

    explicit TopBar48(ZQ48Processor& processor);
    ~TopBar48() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Page 0 the panel, 1 Settings: lights SYNTH or SETTINGS, then onPage.
    void setPage(int p);
    // Lights view button v (0 SEQUENCER, 1 CONSOLE, 2 KEYBOARD, 3 ALL), goes
    // back to the panel page when elsewhere, then onView.
    void setView(int v);
    // Shows the current preset on the preset button: "CATEGORY   Name" when the
    // current program is that preset, else the bare name.
    void refresh();
    // Loads the previous (-1) or next (+1) entry of the preset list, wrapping around.
    void stepPreset(int delta);

    // The preset menu: one submenu per category in order of first appearance,
    // then "Init" and "Show user presets folder".
    juce::PopupMenu buildPresetMenu();
    void showPresetMenu();
    void presetMenuFinished(int result);

    // The save dialog and its result; `dialog` holds the "name" field.
    void save();
    void saveDialogFinished(int result, juce::AlertWindow* dialog);
    // The window that asks, tells or takes a name, while one is open.
    juce::Component* openDialog() const { return dialog.getComponent(); }
    // The preset menu's window, while it is open.
    juce::Component* openMenu() const { return presetMenu.window(); }

    std::function<void()> onManual;  // MANUAL
    std::function<void(int)> onPage; // the page chosen (0 panel, 1 Settings)
    std::function<void(int)> onView; // the view chosen (0 .. 3)

  private:
    // Saves under a trimmed, non-empty name, first asking when that would
    // replace another preset's file; a failed save is told, not hidden.
    void saveNamed(const juce::String& name);
    void commitSave(const juce::String& name);
    // `other`: the name of the preset the file holds, empty when it holds none.
    void askToReplace(const juce::String& name, const juce::String& other);
    void tellNotSaved(const juce::String& message);
    // Shows `window` modal over the editor; its result goes to `then` only
    // while the bar exists.
    void showDialog(std::unique_ptr<juce::AlertWindow> window, std::function<void(int, juce::AlertWindow*)> then);

    ZQ48Processor& processor;
    BarLookAndFeel48 lookAndFeel;
    int page = 0;
    juce::TextButton previousButton{"<"};
    juce::TextButton nextButton{">"};
    juce::TextButton saveButton{"SAVE"};
    juce::TextButton randomButton{"RANDOM"};
    juce::TextButton presetButton;
    juce::TextButton synthButton{"SYNTH"};
    juce::TextButton settingsButton{"SETTINGS"};
    juce::TextButton manualButton{"MANUAL"};
    juce::TextButton sequencerButton{"SEQUENCER"};
    juce::TextButton consoleButton{"CONSOLE"};
    juce::TextButton keyboardButton{"KEYBOARD"};
    juce::TextButton allButton{"ALL"};
    // The dialog the bar has open: a top-level window that would outlive the
    // editor, so the bar closes it when it goes.
    juce::Component::SafePointer<juce::AlertWindow> dialog;
    // The preset menu, drawn with `lookAndFeel`: closed before that goes.
    ClosableMenu presetMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TopBar48)
};

} // namespace zq
