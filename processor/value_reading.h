#pragma once
// Reading back the texts a host shows for our parameters, as a user types
// them: a number with an optional sign, a decimal point or comma, an optional
// "k" for thousands and an optional unit ("1,86 kHz", "+7 st", "250ms", "50").
// Pure functions, callable from any thread.

#include <initializer_list>
#include <optional>

#include <juce_core/juce_core.h>

// A typed number and what follows it.
struct NumberText {
    double number = 0; // with a "k" right after the digits already applied
    juce::String unit; // lower case, without spaces: "khz" gives "hz"; "" when none
};

// The number at the start of `text` (leading and trailing spaces allowed);
// nothing when the text does not begin with one.
std::optional<NumberText> readNumberText(const juce::String& text);

// The number of `text` in a unit of a list, each with the factor that turns it
// into the base unit (the empty unit is the base); nothing for another unit.
struct UnitScale {
    const char* unit; // lower case
    double scale;
};
std::optional<double> readInUnits(const juce::String& text, std::initializer_list<UnitScale> units);

// The index of the choice whose text `text` is, ignoring case and surrounding
// spaces; nothing when no choice has it.
std::optional<int> choiceForText(const juce::StringArray& choices, const juce::String& text);
