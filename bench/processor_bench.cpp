// The whole processor against the bare engine on one scenario: a Poly 8
// chord held at 48 kHz, oversampled 1x, 2x and 4x, in host blocks of 16, 64,
// 256 and 1024 samples. The difference is the cost of the block processing
// around the engine: chunks of at most 32 samples, smoothing of the 219 panel
// values, settings, status; small blocks show what it costs per block.
// Counter "x_realtime": seconds of audio rendered per second of CPU time.
//
//   wholeProcessor/F/B   the processor, factor F, host blocks of B samples
//   bareEngine/F/C       the engine alone, given the audio in chunks of C samples
//   processorAfterRelease/F
//                        the chord released four seconds ago: seconds 4 to 7
//                        after the release, when nothing is heard any more

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "engine_settings.h"
#include "zq48_processor.h"

namespace {
constexpr double rate = 48000;
constexpr int largestBlock = 1024;
constexpr int chord[] = {48, 52, 55, 59, 62, 65, 69, 72};

void reportRealtime(benchmark::State& state, double seconds)
{
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

// Poly 8 at factor 1, 2 or 4, prepared for the largest block.
std::unique_ptr<ZQ48Processor> poly8Processor(int factor)
{
    auto p = std::make_unique<ZQ48Processor>();
    p->setParameterValue("voices", 4); // Poly 8
    p->setParameterValue("quality", factor == 4 ? 2.0f : factor == 2 ? 1.0f : 0.0f);
    p->prepareToPlay(rate, largestBlock);
    return p;
}

juce::MidiBuffer chordEvents(bool on)
{
    juce::MidiBuffer midi;
    for (int note : chord)
        midi.addEvent(on ? juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100))
                         : juce::MidiMessage::noteOff(1, note),
                      0);
    return midi;
}

// Renders `seconds` of audio in blocks of `block` samples, handing `midi` to the first block.
void play(ZQ48Processor& p, juce::AudioBuffer<float>& buffer, double seconds, juce::MidiBuffer midi = {})
{
    for (int done = 0; done < static_cast<int>(seconds * rate); done += buffer.getNumSamples()) {
        p.processBlock(buffer, midi);
        midi.clear();
    }
}

void wholeProcessor(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto p = poly8Processor(static_cast<int>(state.range(0)));
    const int block = static_cast<int>(state.range(1));
    juce::AudioBuffer<float> buffer(2, block);
    play(*p, buffer, 0.1, chordEvents(true));
    juce::MidiBuffer midi;
    for (auto _ : state) {
        p->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    reportRealtime(state, block / rate);
}

// The engine alone, given the audio in chunks of `state.range(1)` samples.
void bareEngine(benchmark::State& state)
{
    auto engine = std::make_unique<ZQ48Engine>();
    SettingValues settings;
    settings.voices = 4; // Poly 8
    applySettings(*engine, settings);
    engine->prepare(rate, largestBlock, static_cast<int>(state.range(0)));
    for (int note : chord)
        engine->keyboard.noteOn(note, 100.0f / 127.0f);
    const int chunk = static_cast<int>(state.range(1));
    std::vector<float> left(static_cast<size_t>(chunk)), right(static_cast<size_t>(chunk));
    for (auto _ : state) {
        engine->render(left.data(), right.data(), chunk);
        benchmark::DoNotOptimize(left.data());
    }
    reportRealtime(state, chunk / rate);
}

// Seconds 4 to 7 after the chord's release, in blocks of 256.
void processorAfterRelease(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto p = poly8Processor(static_cast<int>(state.range(0)));
    juce::AudioBuffer<float> buffer(2, 256);
    for (auto _ : state) {
        state.PauseTiming();
        play(*p, buffer, 0.5, chordEvents(true));
        play(*p, buffer, 4.0, chordEvents(false));
        state.ResumeTiming();
        play(*p, buffer, 3.0);
    }
    reportRealtime(state, 3.0);
}
} // namespace

BENCHMARK(wholeProcessor)
    ->ArgsProduct({{1, 2, 4}, {16, 64, 256, 1024}})
    ->ArgNames({"factor", "block"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(bareEngine)->ArgsProduct({{1, 2, 4}, {16, 32}})->ArgNames({"factor", "chunk"})->Unit(benchmark::kMicrosecond);
BENCHMARK(processorAfterRelease)->Arg(1)->Arg(2)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond);
