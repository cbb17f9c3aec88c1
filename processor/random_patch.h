#pragma once
// The rolls of RANDOM, drawn from a given generator in a fixed order, so that
// they can be checked with a seeded one.

#include <juce_core/juce_core.h>

#include "patch.h"

// Sets the 39 controls that RANDOM rolls: for each oscillator its waveform,
// range (32' to 2'), pitch (centred, or two times in five a whole number of
// semitones off it), pulse width and LFO-1 depth (0 seven times in ten, else
// up to 0.3); for each filter its cutoff (0.3 to 0.9), resonance (up to 0.8),
// envelope depth (up to 0.6) and the three oscillator levels (0 half of the
// time); the two envelopes (attack below 0.6); the rates and waveforms of the
// two LFOs. Every other value of the patch stays.
void rollVoice(Patch& patch, juce::Random& random);
