// With no note held and the voices asleep, the engine leaves out the work
// whose result nobody hears: the mapping of unchanged panel values, the
// keyboard and sequencer ticks that change nothing, and, in quiet chunks, the
// shared modules' outputs, keeping only their running state. None of it may
// change a sample: an engine with the shortcuts gives what one without them
// gives, through silences, notes after them, knob turns and factor changes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine_test_support.h"

using namespace engine_test;

namespace {

struct Patch {
    const char* name;
    float voices; // the setting: 0 Duo, 1 Mono, 2 Poly 4, 3 Poly 6, 4 Poly 8
    void (*patch)(ZQ48Engine&);
};

void noPatch(ZQ48Engine&) {}

const Patch patches[] = {
    {"as the console comes, Poly 8", 4.0f, noPatch},
    {"as the console comes, Duo", 0.0f, noPatch},
    {"LFOs into the voices' pulse width and cutoffs, LFO-1 delayed and key-triggered", 3.0f,
     [](ZQ48Engine& e) {
         set(e, ctl::vco1_wave, 3); // pulse
         set(e, ctl::vco1_pwm, 0.8f);
         plug(e, jack::lfo1_out, jack::vco1_pwm);
         set(e, ctl::vcf2_mod4, 0.7f);
         plug(e, jack::lfo2_out, jack::vcf2_cv);
         set(e, ctl::vcf1_mod3, 0.5f);
         set(e, ctl::lfo1_delay, 0.6f);
         set(e, ctl::lfo1_keytrig, 0);
         set(e, ctl::lfo1_wave, 3);
         set(e, ctl::lfo2_wave, 0);
         set(e, ctl::lfo1_freq, 0.7f);
         set(e, ctl::vcf2_lvl1, 0.5f);
         set(e, ctl::vca1_lvl2, 0.6f);
     }},
    {"sample and hold of LFO-1 into VCO-3, fast clock, VCO-3 heard", 4.0f,
     [](ZQ48Engine& e) {
         set(e, ctl::sh_mode, 0);
         set(e, ctl::sh_rate, 1.0f);
         set(e, ctl::vco3_mod2, 0.6f);
         set(e, ctl::vcf1_lvl3, 0.8f);
         set(e, ctl::lfo1_freq, 0.9f);
     }},
    {"sample and hold of white noise at about 20 Hz into VCO-3, pink noise into VCF-2", 4.0f,
     [](ZQ48Engine& e) {
         set(e, ctl::sh_rate, 0.93f); // a period of no whole number of samples
         set(e, ctl::vco3_mod2, 0.6f);
         set(e, ctl::vcf1_lvl3, 0.8f);
         set(e, ctl::vcf2_lvl5, 0.5f);
         plug(e, jack::noise_pink, jack::vcf2_in);
         set(e, ctl::vca1_lvl2, 0.6f);
         set(e, ctl::rm_y, 2); // the ring modulator's Y is the noise
         set(e, ctl::vcf2_lvl4, 0.4f);
     }},
    {"sample and hold on its unplugged clock input, a pulse shaper at 0 V threshold, phaser on its input", 1.0f,
     [](ZQ48Engine& e) {
         set(e, ctl::sh_clock, 0);
         set(e, ctl::pshaper_thr, 0.0f);
         set(e, ctl::ps_auto, 1);
         set(e, ctl::vca2_lvl1, 0.5f);
     }},
    {"a running sequencer into the voices' pitch, glide and droop", 1.0f,
     [](ZQ48Engine& e) {
         SettingValues s;
         s.voices = 1.0f;
         s.droop = 1.0f;
         applySettings(e, s);
         set(e, ctl::kb_portaon, 1);
         set(e, ctl::kb_porta, 0.4f);
         set(e, ctl::clk_rate, 0.8f);
         set(e, ctl::clk_range, 0);
         set(e, ctl::step1_a, 0.3f);
         set(e, ctl::step2_a, 0.7f);
         set(e, ctl::vco1_mod2, 0.5f);
         plug(e, jack::par_a1, jack::vco1_ext);
         e.sequencer.start();
     }},
    {"LFO-1 through a multiple into pulse width and cutoff; sample and hold and velocity summed into VCO-2", 4.0f,
     [](ZQ48Engine& e) {
         set(e, ctl::vco1_wave, 3); // pulse
         set(e, ctl::vco1_pwm, 0.6f);
         set(e, ctl::vcf1_mod4, 0.4f);
         set(e, ctl::vco2_mod3, 0.3f);
         set(e, ctl::sh_rate, 0.93f);
         plug(e, jack::lfo1_out, jack::mult1_1);
         plug(e, jack::mult1_2, jack::vco1_pwm);
         plug(e, jack::mult1_4, jack::vcf1_cv);
         plug(e, jack::sh_out, jack::mult2_1);
         plug(e, jack::kb_vel, jack::mult2_3);
         plug(e, jack::mult2_5, jack::vco2_ext);
     }},
    {"LFO-2 clocking the sequencer, its rows into VCO-1", 4.0f,
     [](ZQ48Engine& e) {
         set(e, ctl::lfo2_wave, 0); // square, 0 / 10 V
         set(e, ctl::lfo2_freq, 0.85f);
         for (int k = 0; k < 12; ++k)
             set(e, ctl::step1_div + 5 * k, 0); // 1/32: a step per pulse
         set(e, ctl::step2_a, 0.9f);
         set(e, ctl::vco1_mod2, 0.5f);
         plug(e, jack::lfo2_out, jack::clk_ext);
         plug(e, jack::par_a1, jack::vco1_ext);
         e.sequencer.start();
     }},
    {"LFO-1 through a multiple into the sequencer's clock; the sample and hold clock stopping and continuing it", 1.0f,
     [](ZQ48Engine& e) {
         set(e, ctl::lfo1_wave, 0);
         set(e, ctl::lfo1_freq, 0.9f);
         set(e, ctl::sh_rate, 0.3f);
         set(e, ctl::clk_rate, 0.7f);
         set(e, ctl::vco1_mod2, 0.5f);
         plug(e, jack::lfo1_out, jack::mult2_1);
         plug(e, jack::mult2_4, jack::clk_ext);
         plug(e, jack::sh_clkout, jack::seq_cp_stop);
         plug(e, jack::lfo2_out, jack::seq_cp_continue);
         plug(e, jack::ser_out1, jack::vco1_ext);
         e.sequencer.start();
     }},
    {"the phaser heard through the panning, resonant", 3.0f,
     [](ZQ48Engine& e) {
         set(e, ctl::ps_lvl1, 0.8f);
         set(e, ctl::ps_res, 0.7f);
         set(e, ctl::pan_lvl2, 0.6f);
         plug(e, jack::ps_out, jack::pan_in2);
     }},
    {"an LFO into the panning (never quiet)", 4.0f,
     [](ZQ48Engine& e) {
         set(e, ctl::lfo2_freq, 0.9f);
         set(e, ctl::pan_lvl3, 0.3f);
         plug(e, jack::lfo2_out, jack::pan_in3);
     }},
};

// The same engine twice: as it runs, and with the idle shortcuts off. The
// reverb, which takes seconds to ring out, gets nothing from the VCAs.
struct WithAndWithout {
    std::unique_ptr<ZQ48Engine> with, without;

