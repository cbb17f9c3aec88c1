#pragma once
// The instrument's settings that the engine mirrors, as raw setting values
// (each in its own range: choice indices, 0..1 for drift, decibels for output).
// The processor reads them once per block; tools that drive the engine
// directly apply them the same way.

struct ZQ48Engine;

struct SettingValues {
    float voices = 0;    // 0 Duo, 1 Mono, 2 Poly 4, 3 Poly 6, 4 Poly 8
    float droop = 0;     // > 0.5: on
    float vcf1Model = 0; // 0 ladder, 1 state-variable
    float vcf1Mode = 2;  // 0 HP, 1 BP, 2 LP
    float drift = 0.15f; // 0..1
    float seqClock = 0;  // > 0.5: host clock
    float seqFollow = 1; // > 0.5: follow host transport
    float output = 0;    // dB, -24..+6
};

// Writes the keyboard mode and voice count, droop, the VCF-1 model and mode,
// drift, the sequencer's clock source and transport following and the output
// gain. Releasing held notes when the voice mode changes is the caller's job.
void applySettings(ZQ48Engine& engine, const SettingValues& s) noexcept;
