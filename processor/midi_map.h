#pragma once
// The host state's "midiMap": the MIDI controller assignments as text, such
// as "1=vcf1_cutoff,74=drift", one piece per assigned controller.

#include <array>

#include <juce_core/juce_core.h>

// For each controller 0..127, the index in `ids` of the parameter it drives, -1 for none.
using ControllerMap = std::array<int, 128>;

// The text of a map: "c=id" for every controller with a valid index, in
// ascending order, joined by ",".
juce::String writeMidiMap(const ControllerMap& map, const juce::StringArray& ids);

// The map a text gives under the rules of learning. The text is split at
// every ","; in each piece the controller number is the integer at its start
// (blanks, a sign, then digits up to the first other character; no digits
// give 0) and the id is everything after the first "=". Only controllers
// that learning takes count, only ids of `ids`, and of two pieces for one
// controller or for one parameter the later one wins. Takes time in
// proportion to the text's length.
ControllerMap readMidiMap(const juce::String& text, const juce::StringArray& ids);
