// Playing the panel at the editor's default window size: one canvas tick with
// twenty swinging cords (rope steps, change detection and painting the areas
// it repaints), one tick while a cord is in the hand over the largest patch
// the readers take (the cords the press woke are stepped then), the repaint of one lamp over
// that patch (what a lamp or meter that changes costs at every tick), one
// knob drag event (value change and the window's repaint), and one rope step.

#include <benchmark/benchmark.h>

#include "jack_table.h"
#include "panel_assets.h"
#include "zq48_editor.h"
#include "zq48_processor.h"

#include <memory>

namespace {

struct Instrument {
    std::unique_ptr<ZQ48Processor> processor = std::make_unique<ZQ48Processor>();
    std::unique_ptr<ZQ48Editor> editor = std::make_unique<ZQ48Editor>(*processor);
    juce::Image window{juce::Image::RGB, editor->getWidth(), editor->getHeight(), true};
    ~Instrument() { editor.reset(); }

    zq::PanelView48& canvas() { return editor->panelView; }

    // Paints the window where the canvas areas show, as the platform would
    // after the canvas asked for them to be repainted.
    void paintCanvasAreas(const juce::RectangleList<int>& areas)
    {
        juce::RectangleList<int> inWindow;
        for (const auto& r : areas)
            inWindow.add(editor->getLocalArea(&canvas(), r));
        juce::Graphics g(window);
        if (g.reduceClipRegion(inWindow))
            editor->paintEntireComponent(g, false);
    }

    // Twenty cords from outputs to inputs, as a large patch has.
    void plugTwentyCords()
    {
        std::vector<Cable> cords;
        int in = 0;
        for (int out = 0; out < numJacks && cords.size() < 20; ++out) {
            if (jackDefs[out].kind != JackKind::output)
                continue;
            while (in < numJacks && jackDefs[in].kind != JackKind::input)
                ++in;
            if (in >= numJacks)
                break;
            cords.push_back({out, in++, "red"});
        }
        processor->setCables(cords);
    }

