// What the canvas paints for each state: toggles between their positions,
// cord colours and highlights, the value label at the canvas's top edge, the
// meter needle at its two ends, the drop ring, held keys and the BENDER lever
// in the hand. Pictures of small areas painted by the canvas itself, compared
// with each other or with the colours the panel is drawn in.

#include "canvas_mouse.h"
#include "control_table.h"
#include "editor_test_support.h"
#include "jack_table.h"
#include "panel_assets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace editor_testing;
using zq::PanelView48;

// A canvas of its own, outside any viewport, so that it paints its whole
// background wherever it is asked to.
struct CanvasPainting : ::testing::Test {
    ZQ48Processor processor;
    PanelView48 view{processor};
    CanvasMouse mouse{view, {}, {}, {}};
    const zq::PanelAssets& assets = zq::PanelAssets::get();

    juce::Image paint(juce::Rectangle<int> area) { return paintArea(view, area); }
    PanelView48::Control& c(const char* id) { return control(view, id); }
    // Stores a raw value as the parameter holds it, also one that the host's
    // parameter would snap (a value in flight may be seen between two).
    void setRaw(const PanelView48::Control& control, float raw)
    {
        processor.panelParam[static_cast<size_t>(control.param)]->store(raw);
    }
    static int differs(const juce::Image& a, const juce::Image& b) { return largestDifference(a, b, a.getBounds()); }
};

// `over` laid on `under` at alpha f, its alpha byte rounded as the renderer does.
juce::Colour blend(juce::Colour under, juce::Colour over, float f)
{
    const float a = static_cast<float>(juce::roundToInt(f * 255.0f)) / 255.0f;
    const auto mix = [a](juce::uint8 u, juce::uint8 o) {
        return static_cast<juce::uint8>(juce::roundToInt(u + (o - u) * a));
    };
    return juce::Colour(mix(under.getRed(), over.getRed()), mix(under.getGreen(), over.getGreen()),
                        mix(under.getBlue(), over.getBlue()));
}

void expectColour(juce::Colour seen, juce::Colour expected, const std::string& what, int tolerance = 2)
{
    EXPECT_NEAR(seen.getRed(), expected.getRed(), tolerance) << what;
    EXPECT_NEAR(seen.getGreen(), expected.getGreen(), tolerance) << what;
    EXPECT_NEAR(seen.getBlue(), expected.getBlue(), tolerance) << what;
}

TEST_F(CanvasPainting, AToggleShowsThePictureOfItsNearestPosition)
{
    struct Case {
        const char* id;
        float raw;    // the value painted
        float like;   // a position whose picture it shows
        float unlike; // a position whose picture it does not
    };
    const Case cases[] = {
        {"adsr1_mode", 1.4f, 1, 0}, // three positions: the middle picture
        {"adsr1_mode", 1.4f, 1, 2}, //
        {"adsr1_mode", 1.6f, 2, 1}, // rounded to the nearest position, not cut
        {"vco1_keycv", 2.0f, 1, 0}, // two positions, vertical: the lower picture
        {"vco1_att1", 2.0f, 1, 0},  // two positions, left and right: the right-hand one
    };
    for (const auto& k : cases) {
        const auto& toggle = c(k.id);
        const auto area = toggle.box.expanded(6 * assets.pxmm).getSmallestIntegerContainer();
        setRaw(toggle, k.like);
        const auto like = paint(area);
        setRaw(toggle, k.unlike);
        const auto unlike = paint(area);
        setRaw(toggle, k.raw);
        const auto seen = paint(area);
        EXPECT_EQ(differs(seen, like), 0) << k.id << " at " << k.raw << " looks as at " << k.like;
        EXPECT_GT(differs(seen, unlike), 40) << k.id << " at " << k.raw << " must not look as at " << k.unlike;
    }
}