    WithAndWithout(int factor, const Patch& p)
    {
        with = makeEngine(factor);
        SettingValues s;
        s.voices = p.voices;
        s.drift = 0.3f;
        applySettings(*with, s);
        set(*with, ctl::rev_lvl1, 0.0f);
        set(*with, ctl::rev_lvl2, 0.0f);
        p.patch(*with);
        without = std::make_unique<ZQ48Engine>(*with);
        without->idleShortcuts = false;
    }
};

// The running state of the shared modules and the sequencer, and some of
// their jacks, after a render call.
void recordState(const ZQ48Engine& e, std::vector<double>& state)
{
    const Sequencer& sq = e.sequencer;
    for (double x : {double(sq.step),
                     double(sq.channel),
                     double(sq.running),
                     double(sq.extSinceEdge),
                     double(sq.extPeriod),
                     double(sq.extCount),
                     sq.phase,
                     e.lfo1.phase,
                     e.lfo2.phase,
                     e.lfo1Fade,
                     double(e.shHeld),
                     double(e.shSmoothed),
                     e.shPhase,
                     e.sweepPhase,
                     double(e.noiseSeed),
                     e.psTimer,
                     double(e.jackValue[jack::lfo1_out][0]),
                     double(e.jackValue[jack::sh_out][0]),
                     double(e.jackValue[jack::par_a1][0]),
                     double(e.jackValue[jack::mult1_1][0]),
                     double(e.jackValue[jack::mult2_1][0]),
                     double(e.status.lfo1Lamp)})
        state.push_back(x);
    for (const VoiceState& vs : e.voices) {
        state.push_back(vs.driftCounter);
        state.push_back(vs.driftRng);
    }
}

// Renders frames in chunks of varying length; counts the quiet chunks.
int renderVarying(ZQ48Engine& e, size_t frames, std::vector<float>& left, std::vector<float>& right,
                  std::vector<double>* state = nullptr)
{
    static constexpr int lengths[] = {32, 1, 57, 64, 13, 128};
    int quiet = 0;
    for (size_t pos = 0, k = 0; pos < frames; ++k) {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(lengths[k % 6]), frames - pos));
        float l[128], r[128];
        e.render(l, r, n);
        quiet += e.quietChunk ? 1 : 0;
        left.insert(left.end(), l, l + n);
        right.insert(right.end(), r, r + n);
        if (state != nullptr)
            recordState(e, *state);
        pos += static_cast<size_t>(n);
    }
    return quiet;
}

