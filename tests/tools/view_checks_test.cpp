// The panel generator's view check: every view of the editor shows instrument
// down to its lower edge. The panel's own layout passes; cabinets that leave a
// band of wall under the console, or end above a view's lower edge, are reported.

#include "layout_document.h"
#include "plan.h"
#include "view_checks.h"

#include <gtest/gtest.h>

namespace {

using namespace panelgen;

juce::var documentOf(const Plan& plan)
{
    return juce::JSON::parse(juce::String(makeLayoutDocument(plan).dump(3)));
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

Cabinet& cabinet(Plan& plan, const std::string& key)
{
    for (auto& c : plan.cabinets)
        if (c.key == key)
            return c;
    throw std::logic_error("no cabinet " + key);
}

TEST(ViewChecks, TheViewsAreFramedAsTheEditorFramesThem)
{
    const auto spans = viewSpans(documentOf(panelPlan()));
    ASSERT_EQ(spans.size(), 4u);
    // At scale 1 the console view sits 652.28 canvas pixels down: rows 329.3 to 874.6 mm.
    EXPECT_EQ(spans[1].name, "console");
    EXPECT_NEAR(spans[1].top, 652.28f / (2 * 0.99026807f), 0.05f);
    EXPECT_NEAR(spans[1].bottom, (652.28f + 1080) / (2 * 0.99026807f), 0.05f);
    // The keyboard view is kept on the canvas and reaches its lower edge; the
    // whole panel is scaled to fit its 1090 mm into the port's height.
    EXPECT_NEAR(spans[2].bottom, 2159 / (2 * 0.99026807f), 0.05f);
    EXPECT_NEAR(spans[3].bottom, 1090.0f, 0.05f);
}

TEST(ViewChecks, EveryViewOfThePanelShowsInstrumentToItsLowerEdge)
{
    const auto problems = checkViews(documentOf(panelPlan()));
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(ViewChecks, BareWallIsReported)
{
    struct Case {
        const char* what;
        const char* cabinet;
        float y1;
        const char* report;
    };
    const Case cases[] = {
        {"the console ending at its lower rail", "console", 782, "view console shows 90.0 mm of bare wall"},
        {"the keyboard ending above the picture's edge", "keyboard", 1084, "view keyboard ends in bare wall"},
        {"the same, seen in the whole panel", "keyboard", 1084, "view all ends in bare wall"},
        {"the console's foot a little short, still under the keyboard", "console", 873, ""},
    };
    for (const auto& c : cases) {
        Plan plan = panelPlan();
        cabinet(plan, c.cabinet).y1 = c.y1;
        const std::string report = joined(checkViews(documentOf(plan)));
        if (std::string(c.report).empty())
            EXPECT_TRUE(report.empty()) << c.what << ":\n" << report;
        else
            EXPECT_NE(report.find(c.report), std::string::npos) << c.what << ":\n" << report;
    }
}

} // namespace
