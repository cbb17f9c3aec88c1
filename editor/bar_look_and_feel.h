#pragma once
// The look of the top bar's buttons and of its menus: dark buttons with light
// bold lettering, lit when on, and a dark menu.

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq {

class BarLookAndFeel48 : public juce::LookAndFeel_V4 {
  public:
    BarLookAndFeel48();

    // Bold, 12 px, whatever the button's height.
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    // Plain, 13.5 px.
    juce::Font getPopupMenuFont() override;
    // One line at the button font's height, centred, cut with an ellipsis
    // where it does not fit (a preset's name may be 256 characters long).
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
};

} // namespace zq
