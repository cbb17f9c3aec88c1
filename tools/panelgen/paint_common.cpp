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

juce::Font legendFont(float heightPx, bool bold)
{
    juce::Font f("DejaVu Sans", heightPx, bold ? juce::Font::bold : juce::Font::plain);
    f.setHorizontalScale(0.86f);
    return f;
}

float legendWidth(const juce::String& text, float heightPx, bool bold)
{
    if (text.startsWithChar('~'))
        return heightPx * 1.9f;
    return legendFont(heightPx, bold).getStringWidthFloat(text);
}

void drawWaveSymbol(juce::Graphics& g, const juce::String& symbol, juce::Point<float> p, float w, float stroke)
{
    const float h = w * 0.42f;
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

void drawLegendText(juce::Graphics& g, const juce::String& text, juce::Point<float> centre, float heightPx, bool bold,
                    juce::Justification just)
{
    if (text.isEmpty())
        return;
    const float w = legendWidth(text, heightPx, bold);
    float left = centre.x - w / 2;
    if (just.testFlags(juce::Justification::left))
        left = centre.x;
    else if (just.testFlags(juce::Justification::right))
        left = centre.x - w;
    if (text.startsWithChar('~')) {
        drawWaveSymbol(g, text, { left + w / 2, centre.y }, w * 0.85f, heightPx * 0.13f);
        return;
    }
    g.setFont(legendFont(heightPx, bold));
    g.drawText(text, juce::Rectangle<float>(left - 2, centre.y - heightPx * 0.75f, w + 4, heightPx * 1.5f),
               juce::Justification::centred, false);
}

} // namespace panelgen
