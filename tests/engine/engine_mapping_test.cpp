/*
 * Checks updateParameters, which turns the raw params array into the fields the modules read. Each
 * test sets controls with set, runs the mapping and compares derived fields against table
 * defaults, against points stated for each control, or against bounds that must hold for any
 * input. Out-of-range and non-finite values get their own tests: stepped controls must still index
 * inside their tables, and continuous controls fall back to their defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/primitives.h"
#include "engine_test_support.h"

using namespace engine_test;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST(EngineMapping, TableDefaults)
{
    auto e = makeEngine(2);
    e->updateParameters();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e->pitchOffset[i], 0.0f) << i;
        EXPECT_EQ(e->pwCoef[i], 0.5f) << i;
        EXPECT_EQ(e->keyOn[i], 1.0f) << i;
    }
    EXPECT_EQ(e->vcoWave[0], 2); // sawtooth
    EXPECT_EQ(e->vcoWave[2], 3); // pulse
    // vcf1Base is a cutoff in octaves: 0.62 × 10.550747 + 4.321928 ≈ 10.863, and 2^10.863 ≈ 1865
    // Hz.
    EXPECT_NEAR(e->vcf1Base, 0.62f * 10.550747f + 4.321928f, 1e-6f);
    EXPECT_NEAR(std::exp2(e->vcf1Base), 1865.0, 5.0); // about 1.86 kHz
    EXPECT_NEAR(e->monitorGain, 1.0f, 1e-4f);
    // The LFO rate maps its knob exponentially over 0.03–30 Hz.
    EXPECT_EQ(e->lfo1Hz, dsp::expMap(0.55f, 0.03f, 30.0f));
    EXPECT_TRUE(e->powerOn);
    EXPECT_EQ(e->voicesInUse, 1);
    EXPECT_EQ(e->rmX, 0);
    EXPECT_EQ(e->rmY, 1);
    EXPECT_EQ(e->envParams[0].sustain, 6.0f);
    EXPECT_EQ(e->stdAmp, 0.0f); // standard oscillator off
    EXPECT_EQ(e->sequencer.steps, 12);
    EXPECT_FLOAT_EQ(e->sequencer.stepDiv[0], 0.25f);
    // The centred pan law gives 1.0 to both sides.
    EXPECT_NEAR(e->panGainL[0], 1.0f, 1e-4f);
    EXPECT_NEAR(e->panGainR[0], 1.0f, 1e-4f);
}

TEST(EngineMapping, OscillatorPitchAndRanges)
{
    auto e = makeEngine(2);
    set(*e, ctl::vco1_range, 0); // LO
    set(*e, ctl::vco1_pitch, 1);
    set(*e, ctl::vco2_range, 5); // 2'
    set(*e, ctl::vco2_pitch, 1);
    set(*e, ctl::vco2_fine, 1);
    set(*e, ctl::vco3_keycv, 1); // Off
    e->updateParameters();
    // LO range with pitch fully up puts oscillator 1 three octaves down.
    EXPECT_NEAR(e->pitchOffset[0], -3.0f, 1e-6f);
    // Offsets add up in octaves: 2 + 1 + 1/12 ≈ 3.083.
    EXPECT_NEAR(e->pitchOffset[1], 2.0f + 1.0f + 1.0f / 12.0f, 1e-6f);
    // With key CV off, keyOn is 0, so oscillator 3 no longer follows the keyboard.
    EXPECT_EQ(e->keyOn[2], 0.0f);
}

TEST(EngineMapping, ModulesAtTheirStatedPoints)
{
    auto e = makeEngine(2);
    const float r = e->internalRate;

    set(*e, ctl::std_level, 0.019f);
    e->updateParameters();
    // Just below 0.02 the oscillator counts as off; at 0.02 its amplitude jumps straight to 0.1.
    EXPECT_EQ(e->stdAmp, 0.0f);
    set(*e, ctl::std_level, 0.02f);
    e->updateParameters();
    EXPECT_FLOAT_EQ(e->stdAmp, 0.1f);

    // Integrator lag: 3 s at the top, 0.5 s at the middle.
    set(*e, ctl::int_lag, 1);
    e->updateParameters();
    // The lag time is scaled by 0.43478262 before the coefficient is computed at the internal
    // rate, not the host rate.
    EXPECT_FLOAT_EQ(e->intCoef, dsp::onePoleCoeff(3.0f * 0.43478262f, r));
    set(*e, ctl::int_lag, 0.5f);
    e->updateParameters();
    EXPECT_FLOAT_EQ(e->intCoef, dsp::onePoleCoeff(0.5f * 0.43478262f, r));

    // Pulse shaper time, piecewise linear.
    set(*e, ctl::pshaper_time, 0.3f);
    e->updateParameters();
    // The time curve has a break: 0.3 maps to about 0.133 s, while 1 reaches 3 s.
    EXPECT_NEAR(e->psTime, 0.13333f, 1e-4f);
    set(*e, ctl::pshaper_time, 1);
    e->updateParameters();
    EXPECT_NEAR(e->psTime, 3.0f, 1e-5f);

    // BENDER fully up plus a MIDI bend fully up stays at 1; 5 V range.
    set(*e, ctl::kb_bender, 1);
    set(*e, ctl::kb_bendrange, 0);
    e->bendInput = 1;
    e->updateParameters();
    // The panel bend and the MIDI bend add up, and the sum is held at 1.
    EXPECT_EQ(e->bendPosition, 1.0f);
    EXPECT_EQ(e->keyboard.bendVolts, 5.0f);

    // Glide time constant at kb_porta 0: about 25 ms.
    set(*e, ctl::kb_porta, 0);
    e->updateParameters();
    // portaTime is 0.05 here; half of it is the 25 ms time constant.
    EXPECT_NEAR(e->keyboard.portaTime * 0.5f, 0.025f, 1e-5f);
}

TEST(EngineMapping, FewerStepsMoveTheSequencerBackToStepOne)
{
    auto e = makeEngine(2);
    e->sequencer.step = 8;
    set(*e, ctl::ser_steps, 3); // 4 steps
    e->updateParameters();
    EXPECT_EQ(e->sequencer.steps, 4);
    // A step past the new count restarts at 0; it does not wrap: step 8 with 4 steps goes to 0,
    // not 8 mod 4.
    EXPECT_EQ(e->sequencer.step, 0);
}

// Values no panel can produce (from a broken host, a file or automation gone
// wrong) never index outside a table and never reach the modules as NaN.
TEST(EngineMapping, OutOfRangeAndNonFiniteValuesStayInsideTheTables)
{
    const float bad[] = {-3.0f, -0.6f, 99.0f, 1e9f, -1e9f, kNaN, kInf, -kInf};
    for (float v : bad) {
        auto e = makeEngine(2);
        // Only stepped controls get the bad values; continuous ones are covered by the next test.
        for (int i = 0; i < numControls; ++i)
            if (controlDefs[i].steps > 0)
                e->params[i] = v;
        e->updateParameters();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e->vcoWave[i], 0) << v;
            EXPECT_LE(e->vcoWave[i], 3) << v;
            EXPECT_TRUE(std::isfinite(e->pitchOffset[i])) << v;
            // Pitch offsets stay finite and within −7 to 3.1 octaves whatever the switch readings.
            EXPECT_GE(e->pitchOffset[i], -7.0f) << v;
            EXPECT_LE(e->pitchOffset[i], 3.1f) << v;
        }
        EXPECT_TRUE(e->rmX >= 0 && e->rmX <= 3) << v;
        EXPECT_TRUE(e->rmY >= 0 && e->rmY <= 3) << v;
        EXPECT_TRUE(e->vcf1EnvSel == 0 || e->vcf1EnvSel == 1) << v;
        EXPECT_TRUE(e->vcf2EnvSel == 0 || e->vcf2EnvSel == 1) << v;
        EXPECT_TRUE(e->vcaEnvSel[0] == 0 || e->vcaEnvSel[0] == 1) << v;
        EXPECT_TRUE(e->vcaEnvSel[1] == 0 || e->vcaEnvSel[1] == 1) << v;
        EXPECT_TRUE(e->envParams[0].mode >= 0 && e->envParams[0].mode <= 2) << v;
        EXPECT_TRUE(e->vcf2Mode >= 0 && e->vcf2Mode <= 2) << v;
        EXPECT_TRUE(e->lfo1Wave >= 0 && e->lfo1Wave <= 3) << v;
        EXPECT_TRUE(e->shMode >= 0 && e->shMode <= 2) << v;
        EXPECT_TRUE(e->stdDest >= 0 && e->stdDest <= 2) << v;
        EXPECT_TRUE(e->sequencer.mode >= 0 && e->sequencer.mode <= 3) << v;
        EXPECT_TRUE(e->sequencer.steps >= 1 && e->sequencer.steps <= 12) << v;
        EXPECT_TRUE(std::isfinite(e->ampGain) && std::isfinite(e->keyboard.bendVolts)) << v;
        EXPECT_TRUE(e->stdFreq >= 110.0f && e->stdFreq <= 1760.0f) << v;
        for (int k = 0; k < 12; ++k)
            EXPECT_TRUE(e->sequencer.stepDiv[k] >= 1.0f / 32 && e->sequencer.stepDiv[k] <= 1.0f) << v;
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(e->sequencer.range[k] == 10 || e->sequencer.range[k] == 4 || e->sequencer.range[k] == 2);

        // And the engine renders through them.
        auto out = renderSeconds(*e, 0.05);
        for (float x : out.left)
            ASSERT_TRUE(std::isfinite(x)) << v;
    }
}

TEST(EngineMapping, NonFiniteContinuousValuesReadAsTheirDefaults)
{
    auto e = makeEngine(2);
    // Every continuous control is NaN here; each derived field must match an engine left at its
    // defaults.
    for (int i = 0; i < numControls; ++i)
        if (controlDefs[i].steps == 0)
            e->params[i] = kNaN;
    e->bendInput = kNaN;
    e->updateParameters();
    auto ref = makeEngine(2);
    ref->updateParameters();
    EXPECT_EQ(e->vcf1Base, ref->vcf1Base);
    EXPECT_EQ(e->monitorGain, ref->monitorGain);
    EXPECT_EQ(e->envParams[0].attackCoef, ref->envParams[0].attackCoef);
    // A NaN MIDI bend reads as 0, so the bend position stays centred.
    EXPECT_EQ(e->bendPosition, 0.0f);
    EXPECT_EQ(e->psTime, ref->psTime);
}
