#pragma once
// Checks of a layout document as the editor will read it: counts, every
// control placed once with a kind that fits its table row, hit boxes apart
// from each other and from the jacks, jacks on their module faces, and the
// controls the canvas self-test drives where it expects them, and every view
// showing instrument down to its lower edge.

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace panelgen {

// The canvas mapping of a layout document: canvas pixels of panel mm.
struct Mapping {
    float x0 = 0, y0 = 0, cosT = 0.99f, sinT = 0.139f, pxmm = 4;
    float k() const { return pxmm * 0.5f; }
    float X(float x) const { return (x - x0) * k(); }
    float Y(float y, float z) const { return ((y - y0) * cosT - z * sinT) * k(); }
};

Mapping canvasMapping(const juce::var& document);

// A control's hit box in canvas pixels, as the canvas builds it.
struct Box {
    std::string id, kind;
    juce::Rectangle<float> r;
    bool round = false; // knob: the circle inscribed in r
    std::string sheet;

    Box(std::string i, std::string k, juce::Rectangle<float> box, bool isRound = false, std::string s = {})
        : id(std::move(i)), kind(std::move(k)), r(box), round(isRound), sheet(std::move(s))
    {
    }
};

std::vector<Box> controlHitBoxes(const juce::var& document);

bool circleMeetsRect(float cx, float cy, float radius, juce::Rectangle<float> r);

// Problems found, one line each; empty when the document passes.
std::vector<std::string> checkLayoutDocument(const juce::var& document);

} // namespace panelgen
