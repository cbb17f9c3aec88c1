// Painting of the panel canvas: the clip's part of the background, then in
// layer order the lamps, meters, held keys, controls, cord shadows, plugs,
// cord bodies, the drop ring and the value label. Items whose position cannot
// reach the clip are skipped. While no cord moves, the cords come from their
// layer (cord_layer.h), made once for the view shown.

#include "panel_view.h"

#include "control_lookup.h"
#include "drawing.h"
#include "panel_assets.h"
#include "screen_background.h"
#include "value_text.h"
#include "zq48_processor.h"

#include <algorithm>
#include <cmath>

namespace zq {

namespace {

constexpr juce::uint32 backgroundColour = 0xff0e0e0f;

struct CordColours {
    juce::uint32 dark, main;
};

CordColours cordColours(const juce::String& name)
{
    if (name == "red")
        return {0xff5d110e, 0xffa8201a};
    if (name == "blue")
        return {0xff112957, 0xff1f4a9e};
    if (name == "yellow")
        return {0xff73580f, 0xffd0a01c};
    if (name == "green")
        return {0xff17481f, 0xff2b8238};
    if (name == "white")
        return {0xff747470, 0xffd2d1cb};
    return {0xff0e0e0f, 0xff1a1a1c}; // "black" and any other name
}

bool inside(juce::Rectangle<float> r, juce::Point<float> p)
{
    return p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom();
}

// Items whose point lies outside the clip grown by this much cannot reach it.
juce::Rectangle<float> cullArea(juce::Rectangle<float> clip, float pxmm)
{
    const float mx = 5 * pxmm, my = 7 * pxmm;
    return {clip.getX() - mx, clip.getY() - my, std::max(0.0f, clip.getWidth() + 2 * mx),
            std::max(0.0f, clip.getHeight() + 2 * my)};
}

// How far a cord's strokes reach from its curve: half the widest stroke and
// the highlight's shift; and where its shadow lies, moved down and right.
float cordReach(bool shadow, float pxmm)
{
    return (shadow ? 1.2f : 0.625f) * 1.3f * pxmm + 3;
}
const juce::Point<float> shadowShift{6.0f, 11.0f};

// The pixels a cord whose curve has these bounds can touch.
juce::Rectangle<int> cordArea(juce::Rectangle<float> curve, bool shadow, float pxmm)
{
    return (curve.expanded(cordReach(shadow, pxmm)) + (shadow ? shadowShift : juce::Point<float>()))
        .getSmallestIntegerContainer();
}

// Whether a cord's strokes can touch `area`. Each piece of the curve lies
// within the bounds of three neighbouring points of the rope (it runs between
// the midpoints of their two segments), which is far tighter than the bounds
// of the whole rope when a cord crosses the panel.
bool cordMeets(const CableRope& rope, juce::Rectangle<float> area, bool shadow, float pxmm)
{
    const auto reach = area.expanded(cordReach(shadow, pxmm) + 1) - (shadow ? shadowShift : juce::Point<float>());
    const auto& p = rope.points;
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        if (std::max({p[i - 1].x, p[i].x, p[i + 1].x}) >= reach.getX() &&
            std::min({p[i - 1].x, p[i].x, p[i + 1].x}) <= reach.getRight() &&
            std::max({p[i - 1].y, p[i].y, p[i + 1].y}) >= reach.getY() &&
            std::min({p[i - 1].y, p[i].y, p[i + 1].y}) <= reach.getBottom())
            return true;
    }
    return false;
}

} // namespace

