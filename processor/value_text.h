#pragma once
// Display texts of panel control values in the units a musician expects:
// hertz, milliseconds and seconds, semitones and cents, percent, pan
// positions, volts. Shown by the host for each panel parameter and by the
// canvas beside a control, and read back when a user types one into a host.
// Pure functions, callable from any thread.

#include <optional>

#include <juce_core/juce_core.h>

// The choice texts of control `index`; empty for a continuous control.
juce::StringArray controlChoices(int index);

// "30.00 kHz", "440 Hz", "20.0 Hz", "0.03 Hz".
juce::String formatFrequency(float hertz);

// "10.00 s", "123.457 ms", "2.0 ms".
juce::String formatTime(float seconds);

// The text of control `index` (a valid row) at its plain value: the choice
// index of a stepped control, the position 0..1 of a continuous one.
juce::String controlValueToText(int index, float value);

// The plain value of control `index` (a valid row) for a text typed in its
// display form: a choice's text (any case), or a number with or without its
// unit ("440 Hz", "1,86 kHz", "250 ms", "+7 st", "50 %", "L50"), held within
// the control's range. Nothing when the text cannot be read.
std::optional<float> controlTextToValue(int index, const juce::String& text);
