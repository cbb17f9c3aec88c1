#include "paint_common.h"

#include <cmath>
#include <vector>

namespace panelgen {

void brushTexture(juce::Image& image, juce::Rectangle<int> area, float streak, float grain, bool alongX,
                  uint32_t seed)
{
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty())
        return;
    Noise noise(seed);
    const int lines = alongX ? area.getHeight() : area.getWidth();
    std::vector<float> lineValue(static_cast<size_t>(lines));
    float smooth = 0;
    for (auto& v : lineValue) {
        smooth = smooth * 0.55f + noise.signedUnit() * 0.45f;
        v = smooth * streak + noise.signedUnit() * streak * 0.5f;
    }
    juce::Image::BitmapData data(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                 juce::Image::BitmapData::readWrite);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x) {
            const float d = lineValue[static_cast<size_t>(alongX ? y : x)] + noise.signedUnit() * grain;
            auto c = data.getPixelColour(x, y);
            auto adj = [d](juce::uint8 v) {
                return static_cast<juce::uint8>(juce::jlimit(0, 255, static_cast<int>(std::lround(v + d * 255.0f))));
            };
            data.setPixelColour(x, y, juce::Colour(adj(c.getRed()), adj(c.getGreen()), adj(c.getBlue()), c.getAlpha()));
        }
}

void woodTexture(juce::Image& image, juce::Rectangle<int> area, bool alongX, uint32_t seed)
{
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty())
        return;
    Noise noise(seed);
    const float phase = noise.uniform() * 100.0f;
    juce::Image::BitmapData data(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                 juce::Image::BitmapData::readWrite);
    const juce::Colour dark(0xff2a160b), mid(0xff5a341c), light(0xff7a4a28);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x) {
            const float u = static_cast<float>(alongX ? y : x), v = static_cast<float>(alongX ? x : y);
            const float wobble = std::sin(v * 0.004f + phase) * 9.0f + std::sin(v * 0.017f + phase * 2.0f) * 2.5f;
            const float ring = std::sin((u + wobble) * 0.21f + std::sin(u * 0.013f + phase) * 3.0f);
            const float fine = std::sin((u + wobble * 0.5f) * 1.3f) * 0.15f;
            float t = 0.5f + 0.38f * ring + fine + noise.signedUnit() * 0.06f;
            t = juce::jlimit(0.0f, 1.0f, t);
            const juce::Colour c = t < 0.5f ? dark.interpolatedWith(mid, t * 2) : mid.interpolatedWith(light, (t - 0.5f) * 2);
            data.setPixelColour(x, y, c);
        }
}

void softShadow(juce::Graphics& g, const juce::Path& path, float radius, float alpha, float dx, float dy)
{
    juce::DropShadow shadow(juce::Colours::black.withAlpha(alpha), juce::jmax(1, juce::roundToInt(radius)),
                            { juce::roundToInt(dx), juce::roundToInt(dy) });
    shadow.drawForPath(g, path);
}

void fillCylinderSide(juce::Graphics& g, juce::Point<float> base, float r, float lift, juce::Colour light,
                      juce::Colour dark)
{
    juce::Path side;
    side.addEllipse(base.x - r, base.y - r * static_cast<float>(kCosT), 2 * r, 2 * r * static_cast<float>(kCosT));
    side.addRectangle(base.x - r, base.y - lift, 2 * r, lift);
    side.setUsingNonZeroWinding(true);
    juce::ColourGradient grad(light, base.x - r, 0, dark, base.x + r, 0, false);
    grad.addColour(0.35, light.brighter(0.15f));
    g.setGradientFill(grad);
    g.fillPath(side);
}

namespace {

// Nominal font height, pixels, for a cap height of one pixel.
float heightPerCap()
{
    static const float ratio = [] {
        juce::Font f("DejaVu Sans", "Condensed Bold", 100.0f);
        juce::GlyphArrangement ga;
        ga.addLineOfText(f, "H", 0, 0);
        juce::Path p;
        ga.createPath(p);
        const float cap = p.getBounds().getHeight();
        return cap > 1.0f ? cap / 100.0f : 0.73f / 1.164f;
    }();
    return 1.0f / ratio;
}

// A symbol's width and half height, by cap height.
constexpr float kSymbolWidth = 2.3f, kSymbolHalfHeight = 0.6f, kSymbolStroke = 0.22f;

} // namespace

