#pragma once
// One patch cord between two jacks of the jack table.

#include <cstdint>

#include <juce_core/juce_core.h>

struct Cable {
    int32_t src = 0;     // jack the cord comes from: an output or a multiple
    int32_t dst = 0;     // jack the cord goes into: an input or a multiple
    juce::String colour; // colour name, such as "red"
};
