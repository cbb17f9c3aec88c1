// The canvas's layout records, built from the supplied layout and from small
// documents of the tests' own, without a component.

#include "control_lookup.h"
#include "panel_assets.h"
#include "panel_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using zq::PanelLayout;
using Kind = PanelLayout::ControlKind;

namespace {

const PanelLayout& supplied()
{
    static const PanelLayout layout = zq::buildLayout(zq::PanelAssets::get(), nullptr);
    return layout;
}

const PanelLayout::Control& control(const PanelLayout& l, const char* id)
{
    for (const auto& c : l.controls)
        if (c.id == id)
            return c;
    ADD_FAILURE() << "no control " << id;
    static const PanelLayout::Control none;
    return none;
}

// Assets from a layout document of the test's own (pictures still come from
// the panel resources).
std::unique_ptr<zq::PanelAssets> assetsFrom(const juce::String& layoutJson)
{
    return std::make_unique<zq::PanelAssets>(
        R"({"background": {"pxmm": 4, "cosT": 0.9902680687415704, "sinT": 0.13917310096006544}, "layout": )" +
        layoutJson + "}");
}

} // namespace

TEST(PanelLayout, SuppliedListsInTheirOrder)
{
    const auto& l = supplied();
    ASSERT_EQ(l.controls.size(), 239u);
    EXPECT_EQ(l.leds.size(), 34u);
    EXPECT_EQ(l.meters.size(), 2u);
    ASSERT_EQ(l.keys.size(), 61u);
    ASSERT_EQ(l.jackPoints.size(), 137u);

    EXPECT_EQ(l.controls[0].id, "vco1_fine");
    EXPECT_EQ(l.controls[1].id, "vco2_fine");
    EXPECT_EQ(l.controls[2].id, "vco3_fine");
    const Kind order[] = {Kind::knob, Kind::slider, Kind::switch_, Kind::lever, Kind::toggle, Kind::button};
    const size_t counts[] = {91, 68, 27, 5, 28, 20};
    size_t at = 0;
    for (size_t k = 0; k < 6; ++k)
        for (size_t n = 0; n < counts[k]; ++n, ++at)
            ASSERT_EQ(l.controls[at].kind, order[k]) << at;
    for (size_t i = 3; i < 91; ++i)
        EXPECT_NE(l.controls[i].size, "KF") << i;

    // Every panel control once, with its table row; buttons without one.
    std::vector<int> seen(numControls, 0);
    for (const auto& c : l.controls) {
        if (c.kind == Kind::button) {
            EXPECT_EQ(c.param, -1) << c.id;
            continue;
        }
        ASSERT_GE(c.param, 0) << c.id;
        EXPECT_EQ(c.id, controlDefs[c.param].id);
        ++seen[static_cast<size_t>(c.param)];
    }
    for (int i = 0; i < numControls; ++i)
        EXPECT_EQ(seen[static_cast<size_t>(i)], 1) << controlDefs[i].id;

    for (size_t i = 0; i < 61; ++i)
        EXPECT_EQ(l.keys[i].black, i >= 36) << i;
    EXPECT_EQ(l.keys[36].index, 1);
}

TEST(PanelLayout, SuppliedBoxes)
{
    const auto& a = zq::PanelAssets::get();
    const auto m = zq::CanvasMapping::of(a);
    const auto& l = supplied();

    const auto& fine = control(l, "vco1_fine");
    const auto& pitch = control(l, "vco1_pitch");
    EXPECT_FLOAT_EQ(fine.box.getWidth(), 2 * 10.5f);
    EXPECT_FLOAT_EQ(pitch.box.getWidth(), 2 * 28.0f);
    EXPECT_EQ(fine.box.getCentre(), pitch.box.getCentre());
    EXPECT_FLOAT_EQ(pitch.box.getCentreY(), m.Y(502.5f, 6));

    const auto& toggle = control(l, "vco1_keycv");
    EXPECT_FLOAT_EQ(toggle.box.getWidth(), 16);
    EXPECT_FLOAT_EQ(toggle.box.getHeight(), 18);
    EXPECT_EQ(toggle.box.getCentre(), m.at(83.5f, 577, 4));

    const auto& button = control(l, "step1_manual");
    EXPECT_EQ(button.size, "round_red_85");
    EXPECT_FLOAT_EQ(button.box.getWidth(), 21);
    EXPECT_FLOAT_EQ(button.box.getHeight(), 21);
    EXPECT_EQ(control(l, "seq_start").size, "square_white_165");

    const auto& sw = control(l, "vcf2_mode");
    EXPECT_TRUE(sw.vertical);
    EXPECT_EQ(sw.positions, 3);
    EXPECT_EQ(sw.steps, 3);
    EXPECT_NEAR(sw.box.getWidth(), 6.8f * m.k, 1e-4f);
    EXPECT_NEAR(sw.box.getHeight(), (16 * a.cosT + 3 * a.sinT) * m.k, 1e-4f);

    const auto& bender = control(l, "kb_bender");
    EXPECT_TRUE(bender.horiz);
    EXPECT_FLOAT_EQ(bender.box.getX(), m.X(72 - 5));
    EXPECT_FLOAT_EQ(bender.box.getRight(), m.X(128 + 5));
    const auto& pwm = control(l, "vco1_pwm");
    EXPECT_FLOAT_EQ(pwm.box.getX(), m.X(70.5f - 4.6f));
    EXPECT_FLOAT_EQ(pwm.box.getY(), m.Y(550 - 4, 6));
    EXPECT_FLOAT_EQ(pwm.box.getBottom(), m.Y(584 + 4, 0));

    for (int i = 0; i < 137; ++i) {
        const auto& j = l.jackPoints[static_cast<size_t>(i)];
        EXPECT_EQ(j.jack, i);
        EXPECT_FLOAT_EQ(j.socket.x, j.plugTop.x);
        EXPECT_NEAR(j.socket.y - j.plugTop.y, (a.plugTopZ - 3) * a.sinT * m.k, 1e-3f);
    }
}

