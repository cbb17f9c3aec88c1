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
//   its one step) and an idle tick, and one gesture over it with the ticks
//   that follow until the cords' layer is used again;
// - one second of a sounding instrument (lamps blinking, meters moving, the
//   status bar's figures) over 0, 40, 300 and all 5,320 cords at rest, with
//   the repaints it asks for.

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "jack_table.h"
#include "synthetic_mouse.h"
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

// What one frame of the editor's timers (at 60 frames a second) asks to
// repaint, clipped to the window: the status bar every fifth frame, after
// `beforeBar` has set what it shows, the canvas every second, the Settings
// page every third.
template <typename BeforeBar>
juce::RectangleList<int> timersOfFrame(ZQ48Editor& editor, int frame, BeforeBar&& beforeBar)
{
    juce::RectangleList<int> dirty;
    if (frame % 5 == 0) {
        beforeBar();
        tick(editor.lowerBar, dirty);
    }
    if (frame % 2 == 0)
        tick(editor.panelView, dirty);
    if (frame % 3 == 0)
        tick(editor.extView, dirty);
    dirty.clipTo(editor.getLocalBounds());
    return dirty;
}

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
            const auto dirty = timersOfFrame(editor, frame, [&] {
                if (state.range(0) != 0)
                    processor.status.cpuLoad = 0.05f + 0.001f * static_cast<float>(frame % 10);
            });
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
        editor.panelView.lastTick = juce::Time::getMillisecondCounterHiRes() - 33; // a tick on time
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
    editor.panelView.lastTick = juce::Time::getMillisecondCounterHiRes() - 33;
    editor.panelView.timerCallback(); // every rope at rest after its one step
    for (auto _ : state)
        editor.panelView.timerCallback();
}
BENCHMARK(idleTickWithLargestPatch)->Unit(benchmark::kMicrosecond);

// One gesture over the largest patch, fresh from loading, as a player makes
// it: the last cord plugged into VCF-1's input taken up, carried in 15 ticks
// and dropped on no jack, then the ticks until every cord rests and the layer
// holds them all again. Each tick is followed by the window's repaint of what
// it asked for. The ticks come every 33 ms (`uneven` 0), or 33 to 200 ms
// apart as on a busy machine (`uneven` 1). The time is the message thread's
// for the whole gesture and what follows; the counters give the ticks until
// the layer was used again, the most ropes one tick stepped and the most
// cords one repaint stroked over the layer.
void gestureOverLargestPatch(benchmark::State& state)
{
    const double evenGaps[] = {33};
    const double unevenGaps[] = {33, 36, 50, 34, 41, 200, 33, 47};
    const auto gaps = state.range(0) != 0 ? std::span<const double>(unevenGaps) : std::span<const double>(evenGaps);
    double ticks = 0;
    int mostStepped = 0, mostStroked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ZQ48Processor processor;
        processor.setCables(everyPossibleCord());
        auto editor = std::make_unique<ZQ48Editor>(processor);
        auto& canvas = editor->panelView;
        juce::Image image(juce::Image::RGB, editor->getWidth(), editor->getHeight(), false);
        size_t next = 0;
        bool measuring = false;
        const auto tickAndRepaint = [&] {
            juce::RectangleList<int> dirty;
            canvas.lastTick = juce::Time::getMillisecondCounterHiRes() - gaps[next++ % gaps.size()];
            tick(canvas, dirty);
            dirty.clipTo(editor->getLocalBounds());
            if (!dirty.isEmpty()) {
                juce::Graphics g(image);
                g.reduceClipRegion(dirty);
                editor->paintEntireComponent(g, true);
            }
            if (measuring) {
                mostStepped = std::max(mostStepped, canvas.ropesStepped);
                mostStroked = std::max(mostStroked, canvas.cordsStroked);
            }
        };
        {
            juce::Graphics g(image);
            editor->paintEntireComponent(g, true);
        }
        tickAndRepaint(); // every fresh rope takes its one step
        {
            juce::Graphics g(image);
            editor->paintEntireComponent(g, true); // the view stands still: the layer is made
        }
        const auto from = canvas.jackPoints[static_cast<size_t>(findJackIndex("vcf1_in"))].socket;
        const auto event = [&](juce::Point<float> at, bool held) {
            return zq::syntheticMouseEvent(
                canvas, at, held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                at != from, from);
        };
        measuring = true;
        state.ResumeTiming();

        canvas.mouseDown(event(from, true));
        auto at = from;
        for (int i = 0; i < 15; ++i) {
            at += juce::Point<float>(18, 20);
            canvas.mouseDrag(event(at, true));
            tickAndRepaint();
        }
        canvas.mouseUp(event(at, false));
        canvas.mouseExit(event({-10, -10}, false));
        const auto allInLayer = [&] {
            return std::all_of(canvas.drawnCables.begin(), canvas.drawnCables.end(),
                               [](const auto& c) { return c.inLayer; });
        };
        int after = 0;
        for (; (canvas.cordsMoving() || !allInLayer()) && after < 2000; ++after)
            tickAndRepaint();
        ticks += after;

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
    state.counters["ticksAfterDrop"] = benchmark::Counter(ticks, benchmark::Counter::kAvgIterations);
    state.counters["mostRopesStepped"] = mostStepped;
    state.counters["mostCordsStroked"] = mostStroked;
}
BENCHMARK(gestureOverLargestPatch)->ArgName("uneven")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

