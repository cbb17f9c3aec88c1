#include "closable_menu.h"

namespace zq {

void ClosableMenu::show(juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void(int)> done)
{
    close();
    auto& modal = *juce::ModalComponentManager::getInstance();
    const int before = modal.getNumModalComponents();
    menu.showMenuAsync(options, std::move(done));
    // The framework makes the menu's window at once and puts it on top of the
    // modal stack; a menu without items makes none.
    auto* top = juce::Component::getCurrentlyModalComponent();
    const bool made = modal.getNumModalComponents() > before && top != nullptr && top->getName() == "menu";
    shown = made ? top : nullptr;
}

juce::Component* ClosableMenu::window() const
{
    auto* w = shown.getComponent();
    return w != nullptr && w->isVisible() ? w : nullptr;
}

void ClosableMenu::close()
{
    auto* w = shown.getComponent();
    shown = nullptr;
    if (w == nullptr)
        return;
    // A chosen or dismissed menu waits, hidden, for the message loop to delete
    // it: it too lets go of the look-and-feel now.
    w->setLookAndFeel(nullptr);
    // Escape closes a menu the way a user does: its submenus go at once, the
    // menu hides, and its callback is told 0 from the message loop.
    if (w->isVisible())
        w->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
}

} // namespace zq
