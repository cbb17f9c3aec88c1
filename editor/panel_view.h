#pragma once
// The panel canvas: the three cabinets at half the background picture's
// resolution, every control, lamp, meter, key and patch cord, played with the
// mouse. The viewport shows it scaled; the canvas always works in its own,
// unscaled pixels. Its parts live in files of their own:
//   panel_view.cpp        construction, hit tests, geometry, values, cords
//   panel_view_paint.cpp  painting
//   panel_view_mouse.cpp       mouse handling
//   panel_view_cord_edit.cpp   patch cord editing (rules in cord_rules.h)
//   panel_view_learn_menu.cpp  the MIDI learn menu
//   panel_view_self_test.cpp   the self-test
//   panel_view_timer.cpp       the 33 ms timer and selective repaint

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "cable_rope.h"
#include "closable_menu.h"
#include "cord_layer.h"
#include "panel_layout.h"
#include "screen_background.h"

class ZQ48Processor;

namespace zq {

class PanelAssets;

class PanelView48 : public juce::Component, public juce::Timer {
  public:
    using ControlKind = PanelLayout::ControlKind;
    using Control = PanelLayout::Control;
    using Led = PanelLayout::Led;
    using Meter = PanelLayout::Meter;
    using Key = PanelLayout::Key;
    using JackPoint = PanelLayout::JackPoint;

    // One cord as drawn; its rope runs from the source's plug top (point 0) to
    // the destination's (point 21).
    struct DrawnCable {
        int32_t src = 0;
        int32_t dst = 0;
        juce::String colour;
        CableRope rope;
        bool inLayer = false; // drawn in the layer of resting cords; otherwise stroked over it at every paint
        bool woken = false;   // set swinging by a cord in the hand (frozen in the sag it was hung with)
    };
    // Cords a cord in the hand sets swinging at most, in one gesture: each is
    // stroked afresh at every paint while it moves.
    static constexpr int maxWokenCords = 32;

    explicit PanelView48(ZQ48Processor& processor);
    ~PanelView48() override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;

    // Layout and hit tests (canvas pixels).
    void buildLayout();
    Control* controlAt(juce::Point<float> p);
    int jackAt(juce::Point<float> p) const;
    int keyAt(juce::Point<float> p) const;

    // Values and geometry.
    float controlValue(const Control& c) const; // plain value; 0 without a parameter
    void setControlValue(const Control& c, float plainValue);
    juce::Point<float> sliderCapPosition(const Control& slider, float value) const;
    juce::Rectangle<float> sliderCapBounds(const Control& slider) const;
    juce::Point<float> positionPoint(const Control& c, int k) const;
    int positionAt(const Control& c, juce::Point<float> p) const;

    // Mouse interaction.
    void pressButton(Control& button, bool down);

    // Patch cords.
    void syncCables();
    bool isValidConnection(int a, int b, int& src, int& dst) const;
    void cableMouseDown(int jack, const juce::MouseEvent& e);
    void cableMouseUp(juce::Point<float> p);

    // Timer and selective repaint.
    void timerCallback() override;
    void markIfChanged(juce::RectangleList<int>& dirty, std::vector<int>& states, size_t index, int key,
                       juce::Rectangle<float> area);
    juce::Rectangle<int> cableBounds(const CableRope& rope) const;

    // MIDI learn menu.
    void learnMenu(const juce::String& id);
    juce::PopupMenu learnMenuItems(const juce::String& id) const;       // the menu as it would show now
    std::function<void(int)> learnMenuCallback(const juce::String& id); // guarded by the canvas's life
    void learnMenuFinished(const juce::String& id, int result);
    juce::Component* openLearnMenu() const { return learnMenuShown.window(); }

    // Self-test.
    void runSelfTest();
    juce::MouseEvent makeMouseEvent(juce::Point<float> p, bool moved);
    void simulateDrag(juce::Point<float> a, juce::Point<float> b);

