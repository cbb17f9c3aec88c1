#include <gtest/gtest.h>

#include <cmath>

#include "engine_test_support.h"
#include "signal_analysis.h"

using namespace engine_test;
namespace sa = sig;

namespace {

// A host that plays on steadily: every chunk of 32 samples gets the position
// of its first sample, as block processing hands it over.
struct Host {
    ZQ48Engine& e;
    double ppq = 0;
    double bpm = 120;

    void play(size_t frames, std::vector<int>* stepsSeen = nullptr)
    {
        float l[kChunk], r[kChunk];
        for (size_t pos = 0; pos < frames; pos += kChunk) {
            e.bpm = bpm;
            e.ppq = ppq;
            e.hostPlaying = true;
            e.render(l, r, kChunk);
            ppq += kChunk * bpm / 60.0 / e.sampleRate;
            if (stepsSeen != nullptr)
                stepsSeen->push_back(e.status.seqStep);
        }
    }
};

std::unique_ptr<ZQ48Engine> hostClockedEngine()
{
    auto e = makeEngine(1);
    SettingValues s;
    s.drift = 0;
    s.seqClock = 1;  // host
    s.seqFollow = 1; // follow transport
    applySettings(*e, s);
    for (int k = 0; k < 12; ++k)
        set(*e, ctl::step1_div + 5 * k, 1); // 1/16: 6000 samples at 120 BPM and 48 kHz
    return e;
}

int startPulses(const std::vector<float>& trace)
{
    return static_cast<int>(sa::risingCrossings(trace, 7.5f).size()) + (trace.empty() || trace[0] < 7.5f ? 0 : 1);
}

} // namespace

// Steady play in chunks of 32 never restarts the sequencer: it steps every
// sixteenth note exactly, across chunk boundaries.
TEST(EngineTransport, SteadyHostNeverRestartsTheSequencer)
{
    auto e = hostClockedEngine();
    JackRecorder rec(*e, {jack::seq_startout, jack::step1_gate, jack::step2_gate});
    Host host{*e};
    host.play(48000 * 3 + 3200);
    EXPECT_EQ(startPulses(rec.trace(0)), 1); // the start when the host began
    EXPECT_TRUE(e->sequencer.running);
    // 147200 samples of sixteenths: 24 steps and a half, twice round the 12 steps.
    EXPECT_EQ(e->sequencer.step, 0);
    const auto gate2 = sa::risingCrossings(rec.trace(2), 7.5f);
    ASSERT_GE(gate2.size(), 2u);
    EXPECT_NEAR(gate2[1] - gate2[0], 72000.0, 1.0); // step 2 comes round every 12 x 6000 samples
    EXPECT_NEAR(gate2[0], 6000.0, 1.0);
}

// A loop back by one bar restarts the sequencer at step 1 of channel A at
// the first chunk after the jump.
TEST(EngineTransport, HostJumpRestartsAtStepOne)
{
    auto e = hostClockedEngine();
    Host host{*e};
    host.play(6000 * 5 + 320); // into step 6
    ASSERT_EQ(e->sequencer.step, 5);
    JackRecorder rec(*e, {jack::seq_startout});
    host.ppq -= 4.0; // one bar back
    host.play(kChunk);
    EXPECT_EQ(e->status.seqStep, 0);
    EXPECT_EQ(e->sequencer.channel, 0);
    EXPECT_EQ(rec.trace(0)[0], 15.0f); // the START pulse from the first sample of that chunk
    EXPECT_TRUE(e->sequencer.running);

    // A small jitter of the host position (under 0.05 quarter notes) is no jump.
    host.play(6000 * 2);
    const int step = e->sequencer.step;
    host.ppq += 0.01;
    host.play(kChunk);
    EXPECT_EQ(e->sequencer.step, step);
}

TEST(EngineTransport, SwitchingTheHostClockOnWhilePlayingRestarts)
{
    auto e = hostClockedEngine();
    e->hostClock = false;
    Host host{*e};
    host.play(48000); // internal clock, started by the host starting
    e->sequencer.step = 7;
    e->hostClock = true;
    host.play(kChunk);
    EXPECT_EQ(e->sequencer.step, 0);
    EXPECT_TRUE(e->sequencer.running);
}

// With transport following, the host starting starts the sequencer and the
// host stopping stops it where it is; without, the host changes nothing.
TEST(EngineTransport, TransportFollow)
{
    for (bool follow : {true, false}) {
        auto e = makeEngine(1);
        e->followTransport = follow;
        renderSeconds(*e, 0.1);
        EXPECT_FALSE(e->sequencer.running);
        e->hostPlaying = true;
        renderSeconds(*e, 0.1);
        EXPECT_EQ(e->sequencer.running, follow);
        e->sequencer.running = true;
        e->sequencer.step = 3;
        e->hostPlaying = false;
        renderSeconds(*e, 0.01);
        EXPECT_EQ(e->sequencer.running, !follow);
        EXPECT_EQ(e->sequencer.step, 3);
    }
}