// A note, its release, a long silence with a knob turned in it, a chord, and
// its release again.
int play(ZQ48Engine& e, std::vector<float>& left, std::vector<float>& right, std::vector<double>& state)
{
    int quiet = 0;
    e.keyboard.noteOn(57, 0.8f);
    quiet += renderVarying(e, 12000, left, right, &state);
    e.keyboard.noteOff(57);
    quiet += renderVarying(e, 48000 + 24000, left, right, &state);
    set(e, ctl::lfo2_freq, 0.55f);
    set(e, ctl::vp_level, 0.3f);
    quiet += renderVarying(e, 9600, left, right, &state);
    for (int note : {60, 64, 67})
        e.keyboard.noteOn(note, 0.7f);
    quiet += renderVarying(e, 12000, left, right, &state);
    for (int note : {60, 64, 67})
        e.keyboard.noteOff(note);
    quiet += renderVarying(e, 48000, left, right, &state);
    e.keyboard.noteOn(69, 0.9f);
    quiet += renderVarying(e, 4800, left, right, &state);
    return quiet;
}

size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return i;
    return a.size() == b.size() ? a.size() : std::min(a.size(), b.size());
}

} // namespace

TEST(IdleShortcuts, GiveTheSameSamplesAsRunningEverything)
{
    for (const Patch& p : patches) {
        // Every patch at 2x; the console as it comes and the noise sampled
        // between host samples at every factor.
        const bool everyFactor = &p == &patches[0] || &p == &patches[4];
        for (int factor : {2, 1, 4}) {
            if (factor != 2 && !everyFactor)
                continue;
            WithAndWithout pair(factor, p);
            std::vector<float> out[2][2];
            std::vector<double> state[2];
            const int quiet = play(*pair.with, out[0][0], out[0][1], state[0]);
            EXPECT_EQ(play(*pair.without, out[1][0], out[1][1], state[1]), 0) << p.name;
            EXPECT_EQ(firstDifference(out[0][0], out[1][0]), out[1][0].size()) << p.name << ", " << factor << "x";
            EXPECT_EQ(firstDifference(out[0][1], out[1][1]), out[1][1].size()) << p.name << ", " << factor << "x";
            // After every render call, the same running state and jacks.
            EXPECT_TRUE(state[0] == state[1]) << p.name << ", " << factor << "x";
            if (std::string(p.name).find("never quiet") == std::string::npos) {
                EXPECT_GT(quiet, 700) << p.name << ", " << factor << "x: the silences ran as quiet chunks";
            }
        }
    }
}

// A change of factor in a quiet stretch carries the deferred noise over.
TEST(IdleShortcuts, AFactorChangeInASilenceChangesNoSample)
{
    WithAndWithout pair(2, patches[4]);
    std::vector<float> out[2][2];
    int quiet = 0;
    for (int k = 0; k < 2; ++k) {
        ZQ48Engine& e = k == 0 ? *pair.with : *pair.without;
        e.keyboard.noteOn(60, 0.8f);
        renderVarying(e, 4800, out[k][0], out[k][1]);
        e.keyboard.noteOff(60);
        renderVarying(e, 48000 * 2, out[k][0], out[k][1]);
        e.setFactor(4);
        quiet += renderVarying(e, 4800, out[k][0], out[k][1]);
        e.setFactor(1);
        quiet += renderVarying(e, 4800, out[k][0], out[k][1]);
        e.keyboard.noteOn(64, 0.8f);
        renderVarying(e, 9600, out[k][0], out[k][1]);
    }
    EXPECT_EQ(firstDifference(out[0][0], out[1][0]), out[1][0].size());
    EXPECT_EQ(firstDifference(out[0][1], out[1][1]), out[1][1].size());
    EXPECT_GT(quiet, 100);
}