void PanelView48::paint(juce::Graphics& g)
{
    const auto& a = *assets;
    const auto m = CanvasMapping::of(a);
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    if (!a.background.isValid()) {
        g.fillAll(juce::Colour(backgroundColour));
        return;
    }

    // The background as the screen shows it: copied, not resampled, while the
    // canvas keeps its place and scale (only the clip's part is drawn).
    const auto clip = g.getClipBounds();
    auto shown = getLocalBounds().toFloat();
    if (const auto* parent = getParentComponent())
        shown = shown.getIntersection(getLocalArea(parent, parent->getLocalBounds().toFloat()));
    const auto toScreen = screenTransform(*this, g.getInternalContext().getPhysicalPixelScaleFactor());
    screenBackground.draw(g, halfSizeOf(a.background), toScreen, shown);

    const auto cull = cullArea(clip.toFloat(), a.pxmm);

    for (const auto& led : leds)
        if (inside(cull, led.pos))
            drawLamp(g, led, ledBrightness(led));

    drawMeters(g);
    drawPressedKeys(g);

    for (const auto& c : controls) {
        if (!c.box.intersects(cull))
            continue;
        const float value = controlValue(c);
        const int rounded = static_cast<int>(std::lround(value));
        const int lastPosition = std::max(0, c.positions - 1);
        switch (c.kind) {
        case ControlKind::knob:
            drawKnob(g, c);
            break;
        case ControlKind::slider:
            drawSprite(g, c.horiz ? a.faderH : a.faderV, sliderCapPosition(c, &c == bender ? benderDrawn() : value), 0,
                       1.0f);
            break;
        case ControlKind::switch_:
            drawSprite(g, c.vertical ? a.nubV : a.nubH, positionPoint(c, std::clamp(rounded, 0, lastPosition)), 0,
                       1.0f);
            break;
        case ControlKind::lever:
            drawSprite(g, a.lever, positionPoint(c, std::clamp(rounded, 0, lastPosition)), 0, 1.0f);
            break;
        case ControlKind::toggle: {
            const Sprite* bat;
            if (c.positions == 3)
                bat = rounded == 0 ? &a.batUp : rounded == 2 ? &a.batDown : &a.batMid;
            else if (c.lposHorizontal)
                bat = rounded == 0 ? &a.batLeft : &a.batRight;
            else
                bat = rounded == 0 ? &a.batUp : &a.batDown;
            drawSprite(g, *bat, m.at(c.x, c.y, 0), 0, 1.0f);
            break;
        }
        case ControlKind::button:
            if (&c == pressedButton)
                if (const auto it = a.buttons.find(c.size); it != a.buttons.end())
                    drawSprite(g, it->second, m.at(c.x, c.y, 0), 0, 1.0f);
            break;
        }
    }

    // Cords at rest come from their layer; a cord that swings and the cord in
    // the hand are stroked over it. Where the layer cannot stand in (the view
    // moves) every cord is stroked, in their order.
    const int made = cordLayer.timesMade();
    const bool anyInLayer =
        std::any_of(drawnCables.begin(), drawnCables.end(), [](const DrawnCable& c) { return c.inLayer; });
    const bool layered = layerCords && anyInLayer &&
                         cordLayer.draw(g, toScreen, shown, getLocalBounds().toFloat(),
                                        [this](juce::Graphics& l) { drawCords(l, CordSet::layer); });
    drawCords(g, layered ? CordSet::overLayer : CordSet::all);
    // The rest of the view was painted with its cords stroked, which rounds a
    // little otherwise: once, all of it from the layer too, leaving no seam.
    if (cordLayer.timesMade() != made && !clip.toFloat().contains(shown))
        repaint();

    if (hoverTarget >= 0 && hoverTarget < static_cast<int>(jackPoints.size())) {
        const float d = 6 * a.pxmm;
        g.setColour(juce::Colour(0xd9ffc040));
        g.drawEllipse(juce::Rectangle<float>(d, d).withCentre(jackPoints[static_cast<size_t>(hoverTarget)].socket),
                      2.0f);
    }

    drawValueLabel(g);
}