TEST_F(CanvasPainting, CordsAreStrokedInTheirColoursWithAWhiteHighlight)
{
    struct Case {
        const char* colour;
        juce::uint32 dark, main;
        float highlight; // alpha of the white highlight
    };
    const Case cases[] = {
        {"red", 0xff5d110e, 0xffa8201a, 0.28f},    {"blue", 0xff112957, 0xff1f4a9e, 0.28f},
        {"yellow", 0xff73580f, 0xffd0a01c, 0.28f}, {"green", 0xff17481f, 0xff2b8238, 0.28f},
        {"white", 0xff747470, 0xffd2d1cb, 0.5f},   {"black", 0xff0e0e0f, 0xff1a1a1c, 0.28f},
        {"purple", 0xff0e0e0f, 0xff1a1a1c, 0.28f}, // no such cord colour: drawn as a black one
    };
    ASSERT_EQ(assets.pxmm, 4.0f);
    // A straight cord along canvas y = 20, seen four times enlarged so that
    // each band of the stroke covers whole pixels. The cord is 1.3 pxmm thick
    // (20.8 pixels here): the dark edge reaches 13 pixels from its middle, the
    // main colour 10.4, and the highlight, 6.24 wide, is shifted 5.6 up.
    for (const auto& k : cases) {
        juce::Image image(juce::Image::RGB, 160, 160, true);
        {
            juce::Graphics g(image);
            g.fillAll(juce::Colour(0xff808080));
            g.addTransform(juce::AffineTransform::scale(4.0f));
            juce::Path cord;
            cord.startNewSubPath(5, 20);
            cord.lineTo(35, 20);
            view.drawCable(g, cord, k.colour, false);
        }
        const int x = 80;
        expectColour(image.getPixelAt(x, 68), juce::Colour(k.dark), std::string(k.colour) + " dark edge above");
        expectColour(image.getPixelAt(x, 91), juce::Colour(k.dark), std::string(k.colour) + " dark edge below");
        expectColour(image.getPixelAt(x, 85), juce::Colour(k.main), std::string(k.colour) + " body");
        for (int y = 72; y <= 76; ++y)
            expectColour(image.getPixelAt(x, y), blend(juce::Colour(k.main), juce::Colours::white, k.highlight),
                         std::string(k.colour) + " highlight row " + std::to_string(y));
    }
}

TEST_F(CanvasPainting, AValueLabelNearTheTopEdgeIsHeldFourPixelsDown)
{
    // No knob of the supplied panel stands that near the top: one moved there,
    // whose label would begin above the canvas.
    auto moved = c("vco1_pw");
    moved.box.setY(20);
    const juce::Rectangle<int> area(juce::roundToInt(moved.box.getCentreX()) - 10, 0, 20, 80);
    view.hovered = &moved;
    view.valueLabelTicks = 0;
    const auto bare = paint(area);
    view.valueLabelTicks = 25;
    const auto labelled = paint(area);
    view.valueLabelTicks = 0;
    view.hovered = nullptr;

    int first = -1, last = -1;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            if (largestDifference(bare, labelled, {x, y, 1, 1}) > 8) {
                first = first < 0 ? y : first;
                last = y;
            }
    // The outline, one pixel wide, lies along y = 4 and y = 44.
    EXPECT_GE(first, 3);
    EXPECT_LE(first, 4);
    EXPECT_GE(last, 43);
    EXPECT_LE(last, 44);
}

TEST_F(CanvasPainting, TheMeterNeedleRestsAtItsStopsBelowTheFloorAndAboveFullScale)
{
    const auto& meter = view.meters[0];
    ASSERT_TRUE(meter.left);
    const auto m = zq::CanvasMapping::of(assets);
    const float left = meter.x - meter.w / 2 + 0.5f, top = meter.y - meter.h / 2 + 0.5f;
    const float w = meter.w - 1, h = meter.h - 1;
    const auto corner = m.at(left, top, 0.6f), far = m.at(left + w, top + h, 0.6f);
    const auto window = juce::Rectangle<float>(corner, far).getSmallestIntegerContainer();
    const auto pivot = m.at(left + w / 2, top + 1.18f * h, 0.6f);

    const auto at = [&](float level) {
        processor.status.meterL.store(level);
        return paint(window);
    };
    const auto floor = at(0.0f), full = at(2.0f);
    EXPECT_EQ(differs(at(-1.0f), floor), 0) << "below nothing: the -60 dB floor";
    EXPECT_EQ(differs(at(1e-6f), floor), 0);
    EXPECT_GT(differs(at(0.01f), floor), 40) << "-40 dB lies above the floor";
    EXPECT_EQ(differs(at(1.4125f), full), 0) << "full scale";
    EXPECT_EQ(differs(at(10.0f), full), 0);
    EXPECT_GT(differs(at(1.0f), full), 40);

    // The needle's pixels in each picture: where it is much darker than the other.
    struct Needle {
        double x = 0, y = 0;
        int n = 0;
    };
    const auto needleOf = [&](const juce::Image& a, const juce::Image& b) {
        Needle s;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (b.getPixelAt(x, y).getBrightness() - a.getPixelAt(x, y).getBrightness() > 0.3f) {
                    s.x += x + window.getX() + 0.5;
                    s.y += y + window.getY() + 0.5;
                    ++s.n;
                }
        s.x /= std::max(s.n, 1);
        s.y /= std::max(s.n, 1);
        return s;
    };
    const auto low = needleOf(floor, full), high = needleOf(full, floor);
    ASSERT_GT(low.n, 10);
    ASSERT_GT(high.n, 10);
    // 48 degrees either side of upright, foreshortened by cosT: the needle's
    // middle lies tan 48 / cosT as far across as up from the pivot.
    const double across = std::tan(48.0 * juce::MathConstants<double>::pi / 180.0) / assets.cosT;
    EXPECT_NEAR((low.x - pivot.x) / (pivot.y - low.y), -across, 0.08);
    EXPECT_NEAR((high.x - pivot.x) / (pivot.y - high.y), across, 0.08);
}