// In a quiet stretch the LFO lamps keep showing the LFOs' movement, and an
// LFO that clocks the sequencer keeps it stepping.
TEST(IdleShortcuts, LampsMoveAndAClockedSequencerStepsThroughASilence)
{
    auto e = makeEngine(2);
    set(*e, ctl::rev_lvl1, 0.0f);
    set(*e, ctl::lfo1_freq, 0.8f); // a few Hz
    e->keyboard.noteOn(60, 0.8f);
    renderSeconds(*e, 0.2);
    e->keyboard.noteOff(60);
    renderSeconds(*e, 3.0);
    ASSERT_TRUE(e->quietChunk);
    float lo = 1, hi = 0;
    for (int k = 0; k < 100; ++k) {
        renderSeconds(*e, 0.01);
        lo = std::min(lo, e->status.lfo1Lamp);
        hi = std::max(hi, e->status.lfo1Lamp);
    }
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.6f);

    set(*e, ctl::lfo2_wave, 0); // square, 0 / 10 V
    set(*e, ctl::lfo2_freq, 1.0f);
    set(*e, ctl::step1_div, 0); // 1/32: a step per clock pulse
    set(*e, ctl::step2_div, 0);
    set(*e, ctl::ser_steps, 1.0f); // two steps
    plug(*e, jack::lfo2_out, jack::clk_ext);
    e->sequencer.start();
    int changes = 0;
    int last = e->sequencer.step;
    for (int k = 0; k < 100; ++k) {
        renderSeconds(*e, 0.01);
        changes += e->sequencer.step != last ? 1 : 0;
        last = e->sequencer.step;
    }
    EXPECT_GT(changes, 20);
}

// LFOs into a sleeping voice's pulse width and cutoff, a long quiet stretch,
// then a note: it sounds at once, at its pitch and level, without a click.
TEST(IdleShortcuts, ANoteAfterAQuietStretchWithLfosIntoTheVoiceSoundsAtOnce)
{
    const Patch lfosIntoTheVoice = {"", 4.0f, [](ZQ48Engine& e) {
                                        set(e, ctl::vco1_wave, 3); // pulse
                                        set(e, ctl::vco1_pwm, 0.8f);
                                        plug(e, jack::lfo1_out, jack::vco1_pwm);
                                        set(e, ctl::vcf1_mod4, 0.6f);
                                        plug(e, jack::lfo2_out, jack::vcf1_cv);
                                        set(e, ctl::lfo2_freq, 0.6f);
                                    }};
    for (int factor : {1, 2, 4}) {
        WithAndWithout pair(factor, lfosIntoTheVoice);
        pair.with->drift = pair.without->drift = 0.0f; // exact pitch
        std::vector<float> out[2][2];
        for (int k = 0; k < 2; ++k) {
            ZQ48Engine& e = k == 0 ? *pair.with : *pair.without;
            e.keyboard.noteOn(60, 0.8f);
            renderSeconds(e, 0.2);
            e.keyboard.noteOff(60);
            renderSeconds(e, 2.0);
            EXPECT_EQ(e.quietChunk, k == 0) << factor << "x";
            e.keyboard.noteOn(69, 0.8f); // A, 440 Hz
            renderVarying(e, 24000, out[k][0], out[k][1]);
        }
        const std::vector<float>& left = out[0][0];
        EXPECT_GT(sig::peak(left, 0, 48), 1e-5) << factor << "x: sounds within the first millisecond";
        // The pulse width swinging moves the pulse's phase a little: the pitch
        // measures within a hertz of 440, and as the reference's.
        const double hz = sig::phaseFrequency(left, 48000, 440, 12000);
        EXPECT_NEAR(hz, 440.0, 1.0) << factor << "x";
        EXPECT_NEAR(hz, sig::phaseFrequency(out[1][0], 48000, 440, 12000), 1e-6) << factor << "x";
        EXPECT_NEAR(sig::db(sig::rms(left, 12000) / sig::rms(out[1][0], 12000)), 0.0, 0.01) << factor << "x";
        double step = 0, reference = 0;
        for (size_t i = 1; i < 480; ++i) {
            step = std::max(step, std::fabs(static_cast<double>(left[i]) - left[i - 1]));
            reference = std::max(reference, std::fabs(static_cast<double>(out[1][0][i]) - out[1][0][i - 1]));
        }
        EXPECT_LE(step, reference) << factor << "x: no click";
    }
}

