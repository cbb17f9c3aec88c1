#pragma once
// The pictures and geometry the panel is drawn from: the background, the
// sprites of every moving part and the parsed panel layout. Built once per
// process from the embedded panel resources and never changed afterwards, so
// every editor of every instance shares it without locks.

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace zq {

// One picture or sheet of frames with the metadata that places it.
struct Sprite {
    juce::Image image;    // the picture or sheet; null when missing
    int size = 0;         // edge of one frame cell, picture pixels
    int frames = 1;       // number of frames
    int cols = 1;         // frames per row of the sheet
    float anchorX = 0.0f; // anchor in picture pixels (cell pixels for a sheet)
    float anchorY = 0.0f;

    // Takes the picture and reads size, frames, columns and anchor from a
    // sprite entry of the layout (a void entry gives every default).
    static void load(Sprite& sprite, const juce::var& entry, juce::Image picture);
};

// Draws frame `frame` (wrapped into the sheet) with the sprite's anchor on
// canvas point `at`; scale 1 matches the canvas, which is half the pictures'
// resolution.
void drawSprite(juce::Graphics& g, const Sprite& sprite, juce::Point<float> at, int frame, float scale);

class PanelAssets {
public:
    static PanelAssets& get();

    // The decoded picture of the panel resource `id` ("bg_jpg", "knob_KQ_png"),
    // or a null image when the set lacks it or it does not decode.
    static juce::Image loadImage(const juce::String& id);

    juce::Image background;
    std::map<juce::String, Sprite> knobs;   // by sheet key ("KQ", "KF", ...)
    std::map<juce::String, Sprite> buttons; // by button key ("round_red_85", ...)
    std::map<juce::String, Sprite> plugs;   // by cord colour name
    Sprite faderV, faderH;
    Sprite nubV, nubH;
    Sprite lever;
    Sprite batUp, batMid, batDown, batLeft, batRight;
    float plugTopZ = 26.5f; // mm above the panel face
    juce::var layout;       // the layout document's "layout" object, kept whole
    float x0 = 0.0f, y0 = 0.0f; // panel mm at the background's top left corner
    float cosT = 0.99f, sinT = 0.139f;
    float pxmm = 4.0f; // background pixels per millimetre
    int width = 3600, height = 4318;

    PanelAssets(const PanelAssets&) = delete;
    PanelAssets& operator=(const PanelAssets&) = delete;

    // Builds everything from a layout document text; `get` passes the embedded
    // one. Public so that tests can build assets from documents of their own.
    explicit PanelAssets(const juce::String& layoutText);

private:
    PanelAssets();
};

} // namespace zq