TEST(PanelLayout, DocumentsOfOurOwn)
{
    const auto assets = assetsFrom(R"({
        "knobs": [ {"id": "vco1_pw", "x": 10, "y": 10, "size": "KQ"}, {"id": "vco2_pw", "size": "KF"} ],
        "switches": [ {"id": "a", "orient": "V", "length": 13}, {"id": "b", "orient": "v"}, {"id": "c"} ],
        "toggles": [ {"id": "t1", "lpos": "left"}, {"id": "t2", "lpos": "horizontal"} ] })");
    const auto l = zq::buildLayout(*assets, nullptr);
    ASSERT_EQ(l.controls.size(), 7u);
    // A knob without "d" has diameter 0: its box is its margin alone.
    EXPECT_EQ(l.controls[0].id, "vco2_pw");
    EXPECT_FLOAT_EQ(l.controls[0].d, 0);
    EXPECT_FLOAT_EQ(l.controls[0].box.getWidth(), 2);
    EXPECT_FLOAT_EQ(l.controls[1].box.getWidth(), 6);
    EXPECT_EQ(l.controls[1].positions, 2); // a knob keeps its starting values
    EXPECT_FLOAT_EQ(l.controls[1].length, 10);
    // Only the exact "v" makes a switch vertical.
    EXPECT_FALSE(l.controls[2].vertical);
    EXPECT_TRUE(l.controls[3].vertical);
    EXPECT_FALSE(l.controls[4].vertical);
    EXPECT_EQ(l.controls[4].positions, 0);
    EXPECT_FALSE(l.controls[5].lposHorizontal);
    EXPECT_TRUE(l.controls[6].lposHorizontal);
    EXPECT_TRUE(l.controls[5].vertical); // a toggle keeps its starting values
}

TEST(PanelLayout, ButtonsLampsAndKeysOfOurOwn)
{
    const auto assets = assetsFrom(R"({
        "buttons": [ {"id": "vco1_pw", "shape": "round", "color": "red", "w": 8.45} ],
        "leds": [ {"id": "l1", "color": "green"}, {"id": "l2", "color": "Green"}, {"id": "l3", "color": "green "},
                  {"id": "l4"} ],
        "keylist": [ {"i": 3, "x0": 10, "x1": 20}, {"i": 4, "black": true, "x0": 18, "x1": 24} ],
        "cabinets": {"keys": {"y0": 900, "y1": 1060}} })");
    const auto l = zq::buildLayout(*assets, nullptr);
    ASSERT_EQ(l.controls.size(), 1u);
    EXPECT_EQ(l.controls[0].param, -1); // a button is an action even with a table id
    EXPECT_EQ(l.controls[0].getParameter(), nullptr);
    EXPECT_EQ(l.controls[0].size, "round_red_85");

    ASSERT_EQ(l.leds.size(), 4u);
    EXPECT_EQ(l.leds[0].colour, 0xff3ee020u);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(l.leds[i].colour, 0xffff2a18u) << i;

    ASSERT_EQ(l.keys.size(), 2u);
    EXPECT_FALSE(l.keys[0].black); // without "black" a key is white
    EXPECT_TRUE(l.keys[1].black);
    const auto m = zq::CanvasMapping::of(*assets);
    EXPECT_FLOAT_EQ(l.keys[0].bounds.getX(), m.X(10.4f));
    EXPECT_FLOAT_EQ(l.keys[0].bounds.getBottom(), m.Y(1060, 11));
    EXPECT_FLOAT_EQ(l.keys[1].bounds.getBottom(), m.Y(900 + 160 * 0.62f, 21));
}