juce::Font legendFont(float capPx, bool bold)
{
    juce::Font f("DejaVu Sans", bold ? "Condensed Bold" : "Condensed", capPx * heightPerCap());
    f.setHorizontalScale(0.9f);
    return f;
}

float legendCapRatio() { return 1.0f / heightPerCap(); }

float legendWidth(const juce::String& text, float capPx, bool bold)
{
    if (text.startsWithChar('~'))
        return capPx * (kSymbolWidth + kSymbolStroke);
    return legendFont(capPx, bold).getStringWidthFloat(text);
}

juce::Rectangle<float> legendBox(const juce::String& text, juce::Point<float> anchor, float capPx, bool bold,
                                 juce::Justification just)
{
    const float w = legendWidth(text, capPx, bold);
    float left = anchor.x - w / 2;
    if (just.testFlags(juce::Justification::left))
        left = anchor.x;
    else if (just.testFlags(juce::Justification::right))
        left = anchor.x - w;
    const float half = text.startsWithChar('~') ? capPx * (kSymbolHalfHeight + kSymbolStroke * 0.5f) : capPx * 0.5f;
    return { left, anchor.y - half, w, 2 * half };
}

void drawWaveSymbol(juce::Graphics& g, const juce::String& symbol, juce::Point<float> p, float w, float stroke)
{
    const float h = w * (kSymbolHalfHeight / kSymbolWidth);
    const float x0 = p.x - w / 2, y0 = p.y;
    juce::Path path;
    if (symbol == "~sine") {
        path.startNewSubPath(x0, y0);
        for (int i = 1; i <= 32; ++i) {
            const float t = static_cast<float>(i) / 32.0f;
            path.lineTo(x0 + t * w, y0 - std::sin(t * juce::MathConstants<float>::twoPi) * h);
        }
    } else if (symbol == "~tri") {
        path.startNewSubPath(x0, y0);
        path.lineTo(x0 + w * 0.25f, y0 - h);
        path.lineTo(x0 + w * 0.75f, y0 + h);
        path.lineTo(x0 + w, y0);
    } else if (symbol == "~saw") {
        path.startNewSubPath(x0, y0 + h);
        path.lineTo(x0 + w * 0.5f, y0 - h);
        path.lineTo(x0 + w * 0.5f, y0 + h);
        path.lineTo(x0 + w, y0 - h);
        path.lineTo(x0 + w, y0 + h);
    } else if (symbol == "~pulse") {
        path.startNewSubPath(x0, y0 + h);
        path.lineTo(x0, y0 - h);
        path.lineTo(x0 + w * 0.3f, y0 - h);
        path.lineTo(x0 + w * 0.3f, y0 + h);
        path.lineTo(x0 + w, y0 + h);
        path.lineTo(x0 + w, y0 - h);
    } else { // square
        path.startNewSubPath(x0, y0 + h);
        path.lineTo(x0, y0 - h);
        path.lineTo(x0 + w * 0.5f, y0 - h);
        path.lineTo(x0 + w * 0.5f, y0 + h);
        path.lineTo(x0 + w, y0 + h);
        path.lineTo(x0 + w, y0 - h);
    }
    g.strokePath(path, juce::PathStrokeType(stroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void drawLegendText(juce::Graphics& g, const juce::String& text, juce::Point<float> anchor, float capPx, bool bold,
                    juce::Justification just)
{
    if (text.isEmpty())
        return;
    const auto box = legendBox(text, anchor, capPx, bold, just);
    if (text.startsWithChar('~')) {
        drawWaveSymbol(g, text, box.getCentre(), capPx * kSymbolWidth, capPx * kSymbolStroke);
        return;
    }
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(legendFont(capPx, bold), text, box.getX(), box.getBottom());
    glyphs.draw(g);
}

} // namespace panelgen
