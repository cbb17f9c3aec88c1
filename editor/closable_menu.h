#pragma once
// A pop-up menu that the component showing it can close at once, leaving the
// menus of everything else in the process alone (the framework can only close
// all of them). The component closes it before it goes, so that the menu never
// outlives what it draws with or reports to.

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq {

class ClosableMenu {
  public:
    ClosableMenu() = default;
    ~ClosableMenu() { close(); }

    // Shows `menu` asynchronously; `done` gets the chosen id, or 0 when the menu
    // is dismissed, and is called later from the message loop. A menu still
    // open from an earlier call is closed first.
    void show(juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void(int)> done);

    // Closes the menu now, submenus included, and makes it stop using any
    // look-and-feel it was given; its callback still gets 0, later. Does nothing
    // when no menu is open.
    void close();

    // The menu's window while it is on the screen.
    juce::Component* window() const;
    bool isOpen() const { return window() != nullptr; }

  private:
    juce::Component::SafePointer<juce::Component> shown; // the window the framework made for the menu

    JUCE_DECLARE_NON_COPYABLE(ClosableMenu)
};

} // namespace zq
