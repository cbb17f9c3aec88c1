// The canvas's mouse handling. A press decides what the whole gesture does
// until the release: a press on a jack handles a cord, on a control operates
// it, on a key plays the keyboard, anywhere else pans the view.

#include "panel_view.h"

#include "control_table.h"
#include "panel_assets.h"
#include "ui_message.h"
#include "zq48_processor.h"

#include <cmath>

namespace zq {

namespace {
constexpr float knobDragRate = 0.004545454f; // of the range per pixel: 220 pixels cover it
constexpr float fineFactor = 0.15f;          // with Shift
constexpr float stepThreshold = 14.0f;       // pixels of drag for one step of a stepped knob
constexpr float sliderGrabMargin = 0.75f;    // times pxmm around the cap box
constexpr float toggleDeadZone = 3.0f;       // pixels around a 3-position toggle's centre line
constexpr float toggleLeverHeight = 4.0f;    // mm above the panel face
constexpr float wheelRate = 0.05f;           // of the range per unit of wheel delta
constexpr float wheelStepThreshold = 0.01f;
constexpr int wheelLabelTicks = 25; // timer ticks the value label shows after a wheel step
constexpr float wheelScrollFactor = 160.0f; // wheel up shows what lies above, as every other view
constexpr float benderRest = 0.5f;
constexpr int keyNoteOffset = 36;

// 0..1; anything not at least 0, a NaN included, gives 0.
float clamp01(float v)
{
    return v >= 0.0f ? std::min(v, 1.0f) : 0.0f;
}

int roundHalfAway(float v)
{
    return static_cast<int>(std::round(v));
}

bool isKnobOrSlider(const PanelView48::Control& c)
{
    return c.kind == PanelView48::ControlKind::knob || c.kind == PanelView48::ControlKind::slider;
}

// One step up or down from the current position, within 0 .. steps - 1.
float steppedFrom(float value, bool up, int steps)
{
    return static_cast<float>(std::clamp(roundHalfAway(value) + (up ? 1 : -1), 0, std::max(steps - 1, 0)));
}

void post(ZQ48Processor& processor, UiMessageType type, int argument)
{
    processor.postToAudio(static_cast<int>(type), argument);
}

// Where the event lies in the viewport's pixels (the canvas's own pixels when
// it has no viewport). A pan moves the canvas under the mouse, so only the
// viewport's pixels measure how far the hand went.
juce::Point<float> inViewport(const juce::Component& canvas, const juce::MouseEvent& e)
{
    const auto* port = canvas.getParentComponent();
    return port != nullptr ? port->getLocalPoint(&canvas, e.position) : e.position;
}
} // namespace

void PanelView48::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.position;
    lastMouse = p;

    if (const int jack = jackAt(p); jack >= 0) {
        cableMouseDown(jack, e);
        return;
    }

    if (auto* c = controlAt(p)) {
        if (e.mods.isRightButtonDown() && c->param >= 0 && c->param < numControls) {
            learnMenu(controlDefs[c->param].id);
            return;
        }
        dragging = c;
        const auto& a = *assets;
        switch (c->kind) {
        case ControlKind::knob:
        case ControlKind::slider:
            if (auto* parameter = c->getParameter())
                parameter->beginChangeGesture();
            dragAccum = 0;
            if (c->kind == ControlKind::slider) {
                const float m = sliderGrabMargin * a.pxmm;
                const auto cap = sliderCapBounds(*c);
                const juce::Rectangle<float> grab{cap.getX() - m, cap.getY() - m,
                                                  std::max(cap.getWidth() + 2 * m, 0.0f),
                                                  std::max(cap.getHeight() + 2 * m, 0.0f)};
                const bool onCap =
                    p.x >= grab.getX() && p.y >= grab.getY() && p.x < grab.getRight() && p.y < grab.getBottom();
                if (!onCap) { // a press on the track jumps the cap there
                    const float h = a.pxmm / 2;
                    float from, to, at;
                    if (c->horiz) {
                        from = (c->x0 - a.x0) * h, to = (c->x1 - a.x0) * h, at = p.x;
                    } else {
                        from = (c->y1 - a.y0) * a.cosT * h, to = (c->y0 - a.y0) * a.cosT * h, at = p.y;
                    }
                    setControlValue(*c, clamp01((at - from) / (to - from)));
                }
            }
            break;
        case ControlKind::switch_:
        case ControlKind::lever:
            setControlValue(*c, static_cast<float>(positionAt(*c, p)));
            break;
        case ControlKind::toggle: {
            const int v = roundHalfAway(controlValue(*c));
            int next = 1 - v; // two positions flip wherever pressed
            if (c->positions == 3) {
                const float centre = ((c->y - a.y0) * a.cosT - toggleLeverHeight * a.sinT) * a.pxmm * 0.5f;
                next = p.y < centre - toggleDeadZone ? 0 : (p.y > centre + toggleDeadZone ? 2 : 1);
            }
            setControlValue(*c, static_cast<float>(next));
            break;
        }
        case ControlKind::button:
            pressButton(*c, true);
            break;
        }
        repaint();
        return;
    }

    if (const int key = keyAt(p); key >= 0) {
        // A press never released (a synthetic one) would otherwise leave its note held.
        if (heldKey >= 0)
            post(processor, UiMessageType::keyUp, heldKey + keyNoteOffset);
        heldKey = key;
        post(processor, UiMessageType::keyDown, key + keyNoteOffset);
        return; // the key lamp comes back through the status and the timer
    }

    panning = true;
    panFrom = inViewport(*this, e);
}

