#include "paint_background.h"

#include "control_table.h"
#include "jack_table.h"
#include "legend_layout.h"
#include "paint_common.h"

#include <cmath>

namespace panelgen {

namespace {

const float cosT = static_cast<float>(kCosT);
const float sinT = static_cast<float>(kSinT);
constexpr float S = static_cast<float>(kPxmm);

const juce::Colour kInk(0xff121212);
const juce::Colour kFace(0xffc9c8c2);
const juce::Colour kBand(0xff19191b);

Projector P; // panel origin at the picture's origin

juce::Point<float> at(double x, double y, double z = 0) { return P.at(x, y, z); }

juce::Rectangle<float> mmRect(float x0, float y0, float x1, float y1)
{
    const auto a = at(x0, y0), b = at(x1, y1);
    return { a.x, a.y, b.x - a.x, b.y - a.y };
}

juce::Path ellipseMm(double x, double y, double r, double z = 0)
{
    const auto c = at(x, y, z);
    const float rx = static_cast<float>(r) * S, ry = rx * cosT;
    juce::Path p;
    p.addEllipse(c.x - rx, c.y - ry, 2 * rx, 2 * ry);
    return p;
}

void screw(juce::Graphics& g, double x, double y, uint32_t seed)
{
    const auto c = at(x, y);
    const float r = 1.6f * S;
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillEllipse(c.x - r + 1.5f, c.y - r + 2.5f, 2 * r, 2 * r);
    juce::ColourGradient head(juce::Colour(0xffeeeeea), c.x - r * 0.5f, c.y - r * 0.7f, juce::Colour(0xff6e6e6a),
                              c.x + r * 0.6f, c.y + r * 0.8f, true);
    g.setGradientFill(head);
    g.fillEllipse(c.x - r, c.y - r, 2 * r, 2 * r);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.drawEllipse(c.x - r, c.y - r, 2 * r, 2 * r, 0.8f);
    Noise n(seed);
    const float a = n.uniform() * juce::MathConstants<float>::pi;
    g.setColour(juce::Colour(0xff2a2a28));
    for (int i = 0; i < 2; ++i) {
        const float aa = a + static_cast<float>(i) * juce::MathConstants<float>::halfPi;
        g.drawLine(c.x - std::cos(aa) * r * 0.65f, c.y - std::sin(aa) * r * 0.65f, c.x + std::cos(aa) * r * 0.65f,
                   c.y + std::sin(aa) * r * 0.65f, S * 0.35f);
    }
}

// ---------------------------------------------------------------- studio

void paintStudio(juce::Graphics& g, juce::Image& img)
{
    juce::ColourGradient wall(juce::Colour(0xff24221f), 0, 0, juce::Colour(0xff171614), 0, at(0, 860).y, false);
    g.setGradientFill(wall);
    g.fillRect(0.0f, 0.0f, static_cast<float>(kWidth), at(0, 860).y);
    brushTexture(img, { 0, 0, kWidth, juce::roundToInt(at(0, 860).y) }, 0.006f, 0.018f, false, 11);
    // The desk the keyboard stands on.
    const int deskTop = juce::roundToInt(at(0, 852).y);
    woodTexture(img, { 0, deskTop, kWidth, kHeight - deskTop }, true, 7);
    juce::ColourGradient shade(juce::Colours::black.withAlpha(0.55f), 0, static_cast<float>(deskTop),
                               juce::Colours::black.withAlpha(0.15f), 0, static_cast<float>(kHeight), false);
    g.setGradientFill(shade);
    g.fillRect(0, deskTop, kWidth, kHeight - deskTop);
    g.setColour(juce::Colours::white.withAlpha(0.06f));
    g.fillRect(0, deskTop, kWidth, 3);
}

// ---------------------------------------------------------------- cabinets

void paintCabinet(juce::Graphics& g, juce::Image& img, const Cabinet& c, uint32_t seed)
{
    const auto outer = mmRect(c.x0, c.y0, c.x1, c.y1);
    juce::Path body;
    body.addRoundedRectangle(outer, 2.0f * S);
    softShadow(g, body, 40, 0.75f, 0, 34);
    // Black frame behind the faces.
    g.setColour(juce::Colour(0xff0d0d0e));
    g.fillPath(body);
    // Rails above and below the faces: black anodised with a brushed sheen.
    const auto top = mmRect(c.x0 + c.cheek, c.y0, c.x1 - c.cheek, c.y0 + c.rail);
    const auto bottom = mmRect(c.x0 + c.cheek, c.y1 - c.rail, c.x1 - c.cheek, c.y1);
    for (auto r : { top, bottom }) {
        juce::ColourGradient rail(juce::Colour(0xff2e2e30), 0, r.getY(), juce::Colour(0xff141415), 0, r.getBottom(), false);
        g.setGradientFill(rail);
        g.fillRect(r);
        brushTexture(img, r.toNearestInt(), 0.01f, 0.012f, true, seed + 3);
        g.setColour(juce::Colours::white.withAlpha(0.16f));
        g.drawLine(r.getX(), r.getY() + 1, r.getRight(), r.getY() + 1, 1.5f);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.drawLine(r.getX(), r.getBottom() - 1, r.getRight(), r.getBottom() - 1, 1.5f);
    }
    // Screws along the rails.
    const int count = static_cast<int>((c.x1 - c.x0 - 2 * c.cheek) / 60.0f);
    for (int i = 0; i <= count; ++i) {
        const double x = c.x0 + c.cheek + 8 + (c.x1 - c.x0 - 2 * c.cheek - 16) * i / std::max(1, count);
        screw(g, x, c.y0 + c.rail * 0.5, seed + static_cast<uint32_t>(i));
        screw(g, x, c.y1 - c.rail * 0.5, seed + 100 + static_cast<uint32_t>(i));
    }
    // Walnut cheeks, rounded at the front edge.
    for (int side = 0; side < 2; ++side) {
        const float x0 = side == 0 ? c.x0 : c.x1 - c.cheek;
        auto r = mmRect(x0, c.y0 - 2, x0 + c.cheek, c.y1 + 2);
        woodTexture(img, r.toNearestInt(), false, seed + 20 + static_cast<uint32_t>(side));
        juce::ColourGradient edge(juce::Colours::white.withAlpha(0.10f), r.getX(), 0,
                                  juce::Colours::black.withAlpha(0.45f), r.getRight(), 0, false);
        if (side == 1)
            edge = juce::ColourGradient(juce::Colours::black.withAlpha(0.45f), r.getX(), 0,
                                        juce::Colours::white.withAlpha(0.06f), r.getRight(), 0, false);
        edge.addColour(0.5, juce::Colours::transparentBlack);
        g.setGradientFill(edge);
        g.fillRect(r);
        juce::ColourGradient ends(juce::Colours::white.withAlpha(0.12f), 0, r.getY(), juce::Colours::black.withAlpha(0.3f),
                                  0, r.getBottom(), false);
        ends.addColour(0.1, juce::Colours::transparentBlack);
        ends.addColour(0.9, juce::Colours::transparentBlack);
        g.setGradientFill(ends);
        g.fillRect(r);
        g.setColour(juce::Colours::black.withAlpha(0.7f));
        g.drawRect(r, 1.5f);
    }
}

// ---------------------------------------------------------------- module faces

void paintFace(juce::Graphics& g, juce::Image& img, const Module& m, uint32_t seed)
{
    const auto r = mmRect(m.x0 + 0.25f, m.y0 + 0.25f, m.x1 - 0.25f, m.y1 - 0.25f);
    juce::ColourGradient face(kFace.brighter(0.06f), 0, r.getY(), kFace.darker(0.08f), 0, r.getBottom(), false);
    g.setGradientFill(face);
    g.fillRect(r);
    brushTexture(img, r.toNearestInt(), 0.018f, 0.022f, true, seed);
    // Bevel: light on the upper and left edges, shade on the lower and right.
    g.setColour(juce::Colours::white.withAlpha(0.55f));
    g.drawLine(r.getX(), r.getY() + 0.8f, r.getRight(), r.getY() + 0.8f, 1.6f);
    g.drawLine(r.getX() + 0.8f, r.getY(), r.getX() + 0.8f, r.getBottom(), 1.2f);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.drawLine(r.getX(), r.getBottom() - 0.8f, r.getRight(), r.getBottom() - 0.8f, 1.6f);
    g.drawLine(r.getRight() - 0.8f, r.getY(), r.getRight() - 0.8f, r.getBottom(), 1.2f);

    const float band = kTitleBand;
    if (!m.name.empty() && !(m.blank && m.name == "ZQ48")) {
        const auto b = mmRect(m.x0 + 0.25f, m.y0 + 0.25f, m.x1 - 0.25f, m.y0 + band);
        juce::ColourGradient bg(kBand.brighter(0.12f), 0, b.getY(), kBand, 0, b.getBottom(), false);
        g.setGradientFill(bg);
        g.fillRect(b);
        brushTexture(img, b.toNearestInt(), 0.008f, 0.01f, true, seed + 1);
        g.setColour(juce::Colours::white.withAlpha(0.15f));
        g.drawLine(b.getX(), b.getY() + 1, b.getRight(), b.getY() + 1, 1.0f);
        screw(g, m.x0 + 3.2, m.y0 + band * 0.5, seed + 2);
        screw(g, m.x1 - 3.2, m.y0 + band * 0.5, seed + 3);
    } else {
        screw(g, m.x0 + 3.2, m.y0 + 3.2, seed + 2);
        screw(g, m.x1 - 3.2, m.y0 + 3.2, seed + 3);
    }
    screw(g, m.x0 + 3.2, m.y1 - 3.2, seed + 4);
    screw(g, m.x1 - 3.2, m.y1 - 3.2, seed + 5);
}

void paintNameplate(juce::Graphics& g, const Module& m)
{
    g.setColour(kInk);
    const auto a = at(m.x0 + 10, m.y0 + 52), b = at(m.x1 - 10, m.y0 + 52);
    g.drawLine(a.x, a.y, b.x, b.y, 2.0f);
}

// ---------------------------------------------------------------- jacks

void paintJack(juce::Graphics& g, double x, double y)
{
    // Soft contact shadow, washer, hex nut, threaded bush and the dark hole.
    softShadow(g, ellipseMm(x, y + 0.6, 4.4), 5, 0.55f, 2, 5);
    juce::Path washer = ellipseMm(x, y, 4.6);
    g.setColour(juce::Colour(0xff2a2a2b));
    g.fillPath(washer);
    const auto c = at(x, y, 2.0);
    juce::Path hex;
    for (int i = 0; i < 6; ++i) {
        const float a = juce::MathConstants<float>::pi / 6.0f + static_cast<float>(i) * juce::MathConstants<float>::pi / 3.0f;
        const juce::Point<float> p(c.x + 4.1f * S * std::cos(a), c.y + 4.1f * S * std::sin(a) * cosT);
        if (i == 0)
            hex.startNewSubPath(p);
        else
            hex.lineTo(p);
    }
    hex.closeSubPath();
    // Nut side, then its top face.
    g.setColour(juce::Colour(0xff4e4e4c));
    g.fillPath(hex, juce::AffineTransform::translation(0, 2.0f * sinT * S));
    juce::ColourGradient nut(juce::Colour(0xfff0f0ec), c.x - 3 * S, c.y - 3 * S, juce::Colour(0xff7a7a76), c.x + 3 * S,
                             c.y + 3 * S, false);
    nut.addColour(0.5, juce::Colour(0xffc2c2be));
    g.setGradientFill(nut);
    g.fillPath(hex);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.strokePath(hex, juce::PathStrokeType(0.8f));
    const auto top = at(x, y, 3.0);
    juce::ColourGradient bush(juce::Colour(0xff9a9a96), top.x, top.y - 2.6f * S, juce::Colour(0xff3c3c3a), top.x,
                              top.y + 2.6f * S, false);
    g.setGradientFill(bush);
    g.fillEllipse(top.x - 2.7f * S, top.y - 2.7f * S * cosT, 5.4f * S, 5.4f * S * cosT);
    juce::ColourGradient hole(juce::Colour(0xff000000), top.x, top.y - 1.6f * S, juce::Colour(0xff2c2c2c), top.x,
                              top.y + 1.8f * S, false);
    g.setGradientFill(hole);
    g.fillEllipse(top.x - 1.8f * S, top.y - 1.8f * S * cosT, 3.6f * S, 3.6f * S * cosT);
}

// ---------------------------------------------------------------- knobs

juce::Point<float> polar(double x, double y, double r, double angleDeg, double z = 0)
{
    const double a = angleDeg * M_PI / 180.0;
    return at(x + r * std::sin(a), y - r * std::cos(a), z);
}

void paintKnobScale(juce::Graphics& g, const Knob& k)
{
    const double d = sheetDiameter(k.sheet);
    const double R = d * 0.5;
    // Shadow the knob casts on the panel, below it (light from above).
    softShadow(g, ellipseMm(k.x, k.y + 1.0, R * 0.9), R * S * 0.3f, 0.45f, 0, 6);
    // A faint ring where the knob meets the panel.
    g.setColour(juce::Colours::black.withAlpha(0.18f));
    g.strokePath(ellipseMm(k.x, k.y, R + 0.3), juce::PathStrokeType(0.5f * S));
    if (k.sheet == "KF")
        return;
    g.setColour(kInk);
    const int stepped = static_cast<int>(k.marks.size());
    if (stepped > 0) {
        for (int i = 0; i < stepped; ++i) {
            const double a = k.a0 + (k.a1 - k.a0) * i / std::max(1, stepped - 1);
            const auto p0 = polar(k.x, k.y, R + 0.9, a), p1 = polar(k.x, k.y, R + 2.2, a);
            g.drawLine(p0.x, p0.y, p1.x, p1.y, 0.55f * S);
        }
        return;
    }
    const int ticks = 11;
    for (int i = 0; i < ticks; ++i) {
        const double a = k.a0 + (k.a1 - k.a0) * i / (ticks - 1);
        const bool major = i % 5 == 0;
        const auto p0 = polar(k.x, k.y, R + 0.9, a), p1 = polar(k.x, k.y, R + (major ? 2.6 : 1.9), a);
        g.drawLine(p0.x, p0.y, p1.x, p1.y, (major ? 0.55f : 0.4f) * S);
    }
}

// ---------------------------------------------------------------- sliders, switches, levers

void slot(juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle(r, corner);
    g.setColour(juce::Colours::white.withAlpha(0.5f));
    g.strokePath(p, juce::PathStrokeType(1.2f), juce::AffineTransform::translation(0.6f, 1.2f));
    g.setColour(juce::Colour(0xff0b0b0c));
    g.fillPath(p);
    juce::ColourGradient inner(juce::Colours::black, 0, r.getY(), juce::Colour(0xff2a2a2c), 0, r.getBottom(), false);
    g.setGradientFill(inner);
    g.fillPath(p, juce::AffineTransform::scale(0.7f, 0.94f, r.getCentreX(), r.getCentreY()));
}

void paintSlider(juce::Graphics& g, const Slider& s)
{
    g.setColour(kInk);
    if (s.horiz) {
        slot(g, mmRect(s.x0 - 3.5f, s.y - 0.9f, s.x1 + 3.5f, s.y + 0.9f), 0.9f * S);
        for (int i = 0; i <= 10; ++i) {
            const double x = s.x0 + (s.x1 - s.x0) * i / 10.0;
            const bool major = i % 5 == 0;
            const auto a = at(x, s.y - 3.0), b = at(x, s.y - (major ? 4.6 : 3.9));
            g.setColour(kInk);
            g.drawLine(a.x, a.y, b.x, b.y, (major ? 0.5f : 0.35f) * S);
        }
        return;
    }
    slot(g, mmRect(s.x - 0.9f, s.y0 - 3.5f, s.x + 0.9f, s.y1 + 3.5f), 0.9f * S);
    for (int i = 0; i <= 10; ++i) {
        const double y = s.y1 - (s.y1 - s.y0) * i / 10.0;
        const bool major = i % 5 == 0;
        const auto a = at(s.x - 2.9, y), b = at(s.x - (major ? 4.4 : 3.7), y);
        const auto c = at(s.x + 2.9, y), d = at(s.x + (major ? 4.4 : 3.7), y);
        g.setColour(kInk);
        g.drawLine(a.x, a.y, b.x, b.y, (major ? 0.5f : 0.35f) * S);
        g.drawLine(c.x, c.y, d.x, d.y, (major ? 0.5f : 0.35f) * S);
    }
}

void paintSwitch(juce::Graphics& g, const Switch& s)
{
    const float travel = s.length - 4;
    const float slotLong = s.length - 0.6f, slotWide = 2.4f;
    if (s.vertical)
        slot(g, mmRect(s.x - slotWide / 2, s.y - slotLong / 2, s.x + slotWide / 2, s.y + slotLong / 2), 0.6f * S);
    else
        slot(g, mmRect(s.x - slotLong / 2, s.y - slotWide / 2, s.x + slotLong / 2, s.y + slotWide / 2), 0.6f * S);
    // A chrome plate screwed around the slot.
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    if (s.vertical)
        g.drawRect(mmRect(s.x - 2.2f, s.y - slotLong / 2 - 1.4f, s.x + 2.2f, s.y + slotLong / 2 + 1.4f), 0.8f);
    else
        g.drawRect(mmRect(s.x - slotLong / 2 - 1.4f, s.y - 2.2f, s.x + slotLong / 2 + 1.4f, s.y + 2.2f), 0.8f);
    for (int i = 0; i < s.positions && i < static_cast<int>(s.marks.size()); ++i) {
        const float f = s.positions > 1 ? static_cast<float>(i) / static_cast<float>(s.positions - 1) : 0.0f;
        const double px = s.vertical ? s.x : s.x - travel / 2 + travel * f;
        const double py = s.vertical ? s.y - travel / 2 + travel * f : s.y;
        g.setColour(kInk);
        if (s.vertical) {
            const double side = s.markSide == Side::left ? -1 : 1;
            const auto a = at(s.x + side * 2.6, py), b = at(s.x + side * 3.6, py);
            g.drawLine(a.x, a.y, b.x, b.y, 0.4f * S);
        } else {
            const auto a = at(px, s.y - 2.6), b = at(px, s.y - 3.4);
            g.drawLine(a.x, a.y, b.x, b.y, 0.4f * S);
        }
    }
}

void paintLever(juce::Graphics& g, const Lever& l)
{
    // Gate plate with the slot the handle runs in.
    const auto plate = mmRect(l.x - 2.8f, l.y0 - 3.8f, l.x + 2.8f, l.y1 + 3.8f);
    juce::ColourGradient pg(juce::Colour(0xff3a3a3c), 0, plate.getY(), juce::Colour(0xff161617), 0, plate.getBottom(), false);
    g.setGradientFill(pg);
    g.fillRoundedRectangle(plate, 1.2f * S);
    g.setColour(juce::Colours::white.withAlpha(0.25f));
    g.drawRoundedRectangle(plate.translated(0, 1), 1.2f * S, 0.8f);
    slot(g, mmRect(l.x - 0.8f, l.y0 - 2.0f, l.x + 0.8f, l.y1 + 2.0f), 0.8f * S);
    for (int i = 0; i < l.positions; ++i) {
        const double y = l.y0 + (l.y1 - l.y0) * i / std::max(1, l.positions - 1);
        const double side = l.markSide == Side::left ? -1 : 1;
        const auto a = at(l.x + side * 3.3, y), b = at(l.x + side * 4.3, y);
        g.setColour(kInk);
        g.drawLine(a.x, a.y, b.x, b.y, 0.45f * S);
    }
}

void paintToggle(juce::Graphics& g, const Toggle& t)
{
    // Washer with its locating tab, and the threaded bushing with a hex nut.
    softShadow(g, ellipseMm(t.x, t.y + 0.5, 3.2), 4, 0.5f, 1, 4);
    g.setColour(juce::Colour(0xff8c8c88));
    g.fillPath(ellipseMm(t.x, t.y, 3.6));
    const auto c = at(t.x, t.y, 1.5);
    juce::Path hex;
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * juce::MathConstants<float>::pi / 3.0f;
        const juce::Point<float> p(c.x + 3.1f * S * std::cos(a), c.y + 3.1f * S * std::sin(a) * cosT);
        if (i == 0)
            hex.startNewSubPath(p);
        else
            hex.lineTo(p);
    }
    hex.closeSubPath();
    juce::ColourGradient nut(juce::Colour(0xfff4f4f0), c.x - 2 * S, c.y - 3 * S, juce::Colour(0xff6a6a66), c.x + 2 * S,
                             c.y + 3 * S, false);
    g.setGradientFill(nut);
    g.fillPath(hex);
    g.setColour(juce::Colours::black.withAlpha(0.4f));
    g.strokePath(hex, juce::PathStrokeType(0.8f));
    const auto top = at(t.x, t.y, 2.5);
    juce::ColourGradient bush(juce::Colour(0xffd8d8d4), top.x, top.y - 2 * S, juce::Colour(0xff5a5a58), top.x,
                              top.y + 2 * S, false);
    g.setGradientFill(bush);
    g.fillEllipse(top.x - 2.0f * S, top.y - 2.0f * S * cosT, 4.0f * S, 4.0f * S * cosT);
}

// ---------------------------------------------------------------- buttons, lamps, meters

juce::Colour buttonColour(const std::string& c)
{
    return c == "red" ? juce::Colour(0xffb0241c) : c == "orange" ? juce::Colour(0xffe07a1e) : juce::Colour(0xffe8e6de);
}

void paintButton(juce::Graphics& g, const Button& b)
{
    const auto c = at(b.x, b.y);
    const bool round = b.shape == "round";
    const float w = b.w * S, h = b.h * S * cosT, rim = (round ? 1.6f : 1.0f) * S;
    juce::Path bezel, cap;
    const float lift = 3.0f * sinT * S;
    if (round)
        bezel.addEllipse(c.x - w / 2 - rim, c.y - h / 2 - rim, w + 2 * rim, h + 2 * rim);
    else
        bezel.addRoundedRectangle(c.x - w / 2 - rim, c.y - h / 2 - rim, w + 2 * rim, h + 2 * rim, 1.2f * S);
    softShadow(g, bezel, 4, 0.5f, 1, 4);
    juce::ColourGradient bz(juce::Colour(0xff2a2a2c), c.x, c.y - h / 2 - rim, juce::Colour(0xff0c0c0d), c.x, c.y + h / 2 + rim, false);
    g.setGradientFill(bz);
    g.fillPath(bezel);
    // The raised cap: its side, then its top lit from above.
    const juce::Colour base = buttonColour(b.colour);
    juce::Rectangle<float> foot(c.x - w / 2 + 1, c.y - h / 2 + 1, w - 2, h - 2);
    juce::Path side;
    if (round) {
        side.addEllipse(foot);
        side.addRectangle(foot.getX(), foot.getCentreY() - lift, foot.getWidth(), lift);
        side.addEllipse(foot.translated(0, -lift));
        cap.addEllipse(foot.translated(0, -lift));
    } else {
        side.addRoundedRectangle(foot.withTop(foot.getY() - lift), 0.9f * S);
        cap.addRoundedRectangle(foot.translated(0, -lift), 0.9f * S);
    }
    side.setUsingNonZeroWinding(true);
    g.setColour(base.darker(0.7f));
    g.fillPath(side);
    juce::ColourGradient cg(base.brighter(0.25f), c.x, foot.getY() - lift, base.darker(0.15f), c.x, foot.getBottom() - lift, false);
    g.setGradientFill(cg);
    g.fillPath(cap);
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    g.strokePath(cap, juce::PathStrokeType(0.9f), juce::AffineTransform::translation(0, 0.6f));
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.strokePath(cap, juce::PathStrokeType(0.8f));
}

void paintLed(juce::Graphics& g, const Led& l)
{
    const bool greenLamp = l.colour == "green";
    softShadow(g, ellipseMm(l.x, l.y + 0.3, 2.6), 3, 0.45f, 1, 3);
    const auto c = at(l.x, l.y);
    const float rb = 2.6f * S;
    juce::ColourGradient bezel(juce::Colour(0xffeeeeea), c.x - rb, c.y - rb, juce::Colour(0xff5c5c5a), c.x + rb, c.y + rb, false);
    g.setGradientFill(bezel);
    g.fillEllipse(c.x - rb, c.y - rb * cosT, 2 * rb, 2 * rb * cosT);
    const auto lens = at(l.x, l.y, 1.4);
    const float rl = 1.8f * S;
    const juce::Colour dark = greenLamp ? juce::Colour(0xff0f2a0c) : juce::Colour(0xff3a0c08);
    juce::ColourGradient lg(dark.brighter(0.6f), lens.x - rl * 0.3f, lens.y - rl * 0.5f, dark.darker(0.5f), lens.x + rl * 0.5f,
                            lens.y + rl * 0.8f, true);
    g.setGradientFill(lg);
    g.fillEllipse(lens.x - rl, lens.y - rl, 2 * rl, 2 * rl);
    g.setColour(juce::Colours::white.withAlpha(0.55f));
    g.fillEllipse(lens.x - rl * 0.55f, lens.y - rl * 0.7f, rl * 0.55f, rl * 0.4f);
}

void paintMeter(juce::Graphics& g, const Meter& m)
{
    const float left = m.x - m.w / 2, top = m.y - m.h / 2;
    const auto frame = mmRect(left - 2.6f, top - 2.6f, left + m.w + 2.6f, top + m.h + 2.6f);
    juce::Path fp;
    fp.addRoundedRectangle(frame, 1.5f * S);
    softShadow(g, fp, 8, 0.6f, 2, 8);
    juce::ColourGradient fg(juce::Colour(0xff303032), 0, frame.getY(), juce::Colour(0xff0a0a0b), 0, frame.getBottom(), false);
    g.setGradientFill(fg);
    g.fillPath(fp);
    const auto window = mmRect(left, top, left + m.w, top + m.h);
    juce::ColourGradient face(juce::Colour(0xfff3e9c8), 0, window.getY(), juce::Colour(0xffd9cba0), 0, window.getBottom(), false);
    g.setGradientFill(face);
    g.fillRect(window);

    // Scale arc about the needle's pivot, below the window.
    const double iw = m.w - 1, ih = m.h - 1;
    const double pivotX = left + 0.5 + iw / 2, pivotY = top + 0.5 + 1.18 * ih;
    const double r = 0.4214 * ih * kPxmm / 2.0; // needle length, mm
    auto arcPoint = [&](double deflection, double rr) {
        const double theta = deflection * 1.6755161 - 0.83775806;
        return at(pivotX + std::sin(theta) * rr, pivotY - std::cos(theta) * rr);
    };
    juce::Graphics::ScopedSaveState clip(g);
    g.reduceClipRegion(window.toNearestInt());
    const double dbs[] = { -20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3 };
    auto deflectionOf = [](double db) { return std::pow(10.0, db / 20.0) * 0.7079646; };
    juce::Path arc, red;
    for (int i = 0; i <= 60; ++i) {
        const double a = static_cast<double>(i) / 60.0;
        const auto p = arcPoint(a, r * 0.86);
        if (i == 0)
            arc.startNewSubPath(p);
        else
            arc.lineTo(p);
    }
    g.setColour(kInk);
    g.strokePath(arc, juce::PathStrokeType(0.35f * S));
    for (int i = 0; i <= 30; ++i) {
        const double a = deflectionOf(0) + (1.0 - deflectionOf(0)) * i / 30.0;
        const auto p = arcPoint(a, r * 0.89);
        if (i == 0)
            red.startNewSubPath(p);
        else
            red.lineTo(p);
    }
    g.setColour(juce::Colour(0xffc0201a));
    g.strokePath(red, juce::PathStrokeType(1.0f * S));
    for (double db : dbs) {
        const double a = deflectionOf(db);
        const auto p0 = arcPoint(a, r * 0.86), p1 = arcPoint(a, r * 0.98);
        g.setColour(db > 0 ? juce::Colour(0xffc0201a) : kInk);
        g.drawLine(p0.x, p0.y, p1.x, p1.y, 0.35f * S);
        if (db == -20 || db == -10 || db == -5 || db == -3 || db == 0 || db == 3) {
            const auto tp = arcPoint(a, r * 1.1);
            const juce::String s = juce::String(db > 0 ? "+" : "") + juce::String(static_cast<int>(db));
            drawLegendText(g, s, tp, 2.2f * S, true);
        }
    }
    g.setColour(kInk);
    drawLegendText(g, "VU", at(pivotX, top + m.h * 0.62), 3.6f * S, true);
    // The pivot's cover at the bottom and the glass's reflection.
    juce::ColourGradient cover(juce::Colour(0xff202022), 0, at(0, top + m.h - 4.5).y, juce::Colour(0xff0c0c0c), 0,
                               window.getBottom(), false);
    g.setGradientFill(cover);
    g.fillRect(window.withTop(at(0, top + m.h - 4.0).y));
    juce::ColourGradient glass(juce::Colours::white.withAlpha(0.22f), window.getX(), window.getY(),
                               juce::Colours::transparentWhite, window.getCentreX(), window.getCentreY(), false);
    g.setGradientFill(glass);
    g.fillRect(window);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawRect(window, 1.5f);
}

// ---------------------------------------------------------------- keys

void paintKeys(juce::Graphics& g, const Plan& plan)
{
    const double ky0 = plan.keysY0, ky1 = plan.keysY1;
    // Key bed: felt strip behind the keys and the dark well they sit in.
    const auto bed = mmRect(plan.keysX0 - 4, ky0 - 8, plan.keysX1 + 4, ky1 + 4);
    g.setColour(juce::Colour(0xff0a0a0a));
    g.fillRect(bed);
    const auto felt = mmRect(plan.keysX0 - 2, ky0 - 5, plan.keysX1 + 2, ky0 - 1);
    g.setColour(juce::Colour(0xff6e1410));
    g.fillRect(felt);
    g.setColour(juce::Colours::black.withAlpha(0.4f));
    g.fillRect(felt.withTop(felt.getBottom() - 3));

    for (const auto& k : plan.keys) {
        if (k.black)
            continue;
        const auto tl = at(k.x0 + 0.4, ky0, 11), br = at(k.x1 - 0.4, ky1, 11);
        const juce::Rectangle<float> topFace(tl.x, tl.y, br.x - tl.x, br.y - tl.y);
        const auto frontBottom = at(k.x1 - 0.4, ky1, 0.5);
        // Front lip, then the top.
        juce::ColourGradient lip(juce::Colour(0xffd8d2c0), 0, topFace.getBottom(), juce::Colour(0xff8a8474), 0,
                                 frontBottom.y, false);
        g.setGradientFill(lip);
        g.fillRect(topFace.getX(), topFace.getBottom(), topFace.getWidth(), frontBottom.y - topFace.getBottom());
        juce::ColourGradient ivory(juce::Colour(0xffe9e4d4), 0, topFace.getY(), juce::Colour(0xfffaf7ee), 0,
                                   topFace.getBottom(), false);
        ivory.addColour(0.85, juce::Colour(0xfff6f2e6));
        g.setGradientFill(ivory);
        g.fillRect(topFace);
        g.setColour(juce::Colours::white.withAlpha(0.7f));
        g.fillRect(topFace.getX(), topFace.getBottom() - 3.0f, topFace.getWidth(), 1.5f);
        g.setColour(juce::Colours::black.withAlpha(0.25f));
        g.drawLine(topFace.getRight(), topFace.getY(), topFace.getRight(), frontBottom.y, 1.2f);
    }
    // Shadow of the black keys on the white ones, then the black keys.
    for (const auto& k : plan.keys) {
        if (!k.black)
            continue;
        const double yb = ky0 + (ky1 - ky0) * 0.62;
        juce::Path shadow;
        const auto s0 = at(k.x0 + 0.4, ky0, 11), s1 = at(k.x1 + 1.4, yb + 5, 11);
        shadow.addRoundedRectangle(s0.x, s0.y, s1.x - s0.x, s1.y - s0.y, 6.0f);
        softShadow(g, shadow, 10, 0.55f, 4, 6);
    }
    for (const auto& k : plan.keys) {
        if (!k.black)
            continue;
        const double yb = ky0 + (ky1 - ky0) * 0.62;
        const auto tl = at(k.x0 + 0.4, ky0, 21), br = at(k.x1 - 0.4, yb, 21);
        const juce::Rectangle<float> topFace(tl.x, tl.y, br.x - tl.x, br.y - tl.y);
        const auto frontBottom = at(k.x1 - 0.4, yb, 11);
        // Sides widen a little towards the key bed.
        g.setColour(juce::Colour(0xff050505));
        g.fillRect(topFace.getX() - 2, topFace.getY(), topFace.getWidth() + 4, frontBottom.y - topFace.getY());
        juce::ColourGradient front(juce::Colour(0xff2a2a2c), 0, topFace.getBottom(), juce::Colour(0xff0a0a0a), 0,
                                   frontBottom.y, false);
        g.setGradientFill(front);
        g.fillRect(topFace.getX(), topFace.getBottom(), topFace.getWidth(), frontBottom.y - topFace.getBottom());
        juce::ColourGradient top(juce::Colour(0xff161618), 0, topFace.getY(), juce::Colour(0xff2e2e31), 0,
                                 topFace.getBottom(), false);
        g.setGradientFill(top);
        g.fillRect(topFace);
        g.setColour(juce::Colours::white.withAlpha(0.16f));
        g.fillRect(topFace.getX() + 3, topFace.getY() + 4, 3.0f, topFace.getHeight() - 10);
        g.setColour(juce::Colours::white.withAlpha(0.22f));
        g.fillRect(topFace.getX() + 2, topFace.getBottom() - 4, topFace.getWidth() - 4, 2.0f);
    }
}

} // namespace

