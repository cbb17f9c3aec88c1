/*
 * Provides the shared paint helpers for panel pictures: procedural textures, shadows, button
 * bezels and legend printing. brushTexture and woodTexture rewrite pixels in place inside a
 * rectangle clipped to the image, and both take their randomness from a seed, so the same seed
 * always yields the same pattern. woodTexture layers fbm, which sums octaves of valueNoise;
 * valueNoise in turn reads lattice values hashed from integer coordinates. Legend sizing works
 * from cap height: heightPerCap measures the typeface once, and legendFont, legendWidth, legendBox
 * and drawLegendText all size text through it, so they agree on placement.
 */
#include "paint_common.h"

#include <cmath>
#include <vector>

namespace panelgen {

void brushTexture(juce::Image& image, juce::Rectangle<int> area, float streak, float grain, bool alongX,
                  uint32_t seed)
{
    // Clipping first keeps BitmapData inside the image; the pixel coordinates below are relative
    // to the clipped area.
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty())
        return;
    Noise noise(seed);
    // A streak is one row when alongX is set, otherwise one column, and each line gets one shared
    // offset.
    const int lines = alongX ? area.getHeight() : area.getWidth();
    std::vector<float> lineValue(static_cast<size_t>(lines));
    float smooth = 0;
    for (auto& v : lineValue) {
        // Recursive smoothing makes neighbouring lines correlate, so streaks run several lines
        // wide instead of flickering line by line.
        smooth = smooth * 0.55f + noise.signedUnit() * 0.45f;
        v = smooth * streak + noise.signedUnit() * streak * 0.5f;
    }
    juce::Image::BitmapData data(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                 juce::Image::BitmapData::readWrite);
    // Noise draws happen in a fixed order, line values first and then pixels row by row, so
    // reordering these loops changes the pattern a given seed produces.
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x) {
            const float d = lineValue[static_cast<size_t>(alongX ? y : x)] + noise.signedUnit() * grain;
            auto c = data.getPixelColour(x, y);
            auto adj = [d](juce::uint8 v) {
                // The offset is in channel units of 0 to 1 scaled by 255: d = 0.01 adds
                // lround(2.55) = 3 levels, and the result is clamped to 0..255. Alpha is kept as
                // it was.
                return static_cast<juce::uint8>(juce::jlimit(0, 255, static_cast<int>(std::lround(v + d * 255.0f))));
            };
            data.setPixelColour(x, y, juce::Colour(adj(c.getRed()), adj(c.getGreen()), adj(c.getBlue()), c.getAlpha()));
        }
}

namespace {

uint32_t hash2(int x, int y, uint32_t seed)
{
    // Mixes the coordinates and the seed with multiplies and xor-shifts, so each lattice point
    // gets a repeatable value.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float lattice(int x, int y, uint32_t seed)
{
    // Keeps the low 16 bits, mapped onto 0..1 inclusive: 0xffff gives exactly 1.0.
    return static_cast<float>(hash2(x, y, seed) & 0xffff) / 65535.0f;
}

} // namespace

float valueNoise(float x, float y, uint32_t seed)
{
    // floor is taken before the integer cast so that negatives fall to the lower lattice point: x
    // = -0.25 gives ix = -1 and tx = 0.75, where plain truncation would give 0.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Smoothstep weights hide the lattice grid. A midpoint of 0.5 stays 0.5, but the slope is zero
    // at whole coordinates.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    // Bilinear blend: the first term is row iy, the second is the difference toward row iy+1
    // weighted by ty.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float x, float y, int octaves, uint32_t seed)
{
    float sum = 0, amp = 0.5f, norm = 0;
    // Amplitudes halve each octave (0.5, 0.25, ...), and dividing by their sum keeps the result
    // within 0..1; three octaves give norm 0.875. Each octave uses its own seed and a scaled,
    // shifted grid, so the layers do not line up.
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u) * amp;
        norm += amp;
        amp *= 0.5f;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.3f;
    }
    return sum / norm;
}

