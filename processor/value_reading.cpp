/*
 * Parses typed parameter text in a single pass. readNumberText reads a sign, digits and one
 * decimal separator, then treats the rest as a unit, folding a leading k into the number.
 * readInUnits scales the number by the first listed unit that matches exactly. choiceForText
 * matches whole choice texts instead.
 */
#include "value_reading.h"

#include <cmath>

std::optional<NumberText> readNumberText(const juce::String& text)
{
    const juce::String t = text.trim();
    auto p = t.getCharPointer();

    bool negative = false;
    // Spaces may sit between the sign and the digits, as in "- 5".
    if (*p == '+' || *p == '-' || *p == 0x2212) { // a minus sign as some hosts type it
        negative = *p != '+';
        ++p;
        while (juce::CharacterFunctions::isWhitespace(*p))
            ++p;
    }

    // Digits with at most one decimal point or comma; at least one digit.
    double number = 0, fraction = 0.1;
    bool digits = false, decimal = false;
    // Tracing "1,86 kHz": 1 gives 1, and the comma turns on the fraction part. Then 8 adds 0.8 and
    // 6 adds 0.06, giving 1.86. The loop stops at the space, leaving " kHz".
    for (;; ++p) {
        const juce::juce_wchar c = *p;
        if (c >= '0' && c <= '9') {
            digits = true;
            if (decimal) {
                number += (c - '0') * fraction;
                fraction *= 0.1;
            } else {
                number = number * 10.0 + (c - '0');
            }
        } else if ((c == '.' || c == ',') && !decimal) {
            decimal = true;
        } else {
            break;
        }
    }
    // A text with no digit, such as "-" or "k", gives nothing. So does a run of digits long enough
    // to reach infinity.
    if (!digits || !std::isfinite(number))
        return std::nullopt;

    NumberText result;
    result.number = negative ? -number : number;
    result.unit = juce::String(p).removeCharacters(" \t").toLowerCase();
    // Continuing the trace, " kHz" becomes "khz", then 1860 with unit "hz".
    if (result.unit.startsWithChar('k')) { // thousands: "1.86k", "1.86 kHz"
        result.number *= 1000.0;
        result.unit = result.unit.substring(1);
    }
    return result;
}

std::optional<double> readInUnits(const juce::String& text, std::initializer_list<UnitScale> units)
{
    const auto read = readNumberText(text);
    if (!read)
        return std::nullopt;
    // Units are compared exactly against the lower-cased unit, and the first match wins.
    for (const UnitScale& u : units)
        if (read->unit == u.unit)
            return read->number * u.scale;
    return std::nullopt;
}

std::optional<int> choiceForText(const juce::StringArray& choices, const juce::String& text)
{
    const juce::String t = text.trim();
    // The first choice equal to the text, ignoring case, gives its index.
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].equalsIgnoreCase(t))
            return i;
    return std::nullopt;
}