// `count` cords spread over every possible one, so that they cross the
// whole panel as a player's patch does.
std::vector<Cable> spreadCords(size_t count)
{
    const auto every = everyPossibleCord();
    if (count >= every.size())
        return every;
    std::vector<Cable> cords;
    for (size_t i = 0; i < count; ++i)
        cords.push_back(every[i * every.size() / count]);
    return cords;
}

// One second of the instrument sounding with the panel in view and the cords
// at rest: in 60 frames the canvas ticks 30 times, the status bar 12 and the
// hidden Settings page 20, while the two LFO lamps blink, the output and
// signal lamps follow the level, the meters move and the CPU figure changes;
// after each frame the window repaints, in one paint, every area its ticks
// asked for. The time per iteration is the share of one core it costs. With
// `layer` 0 the cords at rest are stroked at every repaint instead of coming
// from their layer.
void soundingSecond(benchmark::State& state)
{
    ZQ48Processor processor;
    processor.setCables(spreadCords(static_cast<size_t>(state.range(0))));
    ZQ48Editor editor(processor);
    editor.panelView.layerCords = state.range(1) != 0;
    juce::Image image(juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);
    {
        // The window as it opened, with every rope's one step taken.
        juce::RectangleList<int> first;
        tick(editor.lowerBar, first);
        editor.panelView.lastTick = juce::Time::getMillisecondCounterHiRes() - 33; // a tick on time
        tick(editor.panelView, first);
        tick(editor.panelView, first);
        tick(editor.extView, first);
        juce::Graphics g(image);
        editor.paintEntireComponent(g, true);
        editor.paintEntireComponent(g, true); // the view stands still: the cords' layer is made
    }
    auto& s = processor.status;
    double repainted = 0;
    int frames = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame, ++frames) {
            const float t = static_cast<float>(frames) / 60.0f; // seconds
            const float level = 0.5f + 0.45f * std::sin(6.2831853f * 3.1f * t);
            s.lfo1Lamp = std::fmod(t * 2.0f, 1.0f) < 0.5f ? 1.0f : 0.0f; // a square at 2 Hz
            s.lfo2Lamp = 0.5f + 0.5f * std::sin(6.2831853f * 5.3f * t);
            s.vcf1Level = s.vca1Level = level;
            s.vca2Level = level * 0.7f;
            s.meterL = level;
            s.meterR = level * 0.8f;
            const auto dirty = timersOfFrame(editor, frame, [&] { s.cpuLoad = 0.05f + 0.01f * level; });
            if (dirty.isEmpty())
                continue;
            juce::Graphics g(image);
            g.reduceClipRegion(dirty);
            editor.paintEntireComponent(g, true);
            for (const auto& area : dirty)
                repainted += area.getWidth() * area.getHeight();
        }
    }
    state.counters["cords"] = static_cast<double>(editor.panelView.drawnCables.size());
    state.counters["pixelsPerSecond"] = benchmark::Counter(repainted, benchmark::Counter::kAvgIterations);
}
BENCHMARK(soundingSecond)
    ->ArgNames({"cords", "layer"})
    ->ArgsProduct({{0, 40, 300, 5320}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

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
