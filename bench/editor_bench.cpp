// The editor's costs on one core with the software renderer:
// - the first editor of the process with its first paint (the panel pictures
//   are decoded then) against the construction of a later one (nothing left
//   to decode);
// - a repaint of the whole window on the console view, at the default and at
//   the largest window size, into an image;
// - the canvas alone, its console view 1:1 (1800 x 1080 canvas pixels);
// - one canvas timer tick with nothing changed;
// - the manual open over the window: a whole repaint, and one second of the
//   editor's timers with nothing happening, with the repaints they ask for;
// - with the largest patch the readers take (a cord between every
//   pair of jacks that may be joined): opening the editor with its first
//   paint of the window, matching the drawn cords to the list again (after
//   every cord edit or preset load), the first tick (every fresh rope takes
//   its one step) and an idle tick.

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "jack_table.h"
#include "zq48_editor.h"
#include "zq48_processor.h"

namespace {

// A cord from every jack that can feed to every other jack that can be fed.
std::vector<Cable> everyPossibleCord()
{
    std::vector<Cable> cords;
    for (int src = 0; src < numJacks; ++src)
        for (int dst = 0; dst < numJacks; ++dst)
            if (cordMayJoin(src, dst))
                cords.push_back({src, dst, "red"});
    return cords;
}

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

// The window areas that one component asks to have repainted, gathered the
// way the window gathers them: installed as the component's cached image
// (which the component owns), it sees every repaint request.
class RepaintAreas : public juce::CachedComponentImage {
  public:
    RepaintAreas(juce::Component& c, juce::RectangleList<int>& into) : component(c), areas(into) {}
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate(component.getLocalBounds()); }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        if (listening)
            areas.add(component.getTopLevelComponent()->getLocalArea(&component, area));
        return true;
    }
    void releaseResources() override {}

    bool listening = false; // not to the repaint that installing it asks for

  private:
    juce::Component& component;
    juce::RectangleList<int>& areas; // in the top-level component's coordinates
};

// One timer tick of a component, with what it asks to have repainted added to `dirty`.
template <typename Ticking> void tick(Ticking& component, juce::RectangleList<int>& dirty)
{
    auto* spy = new RepaintAreas(component, dirty);
    component.setCachedComponentImage(spy);
    spy->listening = true;
    component.timerCallback();
    component.setCachedComponentImage(nullptr);
}

void manualWholeWindow(benchmark::State& state)
{
    ZQ48Processor processor;
    ZQ48Editor editor(processor);
    editor.toggleManual();
    juce::Image image(juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);
    for (auto _ : state) {
        juce::Graphics g(image);
        editor.paintEntireComponent(g, true);
    }
}
BENCHMARK(manualWholeWindow)->Unit(benchmark::kMillisecond);

// One second of the manual left open with nothing happening: the status bar's
// 12 ticks, the canvas's 30 and the Settings page's 20 (both hidden beneath
// it), in 60 frames; after each frame the window repaints every area its
// ticks asked for. The time per iteration is the share of one core the idle
// manual costs.
void idleManualSecond(benchmark::State& state)
{
    ZQ48Processor processor;
    ZQ48Editor editor(processor);
    editor.toggleManual();
    juce::Image image(juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);
    {
        // The window as it opened: the first ticks find everything new.
        juce::RectangleList<int> first;
        tick(editor.lowerBar, first);
        tick(editor.panelView, first);
        tick(editor.extView, first);
        juce::Graphics g(image);
        editor.paintEntireComponent(g, true);
    }
    double repainted = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) {
            juce::RectangleList<int> dirty;
            if (frame % 5 == 0) {
                if (state.range(0) != 0)
                    processor.status.cpuLoad = 0.05f + 0.001f * static_cast<float>(frame % 10);
                tick(editor.lowerBar, dirty);
            }
            if (frame % 2 == 0)
                tick(editor.panelView, dirty);
            if (frame % 3 == 0)
                tick(editor.extView, dirty);
            dirty.clipTo(editor.getLocalBounds());
            for (const auto& area : dirty) {
                juce::Graphics g(image);
                g.reduceClipRegion(area);
                editor.paintEntireComponent(g, true);
                repainted += area.getWidth() * area.getHeight();
            }
        }
    }
    state.counters["pixelsPerSecond"] = benchmark::Counter(repainted, benchmark::Counter::kAvgIterations);
}
BENCHMARK(idleManualSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void editorWithLargestPatch(benchmark::State& state)
{
    ZQ48Processor processor;
    if (state.range(0) != 0)
        processor.setCables(everyPossibleCord());
    juce::Image image(juce::Image::RGB, 1116, 716, false);
    for (auto _ : state) {
        ZQ48Editor editor(processor);
        juce::Graphics g(image);
        editor.paintEntireComponent(g, true);
    }
    state.counters["cords"] = static_cast<double>(processor.getCables().size());
}
BENCHMARK(editorWithLargestPatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void resyncWithLargestPatch(benchmark::State& state)
{
    ZQ48Processor processor;
    processor.setCables(everyPossibleCord());
    ZQ48Editor editor(processor);
    for (auto _ : state)
        editor.panelView.syncCables(); // every cord unchanged: each keeps its rope
}
BENCHMARK(resyncWithLargestPatch)->Unit(benchmark::kMillisecond);

void firstTickWithLargestPatch(benchmark::State& state)
{
    ZQ48Processor processor;
    processor.setCables(everyPossibleCord());
    ZQ48Editor editor(processor);
    for (auto _ : state) {
        state.PauseTiming();
        editor.panelView.drawnCables.clear();
        editor.panelView.syncCables(); // every rope fresh, as after loading the patch
        state.ResumeTiming();
        editor.panelView.timerCallback();
    }
}
BENCHMARK(firstTickWithLargestPatch)->Unit(benchmark::kMillisecond);

void idleTickWithLargestPatch(benchmark::State& state)
{
    ZQ48Processor processor;
    processor.setCables(everyPossibleCord());
    ZQ48Editor editor(processor);
    editor.panelView.timerCallback();
    editor.panelView.timerCallback(); // every rope at rest after its one step
    for (auto _ : state)
        editor.panelView.timerCallback();
}
BENCHMARK(idleTickWithLargestPatch)->Unit(benchmark::kMicrosecond);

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
