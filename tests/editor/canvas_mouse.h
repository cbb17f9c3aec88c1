#pragma once
// Synthetic mouse use of the panel canvas, handed straight to its handlers as
// the framework would after hit-testing: presses, drags, releases, wheel turns
// and double clicks, with modifier keys. Also readers of what the canvas sends
// on: the editor-to-audio actions and the host's gesture and value calls.

#include "editor_test_support.h"
#include "panel_assets.h"
#include "panel_view.h"
#include "synthetic_mouse.h"
#include "ui_message.h"
#include "zq48_processor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editor_testing {

struct CanvasMouse {
    zq::PanelView48& canvas;
    juce::Point<float> downAt;
    juce::Point<float> at;
    juce::ModifierKeys held; // modifiers of the current press

    static constexpr auto left = juce::ModifierKeys::leftButtonModifier;

    juce::MouseEvent event(juce::Point<float> p, juce::ModifierKeys mods, bool moved, int clicks = 1) const
    {
        return zq::syntheticMouseEvent(canvas, p, mods, moved, downAt, clicks);
    }

    void press(juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys(left))
    {
        downAt = at = p;
        held = mods;
        canvas.mouseDown(event(p, mods, false));
    }
    void dragTo(juce::Point<float> p)
    {
        at = p;
        canvas.mouseDrag(event(p, held, true));
    }
    void dragBy(float dx, float dy) { dragTo(at + juce::Point<float>(dx, dy)); }
    void release() { canvas.mouseUp(event(at, held.withoutMouseButtons(), at != downAt)); }
    void click(juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys(left))
    {
        press(p, mods);
        release();
    }

    // The canvas's own drag, as its self-test makes it: a press at a, ten
    // drag events evenly to b, a release at b.
    void drag(juce::Point<float> a, juce::Point<float> b)
    {
        downAt = a;
        at = b;
        held = {};
        canvas.simulateDrag(a, b);
    }
    // The same with other modifiers or another number of drag events.
    void drag(juce::Point<float> a, juce::Point<float> b, int steps, juce::ModifierKeys mods = juce::ModifierKeys(left))
    {
        press(a, mods);
        for (int i = 1; i <= steps; ++i)
            dragTo(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
        release();
    }

    void wheel(juce::Point<float> p, float deltaY, bool reversed = false)
    {
        juce::MouseWheelDetails details{};
        details.deltaX = 0;
        details.deltaY = deltaY;
        details.isReversed = reversed;
        details.isSmooth = false;
        details.isInertial = false;
        canvas.mouseWheelMove(event(p, {}, false), details);
    }

    void doubleClick(juce::Point<float> p)
    {
        click(p);
        click(p);
        canvas.mouseDoubleClick(event(p, {}, false, 2));
    }

    void move(juce::Point<float> p) { canvas.mouseMove(event(p, {}, false, 0)); }
};

inline zq::PanelView48::Control& control(zq::PanelView48& canvas, const juce::String& id)
{
    for (auto& c : canvas.controls)
        if (c.id == id)
            return c;
    ADD_FAILURE() << "no control " << id;
    return canvas.controls.front();
}

// A point well inside the key `index` (low on a white key, below the black keys).
inline juce::Point<float> keyPoint(const zq::PanelView48& canvas, int index)
{
    for (const auto& k : canvas.keys)
        if (k.index == index)
            return {k.bounds.getCentreX(), k.bounds.getY() + k.bounds.getHeight() * (k.black ? 0.5f : 0.85f)};
    ADD_FAILURE() << "no key " << index;
    return {};
}

struct Action {
    UiMessageType type;
    int argument;
    bool operator==(const Action&) const = default;
};
inline std::ostream& operator<<(std::ostream& s, const Action& a)
{
    return s << "{" << static_cast<int>(a.type) << ", " << a.argument << "}";
}

// Everything waiting in the editor-to-audio queue, taken out as the audio thread would.
inline std::vector<Action> takeActions(ZQ48Processor& p)
{
    std::vector<Action> actions;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    p.fifo.prepareToRead(p.fifo.getNumReady(), start1, size1, start2, size2);
    for (int i = 0; i < size1; ++i)
        actions.push_back({static_cast<UiMessageType>(uiMessageType(p.fifoItems[static_cast<size_t>(start1 + i)])),
                           uiMessageArgument(p.fifoItems[static_cast<size_t>(start1 + i)])});
    for (int i = 0; i < size2; ++i)
        actions.push_back({static_cast<UiMessageType>(uiMessageType(p.fifoItems[static_cast<size_t>(start2 + i)])),
                           uiMessageArgument(p.fifoItems[static_cast<size_t>(start2 + i)])});
    p.fifo.finishedRead(size1 + size2);
    return actions;
}

// What the host hears: gestures and value changes, in order ("begin 0",
// "value 0", "end 0").
struct HostLog : juce::AudioProcessorListener {
    ZQ48Processor& processor;
    std::vector<std::string> calls;
    explicit HostLog(ZQ48Processor& p) : processor(p) { processor.addListener(this); }
    ~HostLog() override { processor.removeListener(this); }
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        calls.push_back("value " + std::to_string(index));
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        calls.push_back("begin " + std::to_string(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        calls.push_back("end " + std::to_string(index));
    }
};

// An open editor's canvas with a mouse on it.
struct CanvasTest : ::testing::Test {
    EditorFixture f;
    zq::PanelView48& canvas = f.canvas();
    ZQ48Processor& processor = *f.processor;
    CanvasMouse mouse{canvas, {}, {}, {}};
    const zq::PanelAssets& assets = zq::PanelAssets::get();
};

} // namespace editor_testing