// The sequencer drives what it is patched to: its series output into VCO-1's
// Ext input plays the steps' pitches; a key's gate into the START input starts it.
TEST(EngineTransport, SequencerDrivesWhatItIsPatchedTo)
{
    auto e = makeEngine(1);
    set(*e, ctl::step1_a, 0.0f);
    set(*e, ctl::step2_a, 0.1f);  // 1 V on the 10 V range: an octave up
    set(*e, ctl::ser_steps, 1);   // two steps
    set(*e, ctl::clk_rate, 1.0f); // 200 steps per minute at x10, each step a quarter: 0.075 s
    set(*e, ctl::vco1_mod2, 1.0f);
    set(*e, ctl::vco1_att2, 1);
    plug(*e, jack::ser_out1, jack::vco1_ext);
    plug(*e, jack::kb_gateout, jack::seq_cp_start);
    JackRecorder rec(*e, {jack::vco1_saw, jack::seq_startout});
    e->keyboard.noteOn(60, 0.8f); // gate 15 V crosses 7 V: START
    renderSeconds(*e, 0.5);
    EXPECT_TRUE(e->sequencer.running);
    EXPECT_EQ(startPulses(rec.trace(1)), 1);
    // The saw's frequency alternates between 261.6 Hz and 523.3 Hz.
    const auto rises = sa::risingCrossings(rec.trace(0), 5.0f);
    ASSERT_GT(rises.size(), 20u);
    double shortest = 1e9, longest = 0;
    for (size_t k = 1; k < rises.size(); ++k) {
        shortest = std::min(shortest, rises[k] - rises[k - 1]);
        longest = std::max(longest, rises[k] - rises[k - 1]);
    }
    EXPECT_NEAR(48000.0 / longest, 261.63, 2.0);
    EXPECT_NEAR(48000.0 / shortest, 523.25, 4.0);
}

// The first key down after all keys were up restarts the LFOs whose KEY TRIG
// is on and the LFO-1 delay fade.
TEST(EngineTransport, PhraseStartRestartsTheLfos)
{
    auto e = makeEngine(1);
    set(*e, ctl::lfo1_keytrig, 0); // On
    set(*e, ctl::lfo1_delay, 0.5f);
    renderSeconds(*e, 0.37);
    ASSERT_NE(e->lfo1.phase, 0.5f);
    EXPECT_NEAR(e->lfo1Fade, 1.0, 1e-6);

    float l[1], r[1];
    e->keyboard.noteOn(60, 0.8f);
    e->render(l, r, 1);
    // Triangle restarts at 0.5 (its top), then advances one host sample.
    EXPECT_NEAR(e->lfo1.phase, 0.5f + e->lfo1Hz / 48000.0f, 1e-6f);
    EXPECT_LT(e->lfo1Fade, 0.01);

    // A second key while the first is held is no new phrase.
    renderSeconds(*e, 0.2);
    const float phase = e->lfo1.phase;
    e->keyboard.noteOn(64, 0.8f);
    e->render(l, r, 1);
    EXPECT_NEAR(e->lfo1.phase, phase + e->lfo1Hz / 48000.0f, 1e-6f);
}

// The keyboard's trigger output and the envelope's retrigger see each key press once.
TEST(EngineTransport, KeyboardJacks)
{
    auto e = makeEngine(2);
    SettingValues s;
    s.voices = 2; // Poly 4
    s.drift = 0;
    applySettings(*e, s);
    set(*e, ctl::kb_pitch, 1.0f); // +6 semitones
    JackRecorder rec(*e, {jack::kb_trig, jack::kb_gate, jack::kb_cv1, jack::kb_vel}, 1);
    e->keyboard.noteOn(48, 0.5f);
    e->keyboard.noteOn(60, 0.8f); // voice 1
    renderSeconds(*e, 0.01);
    EXPECT_NEAR(rec.trace(2).back(), 2.0f + 0.5f, 1e-5f);
    EXPECT_EQ(rec.trace(1).back(), 15.0f);
    EXPECT_NEAR(rec.trace(3).back(), 8.0f, 1e-5f);
    int high = 0;
    for (float v : rec.trace(0))
        high += v > 7.5f ? 1 : 0;
    EXPECT_EQ(high, e->keyboard.triggerLength); // 2 ms: 96 samples at 48 kHz
    EXPECT_NEAR(e->jackValue[jack::kb_bend][0], 0.0f, 1e-6f);
}
