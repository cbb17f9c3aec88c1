#pragma once
// Drawing helpers shared by the background and the sprites: the projection
// into picture pixels, deterministic noise, materials and simple solids.

#include "geometry.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace panelgen {

// Picture pixels of panel mm relative to an origin (ox, oy) in picture pixels.
struct Projector {
    double ox = 0, oy = 0; // picture position of the panel origin
    juce::Point<float> at(double x, double y, double z = 0) const
    {
        return { static_cast<float>(ox + picX(x)), static_cast<float>(oy + picY(y, z)) };
    }
    float len(double mm) const { return static_cast<float>(mm * kPxmm); }
};

// Small deterministic noise source (xorshift); the same seed gives the same
// picture on every machine.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float uniform() { return static_cast<float>(next() & 0xffffff) / 16777216.0f; } // 0..1
    float signedUnit() { return uniform() * 2.0f - 1.0f; }
};

// Adds brightness noise to a region of an image: per-row streaks (brushing
// along x) or per-column streaks (along y), and a finer grain.
void brushTexture(juce::Image& image, juce::Rectangle<int> area, float streak, float grain, bool alongX, uint32_t seed);

// Smooth value noise, about 0..1, with features one unit apart; and its sum
// over octaves (fractal noise). The same seed gives the same field.
float valueNoise(float x, float y, uint32_t seed);
float fbm(float x, float y, int octaves, uint32_t seed);

// Wood: a walnut grain running along x or y in the region.
void woodTexture(juce::Image& image, juce::Rectangle<int> area, bool alongX, uint32_t seed);

// A soft shadow of a path: the path filled in black at `alpha`, blurred by
// `radius` pixels and moved by (dx, dy).
void softShadow(juce::Graphics& g, const juce::Path& path, float radius, float alpha, float dx, float dy);

// An upright cylinder of radius r (picture pixels) whose foot is centred at
// `base` and whose top is `lift` pixels higher on the picture.
void fillCylinderSide(juce::Graphics& g, juce::Point<float> base, float r, float lift, juce::Colour light,
                      juce::Colour dark);

// A panel button's bezel, the dark ring or frame the cap sits in, for a
// button of w x h picture pixels (h already foreshortened) centred at c.
// The background and the pressed-button pictures both paint it with this, so
// that a pressed button changes its cap and nothing around it.
float buttonRim(bool round);
juce::Path buttonBezelPath(bool round, juce::Point<float> c, float w, float h);
void paintButtonBezel(juce::Graphics& g, bool round, juce::Point<float> c, float w, float h);
juce::Colour buttonCapColour(const std::string& colour);

// Legends are sized by their cap height, the height of a capital's ink, which
// is what decides whether a text can be read once the picture is scaled down.
// They are set in a narrow grotesque (fonts-liberation), which keeps open
// counters at a few screen pixels per letter and fits names between controls.
inline constexpr const char* kLegendTypeface = "Liberation Sans Narrow";
juce::Font legendFont(float capPx, bool bold);

// Whether the legend typeface is installed: without it the printing would
// silently fall back to another face of other widths.
bool legendTypefaceInstalled();

// Cap height of the legend font as a fraction of its nominal height.
float legendCapRatio();

// Draws a small waveform symbol ("~sine", "~tri", "~saw", "~pulse",
// "~square") centred at p, w pixels wide.
void drawWaveSymbol(juce::Graphics& g, const juce::String& symbol, juce::Point<float> p, float w, float stroke);

// Text of a legend, plain text or a waveform symbol, with its capitals
// centred vertically on `anchor`; horizontally centred on it, or starting
// (left) or ending (right) there.
void drawLegendText(juce::Graphics& g, juce::Colour ink, const juce::String& text, juce::Point<float> anchor,
                    float capPx, bool bold, juce::Justification just = juce::Justification::centred);

// Advance width of a legend, pixels.
float legendWidth(const juce::String& text, float capPx, bool bold);

// The box drawLegendText fills with ink: the text's width by its capitals'
// height (a symbol: its own extent).
juce::Rectangle<float> legendBox(const juce::String& text, juce::Point<float> anchor, float capPx, bool bold,
                                 juce::Justification just = juce::Justification::centred);

} // namespace panelgen