TEST_F(CanvasPainting, TheDropRingCirclesTheJackThatWouldTakeTheCord)
{
    const int jack = findJackIndex("vcf1_in");
    const auto socket = view.jackPoints[static_cast<size_t>(jack)].socket;
    const auto area = juce::Rectangle<float>(40, 40).withCentre(socket).getSmallestIntegerContainer();
    const auto bare = paint(area);
    view.hoverTarget = jack;
    const auto ringed = paint(area);
    view.hoverTarget = -1;

    const float radius = 3 * assets.pxmm; // a ring 6 pxmm across, 2 pixels thick
    int onRing = 0, amber = 0;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x) {
            if (largestDifference(bare, ringed, {x, y, 1, 1}) <= 8)
                continue;
            const juce::Point<float> p(area.getX() + x + 0.5f, area.getY() + y + 0.5f);
            EXPECT_NEAR(p.getDistanceFrom(socket), radius, 2.2f) << "a changed pixel off the ring at " << p.toString();
            ++onRing;
            const auto colour = ringed.getPixelAt(x, y);
            amber += colour.getRed() >= 210 && colour.getGreen() >= 150 && colour.getBlue() <= 100 ? 1 : 0;
        }
    EXPECT_GT(onRing, 60);
    EXPECT_GT(amber, 10) << "0xffc040 at 0.85 where the ring covers whole pixels";
}

TEST_F(CanvasPainting, AHeldKeyIsShadedAndOutlinedInOrange)
{
    struct Case {
        int index;
        bool black;
    };
    for (const Case k : {Case{12, false}, Case{13, true}}) {
        const auto* key = [&]() -> const PanelView48::Key* {
            for (const auto& each : view.keys)
                if (each.index == k.index)
                    return &each;
            return nullptr;
        }();
        ASSERT_NE(key, nullptr);
        ASSERT_EQ(key->black, k.black);
        const auto area = key->bounds.expanded(4).getSmallestIntegerContainer();
        const auto bare = paint(area);
        processor.status.keyLit[static_cast<size_t>(36 + k.index)].store(true);
        const auto held = paint(area);
        processor.status.keyLit[static_cast<size_t>(36 + k.index)].store(false);

        // Inside: black at 0.18 over a white key, white at 0.12 over a black one.
        const auto inside = keyPoint(view, k.index).toInt() - area.getPosition();
        expectColour(held.getPixelAt(inside.x, inside.y),
                     blend(bare.getPixelAt(inside.x, inside.y), k.black ? juce::Colours::white : juce::Colours::black,
                           k.black ? 0.12f : 0.18f),
                     k.black ? "black key" : "white key");
        // Along the bottom edge: 0xff8a3c at 0.55.
        const int x = inside.x, bottom = juce::roundToInt(key->bounds.getBottom()) - area.getY();
        int orange = 0;
        for (int y = bottom - 2; y <= bottom + 1; ++y) {
            const auto after = held.getPixelAt(x, y);
            orange += largestDifference(bare, held, {x, y, 1, 1}) > 40 && after.getRed() > after.getBlue() + 80 ? 1 : 0;
        }
        EXPECT_GE(orange, 1) << (k.black ? "black key" : "white key") << ": no orange edge";
    }
}

TEST_F(CanvasPainting, TheHeldBenderIsDrawnWhereItIsDraggedAndAtTheCentreOnceLetGo)
{
    auto& bender = c("kb_bender");
    const auto area = bender.box.expanded(4 * assets.pxmm).getSmallestIntegerContainer();
    const auto atRest = paint(area);

    mouse.press(view.sliderCapBounds(bender).getCentre());
    mouse.dragBy(60, 0);
    const float dragged = view.controlValue(bender);
    ASSERT_GT(dragged, 0.6f);
    view.showValueLabel = false; // the label above it aside
    const auto held = paint(area);
    EXPECT_GT(differs(held, atRest), 40) << "the lever moved with the hand";

    mouse.release();
    EXPECT_EQ(view.controlValue(bender), 0.5f);
    EXPECT_EQ(differs(paint(area), atRest), 0) << "let go, it stands at the centre again";

    // Held, it stood where a MIDI bend to the same place puts it.
    processor.status.bendPosition.store(dragged * 2 - 1);
    EXPECT_EQ(differs(paint(area), held), 0);
    processor.status.bendPosition.store(0);
}

} // namespace
