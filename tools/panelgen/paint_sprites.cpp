#include "paint_sprites.h"

#include "paint_common.h"
#include "sprite_specs.h"

#include <cmath>

namespace panelgen {

juce::Colour cordMain(const std::string& c)
{
    if (c == "red") return juce::Colour(0xffa8201a);
    if (c == "blue") return juce::Colour(0xff1f4a9e);
    if (c == "yellow") return juce::Colour(0xffd0a01c);
    if (c == "green") return juce::Colour(0xff2b8238);
    if (c == "white") return juce::Colour(0xffd2d1cb);
    return juce::Colour(0xff1a1a1c);
}

juce::Colour cordDark(const std::string& c)
{
    if (c == "red") return juce::Colour(0xff5d110e);
    if (c == "blue") return juce::Colour(0xff112957);
    if (c == "yellow") return juce::Colour(0xff73580f);
    if (c == "green") return juce::Colour(0xff17481f);
    if (c == "white") return juce::Colour(0xff747470);
    return juce::Colour(0xff0e0e0f);
}

namespace {

const float cosT = static_cast<float>(kCosT);
const float sinT = static_cast<float>(kSinT);
constexpr float S = static_cast<float>(kPxmm);

juce::Image blank(int w, int h) { return juce::Image(juce::Image::ARGB, w, h, true); }

juce::Path ellipseAt(juce::Point<float> c, float r)
{
    juce::Path p;
    p.addEllipse(c.x - r, c.y - r * cosT, 2 * r, 2 * r * cosT);
    return p;
}

// Point on a knob's top face at angle a (degrees clockwise from 12 o'clock).
juce::Point<float> onTop(juce::Point<float> top, float r, float a)
{
    const float rad = a * juce::MathConstants<float>::pi / 180.0f;
    return { top.x + r * std::sin(rad), top.y - r * std::cos(rad) * cosT };
}

// The knob's side, a short cylinder of radius r standing on `base`, seen
// from the front: dark plastic (or metal) with knurled ridges that turn with
// the knob, a highlight where the studio lamp reflects on its left and a
// faint rim light on its right.
void paintSkirt(juce::Graphics& g, juce::Point<float> base, float r, float lift, float angle, int ridges, bool metal)
{
    const juce::Colour dark = metal ? juce::Colour(0xff55554f) : juce::Colour(0xff050506);
    const juce::Colour mid = metal ? juce::Colour(0xffa2a29c) : juce::Colour(0xff1c1c1f);
    const juce::Colour shine = metal ? juce::Colour(0xfff4f4ee) : juce::Colour(0xff6a6a70);
    juce::Path side;
    side.addEllipse(base.x - r, base.y - r * cosT, 2 * r, 2 * r * cosT);
    side.addRectangle(base.x - r, base.y - lift, 2 * r, lift);
    side.setUsingNonZeroWinding(true);
    juce::ColourGradient grad(dark, base.x - r, 0, dark, base.x + r, 0, false);
    grad.addColour(0.12, mid);
    grad.addColour(0.26, shine);
    grad.addColour(0.36, mid);
    grad.addColour(0.7, dark);
    grad.addColour(0.9, mid.interpolatedWith(dark, 0.4f));
    g.setGradientFill(grad);
    g.fillPath(side);
    // Knurling: each ridge a lit edge and a shaded one, seen only on the near half.
    juce::Graphics::ScopedSaveState clip(g);
    g.reduceClipRegion(side);
    for (int i = 0; i < ridges; ++i) {
        const float a = (angle + 360.0f * static_cast<float>(i) / static_cast<float>(ridges)) *
                        juce::MathConstants<float>::pi / 180.0f;
        if (std::cos(a) > 0.0f)
            continue;
        const float x = base.x + r * std::sin(a);
        const float yb = base.y - r * std::cos(a) * cosT;
        const float facing = -std::cos(a); // 1 facing the viewer, 0 at the edge
        g.setColour(juce::Colours::white.withAlpha((metal ? 0.22f : 0.14f) * facing));
        g.drawLine(x - 0.6f, yb, x - 0.6f, yb - lift, 0.8f);
        g.setColour(juce::Colours::black.withAlpha(0.35f * facing));
        g.drawLine(x + 0.6f, yb, x + 0.6f, yb - lift, 0.9f);
    }
}

void paintKnob(juce::Graphics& g, const SheetSpec& s, juce::Point<float> base, float angle)
{
    const float R = static_cast<float>(s.d) * 0.5f * S;
    const float lift = static_cast<float>(s.tall) * sinT * S;
    const juce::Point<float> top(base.x, base.y - lift);
    const bool metal = s.key == "KF";
    const float skirtR = s.key == "KP" ? R : R * 0.97f;

    // Contact shadow: the panel darkens right where the knob stands on it,
    // a little more on the side away from the lamp.
    {
        juce::Path contact = ellipseAt(base.translated(0, 0.5f * S), skirtR + 0.35f * S);
        softShadow(g, contact, S * 0.6f, 0.75f, 0, 0);
    }
    paintSkirt(g, base, skirtR, lift, angle, s.key == "KP" ? 72 : s.key == "KF" ? 36 : 54, metal);

    // Top face: a flat disc with a chamfered rim, lit from the far side.
    const float topR = s.key == "KP" ? R * 0.96f : R * 0.9f;
    juce::ColourGradient face(metal ? juce::Colour(0xfff2f2ee) : juce::Colour(0xff3c3c40), top.x - topR * 0.4f,
                              top.y - topR * 0.7f, metal ? juce::Colour(0xff8c8c88) : juce::Colour(0xff0e0e10),
                              top.x + topR * 0.5f, top.y + topR * 0.8f, false);
    g.setGradientFill(face);
    g.fillPath(ellipseAt(top, topR));
    // The chamfer: bright where it faces the lamp, dark towards the viewer.
    {
        juce::ColourGradient chamfer(juce::Colours::white.withAlpha(metal ? 0.7f : 0.35f), top.x, top.y - topR * cosT,
                                     juce::Colours::black.withAlpha(0.4f), top.x, top.y + topR * cosT, false);
        chamfer.addColour(0.45, juce::Colours::transparentWhite);
        g.setGradientFill(chamfer);
        g.strokePath(ellipseAt(top, topR - 0.7f), juce::PathStrokeType(1.4f));
    }

    if (s.key == "KQ" || s.key == "KM" || s.key == "KL") {
        // Brushed aluminium insert.
        const float capR = topR * 0.62f;
        juce::ColourGradient cap(juce::Colour(0xffe8e8e4), top.x - capR, top.y - capR, juce::Colour(0xff8a8a86),
                                 top.x + capR, top.y + capR, false);
        cap.addColour(0.5, juce::Colour(0xffc4c4c0));
        g.setGradientFill(cap);
        g.fillPath(ellipseAt(top, capR));
        g.setColour(juce::Colours::black.withAlpha(0.08f));
        for (float rr = capR * 0.2f; rr < capR; rr += 1.3f)
            g.strokePath(ellipseAt(top, rr), juce::PathStrokeType(0.5f));
        g.setColour(juce::Colours::black.withAlpha(0.55f));
        g.strokePath(ellipseAt(top, capR), juce::PathStrokeType(0.9f));
        // Pointer: a black line on the insert continued in white on the skirt.
        g.setColour(juce::Colour(0xff151515));
        g.drawLine(juce::Line<float>(onTop(top, capR * 0.15f, angle), onTop(top, capR, angle)), S * 0.45f);
        g.setColour(juce::Colour(0xfff4f2ea));
        g.drawLine(juce::Line<float>(onTop(top, capR * 1.05f, angle), onTop(top, topR * 0.98f, angle)), S * 0.5f);
    } else if (s.key == "KS") {
        // A raised bar across the top: long and pointed towards the value,
        // with a white inlay that runs into a white tip; short, round and
        // plain at its tail.
        const float rad = angle * juce::MathConstants<float>::pi / 180.0f;
        const juce::Point<float> d(std::sin(rad), -std::cos(rad) * cosT), n(std::cos(rad), std::sin(rad) * cosT);
        const float half = S * 1.4f, tail = topR * 0.42f, tip = topR * 1.0f;
        const juce::Point<float> c = top.translated(0, -1.2f * sinT * S); // the bar's top stands 1.2 mm higher
        juce::Path bar;
        bar.startNewSubPath(c + d * tip);
        bar.lineTo(c + d * (tip * 0.5f) + n * half);
        bar.lineTo(c - d * tail + n * half);
        bar.addCentredArc(c.x - d.x * tail, c.y - d.y * tail, half, half * cosT, 0,
                          rad + juce::MathConstants<float>::halfPi,
                          rad + juce::MathConstants<float>::halfPi + juce::MathConstants<float>::pi);
        bar.lineTo(c + d * (tip * 0.5f) - n * half);
        bar.closeSubPath();
        softShadow(g, bar, S * 0.4f, 0.6f, 0, S * 0.5f);
        juce::ColourGradient bg(juce::Colour(0xff4a4a50), c.x, c.y - half * 1.5f, juce::Colour(0xff101012), c.x,
                                c.y + half * 1.5f, false);
        g.setGradientFill(bg);
        g.fillPath(bar);
        g.setColour(juce::Colours::black.withAlpha(0.8f));
        g.strokePath(bar, juce::PathStrokeType(0.9f));
        juce::Path point;
        point.startNewSubPath(c + d * (tip - 0.8f));
        point.lineTo(c + d * (tip * 0.62f) + n * (half * 0.5f));
        point.lineTo(c + d * (tip * 0.62f) - n * (half * 0.5f));
        point.closeSubPath();
        g.setColour(juce::Colour(0xfff6f4ec));
        g.fillPath(point);
        g.drawLine(juce::Line<float>(c + d * (topR * 0.02f), c + d * (tip * 0.66f)), S * 0.55f);
    } else if (s.key == "KP") {
        // The wide pitch knob: a pointer on its rim; the fine knob covers the centre.
        g.setColour(juce::Colours::black.withAlpha(0.35f));
        g.strokePath(ellipseAt(top, topR * 0.46f), juce::PathStrokeType(1.2f));
        g.setColour(juce::Colour(0xfff4f2ea));
        g.drawLine(juce::Line<float>(onTop(top, topR * 0.55f, angle), onTop(top, topR * 0.96f, angle)), S * 0.6f);
    } else { // KF: silver fine knob with a black line
        g.setColour(juce::Colour(0xff1a1a1a));
        g.drawLine(juce::Line<float>(onTop(top, topR * 0.15f, angle), onTop(top, topR * 0.95f, angle)), S * 0.4f);
    }
    // A soft sheen from the light above.
    juce::ColourGradient sheen(juce::Colours::white.withAlpha(metal ? 0.25f : 0.09f), top.x, top.y - topR,
                               juce::Colours::transparentWhite, top.x, top.y + topR * 0.2f, false);
    g.setGradientFill(sheen);
    g.fillPath(ellipseAt(top, topR));
}

// The pitch knob carries the fine-tuning knob on its top. The canvas paints
// the fine knob first, so the pitch knob's picture leaves the fine knob's
// outline clear for it to show through.
void punchFineKnob(juce::Image& sheet, juce::Rectangle<int> cell, juce::Point<float> base, float pitchTall)
{
    const SheetSpec* fine = nullptr;
    for (const auto& s : knobSheets())
        if (s.key == "KF")
            fine = &s;
    const float r = static_cast<float>(fine->d) * 0.5f * S * 0.97f;
    const juce::Point<float> foot(base.x, base.y - pitchTall * sinT * S);
    const float lift = static_cast<float>(fine->tall) * sinT * S;
    juce::Path hole = ellipseAt(foot, r);
    hole.addPath(ellipseAt(foot.translated(0, -lift), r));
    hole.addRectangle(foot.x - r, foot.y - lift, 2 * r, lift);
    hole.setUsingNonZeroWinding(true);
    juce::Image::BitmapData data(sheet, juce::Image::BitmapData::readWrite);
    for (int y = cell.getY(); y < cell.getBottom(); ++y)
        for (int x = cell.getX(); x < cell.getRight(); ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    inside += hole.contains(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                                            static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f)
                                  ? 1 : 0;
            if (inside == 0)
                continue;
            const auto c = data.getPixelColour(x, y);
            data.setPixelColour(x, y, c.withMultipliedAlpha(1.0f - static_cast<float>(inside) / 16.0f));
        }
}

juce::Image knobSheet(const SheetSpec& s)
{
    juce::Image sheet = blank(s.size * kKnobCols, s.size * (kKnobFrames / kKnobCols));
    juce::Graphics g(sheet);
    for (int f = 0; f < kKnobFrames; ++f) {
        const float cx = static_cast<float>(s.size * (f % kKnobCols)) + s.size * 0.5f;
        const float cy = static_cast<float>(s.size * (f / kKnobCols)) + static_cast<float>(knobAnchorY(s.size));
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(s.size * (f % kKnobCols), s.size * (f / kKnobCols), s.size, s.size);
        paintKnob(g, s, { cx, cy }, 360.0f * static_cast<float>(f) / kKnobFrames);
    }
    if (s.key == "KP")
        for (int f = 0; f < kKnobFrames; ++f) {
            const juce::Rectangle<int> cell(s.size * (f % kKnobCols), s.size * (f / kKnobCols), s.size, s.size);
            punchFineKnob(sheet, cell,
                          { static_cast<float>(cell.getX()) + s.size * 0.5f,
                            static_cast<float>(cell.getY()) + static_cast<float>(knobAnchorY(s.size)) },
                          static_cast<float>(s.tall));
        }
    return sheet;
}

// A pressed button: the background's bezel exactly, and in it the cap pushed
// down flush with the panel, darker, in the shadow its bezel casts into the well.
juce::Image pressedButton(const ButtonSpec& b)
{
    juce::Image img = blank(b.size, b.size);
    juce::Graphics g(img);
    const juce::Point<float> c(b.size * 0.5f, b.size * 0.5f);
    const bool round = b.shape == "round";
    const float w = static_cast<float>(b.w) * S, h = static_cast<float>(b.h) * S * cosT;
    paintButtonBezel(g, round, c, w, h);
    const juce::Colour base = buttonCapColour(b.colour);
    const juce::Rectangle<float> foot(c.x - w / 2 + 1, c.y - h / 2 + 1, w - 2, h - 2);
    juce::Path cap;
    if (round)
        cap.addEllipse(foot);
    else
        cap.addRoundedRectangle(foot, S * 0.9f);
    juce::ColourGradient cg(base.darker(0.75f), c.x, foot.getY(), base.darker(0.3f), c.x, foot.getBottom(), false);
    g.setGradientFill(cg);
    g.fillPath(cap);
    {
        // The inner shadow: deep under the bezel's upper edge, fading down the cap.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(cap);
        g.setColour(juce::Colours::black.withAlpha(0.35f));
        g.strokePath(cap, juce::PathStrokeType(S * 1.6f), juce::AffineTransform::translation(0, S * 0.9f));
        g.setColour(juce::Colours::black.withAlpha(0.45f));
        g.strokePath(cap, juce::PathStrokeType(S * 0.7f), juce::AffineTransform::translation(0, S * 0.35f));
        // Light from the well's lower edge on the cap's near rim.
        g.setColour(juce::Colours::white.withAlpha(0.16f));
        g.strokePath(cap, juce::PathStrokeType(S * 0.5f), juce::AffineTransform::translation(0, -S * 0.3f));
    }
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.strokePath(cap, juce::PathStrokeType(1.0f));
    return img;
}

// Slider cap: a black block with a white index line across the travel.
juce::Image faderCap(bool horizontal)
{
    juce::Image img = blank(kFaderSize, kFaderSize);
    juce::Graphics g(img);
    const juce::Point<float> base(kFaderSize * 0.5f, static_cast<float>(kFaderAnchorY));
    const float w = (horizontal ? 5.6f : 9.0f) * S, d = (horizontal ? 9.0f : 5.6f) * S * cosT;
    const float lift = 8.0f * sinT * S;
    juce::Rectangle<float> foot(base.x - w / 2, base.y - d / 2, w, d);
    // Its shadow on the panel, cast downwards by the light above.
    juce::Path castShadow;
    castShadow.addRoundedRectangle(foot.expanded(S * 0.2f), S * 0.8f);
    softShadow(g, castShadow, S * 1.2f, 0.55f, S * 0.2f, S * 1.6f);
    // Sides: the block's front face seen below its top.
    juce::Path body;
    body.addRoundedRectangle(foot.withTop(foot.getY() - lift), S * 0.6f);
    juce::ColourGradient side(juce::Colour(0xff2a2a2c), 0, foot.getY(), juce::Colour(0xff050506), 0, foot.getBottom(), false);
    g.setGradientFill(side);
    g.fillPath(body);
    juce::Path top;
    top.addRoundedRectangle(foot.translated(0, -lift).reduced(S * 0.25f), S * 0.6f);
    juce::ColourGradient tg(juce::Colour(0xff4c4c50), 0, foot.getY() - lift, juce::Colour(0xff141416), 0,
                            foot.getBottom() - lift, false);
    g.setGradientFill(tg);
    g.fillPath(top);
    // Grip ridges and the index line.
    const auto tr = foot.translated(0, -lift).reduced(S * 0.9f);
    g.setColour(juce::Colours::white.withAlpha(0.10f));
    for (int i = -2; i <= 2; ++i) {
        if (i == 0)
            continue;
        if (horizontal)
            g.drawLine(tr.getCentreX() + i * S * 0.9f, tr.getY(), tr.getCentreX() + i * S * 0.9f, tr.getBottom(), 1.0f);
        else
            g.drawLine(tr.getX(), tr.getCentreY() + i * S * 0.8f, tr.getRight(), tr.getCentreY() + i * S * 0.8f, 1.0f);
    }
    g.setColour(juce::Colour(0xfff4f2ea));
    if (horizontal)
        g.drawLine(tr.getCentreX(), tr.getY(), tr.getCentreX(), tr.getBottom(), S * 0.45f);
    else
        g.drawLine(tr.getX(), tr.getCentreY(), tr.getRight(), tr.getCentreY(), S * 0.45f);
    g.setColour(juce::Colours::white.withAlpha(0.22f));
    g.drawLine(top.getBounds().getX() + 2, top.getBounds().getY() + 1, top.getBounds().getRight() - 2,
               top.getBounds().getY() + 1, 1.0f);
    return img;
}

// Switch knob: a small ribbed black block.
juce::Image switchNub(bool vertical)
{
    juce::Image img = blank(kNubSize, kNubSize);
    juce::Graphics g(img);
    const juce::Point<float> base(kNubSize * 0.5f, static_cast<float>(kNubAnchorY));
    const float w = (vertical ? 3.2f : 4.4f) * S, d = (vertical ? 4.4f : 3.2f) * S * cosT;
    const float lift = 4.0f * sinT * S;
    juce::Rectangle<float> foot(base.x - w / 2, base.y - d / 2, w, d);
    juce::Path castShadow;
    castShadow.addRoundedRectangle(foot, S * 0.5f);
    softShadow(g, castShadow, S * 0.7f, 0.5f, S * 0.15f, S * 0.9f);
    juce::Path body;
    body.addRoundedRectangle(foot.withTop(foot.getY() - lift), S * 0.4f);
    g.setColour(juce::Colour(0xff060607));
    g.fillPath(body);
    const auto topR = foot.translated(0, -lift);
    juce::ColourGradient tg(juce::Colour(0xff57575b), 0, topR.getY(), juce::Colour(0xff1a1a1c), 0, topR.getBottom(), false);
    g.setGradientFill(tg);
    g.fillRoundedRectangle(topR.reduced(S * 0.2f), S * 0.4f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    for (int i = -1; i <= 1; ++i) {
        if (vertical)
            g.drawLine(topR.getX() + S * 0.5f, topR.getCentreY() + i * S * 1.0f, topR.getRight() - S * 0.5f,
                       topR.getCentreY() + i * S * 1.0f, 0.9f);
        else
            g.drawLine(topR.getCentreX() + i * S * 1.0f, topR.getY() + S * 0.5f, topR.getCentreX() + i * S * 1.0f,
                       topR.getBottom() - S * 0.5f, 0.9f);
    }
    return img;
}

// Lever handle: a short chrome shaft with a black ball.
juce::Image leverHandle()
{
    juce::Image img = blank(kLeverSize, kLeverSize);
    juce::Graphics g(img);
    const juce::Point<float> base(kLeverSize * 0.5f, static_cast<float>(kLeverAnchorY));
    const float lift = 12.0f * sinT * S;
    const juce::Point<float> tip(base.x, base.y - lift);
    // The ball's shadow on the gate plate below it.
    juce::Path castShadow;
    castShadow.addEllipse(base.x - S * 2.2f, base.y - S * 0.6f, S * 4.4f, S * 3.2f);
    softShadow(g, castShadow, S * 0.8f, 0.5f, 0, S * 0.8f);
    // Shaft.
    juce::ColourGradient shaft(juce::Colour(0xffe8e8e4), base.x - S * 0.7f, 0, juce::Colour(0xff5a5a58),
                               base.x + S * 0.7f, 0, false);
    g.setGradientFill(shaft);
    g.fillRoundedRectangle(base.x - S * 0.7f, tip.y, S * 1.4f, lift + 1.0f, S * 0.3f);
    // Collar at the slot.
    g.setColour(juce::Colour(0xff1a1a1a));
    g.fillPath(ellipseAt(base, S * 1.4f));
    // Ball.
    const float r = S * 2.6f;
    juce::ColourGradient ball(juce::Colour(0xff66666a), tip.x - r * 0.4f, tip.y - r * 0.6f, juce::Colour(0xff050505),
                              tip.x + r * 0.6f, tip.y + r * 0.8f, true);
    g.setGradientFill(ball);
    g.fillEllipse(tip.x - r, tip.y - r, 2 * r, 2 * r);
    g.setColour(juce::Colours::white.withAlpha(0.45f));
    g.fillEllipse(tip.x - r * 0.5f, tip.y - r * 0.7f, r * 0.6f, r * 0.4f);
    return img;
}

// Toggle bat: a tapered chrome lever from the bushing, leaning towards
// (dirX, dirY). A dark outline and its shadow on the panel set it off from the
// pale face, and its ball tip catches the light, so that which way it leans
// shows even when the whole bat is three or four screen pixels long.
juce::Image toggleBat(float dirX, float dirY)
{
    juce::Image img = blank(kBatSize, kBatSize);
    juce::Graphics g(img);
    const juce::Point<float> base(kBatSize * 0.5f, static_cast<float>(kBatAnchorY));
    const float len = 9.0f;
    const float lean = (dirX == 0 && dirY == 0) ? 0.0f : 32.0f * juce::MathConstants<float>::pi / 180.0f;
    const float horizontal = len * std::sin(lean), up = len * std::cos(lean) + 2.5f;
    const juce::Point<float> foot(base.x, base.y - 2.5f * sinT * S);
    const juce::Point<float> tip(base.x + dirX * horizontal * S, base.y + (dirY * horizontal * cosT - up * sinT) * S);
    const float w0 = S * 0.75f, w1 = S * 1.05f, ball = S * 1.35f;
    // Shadow on the panel, cast downwards by the lamp above.
    {
        juce::Path shadowPath;
        shadowPath.startNewSubPath(base);
        shadowPath.lineTo(tip.x + S * 0.6f, tip.y + up * sinT * S * 0.5f + S * 2.2f);
        juce::Path stroke;
        juce::PathStrokeType(S * 1.9f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath(stroke, shadowPath);
        softShadow(g, stroke, S * 0.5f, 0.55f, 0, 0);
    }
    // Tapered bat with its ball tip.
    const juce::Point<float> axis = tip - foot;
    const float alen = std::max(1.0f, axis.getDistanceFromOrigin());
    const juce::Point<float> n(-axis.y / alen, axis.x / alen);
    juce::Path bat;
    bat.startNewSubPath(foot + n * w0);
    bat.lineTo(tip + n * w1);
    bat.lineTo(tip - n * w1);
    bat.lineTo(foot - n * w0);
    bat.closeSubPath();
    bat.addEllipse(tip.x - ball, tip.y - ball, 2 * ball, 2 * ball);
    bat.setUsingNonZeroWinding(true);
    g.setColour(juce::Colour(0xff0c0c0c));
    g.strokePath(bat, juce::PathStrokeType(S * 0.7f, juce::PathStrokeType::curved));
    juce::ColourGradient chrome(juce::Colour(0xffe6e6e2), foot.x + n.x * w1, foot.y + n.y * w1,
                                juce::Colour(0xff2e2e2c), foot.x - n.x * w1, foot.y - n.y * w1, false);
    chrome.addColour(0.45, juce::Colour(0xff8c8c88));
    g.setGradientFill(chrome);
    g.fillPath(bat);
    // The ball's lit top.
    g.setColour(juce::Colours::white);
    g.fillEllipse(tip.x - ball * 0.6f, tip.y - ball * 0.75f, ball * 1.1f, ball * 0.9f);
    // The bushing's top nut around the foot.
    juce::ColourGradient nut(juce::Colour(0xffd0d0cc), foot.x, foot.y - S, juce::Colour(0xff5a5a58), foot.x, foot.y + S,
                             false);
    g.setGradientFill(nut);
    g.fillPath(ellipseAt(foot, S * 1.05f));
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.strokePath(ellipseAt(foot, S * 1.05f), juce::PathStrokeType(0.8f));
    return img;
}

// A patch plug standing in its socket: a chrome sleeve, a knurled body in the
// cord's colour and a tapered boot on top, where the cord leaves.
juce::Image plug(const std::string& colour)
{
    juce::Image img = blank(kPlugSize, kPlugSize);
    juce::Graphics g(img);
    const juce::Point<float> base(kPlugSize * 0.5f, static_cast<float>(kPlugAnchorY));
    const juce::Colour main = cordMain(colour), dark = cordDark(colour);
    auto lifted = [&](float z) { return juce::Point<float>(base.x, base.y - z * sinT * S); };
    // Contact shadow on the panel, falling downwards.
    juce::Path shadow = ellipseAt(base.translated(S * 0.5f, S * 2.2f), S * 4.6f);
    g.setColour(juce::Colours::black.withAlpha(0.30f));
    g.fillPath(shadow);
    // Chrome sleeve at the socket.
    fillCylinderSide(g, base, S * 2.9f, 2.0f * sinT * S, juce::Colour(0xffe0e0dc), juce::Colour(0xff4a4a48));
    // Knurled body.
    const float bodyR = S * 4.0f, bodyLift = 20.0f * sinT * S;
    const auto bodyFoot = lifted(2.0f);
    fillCylinderSide(g, bodyFoot, bodyR, bodyLift, main.brighter(0.3f), dark);
    g.setColour(juce::Colours::black.withAlpha(0.16f));
    for (int i = 1; i < 12; ++i) {
        const float x = bodyFoot.x - bodyR + 2 * bodyR * static_cast<float>(i) / 12.0f;
        const float yb = bodyFoot.y + std::sqrt(std::max(0.0f, bodyR * bodyR - (x - bodyFoot.x) * (x - bodyFoot.x))) * cosT;
        g.drawLine(x, yb, x, yb - bodyLift, 0.8f);
    }
    // Shoulder: the body's top rim, then the tapered boot up to the plug's top.
    const auto shoulder = lifted(22.0f);
    juce::ColourGradient rim(main.brighter(0.2f), shoulder.x, shoulder.y - bodyR, dark, shoulder.x, shoulder.y + bodyR, false);
    g.setGradientFill(rim);
    g.fillPath(ellipseAt(shoulder, bodyR));
    const auto top = lifted(static_cast<float>(kPlugTopZ));
    const float bootR = S * 2.5f;
    juce::Path boot;
    boot.startNewSubPath(shoulder.x - bodyR * 0.82f, shoulder.y);
    boot.lineTo(top.x - bootR, top.y);
    boot.lineTo(top.x + bootR, top.y);
    boot.lineTo(shoulder.x + bodyR * 0.82f, shoulder.y);
    boot.addPath(ellipseAt(shoulder, bodyR * 0.82f));
    boot.setUsingNonZeroWinding(true);
    juce::ColourGradient bootFill(main.brighter(0.15f), top.x - bodyR, 0, dark.darker(0.1f), top.x + bodyR, 0, false);
    g.setGradientFill(bootFill);
    g.fillPath(boot);
    juce::ColourGradient tg(main.brighter(0.4f), top.x - bootR, top.y - bootR, main.darker(0.2f), top.x + bootR, top.y + bootR, false);
    g.setGradientFill(tg);
    g.fillPath(ellipseAt(top, bootR));
    // The cord's end leaving the boot.
    g.setColour(dark);
    g.fillPath(ellipseAt(top, S * 1.6f));
    g.setColour(main);
    g.fillPath(ellipseAt(top.translated(-0.5f, -0.7f), S * 1.2f));
    return img;
}

} // namespace

std::map<std::string, juce::Image> paintSprites()
{
    std::map<std::string, juce::Image> out;
    for (const auto& s : knobSheets())
        out["knob_" + s.key + ".png"] = knobSheet(s);
    for (const auto& b : buttonSprites())
        out["btn_" + b.key + ".png"] = pressedButton(b);
    out["fader_v.png"] = faderCap(false);
    out["fader_h.png"] = faderCap(true);
    out["nub_v.png"] = switchNub(true);
    out["nub_h.png"] = switchNub(false);
    out["lever.png"] = leverHandle();
    out["bat_up.png"] = toggleBat(0, -1);
    out["bat_mid.png"] = toggleBat(0, 0);
    out["bat_down.png"] = toggleBat(0, 1);
    out["bat_left.png"] = toggleBat(-1, 0);
    out["bat_right.png"] = toggleBat(1, 0);
    for (const auto& c : plugColours())
        out["plug_" + c + ".png"] = plug(c);
    return out;
}

} // namespace panelgen