    // A cord from every jack that can feed to every other jack that can be fed.
    void plugEveryPossibleCord()
    {
        std::vector<Cable> cords;
        for (int src = 0; src < numJacks; ++src)
            for (int dst = 0; dst < numJacks; ++dst)
                if (cordMayJoin(src, dst))
                    cords.push_back({src, dst, "red"});
        processor->setCables(cords);
    }
};

void BM_CanvasTickTwentyMovingCords(benchmark::State& state)
{
    Instrument instrument;
    instrument.plugTwentyCords();
    auto& canvas = instrument.canvas();
    canvas.timerCallback(); // the first tick finds every item changed
    float kick = 3.0f;
    for (auto _ : state) {
        juce::RectangleList<int> areas;
        for (auto& cable : canvas.drawnCables) {
            cable.rope.previous[10].y -= kick; // keep every cord swinging
            cable.rope.motion = 1.0f;
            areas.add(canvas.cableBounds(cable.rope));
        }
        kick = -kick;
        canvas.lastTick = juce::Time::getMillisecondCounterHiRes() - 33;
        canvas.timerCallback();
        for (auto& cable : canvas.drawnCables)
            areas.add(canvas.cableBounds(cable.rope));
        areas.consolidate();
        if (state.range(0) != 0)
            instrument.paintCanvasAreas(areas);
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) != 0 ? "steps and repaint" : "steps and change detection only");
}
BENCHMARK(BM_CanvasTickTwentyMovingCords)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CanvasTickDraggingOverLargestPatch(benchmark::State& state)
{
    Instrument instrument;
    instrument.plugEveryPossibleCord();
    auto& canvas = instrument.canvas();
    canvas.lastTick = juce::Time::getMillisecondCounterHiRes() - 33;
    canvas.timerCallback(); // every fresh rope takes its one step
    if (state.range(0) != 0) {
        // Every cord swung to rest, as after the first drag since the patch came.
        for (auto& cable : canvas.drawnCables)
            for (int i = 0; i < 400; ++i)
                if (cable.rope.step(canvas.jackPoints[static_cast<size_t>(cable.src)].plugTop,
                                    canvas.jackPoints[static_cast<size_t>(cable.dst)].plugTop, 0.033f) < 0.005f &&
                    i > 1)
                    break;
    }
    // A new cord in the hand from VCO-1's sine output, moving to and fro; the
    // press wakes the cords frozen in their sag, as many as it may.
    canvas.draggingCable = true;
    canvas.wakeFrozenCords();
    canvas.dragFromJack = 0;
    canvas.dragRope.init(canvas.jackPoints[0].plugTop, canvas.jackPoints[0].plugTop + juce::Point<float>(200, 0), 1.0f,
                         40.0f);
    canvas.debugPaint = true; // counts the pixels each tick asks to repaint
    double pixels = 0;
    float dx = 200;
    for (auto _ : state) {
        canvas.dragPos = canvas.jackPoints[0].plugTop + juce::Point<float>(dx, 0);
        dx = dx > 200 ? 200.0f : 240.0f;
        canvas.lastTick = juce::Time::getMillisecondCounterHiRes() - 33;
        canvas.paintTicks = 0; // never the statistics line
        canvas.paintPixels = 0;
        canvas.timerCallback();
        pixels += canvas.paintPixels;
        benchmark::ClobberMemory();
    }
    canvas.draggingCable = false;
    state.counters["cords"] = static_cast<double>(canvas.drawnCables.size());
    state.counters["kpx_per_tick"] = pixels / 1000 / static_cast<double>(state.iterations());
    state.SetLabel(state.range(0) != 0 ? "every cord at rest" : "every cord fresh from loading");
}
BENCHMARK(BM_CanvasTickDraggingOverLargestPatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LampRepaintOverLargestPatch(benchmark::State& state)
{
    Instrument instrument;
    if (state.range(0) != 0)
        instrument.plugEveryPossibleCord();
    auto& canvas = instrument.canvas();
    canvas.lastTick = juce::Time::getMillisecondCounterHiRes() - 33;
    canvas.timerCallback(); // every fresh rope takes its one step
    // The area the timer repaints for a lamp that changed, at the middle of
    // the window's view of the canvas.
    const float side = 4 * canvas.assets->pxmm;
    const auto middle =
        canvas.getLocalPoint(instrument.editor.get(), instrument.editor->panelPort.getBounds().getCentre().toFloat());
    juce::RectangleList<int> areas(juce::Rectangle<float>(side, side).withCentre(middle).getSmallestIntegerContainer());
    // The window as it opened, then the first repaint at the same view, which
    // makes the layer of the cords at rest.
    instrument.paintCanvasAreas(juce::RectangleList<int>(canvas.getLocalBounds()));
    instrument.paintCanvasAreas(areas);
    for (auto _ : state) {
        instrument.paintCanvasAreas(areas);
        benchmark::ClobberMemory();
    }
    state.counters["cords"] = static_cast<double>(canvas.drawnCables.size());
}
BENCHMARK(BM_LampRepaintOverLargestPatch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_KnobDragEvent(benchmark::State& state)
{
    Instrument instrument;
    auto& canvas = instrument.canvas();
    canvas.timerCallback();
    zq::PanelView48::Control* knob = nullptr;
    for (auto& c : canvas.controls)
        if (c.id == "vco1_pw")
            knob = &c;
    const auto now = juce::Time::getCurrentTime();
    auto event = [&](juce::Point<float> p) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p,
                                juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, &canvas, &canvas, now, p, now,
                                1, true);
    };
    auto p = knob->box.getCentre();
    canvas.mouseDown(event(p));
    float dy = -1;
    for (auto _ : state) {
        p.y += dy;
        dy = -dy;
        canvas.mouseDrag(event(p));
        if (state.range(0) != 0) { // the drag repaints the whole canvas: the window's panel
            juce::Graphics g(instrument.window);
            g.reduceClipRegion(instrument.editor->getLocalArea(&canvas, canvas.getLocalBounds()));
            instrument.editor->paintEntireComponent(g, false);
        }
        benchmark::ClobberMemory();
    }
    canvas.mouseUp(event(p));
    state.SetLabel(state.range(0) != 0 ? "value change and repaint" : "value change only");
}
BENCHMARK(BM_KnobDragEvent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CableRopeStep(benchmark::State& state)
{
    zq::CableRope rope;
    rope.init({100, 200}, {300, 220}, 1.16f, 46.0f);
    float kick = 3.0f;
    for (auto _ : state) {
        rope.previous[10].y -= kick;
        kick = -kick;
        benchmark::DoNotOptimize(rope.step({100, 200}, {300, 220}, 0.033f));
    }
}
BENCHMARK(BM_CableRopeStep);

} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
