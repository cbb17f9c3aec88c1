#include "bar_look_and_feel.h"

#include "drawing.h"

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

} // namespace zq
