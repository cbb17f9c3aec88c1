#include "sprite_checks.h"

#include "geometry.h"
#include "paint_common.h"
#include "sprite_specs.h"

namespace panelgen {

namespace {

// Allowed region around the draw point, canvas pixels.
struct Region {
    float left, top, right, bottom;
};

// Bounds of the visible art of one cell, canvas pixels relative to the anchor.
juce::Rectangle<float> artBounds(const juce::Image& img, juce::Rectangle<int> cell, float anchorX, float anchorY)
{
    int x0 = cell.getRight(), y0 = cell.getBottom(), x1 = -1, y1 = -1;
    const juce::Image::BitmapData data(img, juce::Image::BitmapData::readOnly);
    for (int y = cell.getY(); y < cell.getBottom(); ++y)
        for (int x = cell.getX(); x < cell.getRight(); ++x)
            if (data.getPixelColour(x, y).getAlpha() > 6) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    if (x1 < 0)
        return {};
    const float ax = static_cast<float>(cell.getX()) + anchorX, ay = static_cast<float>(cell.getY()) + anchorY;
    return { (static_cast<float>(x0) - ax) * 0.5f, (static_cast<float>(y0) - ay) * 0.5f,
             static_cast<float>(x1 - x0) * 0.5f, static_cast<float>(y1 - y0) * 0.5f };
}

void expectInside(std::vector<std::string>& problems, const std::string& name, juce::Rectangle<float> art, Region r)
{
    if (art.isEmpty()) {
        problems.push_back(name + ": the picture is empty");
        return;
    }
    if (art.getX() < r.left || art.getY() < r.top || art.getRight() > r.right || art.getBottom() > r.bottom)
        problems.push_back(name + ": art reaches (" + std::to_string(art.getX()) + ", " + std::to_string(art.getY()) + ") to ("
                           + std::to_string(art.getRight()) + ", " + std::to_string(art.getBottom())
                           + ") beyond its repaint or cull region");
}

} // namespace

std::vector<std::string> checkSpriteMargins(const juce::File& dir)
{
    std::vector<std::string> problems;
    const float k = kPxmm * 0.5f, grow = 2.0f * kPxmm, up = 3.0f * kPxmm;
    const float cosT = static_cast<float>(kCosT), sinT = static_cast<float>(kSinT);
    auto load = [&](const std::string& name) { return juce::ImageFileFormat::loadFrom(dir.getChildFile(name)); };

    for (const auto& s : knobSheets()) {
        const juce::Image img = load("knob_" + s.key + ".png");
        if (!img.isValid())
            continue;
        // Drawn at the knob's foot (the fine knob on its pitch knob's top); the hit
        // box is centred at 6 mm of height.
        const float z = s.key == "KF" ? 7.2f : 0.0f;
        const float r = kPxmm * static_cast<float>(s.d) * 0.25f + (s.key == "KF" ? 1.0f : 3.0f);
        const float cy = (z - 6.0f) * sinT * k;
        const Region region { -r - grow, cy - r - grow - up, r + grow, cy + r + grow };
        juce::Rectangle<float> all;
        for (int f = 0; f < kKnobFrames; ++f) {
            const juce::Rectangle<int> cell(s.size * (f % kKnobCols), s.size * (f / kKnobCols), s.size, s.size);
            const auto b = artBounds(img, cell, s.size * 0.5f, static_cast<float>(knobAnchorY(s.size)));
            all = all.isEmpty() ? b : all.getUnion(b);
        }
        expectInside(problems, "knob_" + s.key + ".png", all, region);
    }

    auto single = [&](const std::string& name, float anchorY, Region region) {
        const juce::Image img = load(name);
        if (img.isValid())
            expectInside(problems, name, artBounds(img, img.getBounds(), img.getWidth() * 0.5f, anchorY), region);
    };
    // Slider caps at either end of their track.
    const float endUp = -4 * cosT * k - 6 * sinT * k - grow, endDown = 4 * cosT * k + grow;
    single("fader_v.png", static_cast<float>(kFaderAnchorY), { -4.6f * k - grow, endUp, 4.6f * k + grow, endDown });
    single("fader_h.png", static_cast<float>(kFaderAnchorY), { -5 * k - grow, endUp, 5 * k + grow, endDown });
    // Switch knobs at the end positions: the box reaches 3.5 mm past them along
    // the slot and 3.4 mm across it.
    single("nub_v.png", static_cast<float>(kNubAnchorY),
           { -3.4f * k - grow, -3.5f * cosT * k - 3 * sinT * k - grow, 3.4f * k + grow, 3.5f * cosT * k + grow });
    single("nub_h.png", static_cast<float>(kNubAnchorY),
           { -3.5f * k - grow, -3.4f * cosT * k - 3 * sinT * k - grow, 3.5f * k + grow, 3.4f * cosT * k + grow });
    single("lever.png", static_cast<float>(kLeverAnchorY), { -3.6f * k - grow, endUp, 3.6f * k + grow, endDown });
    // Toggle handles: a box 8 x 9 mm centred 4 mm above the panel.
    const float tc = -4 * sinT * k;
    for (const char* b : { "up", "mid", "down", "left", "right" })
        single(std::string("bat_") + b + ".png", static_cast<float>(kBatAnchorY),
               { -2 * kPxmm - grow, tc - 2.25f * kPxmm - grow, 2 * kPxmm + grow, tc + 2.25f * kPxmm + grow });
    // Pressed buttons: a box 2 mm larger than the button, centred 3 mm up.
    for (const auto& b : buttonSprites()) {
        const float hw = static_cast<float>(b.w + 2) * k * 0.5f, hh = static_cast<float>(b.h + 2) * k * 0.5f;
        const float c = -3 * sinT * k;
        single("btn_" + b.key + ".png", b.size * 0.5f, { -hw - grow, c - hh - grow, hw + grow, c + hh + grow });
    }
    // A pressed button's art is exactly the bezel the background paints around
    // the button, with the sunk cap inside it: it covers no more of the panel.
    for (const auto& b : buttonSprites()) {
        const juce::Image img = load("btn_" + b.key + ".png");
        if (!img.isValid())
            continue;
        const float half = b.size * 0.5f;
        const auto art = artBounds(img, img.getBounds(), half, half);
        const auto bezel = buttonBezelPath(b.shape == "round", {half, half}, static_cast<float>(b.w) * kPxmm,
                                           static_cast<float>(b.h) * kPxmm * cosT)
                               .getBounds();
        const juce::Rectangle<float> want((bezel.getX() - half) * 0.5f, (bezel.getY() - half) * 0.5f,
                                          bezel.getWidth() * 0.5f, bezel.getHeight() * 0.5f);
        const float tolerance = 0.5f; // one picture pixel of anti-aliasing
        if (std::abs(art.getX() - want.getX()) > tolerance || std::abs(art.getY() - want.getY()) > tolerance ||
            std::abs(art.getRight() - want.getRight()) > tolerance ||
            std::abs(art.getBottom() - want.getBottom()) > tolerance)
            problems.push_back("btn_" + b.key + ".png: art reaches (" + std::to_string(art.getX()) + ", " +
                               std::to_string(art.getY()) + ") to (" + std::to_string(art.getRight()) + ", " +
                               std::to_string(art.getBottom()) + "), the bezel on the panel (" +
                               std::to_string(want.getX()) + ", " + std::to_string(want.getY()) + ") to (" +
                               std::to_string(want.getRight()) + ", " + std::to_string(want.getBottom()) + ")");
    }
    // Plugs are culled by their socket (3 mm up): 5 x pxmm across, 7 x pxmm up and down.
    const float socket = -3 * sinT * k;
    for (const auto& c : plugColours())
        single("plug_" + c + ".png", static_cast<float>(kPlugAnchorY),
               { -5 * kPxmm, socket - 7 * kPxmm, 5 * kPxmm, socket + 7 * kPxmm });
    return problems;
}

} // namespace panelgen