void PanelView48::mouseDrag(const juce::MouseEvent& e)
{
    const auto p = e.position;
    const float dx = p.x - lastMouse.x, dy = p.y - lastMouse.y;
    lastMouse = p;

    if (draggingCable) {
        dragPos = p;
        const int target = jackAt(p);
        int src = -1, dst = -1;
        hoverTarget = isValidConnection(dragFromJack, target, src, dst) ? target : -1;
        return; // the timer moves the rope and repaints
    }

    if (heldKey >= 0) { // a glissando, one key at a time; off the keyboard it ends
        const int key = keyAt(p);
        if (key < 0 && keyboard.contains(p))
            return; // in the narrow gap between two keys the key it came from stays down
        if (key != heldKey) {
            post(processor, UiMessageType::keyUp, heldKey + keyNoteOffset);
            heldKey = key;
            if (key >= 0)
                post(processor, UiMessageType::keyDown, key + keyNoteOffset);
        }
        return;
    }

    if (panning) {
        const auto at = inViewport(*this, e);
        const float moved = at.y - panFrom.y;
        panFrom = at;
        if (onScroll)
            onScroll(-moved);
        return;
    }

    auto* c = dragging;
    if (c == nullptr)
        return;
    const float fine = e.mods.isShiftDown() ? fineFactor : 1.0f;
    const auto& a = *assets;

    switch (c->kind) {
    case ControlKind::knob:
        if (c->steps <= 0) {
            setControlValue(*c, clamp01(controlValue(*c) - dy * knobDragRate * fine));
        } else {
            dragAccum -= dy;
            if (std::abs(dragAccum) > stepThreshold) {
                setControlValue(*c, steppedFrom(controlValue(*c), dragAccum > 0, c->steps));
                dragAccum = 0; // what one event carries beyond the threshold is dropped
            }
        }
        showValueLabel = true;
        break;
    case ControlKind::slider: {
        const float track = c->horiz ? (c->x1 - c->x0) * a.pxmm * 0.5f : (c->y1 - c->y0) * a.pxmm * (a.cosT * 0.5f);
        const float length = std::max(track, 1.0f);
        const float moved = c->horiz ? dx : -dy;
        setControlValue(*c, clamp01(controlValue(*c) + moved / length * fine));
        showValueLabel = true;
        break;
    }
    case ControlKind::switch_:
    case ControlKind::lever:
        setControlValue(*c, static_cast<float>(positionAt(*c, p)));
        break;
    case ControlKind::toggle:
    case ControlKind::button:
        break; // a toggle changes on the press; a button stays pressed until the release
    }
    repaint();
}

void PanelView48::mouseUp(const juce::MouseEvent&)
{
    if (draggingCable) {
        cableMouseUp(lastMouse); // where the cord was last seen, not the release position
        return;
    }

    if (auto* c = dragging) {
        if (isKnobOrSlider(*c)) {
            if (auto* parameter = c->getParameter())
                parameter->endChangeGesture();
        } else if (c->kind == ControlKind::button) {
            pressButton(*c, false);
        }
        // BENDER springs back after its gesture: a separate change for the host.
        if (c == bender)
            setControlValue(*c, benderRest);
    }

    if (heldKey >= 0) {
        post(processor, UiMessageType::keyUp, heldKey + keyNoteOffset);
        heldKey = -1;
    }

    dragging = nullptr;
    showValueLabel = false;
    panning = false;
    repaint();
}

void PanelView48::mouseDoubleClick(const juce::MouseEvent& e)
{
    // Comes after the second release, whose mouseUp already ended the gesture.
    if (auto* c = controlAt(e.position); c != nullptr && isKnobOrSlider(*c) && c->param >= 0 && c->param < numControls)
        setControlValue(*c, controlDefs[c->param].defaultValue);
}

void PanelView48::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* c = controlAt(e.position);
    const float d = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;

    if (c != nullptr && isKnobOrSlider(*c)) {
        if (c->steps > 0) {
            if (std::abs(d) > wheelStepThreshold)
                setControlValue(*c, steppedFrom(controlValue(*c), d > 0, c->steps));
        } else {
            setControlValue(*c, clamp01(controlValue(*c) + d * wheelRate));
        }
        hovered = c;
        valueLabelTicks = wheelLabelTicks;
        repaint();
        return;
    }

    if (onScroll)
        onScroll(d * wheelScrollFactor);
}

void PanelView48::mouseMove(const juce::MouseEvent& e)
{
    const auto p = e.position;
    auto* c = controlAt(p);
    if (c != hovered) {
        hovered = c;
        repaint();
    }
    const bool playable = c != nullptr || jackAt(p) >= 0 || keyAt(p) >= 0;
    setMouseCursor(playable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void PanelView48::mouseExit(const juce::MouseEvent&)
{
    hovered = nullptr;
    repaint();
}

void PanelView48::pressButton(Control& button, bool down)
{
    pressedButton = down ? &button : nullptr;
    const auto& id = button.id;

    if (id == "adsr_manual") { // MANUAL GATE: held exactly as long as the button
        processor.manualGate.exchange(down);
        return;
    }
    if (!down)
        return; // the sequencer's buttons act on the press

    if (id == "seq_start")
        post(processor, UiMessageType::seqStart, 0);
    else if (id == "seq_continue")
        post(processor, UiMessageType::seqContinue, 0);
    else if (id == "seq_stop")
        post(processor, UiMessageType::seqStop, 0);
    else if (id == "seq_end")
        post(processor, UiMessageType::seqEnd, 0);
    else if (id.startsWith("step") && id.endsWith("_manual"))
        post(processor, UiMessageType::manualStep,
             id.substring(4).initialSectionContainingOnly("0123456789").getIntValue() - 1);
    else if (id.startsWith("ser_manual_"))
        post(processor, UiMessageType::manualChannel, static_cast<int>(id.getLastCharacter()) - 'a');
}

} // namespace zq
