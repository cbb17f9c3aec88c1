// The whole processor against the bare engine on one scenario: a Poly 8
// chord held at 48 kHz in host blocks of 512, oversampled 2x and 4x. The
// difference is the cost of the block processing around the engine: chunks
// of 32 samples, smoothing of the 219 panel values, settings, status.
// Counter "x_realtime": seconds of audio rendered per second of CPU time.

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "engine_settings.h"
#include "zq48_processor.h"

namespace {
constexpr double rate = 48000;
constexpr int block = 512;
constexpr int chord[] = {48, 52, 55, 59, 62, 65, 69, 72};

void reportRealtime(benchmark::State& state)
{
    state.counters["x_realtime"] = benchmark::Counter(block / rate, benchmark::Counter::kIsIterationInvariantRate);
}

void wholeProcessor(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ZQ48Processor p;
    p.setParameterValue("voices", 4);                                  // Poly 8
    p.setParameterValue("quality", state.range(0) == 4 ? 2.0f : 1.0f); // 2x or 4x
    p.prepareToPlay(rate, block);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    for (int note : chord)
        midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
    p.processBlock(buffer, midi);
    for (auto _ : state) {
        midi.clear();
        p.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    reportRealtime(state);
}

// The engine alone, given the block in chunks of `state.range(1)` samples.
void bareEngine(benchmark::State& state)
{
    auto engine = std::make_unique<ZQ48Engine>();
    SettingValues settings;
    settings.voices = 4; // Poly 8
    applySettings(*engine, settings);
    engine->prepare(rate, block, static_cast<int>(state.range(0)));
    for (int note : chord)
        engine->keyboard.noteOn(note, 100.0f / 127.0f);
    std::vector<float> left(block), right(block);
    const int chunk = static_cast<int>(state.range(1));
    for (auto _ : state) {
        for (int pos = 0; pos < block; pos += chunk)
            engine->render(left.data() + pos, right.data() + pos, std::min(chunk, block - pos));
        benchmark::DoNotOptimize(left.data());
    }
    reportRealtime(state);
}
} // namespace

BENCHMARK(wholeProcessor)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareEngine)->Args({2, 512})->Args({2, 32})->Args({4, 512})->Args({4, 32})->Unit(benchmark::kMicrosecond);