void PanelView48::drawCords(juce::Graphics& g, CordSet set)
{
    const auto inSet = [set](const DrawnCable& c) {
        return set == CordSet::all || c.inLayer == (set == CordSet::layer);
    };
    const bool hand = draggingCable && set != CordSet::layer;
    if (set != CordSet::layer)
        cordsStroked = 0;
    const auto& a = *assets;
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    const auto clip = g.getClipBounds();
    const auto clipF = clip.toFloat();

    // Only the cords that reach the clip are made into curves and stroked: a
    // large patch has thousands, and a lamp's repaint touches few of them.
    const auto reaches = [&](const CableRope& rope, bool shadow) {
        return cordArea(rope.bounds(), shadow, a.pxmm).intersects(clip) && cordMeets(rope, clipF, shadow, a.pxmm);
    };
    for (const auto& cord : drawnCables)
        if (inSet(cord) && reaches(cord.rope, true))
            drawCable(g, cord.rope.toPath(), cord.colour, true);

    // A plug is culled by the area its picture covers: it reaches higher above
    // its socket than the margin of the other items.
    const auto cull = cullArea(clipF, a.pxmm);
    const auto plugVisible = [&](int jack) {
        return jack >= 0 && jack < static_cast<int>(jackPoints.size()) &&
               (inside(cull, jackPoints[static_cast<size_t>(jack)].socket) || plugArea(jack).intersects(clipF));
    };
    for (const auto& cord : drawnCables) {
        if (!inSet(cord))
            continue;
        if (plugVisible(cord.src))
            drawPlug(g, cord.src, cord.colour);
        if (plugVisible(cord.dst))
            drawPlug(g, cord.dst, cord.colour);
    }

    for (const auto& cord : drawnCables)
        if (inSet(cord) && reaches(cord.rope, false)) {
            drawCable(g, cord.rope.toPath(), cord.colour, false);
            cordsStroked += set != CordSet::layer ? 1 : 0;
        }
    // The cord in the hand is held above the others: its shadow falls on them.
    if (hand) {
        const auto path = dragRope.toPath();
        drawCable(g, path, dragColour, true);
        drawPlug(g, dragFromJack, dragColour);
        drawCable(g, path, dragColour, false);
        // The mouse holds the plug's top; its foot stands plugTopZ lower.
        if (const auto it = a.plugs.find(dragColour); it != a.plugs.end())
            drawSprite(g, it->second, {dragPos.x, dragPos.y + a.pxmm * a.plugTopZ * a.sinT / 2}, 0, 1.05f);
    }
}

float PanelView48::benderDrawn() const
{
    // The hand holding the lever holds it where it is dragged; otherwise it
    // stands at the published MIDI bend, its own parameter back at the middle.
    if (bender != nullptr && dragging == bender)
        return controlValue(*bender);
    return std::clamp((processor.status.bendPosition.load() + 1.0f) / 2.0f, 0.0f, 1.0f);
}

juce::Rectangle<float> PanelView48::plugArea(int jack) const
{
    const auto& a = *assets;
    if (jack < 0 || jack >= numJacks || a.plugs.empty())
        return {};
    const auto& plug = a.plugs.begin()->second; // the six colours share one entry
    if (!plug.image.isValid())
        return {};
    const auto at = CanvasMapping::of(a).at(jackDefs[jack].x, jackDefs[jack].y, 0);
    return {at.x - 0.5f * plug.anchorX, at.y - 0.5f * plug.anchorY, 0.5f * static_cast<float>(plug.image.getWidth()),
            0.5f * static_cast<float>(plug.image.getHeight())};
}

void PanelView48::drawPlug(juce::Graphics& g, int jack, const juce::String& colour)
{
    const auto& a = *assets;
    if (jack < 0 || jack >= numJacks)
        return;
    if (const auto it = a.plugs.find(colour); it != a.plugs.end())
        drawSprite(g, it->second, CanvasMapping::of(a).at(jackDefs[jack].x, jackDefs[jack].y, 0), 0, 1.0f);
}

void PanelView48::drawCable(juce::Graphics& g, const juce::Path& path, const juce::String& colour, bool shadow)
{
    const float t = 1.3f * assets->pxmm;
    // Within the cord's own area: the renderer sizes each stroke's edge table
    // by the clip, which for a whole window is far larger than one cord.
    const juce::Graphics::ScopedSaveState state(g);
    if (!g.reduceClipRegion(cordArea(path.getBounds(), shadow, assets->pxmm)))
        return;
    const auto stroke = [&](juce::Colour c, float width, juce::AffineTransform shift) {
        g.setColour(c);
        g.strokePath(path, juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                     shift);
    };
    if (shadow) {
        const auto shift = juce::AffineTransform::translation(shadowShift.x, shadowShift.y);
        stroke(juce::Colours::black.withAlpha(0.12f), 2.4f * t, shift);
        stroke(juce::Colours::black.withAlpha(0.22f), 1.3f * t, shift);
        return;
    }
    const auto colours = cordColours(colour);
    stroke(juce::Colour(colours.dark), 1.25f * t, {});
    stroke(juce::Colour(colours.main), t, {});
    stroke(juce::Colours::white.withAlpha(colour == "white" ? 0.5f : 0.28f), 0.3f * t,
           juce::AffineTransform::translation(-1.0f, -1.4f));
}

