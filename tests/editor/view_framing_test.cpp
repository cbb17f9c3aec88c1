// The framing of a named view, as plain code: reading the view's rectangle,
// the scale that fits it into the port within 0.2 to 1.6, the centring, and
// the canvas kept covering the port or centred on it.

#include "view_framing.h"

#include <gtest/gtest.h>

namespace {

// The supplied panel's geometry: 4 background pixels per mm, tilted.
const zq::CanvasMapping panel{0, 0, 0.99026807f, 0.13917310f, 4, 2};

} // namespace

TEST(ViewFraming, ReadsFourNumbersOrNothing)
{
    const auto views = juce::JSON::parse(R"({"whole": [0, 332, 900.5, 872], "short": [0, 1, 2],
        "words": [0, "1", 2, 3], "more": [1, 2, 3, 4, 5], "text": "0 0 1 1"})");
    const auto whole = zq::readViewRect(views, "whole");
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->y0, 332.0f);
    EXPECT_EQ(whole->x1, 900.5f);
    EXPECT_TRUE(zq::readViewRect(views, "more").has_value());
    for (const char* name : {"short", "words", "text", "absent"})
        EXPECT_FALSE(zq::readViewRect(views, name).has_value()) << name;
    EXPECT_FALSE(zq::readViewRect(juce::var(), "whole").has_value());
}

TEST(ViewFraming, FitsCentresAndClampsTheScale)
{
    struct Case {
        const char* what;
        zq::ViewRect view;
        float scale, x, y;
    };
    const Case cases[] = {
        {"the width fits exactly", {0, 0, 900, 520}, 1.0f, 0.0f, 1080 / 2.0f - 260 * 0.99026807f * 2},
        {"the height limits",
         {0, 0, 900, 1090},
         1080 / (1090 * 0.99026807f * 2),
         900 - 900 * 1080 / (1090 * 0.99026807f * 2),
         0},
        {"a tiny view stops at 1.6",
         {100, 100, 110, 110},
         1.6f,
         900 - 105 * 2 * 1.6f,
         540 - 105 * 0.99026807f * 2 * 1.6f},
        {"a huge view stops at 0.2",
         {0, 0, 9000, 9000},
         0.2f,
         900 - 4500 * 2 * 0.2f,
         540 - 4500 * 0.99026807f * 2 * 0.2f},
        {"an empty view counts as one pixel", {5, 5, 5, 5}, 1.6f, 900 - 5 * 2 * 1.6f, 540 - 5 * 0.99026807f * 2 * 1.6f},
    };
    for (const auto& c : cases) {
        const auto frame = zq::frameView(c.view, panel, 1800, 1080);
        EXPECT_NEAR(frame.scale, c.scale, 1e-5f) << c.what;
        EXPECT_NEAR(frame.x, c.x, 1e-2f) << c.what;
        EXPECT_NEAR(frame.y, c.y, 1e-2f) << c.what;
    }
}

TEST(ViewFraming, TheCanvasCoversThePortOrIsCentred)
{
    struct Case {
        float offset, canvas, port, kept;
    };
    const Case cases[] = {
        {50, 2159, 1080, 0},           {-2000, 2159, 1080, -1079}, {-652.28f, 2159, 1080, -652.28f},
        {-300, 900.5f, 1800, 449.75f}, {0, 1080, 1080, 0},         {7, 1080, 1080, 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(zq::keepOnCanvas(c.offset, c.canvas, c.port), c.kept) << c.offset << " " << c.canvas;

    // Both axes at once scale the canvas first.
    const auto kept = zq::keepOnCanvas({0.5f, -300, 20}, 1800, 2159, 1800, 1080);
    EXPECT_FLOAT_EQ(kept.x, 450);
    EXPECT_FLOAT_EQ(kept.y, 0.25f); // 1079.5 high on a port of 1080
    EXPECT_FLOAT_EQ(kept.scale, 0.5f);
}