void woodTexture(juce::Image& image, juce::Rectangle<int> area, bool alongX, uint32_t seed)
{
    // Same clipping as brushTexture, so writes stay within the image.
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty())
        return;
    // Walnut: growth rings warped by slow noise, so they wander, pinch and
    // widen as sawn wood does; open pores as short dark streaks along the
    // grain; and a slow change of colour from board to board.
    juce::Image::BitmapData data(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                 juce::Image::BitmapData::readWrite);
    const juce::Colour dark(0xff24130a), mid(0xff4e2c17), light(0xff7b4b29), honey(0xff8e5a30);
    Noise n(seed);
    // The offsets come only from the seed, and u and v use absolute image coordinates, so
    // neighbouring areas painted with the same seed join without a seam.
    const float offU = n.uniform() * 500.0f, offV = n.uniform() * 500.0f;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x) {
            // Picture pixels across (u) and along (v) the grain.
            const float u = static_cast<float>(alongX ? area.getY() + y : area.getX() + x) + offU;
            const float v = static_cast<float>(alongX ? area.getX() + x : area.getY() + y) + offV;
            // The slow term bends rings by up to about ±70 px, and the fast term adds a ±7 px
            // wobble.
            const float warp = (fbm(u / 160.0f, v / 900.0f, 3, seed) - 0.5f) * 140.0f +
                               (fbm(u / 30.0f, v / 260.0f, 2, seed + 7) - 0.5f) * 14.0f;
            // The ring period is 2π/0.42, about 15 px across the grain.
            const float ring = 0.5f + 0.5f * std::sin((u + warp) * 0.42f);
            // Ring values from 0.6 to 1.0 map onto 0..1, so about the upper fifth of each cycle
            // darkens.
            const float late = juce::jlimit(0.0f, 1.0f, (ring - 0.6f) * 2.5f); // the darker late wood of each ring
            const float pores = fbm(u / 1.6f, v / 34.0f, 2, seed + 13);
            const float board = fbm(u / 420.0f, v / 1600.0f, 2, seed + 21);
            juce::Colour c = mid.interpolatedWith(light, juce::jlimit(0.0f, 1.0f, board * 1.3f - 0.15f));
            // Honey tint starts once board exceeds 0.62. Because fbm is at most 1, the blend never
            // exceeds 0.76.
            c = c.interpolatedWith(honey, juce::jlimit(0.0f, 1.0f, (board - 0.62f) * 2.0f));
            // Late wood and pores together pull toward dark by at most 0.42 + 0.35 = 0.77, so dark
            // never fully replaces the base colour.
            c = c.interpolatedWith(dark, late * 0.42f + juce::jlimit(0.0f, 1.0f, (pores - 0.58f) * 2.4f) * 0.35f);
            data.setPixelColour(x, y, c);
        }
}

void softShadow(juce::Graphics& g, const juce::Path& path, float radius, float alpha, float dx, float dy)
{
    // DropShadow takes whole pixels, so radius is rounded and held at 1 or more, and the offset is
    // rounded too.
    juce::DropShadow shadow(juce::Colours::black.withAlpha(alpha), juce::jmax(1, juce::roundToInt(radius)),
                            { juce::roundToInt(dx), juce::roundToInt(dy) });
    shadow.drawForPath(g, path);
}

void fillCylinderSide(juce::Graphics& g, juce::Point<float> base, float r, float lift, juce::Colour light,
                      juce::Colour dark)
{
    juce::Path side;
    // The ellipse is squashed vertically by kCosT, and the rectangle rises lift pixels above the
    // base. Nonzero winding fills their overlap as one solid shape.
    side.addEllipse(base.x - r, base.y - r * static_cast<float>(kCosT), 2 * r, 2 * r * static_cast<float>(kCosT));
    side.addRectangle(base.x - r, base.y - lift, 2 * r, lift);
    side.setUsingNonZeroWinding(true);
    // A horizontal gradient runs from light at the left edge to dark at the right, with a brighter
    // stop at 35% across. The top face is not drawn here.
    juce::ColourGradient grad(light, base.x - r, 0, dark, base.x + r, 0, false);
    grad.addColour(0.35, light.brighter(0.15f));
    g.setGradientFill(grad);
    g.fillPath(side);
}

float buttonRim(bool round)
{
    // Round bezels get a wider rim, 1.6 kPxmm, against 1.0 for square ones.
    return (round ? 1.6f : 1.0f) * static_cast<float>(kPxmm);
}

juce::Path buttonBezelPath(bool round, juce::Point<float> c, float w, float h)
{
    // The outline grows by rim on every side, so the bezel is w + 2·rim wide.
    const float rim = buttonRim(round);
    juce::Path bezel;
    if (round)
        bezel.addEllipse(c.x - w / 2 - rim, c.y - h / 2 - rim, w + 2 * rim, h + 2 * rim);
    else
        bezel.addRoundedRectangle(c.x - w / 2 - rim, c.y - h / 2 - rim, w + 2 * rim, h + 2 * rim,
                                  1.2f * static_cast<float>(kPxmm));
    return bezel;
}

void paintButtonBezel(juce::Graphics& g, bool round, juce::Point<float> c, float w, float h)
{
    const float rim = buttonRim(round);
    const juce::Path bezel = buttonBezelPath(round, c, w, h);
    juce::ColourGradient bz(juce::Colour(0xff2e2e30), c.x, c.y - h / 2 - rim, juce::Colour(0xff0b0b0c), c.x,
                            c.y + h / 2 + rim, false);
    g.setGradientFill(bz);
    g.fillPath(bezel);
    // The bezel's lit upper edge, kept within its outline, and the dark well
    // the cap stands in.
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(bezel);
        g.setColour(juce::Colours::white.withAlpha(0.22f));
        // Shifting the stroke down 1.2 px and clipping it to the bezel leaves only a bright line
        // just inside the top edge; the lower part of the stroke falls outside the clip.
        g.strokePath(bezel, juce::PathStrokeType(1.6f), juce::AffineTransform::translation(0, 1.2f));
    }
    // The well is exactly w by h, so the rim band between well and outline shows the gradient.
    juce::Path well;
    if (round)
        well.addEllipse(c.x - w / 2, c.y - h / 2, w, h);
    else
        well.addRoundedRectangle(c.x - w / 2, c.y - h / 2, w, h, 0.9f * static_cast<float>(kPxmm));
    g.setColour(juce::Colour(0xff050505));
    g.fillPath(well);
}