void PanelView48::drawKnob(juce::Graphics& g, const Control& knob)
{
    const auto it = assets->knobs.find(knob.size);
    if (it == assets->knobs.end())
        return;
    const float value = controlValue(knob);
    // A stepped knob of a single step stands at its first position.
    const float v = knob.steps > 0
                        ? (knob.steps > 1 ? std::clamp(value / static_cast<float>(knob.steps - 1), 0.0f, 1.0f) : 0.0f)
                        : value;
    const bool fine = knob.size == "KF";
    const float angle = fine ? value * 300.0f - 150.0f : knob.a0 + (knob.a1 - knob.a0) * v;
    drawSprite(g, it->second, CanvasMapping::of(*assets).at(knob.x, knob.y, fine ? 7.2f : 0.0f),
               knobFrame(angle, it->second.frames), 1.0f);
}

void PanelView48::drawLamp(juce::Graphics& g, const Led& led, float brightness) const
{
    drawLed(g, led.pos, led.colour, brightness, 1.8f * assets->pxmm);
}

float PanelView48::ledBrightness(const Led& led) const
{
    using S = PanelLayout::LampSource;
    const auto& s = processor.status;
    if (!s.powerOn.load())
        return 0.0f;
    const auto sig = [](float level, float over) { return over > 0.5f ? 0.0f : std::min(level, 1.0f); };
    switch (led.source) {
    case S::vcf1Over:
        return s.vcf1Over.load();
    case S::vcf1Signal:
        return sig(s.vcf1Level.load(), s.vcf1Over.load());
    case S::vcf2Over:
        return s.vcf2Over.load();
    case S::vcf2Signal:
        return sig(s.vcf2Level.load(), s.vcf2Over.load());
    case S::vca1Over:
        return s.vca1Over.load();
    case S::vca1Signal:
        return sig(s.vca1Level.load(), s.vca1Over.load());
    case S::vca2Over:
        return s.vca2Over.load();
    case S::vca2Signal:
        return sig(s.vca2Level.load(), s.vca2Over.load());
    case S::ring:
        return std::min(s.ringLevel.load(), 1.0f);
    case S::envelopeFollower:
        return s.efLevel.load();
    case S::lfo1:
        return s.lfo1Lamp.load();
    case S::lfo2:
        return s.lfo2Lamp.load();
    case S::power:
        return 1.0f;
    case S::pulseShaper:
        return s.pshaperLamp.load();
    case S::clock:
        return s.clockLamp.load();
    case S::seqStart:
        return s.seqRunning.load() ? 1.0f : 0.0f;
    case S::seqStop:
        return s.seqRunning.load() ? 0.0f : 1.0f;
    case S::step:
        return led.number == s.seqStep.load() + 1 ? 1.0f : 0.0f;
    case S::channel:
        return led.number == s.seqChannel.load() ? 1.0f : 0.0f;
    case S::none:
        break;
    }
    return 0.0f;
}

float PanelView48::meterDecibels(const Meter& meter) const
{
    const auto& s = processor.status;
    const float level = meter.left ? s.meterL.load() : s.meterR.load();
    return std::max(-60.0f, 20.0f * std::log10(std::max(level, 0.0001f)));
}

