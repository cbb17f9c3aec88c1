// The whole console engine on fixed scenarios, rendered as the instrument
// renders it: 48 kHz, chunks of 32 samples, denormals flushed. The counter
// cpu_s_per_s is CPU seconds per second of audio (1.0 would be one whole core).
//
//   (a) Init, one held note, 2x.
//   (b) Poly 8, an eight-note chord through both filters and both VCAs, with
//       the reverb and the phaser in the path, at 1x, 2x and 4x.
//   Silence: one second right after a note has ended (tails decaying) against
//   one second after a minute of silence (where a float left to denormals
//   would crawl): the second must cost no more than the first.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine_settings.h"
#include "flush_denormals.h"
#include "zq48_engine.h"

namespace {

constexpr double rate = 48000;
constexpr int chunk = 32;

void renderFrames(ZQ48Engine& e, int frames)
{
    float l[chunk], r[chunk];
    for (int pos = 0; pos < frames; pos += chunk)
        e.render(l, r, std::min(chunk, frames - pos));
}

std::unique_ptr<ZQ48Engine> makeEngine(int factor, float voices)
{
    auto e = std::make_unique<ZQ48Engine>();
    SettingValues s;
    s.voices = voices;
    applySettings(*e, s);
    e->prepare(rate, 512, factor);
    return e;
}

// Measures `seconds` of audio per iteration and reports CPU seconds per second of audio.
void measure(benchmark::State& state, ZQ48Engine& e, double seconds)
{
    ScopedFlushDenormals noDenormals;
    const int frames = static_cast<int>(seconds * rate);
    for (auto _ : state)
        renderFrames(e, frames);
    state.counters["cpu_s_per_s"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void InitOneNote(benchmark::State& state)
{
    auto e = makeEngine(static_cast<int>(state.range(0)), 0);
    e->keyboard.noteOn(60, 0.8f);
    renderFrames(*e, 48000); // into the sustain
    measure(state, *e, 0.25);
}

void Poly8Chord(benchmark::State& state)
{
    auto e = makeEngine(static_cast<int>(state.range(0)), 4);
    float* p = e->params;
    // VCF-1 from VCO-1 and VCO-2, VCF-2 from VCO-2 and VCO-3; VCA-1 plays VCF-1, VCA-2 plays VCF-2.
    p[ctl::vcf1_lvl1] = 0.7f;
    p[ctl::vcf1_lvl2] = 0.5f;
    p[ctl::vcf1_res] = 0.4f;
    p[ctl::vcf2_lvl2] = 0.5f;
    p[ctl::vcf2_lvl3] = 0.6f;
    p[ctl::vcf2_res] = 0.3f;
    p[ctl::vcf2_mod2] = 0.3f;
    p[ctl::vca2_lvl2] = 0.8f;
    p[ctl::vca2_mod1] = 1.0f;
    p[ctl::rev_lvl1] = 0.4f;
    p[ctl::rev_lvl2] = 0.4f;
    p[ctl::ps_lvl1] = 0.6f;
    p[ctl::ps_lvl2] = 0.6f;
    p[ctl::pan_pos1] = 0.3f;
    p[ctl::pan_pos2] = 0.7f;
    // The phaser into the third pan channel, so it is in the path to the outputs.
    e->cableSource[jack::pan_in3] = static_cast<int16_t>(jack::ps_out);
    e->updatePolyRouting();
    for (int note : {48, 52, 55, 59, 62, 65, 69, 72})
        e->keyboard.noteOn(note, 0.8f);
    renderFrames(*e, 48000);
    measure(state, *e, 0.25);
}

// One second right after the note's release has ended: the reverb, the DC
// blockers and the decimators still carry decaying tails.
void SilenceAfterNote(benchmark::State& state)
{
    auto e = makeEngine(static_cast<int>(state.range(0)), 0);
    e->keyboard.noteOn(60, 1.0f);
    renderFrames(*e, 24000);
    e->keyboard.noteOff(60);
    renderFrames(*e, 48000); // the envelope has died; tails remain
    ScopedFlushDenormals noDenormals;
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<ZQ48Engine>(*e); // the same moment after the note, every iteration
        state.ResumeTiming();
        renderFrames(*fresh, 48000);
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
    state.counters["cpu_s_per_s"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One second after a minute of silence following the same note.
void SilenceAfterAMinute(benchmark::State& state)
{
    auto e = makeEngine(static_cast<int>(state.range(0)), 0);
    e->keyboard.noteOn(60, 1.0f);
    renderFrames(*e, 24000);
    e->keyboard.noteOff(60);
    renderFrames(*e, 48000 * 61);
    measure(state, *e, 1.0);
}

} // namespace

BENCHMARK(InitOneNote)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Poly8Chord)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(SilenceAfterNote)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(SilenceAfterAMinute)->Arg(2)->Unit(benchmark::kMillisecond);
