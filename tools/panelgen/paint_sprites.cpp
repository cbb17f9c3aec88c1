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

void paintKnob(juce::Graphics& g, const SheetSpec& s, juce::Point<float> base, float angle)
{
    const float R = static_cast<float>(s.d) * 0.5f * S;
    const float lift = static_cast<float>(s.tall) * sinT * S;
    const juce::Point<float> top(base.x, base.y - lift);

    // Knurled or fluted side: dark plastic with ridges that turn with the knob.
    const bool metal = s.key == "KF";
    const juce::Colour sideLight = metal ? juce::Colour(0xffd8d8d4) : juce::Colour(0xff3a3a3c);
    const juce::Colour sideDark = metal ? juce::Colour(0xff6a6a68) : juce::Colour(0xff070708);
    const float skirtR = s.key == "KP" ? R : R * 0.97f;
    fillCylinderSide(g, base, skirtR, lift, sideLight, sideDark);
    const int ridges = s.key == "KP" ? 36 : s.key == "KF" ? 24 : 30;
    g.setColour((metal ? juce::Colours::black : juce::Colours::white).withAlpha(0.10f));
    for (int i = 0; i < ridges; ++i) {
        const float a = angle + 360.0f * static_cast<float>(i) / static_cast<float>(ridges);
        const float rad = a * juce::MathConstants<float>::pi / 180.0f;
        if (std::cos(rad) > 0.05f) // only ridges on the near (lower) half are seen
            continue;
        const float x = base.x + skirtR * std::sin(rad);
        const float yb = base.y - skirtR * std::cos(rad) * cosT;
        g.drawLine(x, yb, x, yb - lift, 0.9f);
    }

    // Top face.
    const float topR = s.key == "KP" ? R * 0.96f : R * 0.9f;
    juce::ColourGradient face(metal ? juce::Colour(0xfff2f2ee) : juce::Colour(0xff4a4a4e), top.x - topR * 0.4f,
                              top.y - topR * 0.7f, metal ? juce::Colour(0xff8c8c88) : juce::Colour(0xff101012),
                              top.x + topR * 0.5f, top.y + topR * 0.8f, false);
    g.setGradientFill(face);
    g.fillPath(ellipseAt(top, topR));
    g.setColour(juce::Colours::white.withAlpha(metal ? 0.5f : 0.16f));
    g.strokePath(ellipseAt(top, topR - 0.6f), juce::PathStrokeType(0.9f));

    if (s.key == "KQ" || s.key == "KM" || s.key == "KL") {
        // Brushed aluminium insert.
        const float capR = topR * 0.62f;
        juce::ColourGradient cap(juce::Colour(0xffe4e4e0), top.x - capR, top.y - capR, juce::Colour(0xff8a8a86),
                                 top.x + capR, top.y + capR, false);
        cap.addColour(0.5, juce::Colour(0xffc4c4c0));
        g.setGradientFill(cap);
        g.fillPath(ellipseAt(top, capR));
        g.setColour(juce::Colours::black.withAlpha(0.08f));
        for (float rr = capR * 0.2f; rr < capR; rr += 1.3f)
            g.strokePath(ellipseAt(top, rr), juce::PathStrokeType(0.5f));
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.strokePath(ellipseAt(top, capR), juce::PathStrokeType(0.8f));
        // Pointer: a black line on the insert continued in white on the skirt.
        g.setColour(juce::Colour(0xff151515));
        g.drawLine(juce::Line<float>(onTop(top, capR * 0.15f, angle), onTop(top, capR, angle)), S * 0.45f);
        g.setColour(juce::Colour(0xfff4f2ea));
        g.drawLine(juce::Line<float>(onTop(top, capR * 1.05f, angle), onTop(top, topR * 0.98f, angle)), S * 0.5f);
    } else if (s.key == "KS") {
        // Bar pointer across the top: a raised ridge with a white inlay.
        juce::Path bar;
        const float w = S * 1.3f;
        const auto a = onTop(top, topR * 0.95f, angle), b = onTop(top, topR * 0.95f, angle + 180);
        bar.startNewSubPath(a);
        bar.lineTo(b);
        g.setColour(juce::Colour(0xff2c2c2e));
        g.strokePath(bar, juce::PathStrokeType(w * 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour(juce::Colours::white.withAlpha(0.12f));
        g.strokePath(bar, juce::PathStrokeType(w * 1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour(juce::Colour(0xfff4f2ea));
        g.drawLine(juce::Line<float>(onTop(top, topR * 0.1f, angle), a), S * 0.5f);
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
    juce::ColourGradient sheen(juce::Colours::white.withAlpha(metal ? 0.25f : 0.10f), top.x, top.y - topR,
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

// A pressed button: the cap sunk into its bezel, darker, with a narrow shadow ring.
juce::Image pressedButton(const ButtonSpec& b)
{
    juce::Image img = blank(b.size, b.size);
    juce::Graphics g(img);
    const juce::Point<float> c(b.size * 0.5f, b.size * 0.5f);
    const float w = static_cast<float>(b.w) * S, h = static_cast<float>(b.h) * S * cosT;
    const juce::Colour base = b.colour == "red" ? juce::Colour(0xffb0241c)
                              : b.colour == "orange" ? juce::Colour(0xffe07a1e)
                                                     : juce::Colour(0xffe8e6de);
    // Bezel as on the background, then the sunk cap.
    juce::Path bezel, cap;
    const float rim = S * 1.6f;
    if (b.shape == "round") {
        bezel.addEllipse(c.x - w / 2 - rim, c.y - h / 2 - rim, w + 2 * rim, h + 2 * rim);
        cap.addEllipse(c.x - w / 2 + 1, c.y - h / 2 + 1, w - 2, h - 2);
    } else {
        bezel.addRoundedRectangle(c.x - w / 2 - rim, c.y - h / 2 - rim, w + 2 * rim, h + 2 * rim, S * 1.2f);
        cap.addRoundedRectangle(c.x - w / 2 + 1, c.y - h / 2 + 1, w - 2, h - 2, S * 0.9f);
    }
    juce::ColourGradient bz(juce::Colour(0xff2a2a2c), c.x, c.y - h / 2 - rim, juce::Colour(0xff0c0c0d), c.x,
                            c.y + h / 2 + rim, false);
    g.setGradientFill(bz);
    g.fillPath(bezel);
    juce::ColourGradient cg(base.darker(0.35f), c.x, c.y - h / 2, base.darker(0.05f), c.x, c.y + h / 2, false);
    g.setGradientFill(cg);
    g.fillPath(cap);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.strokePath(cap, juce::PathStrokeType(S * 0.5f));
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.fillPath(cap, juce::AffineTransform::scale(0.6f, 0.5f, c.x, c.y + h * 0.1f));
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

// Toggle bat: a tapered chrome lever from the bushing, leaning towards (dx, dy, dz).
juce::Image toggleBat(float dirX, float dirY)
{
    juce::Image img = blank(kBatSize, kBatSize);
    juce::Graphics g(img);
    const juce::Point<float> base(kBatSize * 0.5f, static_cast<float>(kBatAnchorY));
    const float len = 8.5f;
    const float lean = (dirX == 0 && dirY == 0) ? 0.0f : 28.0f * juce::MathConstants<float>::pi / 180.0f;
    const float horizontal = len * std::sin(lean), up = len * std::cos(lean) + 2.5f;
    const juce::Point<float> foot(base.x, base.y - 2.5f * sinT * S);
    const juce::Point<float> tip(base.x + dirX * horizontal * S, base.y + (dirY * horizontal * cosT - up * sinT) * S);
    // Shadow on the panel towards the bottom.
    juce::Path shadowPath;
    shadowPath.startNewSubPath(base);
    shadowPath.lineTo(tip.x + S * 1.0f, tip.y + S * 2.6f);
    g.setColour(juce::Colours::black.withAlpha(0.18f));
    g.strokePath(shadowPath, juce::PathStrokeType(S * 1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // Tapered bat.
    const juce::Point<float> axis = tip - foot;
    const float alen = std::max(1.0f, axis.getDistanceFromOrigin());
    const juce::Point<float> n(-axis.y / alen, axis.x / alen);
    const float w0 = S * 0.75f, w1 = S * 1.15f;
    juce::Path bat;
    bat.startNewSubPath(foot + n * w0);
    bat.lineTo(tip + n * w1);
    bat.lineTo(tip - n * w1);
    bat.lineTo(foot - n * w0);
    bat.closeSubPath();
    juce::ColourGradient chrome(juce::Colour(0xfff6f6f2), foot.x + n.x * w1, foot.y + n.y * w1, juce::Colour(0xff4a4a48),
                                foot.x - n.x * w1, foot.y - n.y * w1, false);
    chrome.addColour(0.45, juce::Colour(0xffb8b8b4));
    g.setGradientFill(chrome);
    g.fillPath(bat);
    g.fillEllipse(tip.x - w1, tip.y - w1, 2 * w1, 2 * w1);
    g.setColour(juce::Colours::white.withAlpha(0.7f));
    g.fillEllipse(tip.x - w1 * 0.6f, tip.y - w1 * 0.7f, w1 * 0.7f, w1 * 0.6f);
    // The bushing's top nut around the foot.
    juce::ColourGradient nut(juce::Colour(0xffe0e0dc), foot.x, foot.y - S, juce::Colour(0xff707070), foot.x, foot.y + S, false);
    g.setGradientFill(nut);
    g.fillPath(ellipseAt(foot, S * 1.05f));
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