    // Painting.
    void drawPlug(juce::Graphics& g, int jack, const juce::String& colour);
    void drawCable(juce::Graphics& g, const juce::Path& path, const juce::String& colour, bool shadow);
    // Which cords a paint strokes: all of them, those the layer holds, or
    // those it does not hold together with the cord in the hand.
    enum class CordSet { all, layer, overLayer };
    // Every cord of the set that reaches the clip, in layer order: shadows,
    // plugs, bodies; then the cord in the hand, above them all.
    void drawCords(juce::Graphics& g, CordSet set);
    // After the drawn cords or their ropes changed: once none moves, the
    // layer of cords at rest takes every cord.
    void restingCordsChanged();
    // Whether a rope moves at the next tick: it swings, or a cord in the hand has woken it.
    bool ropeMoves(const DrawnCable& cable) const;
    // Whether any rope moves at the next tick.
    bool cordsMoving() const;
    // Once no cord moves: every cord back into the layer, which is made again;
    // the areas of those that were stroked over it join `dirty`.
    void layAllCords(juce::RectangleList<int>* dirty);
    // A press takes a cord in the hand: cords frozen in their sag start to swing, a bounded number.
    void wakeFrozenCords();
    void drawKnob(juce::Graphics& g, const Control& knob);
    // A lamp at `brightness` (0..1), as the canvas draws it.
    void drawLamp(juce::Graphics& g, const Led& led, float brightness) const;
    float ledBrightness(const Led& led) const;
    float benderDrawn() const;                     // where the BENDER lever is drawn, 0..1 along its track
    float meterDecibels(const Meter& meter) const; // the meter's level, -60 dB at least
    void drawMeters(juce::Graphics& g);
    void drawPressedKeys(juce::Graphics& g);
    void drawValueLabel(juce::Graphics& g);
    // The canvas pixels a plug standing in that jack covers. A plug reaches
    // further above its socket than the cull margin, so plugs are culled by
    // this area rather than by their socket point.
    juce::Rectangle<float> plugArea(int jack) const;

    std::function<void(float)> onScroll; // scroll request in canvas pixels, set by the viewport
    ZQ48Processor& processor;
    PanelAssets* assets;
    std::vector<Control> controls;
    std::vector<Led> leds;
    std::vector<Meter> meters;
    std::vector<Key> keys;
    std::vector<JackPoint> jackPoints; // by jack index
    juce::Rectangle<float> keyboard;   // the keys' bounds together
    const Control* bender = nullptr;   // the BENDER lever, found once in the layout
    std::vector<DrawnCable> drawnCables;
    bool draggingCable = false; // a cord end is in the user's hand
    int dragFromJack = -1;      // the jack holding the dragged cord's fixed end
    juce::Point<float> dragPos; // the free end: last mouse position
    juce::String dragColour;
    CableRope dragRope;
    Control* dragging = nullptr;  // the control the current press operates
    Control* hovered = nullptr;   // under the mouse, or last moved by the wheel
    juce::Point<float> lastMouse; // last press or drag position
    float dragAccum = 0;          // vertical drag pixels towards a stepped knob's next step
    bool showValueLabel = false;
    bool panning = false;
    juce::Point<float> panFrom; // last pan position in the viewport's pixels
    int valueLabelTicks = 0;    // ticks left to show the wheel's value label
    int heldKey = -1;           // key index held by the mouse
    int hoverTarget = -1;       // jack that would accept the dragged cord
    int colourCounter = 0;      // picks the next new cord's colour
    double lastTick = 0;        // previous timer tick, ms of the high-resolution counter
    RopeClock ropeClock;        // the ticks' times as whole rope steps
    Control* pressedButton = nullptr;
    bool debugPaint = false; // print repaint statistics
    int paintTicks = 0, paintRects = 0;
    int changedControls = 0, changedLeds = 0, changedMeters = 0, changedKeys = 0;
    double paintPixels = 0;
    int ropesStepped = 0; // ropes the last tick stepped (each by its rope steps)
    int cordsStroked = 0; // cords the last paint stroked outside the layer
    std::vector<int> controlState, ledState, meterState, keyState; // last state keys by list index
    ScreenBackground screenBackground;                             // the background at the screen's pixels
    CordLayer cordLayer;                                           // the cords at rest, drawn once for the view shown
    bool layerCords = true;      // off: every paint strokes the cords (what the layer stands for)
    ClosableMenu learnMenuShown; // the MIDI learn menu while it is open; it closes with the canvas

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PanelView48)
};

} // namespace zq
