#pragma once
// JUCE-side lookups into the engine's control and jack tables.

#include <juce_core/juce_core.h>

#include "control_table.h"
#include "jack_table.h"

// Index of the panel control whose id equals `id` exactly, or -1.
inline int findControlIndex(const juce::String& id)
{
    return findControlIndex(std::string_view(id.toRawUTF8(), id.getNumBytesAsUTF8()));
}

// Index of the jack whose id equals `id` exactly, or -1.
inline int findJackIndex(const juce::String& id)
{
    return findJackIndex(std::string_view(id.toRawUTF8(), id.getNumBytesAsUTF8()));
}
