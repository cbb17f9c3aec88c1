/*
 * Maps raw setting values onto engine fields: choices are rounded, switches flip above 0.5, and
 * output decibels become a linear gain.
 */
#include "engine_settings.h"

#include <cmath>

#include "zq48_engine.h"

void applySettings(ZQ48Engine& engine, const SettingValues& s) noexcept
{
    // Choice values round halves away from zero; a NaN counts as 0.
    auto rounded = [](float v) { return std::isfinite(v) ? static_cast<int>(std::round(v)) : 0; };

    const int voices = rounded(s.voices);
    KeyboardController& kb = engine.keyboard;
    kb.mode = voices == 0 ? KeyboardController::duo : voices == 1 ? KeyboardController::mono : KeyboardController::poly;
    // Only indices 2 and 3 give 4 and 6 voices; every other index, Duo and Mono included, gives 8.
    kb.polyCount = voices == 2 ? 4 : voices == 3 ? 6 : 8;
    kb.droop = s.droop > 0.5f;
    engine.vcf1Model = rounded(s.vcf1Model);
    engine.vcf1Mode = rounded(s.vcf1Mode);
    engine.drift = std::isfinite(s.drift) ? s.drift : 0.0f;
    engine.hostClock = s.seqClock > 0.5f;
    engine.followTransport = s.seqFollow > 0.5f;
    // Uses 10^(dB/20), so -6 dB gives about 0.5; -100 dB or lower, or NaN, gives 0.
    engine.outputGain = s.output > -100.0f ? std::pow(10.0f, s.output * 0.05f) : 0.0f;
}