TEST(PanelLayout, LampsAndMetersKnowWhatTheyShowFromTheirIdsOnce)
{
    using S = PanelLayout::LampSource;
    struct Case {
        const char* id;
        S source;
        int number;
    };
    const Case cases[] = {
        {"vcf1_over", S::vcf1Over, 0}, {"vcf1_sig", S::vcf1Signal, 0}, {"vca2_sig", S::vca2Signal, 0},
        {"rm_sig", S::ring, 0},        {"ef", S::envelopeFollower, 0}, {"lfo2", S::lfo2, 0},
        {"power", S::power, 0},        {"pshaper", S::pulseShaper, 0}, {"seq_clock", S::clock, 0},
        {"seq_start", S::seqStart, 0}, {"seq_stop", S::seqStop, 0},    {"step5", S::step, 5},
        {"step12", S::step, 12},       {"ser_a", S::channel, 0},       {"ser_c", S::channel, 2},
        {"Power", S::none, 0},         {"power ", S::none, 0},         {"", S::none, 0},
    };
    for (const auto& k : cases) {
        int32_t number = -7;
        EXPECT_EQ(zq::lampSourceOf(k.id, number), k.source) << k.id;
        EXPECT_EQ(number, k.number) << k.id;
    }
    // Every lamp of the supplied panel shows what its place on the panel
    // says, in the layout's order: the pulse shaper's and the sequencer's
    // lamps, the twelve steps and three channels, then the console's, and
    // the POWER lamps of the console and the keyboard.
    std::vector<std::pair<S, int>> lamps;
    for (const S source : {S::pulseShaper, S::power, S::seqStart, S::seqStop, S::clock})
        lamps.push_back({source, 0});
    for (int step = 1; step <= 12; ++step)
        lamps.push_back({S::step, step});
    for (int channel = 0; channel < 3; ++channel)
        lamps.push_back({S::channel, channel});
    for (const S source : {S::ring, S::vcf1Over, S::vcf1Signal, S::vcf2Over, S::vcf2Signal, S::vca1Over, S::vca1Signal,
                           S::vca2Over, S::vca2Signal, S::lfo1, S::lfo2, S::envelopeFollower, S::power, S::power})
        lamps.push_back({source, 0});
    const auto& leds = supplied().leds;
    ASSERT_EQ(leds.size(), lamps.size());
    for (size_t i = 0; i < leds.size(); ++i) {
        EXPECT_EQ(leds[i].source, lamps[i].first) << leds[i].id;
        EXPECT_EQ(leds[i].number, lamps[i].second) << leds[i].id;
    }
    ASSERT_EQ(supplied().meters.size(), 2u);
    for (const auto& meter : supplied().meters)
        EXPECT_EQ(meter.left, meter.id == "vu_l") << meter.id;
}

TEST(PanelLayout, TheKeyboardAreaHoldsEveryKeyAndNothingMore)
{
    const auto& l = supplied();
    juce::Rectangle<float> all = l.keys.front().bounds;
    for (const auto& k : l.keys)
        all = all.getUnion(k.bounds);
    EXPECT_EQ(l.keyboard, all);
    // By hand from the layout's millimetres: 2 canvas pixels per mm, panel y
    // foreshortened by cos 8 degrees (0.990268), a height above the panel
    // lifting a point by sin 8 degrees (0.139173) of it. The keys span x 196
    // to 865.96 mm less a 0.4 mm gap at each side, y 900 to 1060 mm; white
    // keys stand 11 mm above the panel, black keys 21 mm.
    EXPECT_NEAR(l.keyboard.getX(), 392.80f, 0.01f);                                   // 196.4 x 2
    EXPECT_NEAR(l.keyboard.getRight(), 1731.12f, 0.01f);                              // 865.56 x 2
    EXPECT_NEAR(l.keyboard.getY(), 1776.64f, 0.01f) << "the black keys stand higher"; // (900 c - 21 s) x 2
    EXPECT_NEAR(l.keyboard.getBottom(), 2096.31f, 0.01f);                             // (1060 c - 11 s) x 2

    const auto none = zq::buildLayout(*assetsFrom("{}"), nullptr);
    EXPECT_TRUE(none.keyboard.isEmpty());
}

TEST(PanelLayout, AVoidLayoutStillHasItsJacks)
{
    for (const char* text : {"", "not json", "[]", R"({"layout": 3})"}) {
        zq::PanelAssets assets{juce::String(text)};
        const auto l = zq::buildLayout(assets, nullptr);
        EXPECT_TRUE(l.controls.empty()) << text;
        EXPECT_TRUE(l.leds.empty());
        EXPECT_TRUE(l.meters.empty());
        EXPECT_TRUE(l.keys.empty());
        EXPECT_EQ(l.jackPoints.size(), 137u);
    }
}

TEST(PanelLayout, KnobFramesWrapAndNeverDivideByZero)
{
    struct Case {
        float angle;
        int frames, frame;
    };
    const Case cases[] = {
        {-150, 128, 75}, // -53 wrapped
        {150, 128, 53},    {0, 128, 0}, {360, 128, 0},
        {-2.8f, 128, 127}, {100, 0, 0}, // a sheet without frames counts as one frame
        {100, -5, 0},      {100, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zq::knobFrame(c.angle, c.frames), c.frame) << c.angle << " " << c.frames;
    EXPECT_GE(zq::knobFrame(std::nanf(""), 128), 0);
    EXPECT_LT(zq::knobFrame(std::nanf(""), 128), 128);
}
