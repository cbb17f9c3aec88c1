#pragma once
// The panel as the canvas keeps it: plain records of the operable controls,
// lamps, meters, keys and jack points in canvas pixels, built once from the
// panel layout document and the jack table. Plain code: the records and the
// mapping from panel millimetres to canvas pixels need no component.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <vector>

class ZQ48Processor;

namespace zq {

class PanelAssets;

// From panel millimetres (x, y) seen at a height z mm above the panel face to
// canvas pixels; the canvas is half the background picture.
struct CanvasMapping {
    float x0 = 0, y0 = 0; // panel mm at the canvas's top left corner
    float cosT = 0.99f;   // foreshortens panel y
    float sinT = 0.139f;  // lifts points that stand out of the panel
    float pxmm = 4;       // background pixels per millimetre
    float k = 2;          // canvas pixels per millimetre: pxmm / 2

    static CanvasMapping of(const PanelAssets& assets);
    float X(float x) const { return (x - x0) * k; }
    float Y(float y, float z) const { return ((y - y0) * cosT - z * sinT) * k; }
    juce::Point<float> at(float x, float y, float z) const { return {X(x), Y(y, z)}; }
};

struct PanelLayout {
    enum class ControlKind : int32_t { knob = 0, slider = 1, switch_ = 2, lever = 3, toggle = 4, button = 5 };

    // One operable panel item. Fields an entry's list does not read keep the
    // starting values below.
    struct Control {
        ControlKind kind = ControlKind::knob;
        juce::String id;                    // panel control id, or a button's action
        int32_t param = -1;                 // row in controlDefs; always -1 for a button
        float x = 0, y = 0;                 // centre mm; x of a vertical slider or lever; y of a horizontal slider
        float d = 8;                        // knob diameter, mm
        float a0 = -150, a1 = 150;          // knob pointer angle at the lowest and highest value, degrees
        float x0 = 0, x1 = 0;               // ends of a horizontal slider's track, mm
        float y0 = 0, y1 = 0;               // top and bottom of a vertical slider's or a lever's track, mm
        float length = 10;                  // switch slot, mm
        bool horiz = false;                 // horizontal slider
        bool vertical = true;               // vertical switch
        bool lposHorizontal = false;        // toggle positions lie left and right
        int32_t steps = 0;                  // 0 for a continuous control
        int32_t positions = 2;              // switch, lever, toggle
        juce::String size;                  // knob sheet key or button picture key
        juce::String shape;                 // button: "round", "square"
        juce::String colour;                // button: "red", "white", "orange"
        juce::Rectangle<float> box;         // hit box, canvas pixels
        ZQ48Processor* processor = nullptr; // for getParameter

        // The control's host parameter, or null (no row, a button, or none in
        // the processor's state).
        juce::RangedAudioParameter* getParameter() const;
    };

    // What a lamp shows, found from its id once, when the layout is built, so
    // that the timer and painting compare no ids.
    enum class LampSource : int32_t {
        none, // an id no lamp rule knows: always dark
        vcf1Over,
        vcf1Signal,
        vcf2Over,
        vcf2Signal,
        vca1Over,
        vca1Signal,
        vca2Over,
        vca2Signal,
        ring,
        envelopeFollower,
        lfo1,
        lfo2,
        power,
        pulseShaper,
        clock,
        seqStart,
        seqStop,
        step,    // lit on the step `number` (1..12)
        channel, // lit on the series channel `number` (0 = A)
    };

    struct Led {
        juce::String id;
        juce::Point<float> pos; // canvas pixels
        juce::uint32 colour = 0xffff2a18;
        LampSource source = LampSource::none;
        int32_t number = 0; // step number or channel of a step or channel lamp
    };

    struct Meter { // kept in millimetres, mapped when drawn
        juce::String id;
        float x = 0, y = 0; // centre, mm
        float w = 0, h = 0; // size, mm
        bool left = false;  // shows the left channel ("vu_l"); any other meter the right
    };

    struct Key {
        int32_t index = 0; // 0..60 from the lowest key; plays MIDI note 36 + index
        bool black = false;
        juce::Path outline;            // canvas pixels, non-zero winding
        juce::Rectangle<float> bounds; // the outline's bounding box
    };

    struct JackPoint {
        int32_t jack = 0;           // index in jackDefs
        juce::Point<float> socket;  // canvas pixels
        juce::Point<float> plugTop; // where the top of a plug standing in the jack is seen
    };

    std::vector<Control> controls; // "KF" knobs, other knobs, sliders, switches, levers, toggles, buttons
    std::vector<Led> leds;
    std::vector<Meter> meters;
    std::vector<Key> keys;             // white keys, then black keys
    std::vector<JackPoint> jackPoints; // in jack order
    juce::Rectangle<float> keyboard;   // the keys' bounds together: where a glissando may go on
};

// What the lamp of that id shows; `number` receives a step lamp's step or a
// channel lamp's channel.
PanelLayout::LampSource lampSourceOf(const juce::String& id, int32_t& number);

// Builds the records from the assets' layout and the jack table; `processor`
// is kept in every control for getParameter (may be null).
PanelLayout buildLayout(const PanelAssets& assets, ZQ48Processor* processor);

// Frame of a knob sheet of `frames` frames for a pointer angle in degrees;
// negative angles wrap to the end of the sheet. A sheet of fewer than one
// frame counts as one.
int knobFrame(float angleDegrees, int frames);

} // namespace zq
