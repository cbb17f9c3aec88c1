// The editor's costs on one core with the software renderer:
// - the first editor of the process with its first paint (the panel pictures
//   are decoded then) against the construction of a later one (nothing left
//   to decode);
// - a repaint of the whole window on the console view, at the default and at
//   the largest window size, into an image;
// - the canvas alone, its console view 1:1 (1800 x 1080 canvas pixels);
// - one canvas timer tick with nothing changed.

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "zq48_editor.h"
#include "zq48_processor.h"

namespace {

// Registered first, so that it runs first: nothing before it has touched the
// panel pictures. Includes the first paint, which makes the canvas's
// half-size background.
void firstEditor(benchmark::State& state)
{
    ZQ48Processor processor;
    juce::Image image(juce::Image::RGB, 1116, 716, false);
    for (auto _ : state) {
        ZQ48Editor editor(processor);
        juce::Graphics g(image);
        editor.paintEntireComponent(g, true);
    }
}
BENCHMARK(firstEditor)->Iterations(1)->Unit(benchmark::kMillisecond);

void laterEditor(benchmark::State& state)
{
    ZQ48Processor processor;
    for (auto _ : state) {
        ZQ48Editor editor(processor);
        benchmark::DoNotOptimize(&editor);
    }
}
BENCHMARK(laterEditor)->Unit(benchmark::kMillisecond);

void wholeWindow(benchmark::State& state)
{
    ZQ48Processor processor;
    ZQ48Editor editor(processor);
    const int width = static_cast<int>(state.range(0));
    editor.setSize(width, width * editor.baseHeight / editor.baseWidth);
    juce::Image image(juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);
    for (auto _ : state) {
        juce::Graphics g(image);
        editor.paintEntireComponent(g, true);
    }
    state.counters["width"] = static_cast<double>(editor.getWidth());
    state.counters["height"] = static_cast<double>(editor.getHeight());
}
BENCHMARK(wholeWindow)->Arg(1116)->Arg(2340)->Unit(benchmark::kMillisecond);

void canvasConsoleOneToOne(benchmark::State& state)
{
    ZQ48Processor processor;
    ZQ48Editor editor(processor);
    auto& port = editor.panelPort;
    juce::Image image(juce::Image::RGB, port.getWidth(), port.getHeight(), false);
    for (auto _ : state) {
        juce::Graphics g(image);
        g.addTransform(editor.panelView.getTransform());
        g.reduceClipRegion(editor.panelView.getLocalBounds());
        editor.panelView.paint(g);
    }
}
BENCHMARK(canvasConsoleOneToOne)->Unit(benchmark::kMillisecond);

void idleTimerTick(benchmark::State& state)
{
    ZQ48Processor processor;
    ZQ48Editor editor(processor);
    editor.panelView.timerCallback(); // the first tick finds everything changed
    for (auto _ : state)
        editor.panelView.timerCallback();
}
BENCHMARK(idleTimerTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // A home of its own: the processor reads the user preset folder.
    const auto home = juce::File::createTempFile("_zq48_bench_home");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    home.deleteRecursively();
    return 0;
}