namespace {

// Every jack the control tick writes, for every voice, after every host sample.
struct ControlJackTrace {
    std::vector<float> values;

    static void tap(void* context, const ZQ48Engine& e, int)
    {
        auto& values = static_cast<ControlJackTrace*>(context)->values;
        for (int j :
             {jack::kb_cv1, jack::kb_cv2, jack::kb_cvout, jack::kb_gate, jack::kb_gateout, jack::kb_trig, jack::kb_vel})
            for (int v = 0; v < maxVoices; ++v)
                values.push_back(e.jackValue[j][v]);
        for (int j : {jack::kb_bend, jack::kb_mod, jack::kb_at, jack::clk_out1, jack::clk_out2, jack::seq_startout,
                      jack::seq_endout})
            values.push_back(e.jackValue[j][0]);
        for (int k = 0; k < Sequencer::numSteps; ++k)
            values.push_back(e.jackValue[jack::step1_gate + 2 * k][0]);
        for (bool edge : e.trigEdge)
            values.push_back(edge ? 1.0f : 0.0f);
        values.push_back(static_cast<float>(e.lfo1Fade));
        values.push_back(e.status.clockLamp);
    }
};

} // namespace

// While voices sound, the keyboard once it has settled and a stopped
// sequencer with nothing plugged into its clock and pulse inputs are ticked
// once per render call: through glides, triggers, droop, bends, notes, the
// host starting and stopping the sequencer and cords into its pulse inputs,
// every sample, every control jack at every host sample and the running
// state are those of an engine that ticks them at every sample.
TEST(IdleShortcuts, ControlTicksLeftOutWhileVoicesSoundChangeNothing)
{
    for (int factor : {1, 2}) {
        std::unique_ptr<ZQ48Engine> engines[2];
        ControlJackTrace traces[2];
        std::vector<float> out[2][2];
        std::vector<double> state[2];
        for (int k = 0; k < 2; ++k) {
            engines[k] = makeEngine(factor);
            ZQ48Engine& e = *engines[k];
            SettingValues s;
            s.voices = 4.0f; // Poly 8
            applySettings(e, s);
            e.idleShortcuts = k == 0;
            e.sampleTap = &ControlJackTrace::tap;
            e.sampleTapContext = &traces[k];
            set(e, ctl::kb_portaon, 1);
            set(e, ctl::kb_porta, 0.0f); // 25 ms: settles within the test
            set(e, ctl::lfo1_keytrig, 0);
            set(e, ctl::lfo1_delay, 0.5f);
            set(e, ctl::vco1_mod1, 0.3f);

            for (int note : {48, 52, 55, 59, 62})
                e.keyboard.noteOn(note, 0.8f);
            renderVarying(e, 9600, out[k][0], out[k][1], &state[k]); // glides and triggers end
            e.keyboard.noteOff(52);
            e.keyboard.noteOn(64, 0.6f);
            e.bendInput = 0.3f;
            renderVarying(e, 4800, out[k][0], out[k][1], &state[k]);

            e.hostPlaying = true; // follows the transport: starts the sequencer
            renderVarying(e, 4800, out[k][0], out[k][1], &state[k]);
            e.hostPlaying = false; // stops it, its START pulse still running
            renderVarying(e, 4800, out[k][0], out[k][1], &state[k]);

            e.keyboard.droop = true; // the released voice droops and never settles
            e.keyboard.noteOff(48);
            renderVarying(e, 4800, out[k][0], out[k][1], &state[k]);
            e.keyboard.droop = false;

            plug(e, jack::kb_trig, jack::seq_cp_start); // every new key starts the sequencer
            plug(e, jack::kb_gate, jack::seq_cp_stop);
            e.keyboard.noteOn(67, 0.9f);
            renderVarying(e, 4800, out[k][0], out[k][1], &state[k]);
            e.keyboard.noteOff(67);
            renderVarying(e, 4800, out[k][0], out[k][1], &state[k]);
        }
        EXPECT_EQ(firstDifference(out[0][0], out[1][0]), out[1][0].size()) << factor << "x";
        EXPECT_EQ(firstDifference(out[0][1], out[1][1]), out[1][1].size()) << factor << "x";
        EXPECT_EQ(firstDifference(traces[0].values, traces[1].values), traces[1].values.size()) << factor << "x";
        EXPECT_TRUE(state[0] == state[1]) << factor << "x";
        EXPECT_GT(sig::rms(out[0][0]), 0.01) << factor << "x: the voices sound throughout";
    }
}

