// The whole console engine on fixed scenarios, rendered as the instrument
// renders it: 48 kHz, chunks of 32 samples, denormals flushed. The counter
// cpu_s_per_s is CPU seconds per second of audio (1.0 would be one whole core).
//
// The chord patch: two slightly detuned saws (VCO-1 and VCO-2) into VCF-1,
// the 24 dB ladder, at a fair resonance, swept by ADSR-1 and played by VCA-1,
// with the spring reverb on the output as the console comes wired. Each
// scenario runs at 1x, 2x and 4x:
//   Poly8Chord     Poly 8, eight notes held
//   Poly8OneNote   Poly 8, one note held
//   Poly8Released  Poly 8, no note: a note was played and released twenty
//                  seconds ago; it and the reverb's tail have died away
//   Poly8AfterRelease  Poly 8, the seconds 4 to 7 after the chord's release:
//                  nothing is heard, what is left of the tails lies far
//                  below audibility
//   Poly6Chord     Poly 6, six notes held
//   DuoOneNote     Duo, one note held
//   Poly8ChordFourLanes, Poly6ChordFourLanes: the chords on four lanes per
//                  vector, as on a processor without AVX2
//
//   InitOneNote: the Init patch, one held note, 2x.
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
constexpr int chord[] = {48, 52, 55, 59, 62, 65, 69, 72};

void renderFrames(ZQ48Engine& e, int frames)
{
    float l[chunk], r[chunk];
    for (int pos = 0; pos < frames; pos += chunk)
        e.render(l, r, std::min(chunk, frames - pos));
}

// voices: the setting's value, 0 Duo, 1 Mono, 2 Poly 4, 3 Poly 6, 4 Poly 8.
std::unique_ptr<ZQ48Engine> makeEngine(int factor, float voices)
{
    auto e = std::make_unique<ZQ48Engine>();
    SettingValues s;
    s.voices = voices;
    applySettings(*e, s);
    e->prepare(rate, 512, factor);
    return e;
}

void chordPatch(ZQ48Engine& e)
{
    float* p = e.params;
    p[ctl::vcf1_lvl1] = 0.7f;
    p[ctl::vcf1_lvl2] = 0.7f;
    p[ctl::vco2_fine] = 0.53f; // about 9 cents above VCO-1
    p[ctl::vcf1_res] = 0.6f;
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

void playChord(benchmark::State& state, float voices, int notes, VoicePath path = ZQ48Engine::fastestVoicePath())
{
    auto e = makeEngine(static_cast<int>(state.range(0)), voices);
    e->voicePath = path;
    chordPatch(*e);
    for (int k = 0; k < notes; ++k)
        e->keyboard.noteOn(chord[k], 0.8f);
    renderFrames(*e, 48000); // into the sustain
    measure(state, *e, 0.25);
}

void Poly8Chord(benchmark::State& state)
{
    playChord(state, 4, 8);
}

void Poly8OneNote(benchmark::State& state)
{
    playChord(state, 4, 1);
}

void Poly6Chord(benchmark::State& state)
{
    playChord(state, 3, 6);
}

void DuoOneNote(benchmark::State& state)
{
    playChord(state, 0, 1);
}

void Poly8ChordFourLanes(benchmark::State& state)
{
    playChord(state, 4, 8, VoicePath::fourLanes);
}

void Poly6ChordFourLanes(benchmark::State& state)
{
    playChord(state, 3, 6, VoicePath::fourLanes);
}

void Poly8Released(benchmark::State& state)
{
    auto e = makeEngine(static_cast<int>(state.range(0)), 4);
    chordPatch(*e);
    e->keyboard.noteOn(60, 0.8f);
    renderFrames(*e, 24000);
    e->keyboard.noteOff(60);
    renderFrames(*e, 20 * 48000); // the release and the reverb's tail have died away
    measure(state, *e, 0.25);
}

void Poly8AfterRelease(benchmark::State& state)
{
    auto e = makeEngine(static_cast<int>(state.range(0)), 4);
    chordPatch(*e);
    for (int note : chord)
        e->keyboard.noteOn(note, 0.8f);
    renderFrames(*e, 24000);
    for (int note : chord)
        e->keyboard.noteOff(note);
    renderFrames(*e, 4 * 48000);
    ScopedFlushDenormals noDenormals;
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<ZQ48Engine>(*e); // four seconds after the release, every iteration
        state.ResumeTiming();
        renderFrames(*fresh, 3 * 48000);
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
    state.counters["cpu_s_per_s"] =
        benchmark::Counter(3.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void InitOneNote(benchmark::State& state)
{
    auto e = makeEngine(static_cast<int>(state.range(0)), 0);
    e->keyboard.noteOn(60, 0.8f);
    renderFrames(*e, 48000); // into the sustain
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

BENCHMARK(Poly8Chord)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(Poly8OneNote)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(Poly8Released)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(Poly8AfterRelease)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(Poly6Chord)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(DuoOneNote)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(Poly8ChordFourLanes)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(Poly6ChordFourLanes)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(InitOneNote)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(SilenceAfterNote)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(SilenceAfterAMinute)->Arg(2)->Unit(benchmark::kMillisecond);