void PanelView48::drawMeters(juce::Graphics& g)
{
    const auto& a = *assets;
    const auto m = CanvasMapping::of(a);
    for (const auto& meter : meters) {
        const float left = meter.x - meter.w / 2 + 0.5f, top = meter.y - meter.h / 2 + 0.5f;
        const float w = meter.w - 1, h = meter.h - 1;
        const auto pivot = m.at(left + w / 2, top + 1.18f * h, 0.6f);
        const float r = 0.4214f * h * a.pxmm;

        const float dB = meterDecibels(meter);
        const float deflection = std::clamp(std::pow(10.0f, dB / 20.0f) * 0.7079646f, 0.0f, 1.0f);
        const float theta = deflection * 1.6755161f - 0.83775806f;
        const juce::Point<float> d(std::sin(theta) * r, -std::cos(theta) * a.cosT * r);
        const juce::Line<float> needle(pivot + d * 0.36f, pivot + d);

        const auto corner = m.at(left, top, 0.6f), far = m.at(left + w, top + h, 0.6f);
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(juce::roundToInt(corner.x), juce::roundToInt(corner.y), juce::roundToInt(far.x - corner.x),
                           juce::roundToInt(far.y - corner.y));
        g.setColour(juce::Colours::black.withAlpha(0.25f));
        g.drawLine({needle.getStart().translated(2, 2), needle.getEnd().translated(2, 2)}, 1.6f);
        g.setColour(juce::Colour(0xff141414));
        g.drawLine(needle, 1.3f);
    }
}

void PanelView48::drawPressedKeys(juce::Graphics& g)
{
    const auto& lit = processor.status.keyLit;
    const juce::PathStrokeType edge(1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    for (const auto& key : keys) {
        const int note = 36 + key.index;
        if (note < 0 || note >= static_cast<int>(lit.size()) || !lit[static_cast<size_t>(note)].load())
            continue;
        // Within the key's own area, as for the lamps and cords.
        const juce::Graphics::ScopedSaveState state(g);
        if (!g.reduceClipRegion(key.outline.getBounds().expanded(2).getSmallestIntegerContainer()))
            continue;
        g.setColour(key.black ? juce::Colours::white.withAlpha(0.12f) : juce::Colours::black.withAlpha(0.18f));
        g.fillPath(key.outline);
        g.setColour(juce::Colour(0xffff8a3c).withAlpha(0.55f));
        g.strokePath(key.outline, edge);
    }
}

void PanelView48::drawValueLabel(juce::Graphics& g)
{
    const Control* c = nullptr;
    if (dragging != nullptr && showValueLabel)
        c = dragging;
    else if (valueLabelTicks > 0)
        c = hovered;
    if (c == nullptr || c->param < 0 || c->param >= numControls ||
        (c->kind != ControlKind::knob && c->kind != ControlKind::slider))
        return;

    const auto name = juce::String(controlDefs[c->param].name).toUpperCase();
    const auto value = controlValueToText(c->param, controlValue(*c));
    const auto nameFont = makeFont(11, true), valueFont = makeFont(13, true);
    const float W = std::max(nameFont.getStringWidthFloat(name), valueFont.getStringWidthFloat(value)) + 22;
    const float cw = static_cast<float>(getWidth()), ch = static_cast<float>(getHeight());
    const float x = std::clamp(c->box.getCentreX() - W / 2, 4.0f, 4.0f + std::max(0.0f, cw - 8 - W));
    const float y = std::clamp(c->box.getY() - 44, 4.0f, 4.0f + std::max(0.0f, ch - 8 - 40));
    const juce::Rectangle<float> label(x, y, std::max(0.0f, std::min(W, cw - 8)),
                                       std::max(0.0f, std::min(40.0f, ch - 8)));

    g.setColour(juce::Colour(0xf0161617));
    g.fillRoundedRectangle(label, 5);
    g.setColour(juce::Colour(0xff3a3a3d));
    g.drawRoundedRectangle(label, 5, 1);
    g.setFont(nameFont);
    g.setColour(juce::Colour(0xffb9b6ad));
    g.drawText(name, label.withTrimmedTop(2).withHeight(20), juce::Justification::centred, true);
    g.setFont(valueFont);
    g.setColour(juce::Colours::white);
    g.drawText(value, label.withTrimmedTop(18), juce::Justification::centred, true);
}

} // namespace zq