// A VCO shapes at every sample only the waveforms something reads (the one
// on its bus, those a cord takes from its jacks); the others it shapes at the
// last internal sample of a render call, so that between calls every jack
// holds what the last sample gives. Cords plugged between calls into inputs
// read before or after the VCO in the order, and wave switches turned, find
// the same values and give the same samples as shaping every waveform always.
TEST(IdleShortcuts, WaveformsNobodyReadsStandInTheirJacksBetweenRenderCalls)
{
    for (int factor : {1, 2}) {
        std::unique_ptr<ZQ48Engine> engines[2];
        std::vector<float> out[2][2];
        bool sameJacks = true, sameLanes = true;
        for (int k = 0; k < 2; ++k) {
            engines[k] = makeEngine(factor);
            SettingValues s;
            s.voices = 3.0f; // Poly 6: lanes beyond the voices in use too
            s.drift = 0.3f;
            applySettings(*engines[k], s);
            engines[k]->idleShortcuts = k == 0;
        }
        auto both = [&](auto change) {
            for (auto& e : engines)
                change(*e);
        };
        auto play = [&](size_t frames) {
            for (int k = 0; k < 2; ++k)
                renderVarying(*engines[k], frames, out[k][0], out[k][1]);
            // Every jack but the pink noise's, which is left unwritten while no cord takes it.
            for (int j = 0; j < numJacks; ++j)
                if (j != jack::noise_pink)
                    sameJacks = sameJacks && std::memcmp(engines[0]->jackValue[j], engines[1]->jackValue[j],
                                                         sizeof engines[0]->jackValue[j]) == 0;
            sameLanes = sameLanes && std::memcmp(&engines[0]->voiceLanes, &engines[1]->voiceLanes,
                                                 sizeof engines[0]->voiceLanes) == 0;
        };

        both([](ZQ48Engine& e) {
            set(e, ctl::vcf1_lvl2, 0.6f);
            set(e, ctl::vco1_mod2, 0.4f);
            for (int note : {48, 55, 60, 64, 67})
                e.keyboard.noteOn(note, 0.8f);
        });
        play(3000);
        both([](ZQ48Engine& e) { plug(e, jack::vco3_tri, jack::vco1_ext); }); // read before VCO-3 runs
        play(3000);
        both([](ZQ48Engine& e) {
            set(e, ctl::vco1_wave, 3); // pulse, its width from VCO-2's sine
            set(e, ctl::vco1_pwm, 0.7f);
            plug(e, jack::vco2_sine, jack::vco1_pwm);
        });
        play(3000);
        both([](ZQ48Engine& e) {
            e.cableSource[jack::vco1_ext] = -1;
            e.cableSource[jack::vco1_pwm] = -1;
            e.updatePolyRouting();
            set(e, ctl::vco2_wave, 1); // triangle
            set(e, ctl::vco3_wave, 0); // sine
            set(e, ctl::vcf1_lvl3, 0.5f);
        });
        play(3000);
        both([](ZQ48Engine& e) {
            plug(e, jack::vco1_pulse, jack::vco3_sync);
            plug(e, jack::vco2_pulse, jack::mult1_1);
            plug(e, jack::mult1_2, jack::vcf2_in);
            set(e, ctl::vcf2_lvl5, 0.6f);
            set(e, ctl::vca1_lvl2, 0.5f);
            plug(e, jack::vco1_tri, jack::rm_y);
            set(e, ctl::rm_y, 3); // Ext
            set(e, ctl::vcf2_lvl4, 0.5f);
        });
        play(3000);
        both([](ZQ48Engine& e) {
            for (int note : {48, 55, 60})
                e.keyboard.noteOff(note);
        });
        play(3000);

        EXPECT_EQ(firstDifference(out[0][0], out[1][0]), out[1][0].size()) << factor << "x";
        EXPECT_EQ(firstDifference(out[0][1], out[1][1]), out[1][1].size()) << factor << "x";
        EXPECT_TRUE(sameJacks) << factor << "x: every jack after every render call";
        EXPECT_TRUE(sameLanes) << factor << "x: the oscillators' state after every render call";
        EXPECT_GT(sig::rms(out[0][0]), 0.01) << factor << "x";
    }
}
