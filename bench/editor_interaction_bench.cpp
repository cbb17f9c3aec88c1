// Playing the panel at the editor's default window size: one canvas tick with
// twenty swinging cords (rope steps, change detection and painting the areas
// it repaints), one knob drag event (value change and the window's repaint),
// and one rope step.

#include <benchmark/benchmark.h>

#include "jack_table.h"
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
