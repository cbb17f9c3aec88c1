#pragma once
// Voltage conventions of the modelled system. Every engine signal is a float in volts.

namespace volts {
inline constexpr float audioPeak = 5.0f;      // audio swings about +-5 V (10 V peak to peak)
inline constexpr float cvMax = 10.0f;         // control voltages 0..+-10 V
inline constexpr float gateHigh = 15.0f;      // gates, triggers and clocks
inline constexpr float gateThreshold = 5.0f;  // gate and clock inputs switch here
inline constexpr float pulseThreshold = 7.0f; // the sequencer's control-pulse inputs switch here
inline constexpr float inputLimit = 15.0f;    // every jack reading is held within +-15 V
inline constexpr float perOctave = 1.0f;      // pitch: 1 V per octave
inline constexpr float perSemitone = 0.083333336f;
} // namespace volts
