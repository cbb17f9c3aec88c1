/*
 * Checks how applySettings turns a SettingValues into ZQ48Engine state: the voices value picks
 * keyboard mode and poly count, other fields set filter, drift, clock and transport state, and the
 * output level in dB becomes a linear gain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine_settings.h"
#include "zq48_engine.h"

TEST(EngineSettings, VoiceModeAndCount)
{
    struct Case { float voices; int mode; int polyCount; };
    // Each row expects a voice count that rounds 2 to 4 to give Poly with twice that many voices;
    // 2.5 behaves as 3, and -1 as 4.
    const Case cases[] = {
        {0, KeyboardController::duo, 8},  {1, KeyboardController::mono, 8}, {2, KeyboardController::poly, 4},
        {2.5f, KeyboardController::poly, 6}, {3, KeyboardController::poly, 6}, {4, KeyboardController::poly, 8},
        {-1, KeyboardController::poly, 8}, {0.49f, KeyboardController::duo, 8},
    };
    auto e = std::make_unique<ZQ48Engine>();
    for (const auto& c : cases) {
        SettingValues s;
        s.voices = c.voices;
        applySettings(*e, s);
        EXPECT_EQ(e->keyboard.mode, c.mode) << c.voices;
        EXPECT_EQ(e->keyboard.polyCount, c.polyCount) << c.voices;
    }
}

TEST(EngineSettings, SwitchesFiltersDriftAndOutputGain)
{
    auto e = std::make_unique<ZQ48Engine>();
    SettingValues s;
    s.droop = 1;
    s.vcf1Model = 1;
    s.vcf1Mode = 0.6f;
    s.drift = 0.4f;
    s.seqClock = 1;
    s.seqFollow = 0;
    s.output = -24;
    applySettings(*e, s);
    EXPECT_TRUE(e->keyboard.droop);
    EXPECT_EQ(e->vcf1Model, 1);
    // A mode of 0.6 is expected to round to 1.
    EXPECT_EQ(e->vcf1Mode, 1);
    EXPECT_EQ(e->drift, 0.4f);
    EXPECT_TRUE(e->hostClock);
    EXPECT_FALSE(e->followTransport);
    // A level of -24 dB gives 10^(-24/20) ≈ 0.0631.
    EXPECT_NEAR(e->outputGain, 0.0631f, 1e-4f);

    s.output = 0;
    applySettings(*e, s);
    EXPECT_EQ(e->outputGain, 1.0f);
    s.output = 6;
    applySettings(*e, s);
    EXPECT_NEAR(e->outputGain, 1.995f, 1e-3f);
    s.output = -200;
    applySettings(*e, s);
    // At -200 dB the gain is expected to be exactly zero, not a tiny positive value.
    EXPECT_EQ(e->outputGain, 0.0f);
}
