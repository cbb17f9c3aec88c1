#pragma once
// The controllers MIDI learn may bind, one rule for learning and for a
// restored assignment: 0 to 119, except 64 (the sustain pedal, which a
// keyboard sends on its own); 120 to 127 are MIDI's channel mode messages.

inline constexpr int sustainPedalController = 64;
inline constexpr int firstChannelModeController = 120;

constexpr bool isLearnableController(int c) noexcept
{
    return c >= 0 && c < firstChannelModeController && c != sustainPedalController;
}