juce::Image paintBackground(const Plan& plan)
{
    juce::Image img(juce::Image::RGB, kWidth, kHeight, true);
    juce::Graphics g(img);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);

    paintStudio(g, img);
    uint32_t seed = 100;
    for (const auto& c : plan.cabinets)
        paintCabinet(g, img, c, seed += 50);
    for (const auto& m : plan.modules) {
        paintFace(g, img, m, seed += 10);
        if (m.blank && m.name == "ZQ48")
            paintNameplate(g, m);
    }
    // The keyboard's key well lies in its cabinet, beside the controller face.
    paintKeys(g, plan);

    for (const auto& s : plan.sliders)
        paintSlider(g, s);
    for (const auto& s : plan.switches)
        paintSwitch(g, s);
    for (const auto& l : plan.levers)
        paintLever(g, l);
    for (const auto& m : plan.meters)
        paintMeter(g, m);
    for (const auto& b : plan.buttons)
        paintButton(g, b);
    for (const auto& l : plan.leds)
        paintLed(g, l);
    // The multiples: each column of five is joined, as printed on the face.
    for (const char* column : { "mult1_", "mult2_" }) {
        const int first = findJackIndex(std::string(column) + "1"), last = findJackIndex(std::string(column) + "5");
        const auto a = at(jackDefs[first].x, jackDefs[first].y), b = at(jackDefs[last].x, jackDefs[last].y);
        g.setColour(kInk);
        g.drawLine(a.x, a.y, b.x, b.y, 0.7f * S);
    }
    for (int j = 0; j < numJacks; ++j)
        paintJack(g, jackDefs[j].x, jackDefs[j].y);
    for (const auto& t : plan.toggles)
        paintToggle(g, t);
    for (const auto& k : plan.knobs) {
        paintKnobScale(g, k);
    }

    // The printing: titles, headings, names, marks and scales.
    for (const auto& l : placeLegends(plan)) {
        g.setColour(l.light ? juce::Colour(0xfff2f0e8) : l.kind == LegendKind::fine ? kInk.withAlpha(0.55f) : kInk);
        drawLegendText(g, juce::String(l.text), at(l.x, l.y), l.cap * S, l.bold, l.just);
    }

    // Light from above: the upper parts of each cabinet a touch brighter.
    for (const auto& c : plan.cabinets) {
        const auto r = mmRect(c.x0, c.y0, c.x1, c.y1);
        juce::ColourGradient light(juce::Colours::white.withAlpha(0.06f), 0, r.getY(), juce::Colours::black.withAlpha(0.12f),
                                   0, r.getBottom(), false);
        g.setGradientFill(light);
        g.fillRect(r);
        // A broad, soft sheen across the metal, as a studio light leaves it.
        juce::ColourGradient sheen(juce::Colours::transparentWhite, r.getX(), r.getY(), juce::Colours::transparentWhite,
                                   r.getRight(), r.getBottom(), false);
        sheen.addColour(0.38, juce::Colours::white.withAlpha(0.05f));
        g.setGradientFill(sheen);
        g.fillRect(r);
    }
    return img;
}

} // namespace panelgen