juce::Colour buttonCapColour(const std::string& c)
{
    // The match is exact and case-sensitive, and any other name gets the off-white cap.
    return c == "red" ? juce::Colour(0xffb0241c) : c == "orange" ? juce::Colour(0xffe07a1e) : juce::Colour(0xffe8e6de);
}

namespace {

// Nominal font height, pixels, for a cap height of one pixel.
float heightPerCap()
{
    // Measured once, on first use: the height of a rendered "H" at a 100 px font. An empty or tiny
    // path, as happens when the typeface yields no outline, falls back to a fixed ratio. Example:
    // a cap of 72 px gives a ratio of 0.72, so a 10 px cap needs a font height of about 13.9.
    static const float ratio = [] {
        juce::Font f(kLegendTypeface, "Bold", 100.0f);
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
    return juce::Font(kLegendTypeface, bold ? "Bold" : "Regular", capPx * heightPerCap());
}

bool legendTypefaceInstalled()
{
    // Checked once; the legend needs both styles, so one alone counts as not installed.
    static const bool found = [] {
        const auto styles = juce::Font::findAllTypefaceStyles(kLegendTypeface);
        return styles.contains("Bold") && styles.contains("Regular");
    }();
    return found;
}

float legendCapRatio() { return 1.0f / heightPerCap(); }

float legendWidth(const juce::String& text, float capPx, bool bold)
{
    // Text starting with '~' names a wave symbol. Its width is 2.52 caps, which includes the
    // stroke so the line ends fit.
    if (text.startsWithChar('~'))
        return capPx * (kSymbolWidth + kSymbolStroke);
    return legendFont(capPx, bold).getStringWidthFloat(text);
}

juce::Rectangle<float> legendBox(const juce::String& text, juce::Point<float> anchor, float capPx, bool bold,
                                 juce::Justification just)
{
    const float w = legendWidth(text, capPx, bold);
    float left = anchor.x - w / 2;
    // Centred unless a left or right flag is set; left takes precedence when both are set.
    if (just.testFlags(juce::Justification::left))
        left = anchor.x;
    else if (just.testFlags(juce::Justification::right))
        left = anchor.x - w;
    // A text box is one cap tall and centred on the anchor, while a symbol box is 1.42 caps tall.
    const float half = text.startsWithChar('~') ? capPx * (kSymbolHalfHeight + kSymbolStroke * 0.5f) : capPx * 0.5f;
    return { left, anchor.y - half, w, 2 * half };
}

void drawWaveSymbol(juce::Graphics& g, const juce::String& symbol, juce::Point<float> p, float w, float stroke)
{
    // Keeps the symbol's proportions at any width: when w is 2.3 caps, h is 0.6 caps.
    const float h = w * (kSymbolHalfHeight / kSymbolWidth);
    const float x0 = p.x - w / 2, y0 = p.y;
    juce::Path path;
    if (symbol == "~sine") {
        path.startNewSubPath(x0, y0);
        // One full sine period in 32 segments; positive values rise, because y grows downward.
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

void drawLegendText(juce::Graphics& g, juce::Colour ink, const juce::String& text, juce::Point<float> anchor,
                    float capPx, bool bold, juce::Justification just)
{
    g.setColour(ink);
    // The ink colour stays set on g even for empty text.
    if (text.isEmpty())
        return;
    const auto box = legendBox(text, anchor, capPx, bold, just);
    if (text.startsWithChar('~')) {
        drawWaveSymbol(g, text, box.getCentre(), capPx * kSymbolWidth, capPx * kSymbolStroke);
        return;
    }
    juce::GlyphArrangement glyphs;
    // The baseline sits on the box bottom; because a text box is one cap tall, the capitals fill
    // it exactly.
    glyphs.addLineOfText(legendFont(capPx, bold), text, box.getX(), box.getBottom());
    juce::Path path;
    glyphs.createPath(path);
    g.fillPath(path);
    // Ink spreads a little into the brushed metal: the strokes thicken by a
    // fraction of a pixel and their corners round off.
    g.setColour(ink.withMultipliedAlpha(0.45f));
    // The stroke is 4.5% of cap height at 45% ink, so a 10 px cap adds a 0.45 px soft edge.
    g.strokePath(path, juce::PathStrokeType(capPx * 0.045f, juce::PathStrokeType::curved));
}

} // namespace panelgen
