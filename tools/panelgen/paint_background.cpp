/*
 * Paints the panel's background picture from the plan, layer by layer: the studio wall and desk,
 * each cabinet with its rails, screws, cheeks and foot, the module faces, the keys, the fixed
 * parts of every control, the jacks and knob scales, then all the printing. A final pass
 * multiplies every pixel by the lamp's light. Positions are panel millimetres, taken to picture
 * pixels through the file-wide projector P by at(), mmRect() and ellipseMm(). Later layers cover
 * earlier ones, so the calls in paintBackground() must keep their order. shadePixels() and the
 * texture helpers write straight into the same image the Graphics draws on.
 */
#include "paint_background.h"

#include "control_table.h"
#include "jack_table.h"
#include "legend_layout.h"
#include "paint_common.h"

#include <cmath>

namespace panelgen {

namespace {

// Float copies of the tilt's cosine and sine. cosT squeezes panel heights on the picture, as in
// ellipseMm(). sinT turns a height above the panel into a downward pixel offset, as for the nut's
// side and the button's lift.
const float cosT = static_cast<float>(kCosT);
const float sinT = static_cast<float>(kSinT);
// Picture pixels per panel millimetre: a length in mm times S gives pixels, so a 1.6 mm screw
// radius is 1.6 * S pixels.
constexpr float S = static_cast<float>(kPxmm);

const juce::Colour kInk(0xff121212);
const juce::Colour kFace(0xffc9c8c2);
const juce::Colour kBand(0xff19191b);

// Every panel position in this file goes through P, so it also fixes where the final lighting pass
// maps pixels back to mm.
Projector P; // panel origin at the picture's origin

juce::Point<float> at(double x, double y, double z = 0) { return P.at(x, y, z); }

// The corners must come top-left first and bottom-right second; given the other way round, the
// width or height comes out negative.
juce::Rectangle<float> mmRect(float x0, float y0, float x1, float y1)
{
    const auto a = at(x0, y0), b = at(x1, y1);
    return { a.x, a.y, b.x - a.x, b.y - a.y };
}

// The radius is in mm. A circle on the tilted panel becomes an ellipse r*S pixels across and
// r*S*cosT high, centred where (x, y, z) projects.
juce::Path ellipseMm(double x, double y, double r, double z = 0)
{
    const auto c = at(x, y, z);
    const float rx = static_cast<float>(r) * S, ry = rx * cosT;
    juce::Path p;
    p.addEllipse(c.x - rx, c.y - ry, 2 * rx, 2 * ry);
    return p;
}

// Multiplies the brightness of every pixel of a region by f(x, y) (picture pixels).
template <typename F> void shadePixels(juce::Image& img, juce::Rectangle<int> area, F&& f)
{
    // Clipping to the image first lets callers pass regions that run off the picture, or lie
    // wholly outside it, without touching memory past its edges.
    area = area.getIntersection(img.getBounds());
    if (area.isEmpty())
        return;
    // Only the first three bytes of each pixel are scaled. That covers every channel of the RGB
    // image this file paints.
    juce::Image::BitmapData data(img, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                 juce::Image::BitmapData::readWrite);
    for (int y = 0; y < area.getHeight(); ++y) {
        auto* line = data.getLinePointer(y);
        for (int x = 0; x < area.getWidth(); ++x) {
            // f gets absolute picture coordinates, not coordinates within the region, so noise
            // patterns line up across neighbouring regions.
            const float k = f(area.getX() + x, area.getY() + y);
            auto* px = line + x * data.pixelStride;
            for (int c = 0; c < 3; ++c)
                px[c] = static_cast<juce::uint8>(juce::jlimit(0, 255, static_cast<int>(px[c] * k + 0.5f)));
        }
    }
}

// A slotted cheese-head screw, its slot turned wherever it was left.
void screw(juce::Graphics& g, double x, double y, uint32_t seed)
{
    // The shadow is offset 1 px right and 2.5 px down, below and right of the head, as if lit from
    // the upper left. The radial head gradient is centred up and to the left for the same reason.
    const auto c = at(x, y);
    const float r = 1.6f * S;
    g.setColour(juce::Colours::black.withAlpha(0.4f));
    g.fillEllipse(c.x - r + 1.0f, c.y - r + 2.5f, 2 * r, 2 * r);
    juce::ColourGradient head(juce::Colour(0xffe6e6e2), c.x - r * 0.5f, c.y - r * 0.7f, juce::Colour(0xff5e5e5a),
                              c.x + r * 0.6f, c.y + r * 0.8f, true);
    head.addColour(0.45, juce::Colour(0xffb4b4b0));
    g.setGradientFill(head);
    g.fillEllipse(c.x - r, c.y - r, 2 * r, 2 * r);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawEllipse(c.x - r, c.y - r, 2 * r, 2 * r, 0.8f);
    // Multiplying by 7919 and adding 13 spreads close seeds, such as a face's screws at seed+2 and
    // seed+3, far apart before they start the noise.
    Noise n(seed * 7919u + 13u);
    const float a = n.uniform() * juce::MathConstants<float>::pi;
    const float dx = std::cos(a) * r * 0.8f, dy = std::sin(a) * r * 0.8f;
    // The slot: a dark groove with a lit lower lip.
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    // The light line goes down first, 0.9 px lower and thinner. The dark groove drawn over it then
    // leaves only its lower edge showing, which reads as a lit lip.
    g.drawLine(c.x - dx, c.y - dy + 0.9f, c.x + dx, c.y + dy + 0.9f, S * 0.3f);
    g.setColour(juce::Colour(0xff1c1c1a));
    g.drawLine(c.x - dx, c.y - dy, c.x + dx, c.y + dy, S * 0.38f);
}

// ---------------------------------------------------------------- studio

void paintStudio(juce::Graphics& g, juce::Image& img)
{
    // A dark, softly mottled wall behind the cabinets.
    const int wallBottom = juce::roundToInt(at(0, 860).y);
    juce::ColourGradient wall(juce::Colour(0xff25231f), 0, 0, juce::Colour(0xff161513), 0,
                              static_cast<float>(wallBottom), false);
    g.setGradientFill(wall);
    g.fillRect(0, 0, kWidth, wallBottom);
    shadePixels(img, {0, 0, kWidth, wallBottom}, [](int x, int y) {
        // The brightness factor stays close to 1, and the noise is stretched over 260 pixels, so
        // the mottling shows as broad clouds rather than grain.
        return 0.94f + 0.12f * fbm(static_cast<float>(x) / 260.0f, static_cast<float>(y) / 260.0f, 3, 11);
    });
    // The desk the keyboard stands on.
    const int deskTop = juce::roundToInt(at(0, 852).y);
    // The wood grain goes down first and the gradient over it darkens it, strongest at the desk's
    // back edge just under the cabinets.
    woodTexture(img, { 0, deskTop, kWidth, kHeight - deskTop }, true, 7);
    juce::ColourGradient shade(juce::Colours::black.withAlpha(0.55f), 0, static_cast<float>(deskTop),
                               juce::Colours::black.withAlpha(0.15f), 0, static_cast<float>(kHeight), false);
    g.setGradientFill(shade);
    g.fillRect(0, deskTop, kWidth, kHeight - deskTop);
}

// ---------------------------------------------------------------- cabinets

// The maker's plate: a brushed aluminium plate screwed to the cord tray.
void paintMakersPlate(juce::Graphics& g, juce::Image& img, float cx, float cy, uint32_t seed)
{
    // The plate is 110 by 16 mm, centred on (cx, cy), with its two screws 4 mm inside its ends.
    const float w = 110, h = 16;
    const auto r = mmRect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
    juce::Path plate;
    plate.addRoundedRectangle(r, 1.0f * S);
    softShadow(g, plate, 6, 0.6f, 1, 5);
    juce::ColourGradient metal(juce::Colour(0xffd6d4cc), 0, r.getY(), juce::Colour(0xff9c9a92), 0, r.getBottom(),
                               false);
    g.setGradientFill(metal);
    g.fillPath(plate);
    brushTexture(img, r.toNearestInt().reduced(2), 0.02f, 0.02f, true, seed);
    g.setColour(juce::Colours::white.withAlpha(0.45f));
    g.drawLine(r.getX() + 4, r.getY() + 1.5f, r.getRight() - 4, r.getY() + 1.5f, 1.2f);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.strokePath(plate, juce::PathStrokeType(1.2f));
    // Engraved: dark letters with a lit lower edge.
    auto engrave = [&](const juce::String& text, double y, float cap) {
        drawLegendText(g, juce::Colours::white.withAlpha(0.5f), text, at(cx, y).translated(0, 1.2f), cap * S, true);
        drawLegendText(g, juce::Colour(0xff1e1d1a), text, at(cx, y), cap * S, true);
    };
    engrave("QUELLMARK", cy - 2.6, 4.6f);
    engrave("ZQ48 MODULAR SYSTEM   SERIAL No. 0417", cy + 4.2, 2.4f);
    for (float sx : {cx - w / 2 + 4, cx + w / 2 - 4})
        screw(g, sx, cy, seed + static_cast<uint32_t>(sx));
}

// Below the console's lower rail: a shallow walnut tray the cords are laid
// in, felt-lined, with a rounded front lip, and under it the walnut apron
// with a routed frame and the maker's plate. The keyboard stands in front of
// the apron's lowest part.
void paintCordTray(juce::Graphics& g, juce::Image& img, const Cabinet& c, float top, uint32_t seed)
{
    // Measured down from top: the felt tray fills the first 24 mm, the rounded lip the next 9 mm,
    // and the apron the rest down to the cabinet's foot. With top = 500: tray 500–524, lip
    // 524–533, apron from 533.
    const float x0 = c.x0 + c.cheek, x1 = c.x1 - c.cheek, bottom = c.y1;
    const float lip = top + 24, apron = top + 33;
    // The tray: its felt lining seen past the lip, dark under the rail.
    const auto tray = mmRect(x0, top, x1, lip);
    juce::ColourGradient felt(juce::Colour(0xff0d0d0c), 0, tray.getY(), juce::Colour(0xff3b3a34), 0, tray.getBottom(),
                              false);
    felt.addColour(0.3, juce::Colour(0xff1f1e1b));
    g.setGradientFill(felt);
    g.fillRect(tray);
    const uint32_t fibre = seed + 1;
    // Two layers of noise shade the felt: fine fibres at a 3-pixel scale and a broad, gentle
    // unevenness stretched 90 by 40 pixels.
    shadePixels(img, tray.toNearestInt(), [fibre](int x, int y) {
        return 0.9f + 0.2f * fbm(static_cast<float>(x) / 3.0f, static_cast<float>(y) / 3.0f, 2, fibre) +
               0.08f * (fbm(static_cast<float>(x) / 90.0f, static_cast<float>(y) / 40.0f, 2, fibre + 1) - 0.5f);
    });
    // The lip: walnut, its rounded edge catching the light.
    const auto wood = mmRect(x0, lip, x1, bottom);
    woodTexture(img, wood.toNearestInt(), true, seed + 2);
    // lipR keeps the wood's top and ends at the apron line, so it covers just the 9 mm lip.
    const auto lipR = wood.withBottom(at(0, apron).y);
    juce::ColourGradient round(juce::Colours::white.withAlpha(0.32f), 0, lipR.getY(),
                               juce::Colours::black.withAlpha(0.45f), 0, lipR.getBottom(), false);
    round.addColour(0.22, juce::Colours::white.withAlpha(0.08f));
    round.addColour(0.6, juce::Colours::transparentBlack);
    g.setGradientFill(round);
    g.fillRect(lipR);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    // A dark line just above the lip's top edge and a light one just below it set the edge off
    // against the shadowed felt.
    g.drawLine(lipR.getX(), lipR.getY() - 1.0f, lipR.getRight(), lipR.getY() - 1.0f, 2.0f);
    g.setColour(juce::Colours::white.withAlpha(0.45f));
    g.drawLine(lipR.getX(), lipR.getY() + 1.5f, lipR.getRight(), lipR.getY() + 1.5f, 1.5f);
    // The lip's shadow on the apron below it.
    const auto apronR = wood.withTop(lipR.getBottom());
    juce::ColourGradient under(juce::Colours::black.withAlpha(0.5f), 0, apronR.getY(), juce::Colours::transparentBlack,
                               0, apronR.getY() + 4 * S, false);
    g.setGradientFill(under);
    g.fillRect(apronR);
    // A routed frame in the apron: a groove dark on its upper side, lit on its lower.
    const auto frame = mmRect(x0 + 8, apron + 5, x1 - 8, bottom + 20);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawRoundedRectangle(frame, 2.0f * S, 0.5f * S);
    g.setColour(juce::Colours::white.withAlpha(0.14f));
    g.drawRoundedRectangle(frame.translated(0, 0.4f * S), 2.0f * S, 0.3f * S);
    // The plate is centred between the cheeks, 17 mm below the apron line.
    paintMakersPlate(g, img, (x0 + x1) * 0.5f, apron + 17, seed + 3);
    // The keyboard stands close in front of the apron's foot and shades it.
    const auto foot = mmRect(x0, bottom - 18, x1, bottom);
    juce::ColourGradient shade(juce::Colours::transparentBlack, 0, foot.getY(), juce::Colours::black.withAlpha(0.6f), 0,
                               foot.getBottom(), false);
    g.setGradientFill(shade);
    g.fillRect(foot);
}

// The keyboard's front rail, below the keys' rail.
void paintFrontRail(juce::Graphics& g, juce::Image& img, const Cabinet& c, float top, uint32_t seed)
{
    // It runs between the cheeks from the lower rail's edge down to the cabinet's bottom, and is
    // grained and then shaded like the tray's lip.
    const auto r = mmRect(c.x0 + c.cheek, top, c.x1 - c.cheek, c.y1);
    woodTexture(img, r.toNearestInt(), true, seed);
    juce::ColourGradient round(juce::Colours::white.withAlpha(0.22f), 0, r.getY(),
                               juce::Colours::black.withAlpha(0.35f), 0, r.getBottom(), false);
    round.addColour(0.25, juce::Colours::transparentBlack);
    g.setGradientFill(round);
    g.fillRect(r);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawLine(r.getX(), r.getY() + 0.5f, r.getRight(), r.getY() + 0.5f, 1.5f);
}

void paintCabinet(juce::Graphics& g, juce::Image& img, const Cabinet& c, uint32_t seed)
{
    // Everything from here down to c.y1 belongs to the foot: a cord tray, a wooden rail or
    // nothing.
    const float faceBottom = c.y1 - c.footHeight; // the lower rail's lower edge
    const auto outer = mmRect(c.x0, c.y0, c.x1, c.y1);
    juce::Path body;
    body.addRoundedRectangle(outer, 2.0f * S);
    softShadow(g, body, 40, 0.75f, 0, 34);
    // Black frame behind the faces.
    g.setColour(juce::Colour(0xff0d0d0e));
    // This black fill reaches from the top down to faceBottom. The faces, inset 0.25 mm, leave it
    // showing as dark seams between modules.
    g.fillRect(mmRect(c.x0, c.y0, c.x1, faceBottom));
    // Rails above and below the faces: black anodised with a brushed sheen.
    const auto top = mmRect(c.x0 + c.cheek, c.y0, c.x1 - c.cheek, c.y0 + c.rail);
    const auto bottom = mmRect(c.x0 + c.cheek, faceBottom - c.rail, c.x1 - c.cheek, faceBottom);
    for (auto r : { top, bottom }) {
        juce::ColourGradient rail(juce::Colour(0xff313133), 0, r.getY(), juce::Colour(0xff131314), 0, r.getBottom(),
                                  false);
        g.setGradientFill(rail);
        g.fillRect(r);
        // Both rails use the same seed, so their brushing has the same pattern.
        brushTexture(img, r.toNearestInt(), 0.01f, 0.012f, true, seed + 3);
        // The lamp's broad reflection in the anodising, strongest left of centre.
        juce::ColourGradient sheen(juce::Colours::transparentWhite, r.getX(), 0, juce::Colours::transparentWhite,
                                   r.getRight(), 0, false);
        sheen.addColour(0.34, juce::Colours::white.withAlpha(0.09f));
        g.setGradientFill(sheen);
        g.fillRect(r.withHeight(r.getHeight() * 0.55f));
        g.setColour(juce::Colours::white.withAlpha(0.18f));
        g.drawLine(r.getX(), r.getY() + 1, r.getRight(), r.getY() + 1, 1.5f);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.drawLine(r.getX(), r.getBottom() - 1, r.getRight(), r.getBottom() - 1, 1.5f);
    }
    // Screws along the rails.
    const int count = static_cast<int>((c.x1 - c.x0 - 2 * c.cheek) / 60.0f);
    for (int i = 0; i <= count; ++i) {
        const double x = c.x0 + c.cheek + 8 + (c.x1 - c.x0 - 2 * c.cheek - 16) * i / std::max(1, count);
        screw(g, x, c.y0 + c.rail * 0.5, seed + static_cast<uint32_t>(i));
        // The lower rail's screws take seeds 100 higher, so their slots don't repeat the upper
        // rail's.
        screw(g, x, faceBottom - c.rail * 0.5, seed + 100 + static_cast<uint32_t>(i));
    }
    // A foot of any other kind paints nothing below the lower rail.
    if (c.foot == Foot::cordTray)
        paintCordTray(g, img, c, faceBottom, seed + 200);
    else if (c.foot == Foot::woodRail)
        paintFrontRail(g, img, c, faceBottom, seed + 200);
    // Walnut cheeks, rounded at the front edge.
    for (int side = 0; side < 2; ++side) {
        const float x0 = side == 0 ? c.x0 : c.x1 - c.cheek;
        auto r = mmRect(x0, c.y0 - 2, x0 + c.cheek, c.y1 + 2);
        woodTexture(img, r.toNearestInt(), false, seed + 20 + static_cast<uint32_t>(side));
        juce::ColourGradient edge(juce::Colours::white.withAlpha(0.14f), r.getX(), 0,
                                  juce::Colours::black.withAlpha(0.5f), r.getRight(), 0, false);
        // The right cheek's gradient is mirrored: dark at its inner left edge and faintly lit at
        // its outer right edge.
        if (side == 1)
            edge = juce::ColourGradient(juce::Colours::black.withAlpha(0.5f), r.getX(), 0,
                                        juce::Colours::white.withAlpha(0.08f), r.getRight(), 0, false);
        // The middle stop is transparent, so each edge's light or shade fades out before the
        // cheek's centre line.
        edge.addColour(0.5, juce::Colours::transparentBlack);
        g.setGradientFill(edge);
        g.fillRect(r);
        juce::ColourGradient ends(juce::Colours::white.withAlpha(0.12f), 0, r.getY(), juce::Colours::black.withAlpha(0.3f),
                                  0, r.getBottom(), false);
        ends.addColour(0.06, juce::Colours::transparentBlack);
        ends.addColour(0.94, juce::Colours::transparentBlack);
        g.setGradientFill(ends);
        g.fillRect(r);
        g.setColour(juce::Colours::black.withAlpha(0.7f));
        g.drawRect(r, 1.5f);
        // The faces and rails sit a little behind the cheeks: a soft shadow beside them.
        const float inner = side == 0 ? r.getRight() : r.getX();
        juce::ColourGradient beside(juce::Colours::black.withAlpha(0.45f), inner, 0, juce::Colours::transparentBlack,
                                    inner + (side == 0 ? 3.0f : -3.0f) * S, 0, false);
        g.setGradientFill(beside);
        g.fillRect(side == 0 ? r.withX(inner).withWidth(3 * S) : r.withX(inner - 3 * S).withWidth(3 * S));
    }
}

// ---------------------------------------------------------------- module faces

void paintFace(juce::Graphics& g, juce::Image& img, const Module& m, uint32_t seed)
{
    // No two faces came out of the anodising bath alike: each has its own
    // slight tint, sheen and depth of brushing.
    Noise n(seed);
    // Each face draws its own tint from its seed. warm raises red and lowers blue by the same
    // fraction, bright scales all three channels, and brush sets the depth of the brushing. Every
    // later random value in this function comes from the same n, in order. Adding or removing a
    // draw anywhere here shifts every scratch and wear mark after it.
    const float warm = n.signedUnit() * 0.022f, bright = n.signedUnit() * 0.03f, brush = 0.012f + n.uniform() * 0.012f;
    const juce::Colour tint(
        static_cast<juce::uint8>(juce::jlimit(0, 255, juce::roundToInt(kFace.getRed() * (1 + bright + warm)))),
        static_cast<juce::uint8>(juce::jlimit(0, 255, juce::roundToInt(kFace.getGreen() * (1 + bright)))),
        static_cast<juce::uint8>(juce::jlimit(0, 255, juce::roundToInt(kFace.getBlue() * (1 + bright - warm)))));
    // The 0.25 mm inset on every side leaves the cabinet's black frame showing as a seam around
    // each face.
    const auto r = mmRect(m.x0 + 0.25f, m.y0 + 0.25f, m.x1 - 0.25f, m.y1 - 0.25f);
    juce::ColourGradient face(tint.brighter(0.05f), 0, r.getY(), tint.darker(0.07f), 0, r.getBottom(), false);
    g.setGradientFill(face);
    g.fillRect(r);
    brushTexture(img, r.toNearestInt(), brush, 0.02f, true, seed);
    // Uneven wear: a faint cloudiness, handled more around the middle.
    const uint32_t cloud = seed + 5;
    shadePixels(img, r.toNearestInt(), [cloud](int x, int y) {
        return 0.975f + 0.05f * fbm(static_cast<float>(x) / 140.0f, static_cast<float>(y) / 140.0f, 3, cloud);
    });
    // Fine scratches, mostly along the brushing.
    const int scratches = 2 + static_cast<int>((m.x1 - m.x0) * (m.y1 - m.y0) / 2500.0f);
    for (int i = 0; i < scratches; ++i) {
        const float sx = m.x0 + 3 + n.uniform() * (m.x1 - m.x0 - 6),
                    sy = m.y0 + kTitleBand + 2 + n.uniform() * (m.y1 - m.y0 - kTitleBand - 4);
        // Some scratches get 1.3 radians added to their angle. That turns them across the brushing
        // rather than along it.
        const float len = 2.0f + n.uniform() * 9.0f, ang = n.signedUnit() * 0.5f + (n.uniform() < 0.3f ? 1.3f : 0.0f);
        const auto a = at(sx, sy), b = at(sx + len * std::cos(ang), sy + len * std::sin(ang));
        g.setColour(
            (n.uniform() < 0.5f ? juce::Colours::white : juce::Colours::black).withAlpha(0.05f + n.uniform() * 0.05f));
        g.drawLine(a.x, a.y, b.x, b.y, 0.7f);
    }

    const float band = kTitleBand;
    // The title band is skipped for unnamed faces and for the blank face named ZQ48. That face
    // gets the nameplate line instead, and the screw placement below makes the same test.
    if (!m.name.empty() && !(m.blank && m.name == "ZQ48")) {
        const auto b = mmRect(m.x0 + 0.25f, m.y0 + 0.25f, m.x1 - 0.25f, m.y0 + band);
        juce::ColourGradient bg(kBand.brighter(0.12f), 0, b.getY(), kBand, 0, b.getBottom(), false);
        g.setGradientFill(bg);
        g.fillRect(b);
        brushTexture(img, b.toNearestInt(), 0.008f, 0.01f, true, seed + 1);
        g.setColour(juce::Colours::white.withAlpha(0.15f));
        g.drawLine(b.getX(), b.getY() + 1, b.getRight(), b.getY() + 1, 1.0f);
        // The paint is worn through to the metal here and there along the edges.
        for (int i = 0; i < 6; ++i) {
            const float wx = m.x0 + 1 + n.uniform() * (m.x1 - m.x0 - 2);
            // Each wear spot sits either just under the band's top edge or just above its bottom
            // edge.
            const float wy = n.uniform() < 0.5f ? m.y0 + 0.6f : m.y0 + band - 0.5f;
            const auto p = at(wx, wy);
            g.setColour(juce::Colour(0xff8a8882).withAlpha(0.25f + n.uniform() * 0.25f));
            g.fillEllipse(p.x - 1.5f, p.y - 0.8f, 3.0f + n.uniform() * 5.0f, 1.6f);
        }
    }
    // Where the face meets the rails and its neighbours: soft shade inside its edges.
    const float edge = 2.4f * S;
    juce::ColourGradient topShade(juce::Colours::black.withAlpha(0.28f), 0, r.getY(), juce::Colours::transparentBlack,
                                  0, r.getY() + edge, false);
    g.setGradientFill(topShade);
    g.fillRect(r.withHeight(edge));
    juce::ColourGradient bottomShade(juce::Colours::transparentBlack, 0, r.getBottom() - edge * 0.6f,
                                     juce::Colours::black.withAlpha(0.2f), 0, r.getBottom(), false);
    g.setGradientFill(bottomShade);
    g.fillRect(r.withTop(r.getBottom() - edge * 0.6f));
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? r.getX() : r.getRight();
        juce::ColourGradient sideShade(juce::Colours::black.withAlpha(0.16f), x, 0, juce::Colours::transparentBlack,
                                       x + (side == 0 ? edge * 0.5f : -edge * 0.5f), 0, false);
        g.setGradientFill(sideShade);
        g.fillRect(side == 0 ? r.withWidth(edge * 0.5f) : r.withLeft(r.getRight() - edge * 0.5f));
    }
    // Bevel: light on the upper and left edges, shade on the lower and right.
    g.setColour(juce::Colours::white.withAlpha(0.45f));
    g.drawLine(r.getX(), r.getY() + 0.8f, r.getRight(), r.getY() + 0.8f, 1.4f);
    g.drawLine(r.getX() + 0.8f, r.getY(), r.getX() + 0.8f, r.getBottom(), 1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawLine(r.getX(), r.getBottom() - 0.8f, r.getRight(), r.getBottom() - 0.8f, 1.6f);
    g.drawLine(r.getRight() - 0.8f, r.getY(), r.getRight() - 0.8f, r.getBottom(), 1.2f);

    if (!m.name.empty() && !(m.blank && m.name == "ZQ48")) {
        // A face with a title band has its upper screws at the band's mid-height. Other faces have
        // them 3.2 mm in from the corners, like the lower pair.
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
        // Corners lie at 30°, 90°, 150° and so on, so one corner points straight down and one
        // straight up. The 4.1 mm radius is foreshortened vertically by cosT.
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
    // The nut's side is the top outline moved down by its 2 mm height, drawn first. The top face
    // then covers all of it but a band along the lower edge.
    g.fillPath(hex, juce::AffineTransform::translation(0, 2.0f * sinT * S));
    juce::ColourGradient nut(juce::Colour(0xfff0f0ec), c.x - 3 * S, c.y - 3 * S, juce::Colour(0xff7a7a76), c.x + 3 * S,
                             c.y + 3 * S, false);
    nut.addColour(0.5, juce::Colour(0xffc2c2be));
    g.setGradientFill(nut);
    g.fillPath(hex);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.strokePath(hex, juce::PathStrokeType(0.8f));
    // The bush stands at 3 mm, 1 mm above the nut's top. Its bore is a smaller ellipse on the same
    // centre.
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
    // Angles are in degrees, measured clockwise from straight up the panel: 0° gives (x, y − r)
    // and 90° gives (x + r, y).
    const double a = angleDeg * M_PI / 180.0;
    return at(x + r * std::sin(a), y - r * std::cos(a), z);
}

void paintKnobScale(juce::Graphics& g, const Knob& k)
{
    // The shadow disc is 88% of the knob's radius, so it stays hidden under the knob picture.
    // Ticks start 0.9 mm outside the knob's full radius.
    const double d = sheetDiameter(k.sheet);
    const double R = d * 0.5;
    // Under the knob the panel is in its shadow; the knob's picture carries
    // the contact shadow at its edge, so nothing here reaches beyond its foot.
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillPath(ellipseMm(k.x, k.y, R * 0.88));
    // Knobs of the KF sheet get only the shadow and no scale.
    if (k.sheet == "KF")
        return;
    g.setColour(kInk);
    const int stepped = static_cast<int>(k.marks.size());
    if (stepped > 0) {
        for (int i = 0; i < stepped; ++i) {
            // A stepped knob gets one tick per mark, spread evenly from a0 to a1. With a single
            // mark, std::max keeps the divisor at 1 and the tick sits at a0.
            const double a = k.a0 + (k.a1 - k.a0) * i / std::max(1, stepped - 1);
            const auto p0 = polar(k.x, k.y, R + 0.9, a), p1 = polar(k.x, k.y, R + 2.2, a);
            g.drawLine(p0.x, p0.y, p1.x, p1.y, 0.55f * S);
        }
        return;
    }
    const int ticks = 11;
    for (int i = 0; i < ticks; ++i) {
        const double a = k.a0 + (k.a1 - k.a0) * i / (ticks - 1);
        // Eleven ticks with majors at 0, 5 and 10, which fall at the start, middle and end. For a0
        // = −135 and a1 = 135 that is a tick every 27°, with majors at −135, 0 and 135.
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
    // The light outline goes down first, shifted right and down. The black fill drawn over it
    // leaves only a lit rim below and to the right.
    g.strokePath(p, juce::PathStrokeType(1.2f), juce::AffineTransform::translation(0.6f, 1.2f));
    g.setColour(juce::Colour(0xff0b0b0c));
    g.fillPath(p);
    juce::ColourGradient inner(juce::Colours::black, 0, r.getY(), juce::Colour(0xff2a2a2c), 0, r.getBottom(), false);
    g.setGradientFill(inner);
    // The inner gradient is drawn at 70% of the slot's width and 94% of its height about its
    // centre, leaving a black border.
    g.fillPath(p, juce::AffineTransform::scale(0.7f, 0.94f, r.getCentreX(), r.getCentreY()));
}

void paintSlider(juce::Graphics& g, const Slider& s)
{
    g.setColour(kInk);
    if (s.horiz) {
        // The slot runs 3.5 mm past each end of the cap's travel. The 11 ticks sit above it,
        // between 3 and 4.6 mm off the slot's line for majors and 3.9 mm for minors.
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
        // Vertical ticks are counted up from y1, so i = 0 is the bottom of travel. They are drawn
        // on both sides of the slot.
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
    // The marks spread over the length less 4 mm. A length of 14 gives 10 mm of travel, so three
    // positions are marked at −5, 0 and +5 mm from the centre.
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
    // Marks stop at whichever is fewer, positions or marks. A single position puts its mark at the
    // start of travel instead of dividing by zero.
    for (int i = 0; i < s.positions && i < static_cast<int>(s.marks.size()); ++i) {
        const float f = s.positions > 1 ? static_cast<float>(i) / static_cast<float>(s.positions - 1) : 0.0f;
        const double px = s.vertical ? s.x : s.x - travel / 2 + travel * f;
        const double py = s.vertical ? s.y - travel / 2 + travel * f : s.y;
        g.setColour(kInk);
        if (s.vertical) {
            // A vertical switch's marks go on its markSide, 2.6 to 3.6 mm from the centre line. A
            // horizontal switch's marks always go above the slot.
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
        // The positions are spread evenly from y0 to y1, with std::max guarding a lever that has
        // only one position.
        const double y = l.y0 + (l.y1 - l.y0) * i / std::max(1, l.positions - 1);
        const double side = l.markSide == Side::left ? -1 : 1;
        const auto a = at(l.x + side * 3.3, y), b = at(l.x + side * 4.3, y);
        g.setColour(kInk);
        g.drawLine(a.x, a.y, b.x, b.y, 0.45f * S);
    }
}

void paintToggle(juce::Graphics& g, const Toggle& t)
{
    // A black washer with its locating tab, and the threaded bushing with a
    // hex nut: dark around the bat, so that the bat's lit tip stands out.
    softShadow(g, ellipseMm(t.x, t.y + 0.5, 3.2), 4, 0.5f, 1, 4);
    // The gradient's ends are taken at the washer's projected top and bottom, so it is lit at the
    // top and dark at the bottom.
    juce::ColourGradient washer(juce::Colour(0xff3a3a3b), 0, at(t.x, t.y - 3.6).y, juce::Colour(0xff111112), 0,
                                at(t.x, t.y + 3.6).y, false);
    g.setGradientFill(washer);
    g.fillPath(ellipseMm(t.x, t.y, 3.6));
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.strokePath(ellipseMm(t.x, t.y, 3.5), juce::PathStrokeType(0.8f));
    const auto c = at(t.x, t.y, 1.5);
    juce::Path hex;
    for (int i = 0; i < 6; ++i) {
        // Corners lie at 0°, 60° and so on, so this nut points left and right, unlike the jack's
        // nut, which points up and down.
        const float a = static_cast<float>(i) * juce::MathConstants<float>::pi / 3.0f;
        const juce::Point<float> p(c.x + 2.8f * S * std::cos(a), c.y + 2.8f * S * std::sin(a) * cosT);
        if (i == 0)
            hex.startNewSubPath(p);
        else
            hex.lineTo(p);
    }
    hex.closeSubPath();
    juce::ColourGradient nut(juce::Colour(0xffbdbdb8), c.x - 2 * S, c.y - 3 * S, juce::Colour(0xff4a4a48), c.x + 2 * S,
                             c.y + 3 * S, false);
    g.setGradientFill(nut);
    g.fillPath(hex);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.strokePath(hex, juce::PathStrokeType(0.8f));
    const auto top = at(t.x, t.y, 2.5);
    juce::ColourGradient bush(juce::Colour(0xffb8b8b4), top.x, top.y - 2 * S, juce::Colour(0xff4a4a48), top.x,
                              top.y + 2 * S, false);
    g.setGradientFill(bush);
    g.fillEllipse(top.x - 2.0f * S, top.y - 2.0f * S * cosT, 4.0f * S, 4.0f * S * cosT);
}

// ---------------------------------------------------------------- buttons, lamps, meters

void paintButton(juce::Graphics& g, const Button& b)
{
    const auto c = at(b.x, b.y);
    const bool round = b.shape == "round";
    // The width and height in pixels, the height foreshortened by cosT. lift is the cap's 3 mm
    // height, turned into a pixel offset upward.
    const float w = b.w * S, h = b.h * S * cosT;
    const float lift = 3.0f * sinT * S;
    softShadow(g, buttonBezelPath(round, c, w, h), 4, 0.5f, 1, 4);
    paintButtonBezel(g, round, c, w, h);
    // The raised cap: its side, then its top lit from above.
    const juce::Colour base = buttonCapColour(b.colour);
    juce::Rectangle<float> foot(c.x - w / 2 + 1, c.y - h / 2 + 1, w - 2, h - 2);
    juce::Path side, cap;
    if (round) {
        // For a round cap, the side is the foot ellipse, the lifted ellipse and a rectangle
        // joining their middles. Non-zero winding fills where these overlap as one solid shape.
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
    // The cap's gradient runs over the lifted cap's own top and bottom, bright at the back edge.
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
    // Any colour other than green gets the dark red lens.
    const bool greenLamp = l.colour == "green";
    softShadow(g, ellipseMm(l.x, l.y + 0.3, 2.6), 3, 0.45f, 1, 3);
    const auto c = at(l.x, l.y);
    const float rb = 2.6f * S;
    juce::ColourGradient bezel(juce::Colour(0xffeeeeea), c.x - rb, c.y - rb, juce::Colour(0xff5c5c5a), c.x + rb, c.y + rb, false);
    g.setGradientFill(bezel);
    g.fillEllipse(c.x - rb, c.y - rb * cosT, 2 * rb, 2 * rb * cosT);
    // The lens stands 1.4 mm above the panel. The small white ellipse up and to the left is the
    // lamp's reflection in it.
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
    // The frame reaches 2.6 mm beyond the window on every side.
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
    // The pivot lies below the window: its centre line is 1.18 inner heights under the window's
    // inner top. Only the upper stretch of the arc falls inside the clip set below.
    const double pivotX = left + 0.5 + iw / 2, pivotY = top + 0.5 + 1.18 * ih;
    const double r = 0.4214 * ih * kPxmm / 2.0; // needle length, mm
    auto arcPoint = [&](double deflection, double rr) {
        // theta is linear in deflection and its offset is half its slope. So deflection 0.5 points
        // straight up from the pivot, and deflections 0 and 1 lie at equal angles either side.
        const double theta = deflection * 1.6755161 - 0.83775806;
        return at(pivotX + std::sin(theta) * rr, pivotY - std::cos(theta) * rr);
    };
    // The clip is undone when this state goes out of scope at the function's end, so later
    // painting isn't confined to the window.
    juce::Graphics::ScopedSaveState clip(g);
    g.reduceClipRegion(window.toNearestInt());
    const double dbs[] = { -20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3 };
    // Deflection is proportional to amplitude, 10^(dB/20). −20 dB lands at a tenth of 0 dB's
    // deflection, and +3 dB at about 1.41 times it.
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
        // The red band runs in 30 steps from 0 dB's deflection to full deflection 1.0, a little
        // outside the black arc.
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
        // Every dB value gets a tick. Only these six get a number, written in red with a plus sign
        // above 0 dB.
        if (db == -20 || db == -10 || db == -5 || db == -3 || db == 0 || db == 3) {
            const auto tp = arcPoint(a, r * 1.1);
            const juce::String s = juce::String(db > 0 ? "+" : "") + juce::String(static_cast<int>(db));
            drawLegendText(g, db > 0 ? juce::Colour(0xffc0201a) : kInk, s, tp, 2.2f * S, true);
        }
    }
    drawLegendText(g, kInk, "VU", at(pivotX, top + m.h * 0.62), 3.6f * S, true);
    // Which channel the meter reads, under the scale's left half.
    drawLegendText(g, kInk, m.id == "vu_l" ? "L" : "R", at(pivotX - 7, top + m.h * 0.76), 4.0f * S, true);
    // The pivot's cover at the bottom and the glass's reflection.
    juce::ColourGradient cover(juce::Colour(0xff202022), 0, at(0, top + m.h - 4.5).y, juce::Colour(0xff0c0c0c), 0,
                               window.getBottom(), false);
    g.setGradientFill(cover);
    // The pivot's cover fills the window's bottom 4 mm, painted over the scale's lower part.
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
    // The bed reaches 8 mm above the keys and 4 mm past their ends. The red felt strip lies 5 to 1
    // mm above the keys' top edge.
    const double ky0 = plan.keysY0, ky1 = plan.keysY1;
    // Key bed: the dark well the keys sit in and the felt strip behind them.
    const auto bed = mmRect(plan.keysX0 - 4, ky0 - 8, plan.keysX1 + 4, ky1 + 4);
    g.setColour(juce::Colour(0xff0a0a0a));
    g.fillRect(bed);
    const auto felt = mmRect(plan.keysX0 - 2, ky0 - 5, plan.keysX1 + 2, ky0 - 1);
    g.setColour(juce::Colour(0xff6e1410));
    g.fillRect(felt);
    g.setColour(juce::Colours::black.withAlpha(0.4f));
    g.fillRect(felt.withTop(felt.getBottom() - 3));

    // One fixed-seed noise serves both loops. Each white key draws one value for its ageing, then
    // each black key one for its sheen, in plan order.
    Noise n(4242);
    for (const auto& k : plan.keys) {
        if (k.black)
            continue;
        // Old ivory plastic: every key yellowed a little differently.
        const float age = n.signedUnit();
        const juce::Colour ivory =
            juce::Colour(0xfff7f3e6).interpolatedWith(juce::Colour(0xffe9dfc2), 0.35f + 0.3f * age);
        // White key tops stand 11 mm above the bed. The 0.4 mm inset on each side leaves the dark
        // bed showing as gaps between keys. The lip runs from the top's front edge down to 0.5 mm
        // above the bed.
        const auto tl = at(k.x0 + 0.4, ky0, 11), br = at(k.x1 - 0.4, ky1, 11);
        const juce::Rectangle<float> topFace(tl.x, tl.y, br.x - tl.x, br.y - tl.y);
        const auto frontBottom = at(k.x1 - 0.4, ky1, 0.5);
        // The front lip: a rounded edge, then the front face falling into shade.
        const juce::Rectangle<float> lip(topFace.getX(), topFace.getBottom(), topFace.getWidth(),
                                         frontBottom.y - topFace.getBottom());
        juce::ColourGradient lipFill(ivory.brighter(0.1f), 0, lip.getY(), ivory.darker(0.7f), 0, lip.getBottom(),
                                     false);
        lipFill.addColour(0.3, ivory.darker(0.2f));
        g.setGradientFill(lipFill);
        g.fillRoundedRectangle(lip, 2.0f);
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.fillRect(lip.getX(), lip.getBottom(), lip.getWidth(), 2.0f);
        // The top: in the shade of the rail at the back, full light at the front.
        juce::ColourGradient top(ivory.darker(0.22f), 0, topFace.getY(), ivory, 0, topFace.getBottom(), false);
        top.addColour(0.12, ivory.darker(0.06f));
        top.addColour(0.9, ivory.brighter(0.03f));
        g.setGradientFill(top);
        g.fillRect(topFace);
        // Its long edges turn down into the gaps.
        g.setColour(juce::Colours::black.withAlpha(0.22f));
        // A dark strip on each top's right edge and a light one on its left suggest the edges
        // turning down.
        g.fillRect(topFace.withLeft(topFace.getRight() - 2.5f));
        g.setColour(juce::Colours::white.withAlpha(0.4f));
        g.fillRect(topFace.withWidth(1.5f));
        g.setColour(juce::Colours::white.withAlpha(0.75f));
        g.fillRect(topFace.getX() + 1, topFace.getBottom() - 2.5f, topFace.getWidth() - 2, 1.5f);
    }
    // Shadow of the black keys on the white ones, then the black keys.
    for (const auto& k : plan.keys) {
        if (!k.black)
            continue;
        // Black keys reach 62% of the way down the white keys. Their tops stand at 21 mm, and
        // their fronts drop to 11 mm, the white tops' height.
        const double yb = ky0 + (ky1 - ky0) * 0.62;
        juce::Path shadow;
        const auto s0 = at(k.x0 + 0.4, ky0, 11), s1 = at(k.x1 + 1.4, yb + 5, 11);
        shadow.addRoundedRectangle(s0.x, s0.y, s1.x - s0.x, s1.y - s0.y, 6.0f);
        softShadow(g, shadow, 10, 0.55f, 4, 6);
    }
    for (const auto& k : plan.keys) {
        if (!k.black)
            continue;
        const float sheen = 0.8f + 0.4f * n.uniform();
        const double yb = ky0 + (ky1 - ky0) * 0.62;
        const auto tl = at(k.x0 + 0.4, ky0, 21), br = at(k.x1 - 0.4, yb, 21);
        const juce::Rectangle<float> topFace(tl.x, tl.y, br.x - tl.x, br.y - tl.y);
        const auto frontBottom = at(k.x1 - 0.4, yb, 11);
        // Sides widen a little towards the key bed.
        g.setColour(juce::Colour(0xff050505));
        // This black block is 2 pixels wider on each side than the top and reaches down to the
        // front's foot, forming the sides.
        g.fillRect(topFace.getX() - 2, topFace.getY(), topFace.getWidth() + 4, frontBottom.y - topFace.getY());
        juce::ColourGradient front(juce::Colour(0xff2c2c2e), 0, topFace.getBottom(), juce::Colour(0xff080808), 0,
                                   frontBottom.y, false);
        g.setGradientFill(front);
        g.fillRoundedRectangle(topFace.getX(), topFace.getBottom(), topFace.getWidth(),
                               frontBottom.y - topFace.getBottom(), 2.0f);
        juce::ColourGradient top(juce::Colour(0xff141416), 0, topFace.getY(), juce::Colour(0xff2e2e31), 0,
                                 topFace.getBottom(), false);
        g.setGradientFill(top);
        g.fillRect(topFace);
        g.setColour(juce::Colours::white.withAlpha(0.13f * sheen));
        g.fillRect(topFace.getX() + 3, topFace.getY() + 6, 3.0f, topFace.getHeight() - 12);
        g.setColour(juce::Colours::white.withAlpha(0.24f * sheen));
        g.fillRect(topFace.getX() + 2, topFace.getBottom() - 3.5f, topFace.getWidth() - 4, 1.8f);
    }
}

// ---------------------------------------------------------------- light

// One broad studio lamp above the instrument and a little to its left: each
// cabinet is brightest high on its left half and falls off softly towards its
// lower corners; and the lens leaves the picture's corners a little darker.
float lightAt(const Plan& plan, float x, float y)
{
    float light = 1.0f;
    for (const auto& c : plan.cabinets)
        if (x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1) {
            // Inside a cabinet, light peaks at 1.04, 34% across and 8% down, and falls towards
            // 0.9. Where cabinets overlap, the last in the plan decides. Outside every cabinet it
            // is 1.0.
            const float dx = (x - c.x0) / (c.x1 - c.x0) - 0.34f, dy = (y - c.y0) / (c.y1 - c.y0) - 0.08f;
            light = 0.9f + 0.14f * std::exp(-(dx * dx / 0.3f + dy * dy / 0.7f));
        }
    // The darkening is centred on (450, 545) mm. At x = 1010 mm on that row, vx is 1 and the
    // factor is 0.87.
    const float vx = (x - 450.0f) / 560.0f, vy = (y - 545.0f) / 700.0f;
    return light * (1.0f - 0.13f * (vx * vx + vy * vy));
}

} // namespace

juce::Image paintBackground(const Plan& plan)
{
    // The image is RGB and starts cleared.
    juce::Image img(juce::Image::RGB, kWidth, kHeight, true);
    {
        // The Graphics lives only in this block, so all drawing is done before the final lighting
        // pass changes pixels directly.
        juce::Graphics g(img);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);

        paintStudio(g, img);
        // Each cabinet's seed steps by 50, starting at 150, and each face's by 10 after the last
        // cabinet's. Adding or reordering cabinets or modules changes every later seed.
        uint32_t seed = 100;
        for (const auto& c : plan.cabinets)
            paintCabinet(g, img, c, seed += 50);
        for (const auto& m : plan.modules) {
            paintFace(g, img, m, seed += 10);
            // The blank ZQ48 face, which paintFace left without a title band, gets its nameplate
            // line here.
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
        for (const char* column : {"mult1_", "mult2_"}) {
            // Each multiple column is joined by one ink line from its first jack to its fifth. The
            // jacks are painted after it and cover the line's ends.
            const int first = findJackIndex(std::string(column) + "1"), last = findJackIndex(std::string(column) + "5");
            const auto a = at(jackDefs[first].x, jackDefs[first].y), b = at(jackDefs[last].x, jackDefs[last].y);
            g.setColour(kInk);
            g.drawLine(a.x, a.y, b.x, b.y, 0.7f * S);
        }
        for (int j = 0; j < numJacks; ++j)
            paintJack(g, jackDefs[j].x, jackDefs[j].y);
        for (const auto& t : plan.toggles)
            paintToggle(g, t);
        for (const auto& k : plan.knobs)
            paintKnobScale(g, k);

        // The printing: titles, headings, names, marks and scales.
        for (const auto& l : placeLegends(plan)) {
            // Light legends sit on the dark title bands. Fine legends use ink at 55% strength, and
            // every other kind uses full ink.
            const juce::Colour ink = l.light                      ? juce::Colour(0xfff2f0e8)
                                     : l.kind == LegendKind::fine ? kInk.withAlpha(0.55f)
                                                                  : kInk;
            drawLegendText(g, ink, juce::String(l.text), at(l.x, l.y), l.cap * S, l.bold, l.just);
        }
    }
    shadePixels(img, img.getBounds(), [&plan](int x, int y) {
        // Pixels go back to mm by dividing x by S and y by S * cosT, the inverse of at() for
        // points on the panel's surface. The legends and everything else get the same lighting.
        return lightAt(plan, static_cast<float>(x) / S, static_cast<float>(y) / (S * cosT));
    });
    return img;
}

} // namespace panelgen
