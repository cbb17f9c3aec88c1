/*
 * Sets the colours and fonts the top bar's buttons and menus draw with, and draws a text button's
 * label. The constructor fills the colour table once. drawButtonText asks getTextButtonFont for
 * its font and picks the on or off text colour from the button's toggle state.
 */
#include "bar_look_and_feel.h"

#include "drawing.h"
#include "preset_names.h"

namespace zq {

BarLookAndFeel48::BarLookAndFeel48()
{
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xff161618));
    setColour(juce::PopupMenu::textColourId, juce::Colour(0xffe6e4dc));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xff2c2c30));
    setColour(juce::PopupMenu::headerTextColourId, juce::Colour(0xffd8d4c8));
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xff17171a));
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff34343a));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xffb8b5ac));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xffffffff));
    // The outline the framework's text-button background draws.
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0xff2a2a2e));
}

juce::Font BarLookAndFeel48::getTextButtonFont(juce::TextButton&, int)
{
    return makeFont(12.0f, true);
}

juce::Font BarLookAndFeel48::getPopupMenuFont()
{
    return makeFont(13.5f, false);
}

void BarLookAndFeel48::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // getTextButtonFont ignores the height passed, so every button gets the same bold 12 px font.
    const juce::Font font = getTextButtonFont(button, button.getHeight());
    const auto colour = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    // A disabled button's text is drawn at half its colour's alpha.
    g.setColour(button.findColour(colour).withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));
    g.setFont(font);
    // The text keeps clear of the rounded ends by six tenths of its height.
    const auto area = button.getLocalBounds().reduced(juce::roundToInt(font.getHeight() * 0.6f), 0);
    // With a font 12 px high, roundToInt(7.2) = 7 px comes off each side, leaving 86 of a 100 px
    // wide button for the text, which fittedToWidth shortens to that width.
    g.drawText(fittedToWidth(button.getButtonText(), font, static_cast<float>(area.getWidth())), area,
               juce::Justification::centred, false);
}

} // namespace zq
