// The canvas painted into pictures: lamps, knob frames, the guards against
// malformed sheets, and repaints of small areas that leave everything whole.

#include "editor_test_support.h"
#include "panel_assets.h"
#include "patch.h"

#include <gtest/gtest.h>

#include <cmath>

using zq::PanelView48;

namespace {

struct PaintFixture : ::testing::Test {
    ZQ48Processor processor;
    PanelView48 view{processor};

    juce::Image paintAll()
    {
        juce::Image image(juce::Image::RGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g(image);
        view.paint(g);
        return image;
    }
    // Repaints `area` of a copy of `picture`, as the timer's small repaints do.
    juce::Image repaintArea(const juce::Image& picture, juce::Rectangle<int> area)
    {
        auto copy = picture.createCopy();
        juce::Graphics g(copy);
        g.reduceClipRegion(area);
        view.paint(g);
        return copy;
    }
    // Largest channel difference inside `area`, one pixel in from its edges
    // (the background's resampling may differ on the edge itself).
    static int difference(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        return editor_testing::largestDifference(a, b, area.reduced(1));
    }
    // The largest difference from a whole paint when the canvas is repainted
    // strip by strip, each strip alone, strips of that size across it all.
    int worstStripRepaint(int stripWidth, int stripHeight)
    {
        const auto whole = paintAll();
        int worst = 0;
        for (int y = 0; y < view.getHeight(); y += stripHeight)
            for (int x = 0; x < view.getWidth(); x += stripWidth) {
                const juce::Rectangle<int> strip(x, y, stripWidth, stripHeight);
                worst = std::max(worst, difference(whole, repaintArea(whole, strip), strip));
            }
        return worst;
    }
    const PanelView48::Led& led(const char* id)
    {
        for (const auto& l : view.leds)
            if (l.id == id)
                return l;
        ADD_FAILURE() << "no lamp " << id;
        return view.leds.front();
    }
};

} // namespace

TEST_F(PaintFixture, LampBrightness)
{
    auto& s = processor.status;
    s.seqRunning = true;
    s.seqStep = 4;
    s.seqChannel = 1;
    s.vcf1Level = 0.7f;
    s.vcf1Over = 0.6f;
    s.vcf2Level = 3.0f;
    s.vcf2Over = 0.4f;
    s.ringLevel = 2.0f;
    s.efLevel = 1.5f;
    s.lfo1Lamp = 0.3f;
    struct Case {
        const char* id;
        float on;
    };
    const Case cases[] = {
        {"power", 1},    {"seq_start", 1},    {"seq_stop", 0}, {"step5", 1},    {"step4", 0},
        {"step6", 0},    {"ser_b", 1},        {"ser_a", 0},    {"vcf1_sig", 0}, {"vcf1_over", 0.6f},
        {"vcf2_sig", 1}, {"vcf2_over", 0.4f}, {"rm_sig", 1},   {"ef", 1.5f},    {"lfo1", 0.3f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(view.ledBrightness(led(c.id)), c.on) << c.id;
    EXPECT_FLOAT_EQ(view.ledBrightness({"no_such_lamp", {}, 0}), 0);

    s.powerOn = false;
    for (const auto& l : view.leds)
        EXPECT_EQ(view.ledBrightness(l), 0) << l.id;
}

TEST_F(PaintFixture, KnobsOnMalformedSheetsDoNotDivideByZero)
{
    // Sheets without frames or columns, and a stepped knob of one step.
    zq::PanelAssets odd{juce::String(
        R"({"sprites": {"knobs": {"KQ": {"size": 82, "frames": 0, "cols": 0}, "KS": {"size": 82, "frames": 5, "cols": 0}}}})")};
    ASSERT_TRUE(odd.knobs.at("KQ").image.isValid());
    auto knob = view.controls[10];
    ASSERT_EQ(knob.kind, PanelView48::ControlKind::knob);
    view.assets = &odd;
    juce::Image image(juce::Image::RGB, 200, 200, true);
    juce::Graphics g(image);
    for (const char* sheet : {"KQ", "KS"})
        for (int steps : {0, 1, 6}) {
            knob.size = sheet;
            knob.steps = steps;
            view.drawKnob(g, knob);
        }
    view.assets = &zq::PanelAssets::get();
}

TEST_F(PaintFixture, PaintsWhateverTheStateIs)
{
    // Everything that lights or moves at once: the picture is for a person to look at.
    auto& s = processor.status;
    s.seqRunning = true;
    s.seqStep = 2;
    s.meterL = 1.0f;
    s.meterR = 0.05f;
    s.lfo1Lamp = 1;
    s.vcf1Level = 1;
    for (int note : {60, 61, 64})
        s.keyLit[static_cast<size_t>(note)] = true;
    processor.setCables({{juce::jmax(0, findJackIndex("vco1_saw")), juce::jmax(0, findJackIndex("vco2_sync")), "red"},
                         {juce::jmax(0, findJackIndex("lfo2_out")), juce::jmax(0, findJackIndex("mult2_1")), "yellow"},
                         {juce::jmax(0, findJackIndex("mult2_3")), juce::jmax(0, findJackIndex("vco1_pwm")), "blue"}});
    view.syncCables();
    view.pressedButton = &view.controls.back();
    view.hovered = &view.controls[5];
    view.valueLabelTicks = 5;
    const auto picture = paintAll();
    editor_testing::writePicture(picture, "canvas_busy.png");
    // The labelled knob's label shows above it, within the canvas: the same
    // place repainted once the label has gone looks different.
    const auto& knob = view.controls[5];
    const int top = std::max(4, juce::roundToInt(knob.box.getY() - 44));
    const juce::Rectangle<int> label(juce::roundToInt(knob.box.getCentreX()) - 15, top + 2, 30, 36);
    view.valueLabelTicks = 0;
    EXPECT_GT(difference(picture, repaintArea(picture, label), label), 60);
    // Its face is the label's dark grey, wherever no text is written on it.
    int dark = 0;
    for (int y = label.getY(); y < label.getBottom(); ++y)
        dark += picture.getPixelAt(label.getX() + 1, y).getBrightness() < 0.2f ? 1 : 0;
    EXPECT_GT(dark, 15);
}

TEST_F(PaintFixture, ARepaintJustAbovePlugsLeavesThemWhole)
{
    // Plug art that stands far above its socket, higher than the margin by
    // which lamps and controls are culled.
    zq::PanelAssets tall{juce::String(
        R"({"background": {"pxmm": 4, "cosT": 0.9902680687415704, "sinT": 0.13917310096006544},
            "sprites": {"plugs": {"size": 96, "anchorX": 48, "anchorY": 140, "topZ": 26.5}}})")};
    ASSERT_EQ(tall.pxmm, view.assets->pxmm);
    ASSERT_EQ(tall.cosT, view.assets->cosT);
    view.assets = &tall;
    const float pxmm = tall.pxmm;
    const auto bare = paintAll();

    std::vector<Cable> cords;
    for (int j = 0; j < 137; j += 9)
        cords.push_back({j, (j + 50) % 137, "white"});
    processor.setCables(cords);
    view.syncCables();
    // The rope bodies are stroked whole; move them away so that the plugs alone are compared.
    for (auto& c : view.drawnCables)
        for (auto& p : c.rope.points)
            p = {-500, -500};
    const auto whole = paintAll();

    int checked = 0;
    for (int j = 0; j < 137; j += 9) {
        const auto socket = view.jackPoints[static_cast<size_t>(j)].socket;
        const auto plug = view.plugArea(j).getSmallestIntegerContainer();
        // A strip of the plug's picture just above the other items' cull margin.
        const int marginTop = static_cast<int>(std::floor(socket.y - 7 * pxmm)) - 1;
        const juce::Rectangle<int> strip(plug.getX(), marginTop - 12, plug.getWidth(), 12);
        if (strip.getY() < 0)
            continue;
        EXPECT_GT(difference(bare, whole, strip), 30) << jackDefs[j].id << ": no plug in the strip";
        EXPECT_LE(difference(whole, repaintArea(whole, strip), strip), 2) << jackDefs[j].id;
        ++checked;
    }
    EXPECT_GT(checked, 10);
    view.assets = &zq::PanelAssets::get();
}

// Over many cords, some swinging and some at rest, a small repaint strokes
// only the cords that reach it and still matches a whole paint.
TEST_F(PaintFixture, SmallRepaintsOverManyCordsMatchAWholePaint)
{
    std::vector<Cable> cords;
    for (int src = 0; src < numJacks; src += 3)
        for (int dst = 1; dst < numJacks; dst += 11)
            if (cordMayJoin(src, dst))
                cords.push_back({src, dst, cords.size() % 2 == 0 ? "yellow" : "white"});
    processor.setCables(cords);
    view.syncCables();
    ASSERT_GT(view.drawnCables.size(), 100u);
    for (size_t k = 0; k < view.drawnCables.size(); k += 2) { // every other cord a few steps into its fall
        auto& c = view.drawnCables[k];
        for (int i = 0; i < 4; ++i)
            c.rope.step(view.jackPoints[static_cast<size_t>(c.src)].plugTop,
                        view.jackPoints[static_cast<size_t>(c.dst)].plugTop, 0.033f);
    }
    EXPECT_LE(worstStripRepaint(450, 40), 2);
}

TEST_F(PaintFixture, SmallRepaintsAnywhereMatchAWholePaint)
{
    auto& s = processor.status;
    s.seqRunning = true;
    s.meterL = 0.5f;
    s.meterR = 0.9f;
    for (int note = 36; note < 97; note += 5)
        s.keyLit[static_cast<size_t>(note)] = true;
    for (auto& c : view.controls)
        if (c.kind != PanelView48::ControlKind::button)
            view.setControlValue(c, c.steps > 0 ? static_cast<float>(c.steps - 1) : 0.8f);
    EXPECT_LE(worstStripRepaint(600, 24), 2); // strips 24 px high
}
