// The panel generator's legend checks: the panel's own printing passes, and a
// text that is too small, crowds another, lies on a control or a jack, or
// stands off the faces is reported; so is a toggle, switch or lever whose
// positions are not all told, and a jack name that leaves its place.

#include "layout_document.h"
#include "legend_checks.h"
#include "plan.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace panelgen;

// Serialises the plan's layout document to JSON text and parses it back into a juce::var for
// checkLegends, which returns one line per problem; an empty result means the printing passes.
std::vector<std::string> check(const Plan& plan)
{
    const juce::var doc = juce::JSON::parse(juce::String(makeLayoutDocument(plan).dump(3)));
    return checkLegends(plan, doc);
}

// Ends every line with a newline, so no problems give an empty string, which the cases below read
// as "nothing reported".
std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

TEST(LegendChecks, ThePanelsPrintingPasses)
{
    const auto problems = check(panelPlan());
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Each case adds a single legend to a fresh copy of the panel plan, so any report comes from that
// legend alone.
TEST(LegendChecks, FaultyPrintingIsReported)
{
    struct Case {
        const char* what;
        Legend legend;
        const char* report; // a phrase the report holds; empty when the text is fine
    };
    // (215.5, 112) is free face between the sequencer's row names B and C.
    const Case cases[] = {
        {"a name of full size in free space", {215.5f, 112, "Q", kNameCap, LegendKind::name}, ""},
        {"a mark below the smallest size", {215.5f, 112, "Q", 3.0f, LegendKind::mark}, "want at least 3.50 mm"},
        {"a name below the smallest size", {215.5f, 112, "Q", 3.8f, LegendKind::name}, "want at least 4.00 mm"},
        {"a title below the smallest size", {215.5f, 112, "Q", 4.2f, LegendKind::title}, "want at least 4.40 mm"},
        {"a text crowding the row name B", {215.5f, 99.5f, "QQ", kNameCap, LegendKind::name}, "overlap"},
        {"a text on a step knob", {246, 65, "Q", kNameCap, LegendKind::name}, "lies on knob step1_a"},
        {"a text on a jack", {74, 387, "Q", kNameCap, LegendKind::name}, "lies on jack vco1_sine"},
        {"a text beside the cabinets", {30, 500, "Q", kNameCap, LegendKind::name}, "not within a module face"},
        {"a name in a title band", {160, 350, "Q", kNameCap, LegendKind::name}, "not within a module face"},
        {"fine print that is no module code", {215.5f, 112, "Q", kFineCap, LegendKind::fine}, "not a module code"},
    };
    for (const auto& c : cases) {
        // A new plan per case keeps one case's legend from crowding or hiding another's.
        Plan plan = panelPlan();
        plan.legends.push_back(c.legend);
        const std::string report = joined(check(plan));
        // An empty phrase demands an empty report; otherwise the phrase need only appear somewhere
        // in the joined report, e.g. "overlap" within a longer line naming both texts.
        if (std::string(c.report).empty())
            EXPECT_TRUE(report.empty()) << c.what << ":\n" << report;
        else
            EXPECT_NE(report.find(c.report), std::string::npos) << c.what << ":\n" << report;
    }
}

// Each case edits one toggle, switch or jack name in a fresh plan and looks for the phrase its
// check reports.
TEST(LegendChecks, UntoldPositionsAndStrayJackNamesAreReported)
{
    struct Case {
        const char* what;
        std::function<void(Plan&)> change;
        const char* report;
    };
    // Finds a toggle by id and throws when the plan has none, so a renamed id ends the test with
    // an exception instead of editing nothing.
    auto toggle = [](Plan& p, const std::string& id) -> Toggle& {
        for (auto& t : p.toggles)
            if (t.id == id)
                return t;
        throw std::logic_error(id);
    };
    // Looks up a jack name by id in the same way, throwing when it is absent.
    auto jack = [](Plan& p, const std::string& id) -> JackLabel& {
        for (auto& j : p.jackLabels)
            if (j.id == id)
                return j;
        throw std::logic_error(id);
    };
    // The switch case empties the text of its last mark without removing it, so the count of marks
    // still matches and only the empty text can be reported; the last case changes nothing and
    // expects the plan as drawn to pass.
    const Case cases[] = {
        {"an attenuator toggle without its marks", [&](Plan& p) { toggle(p, "vco2_att1").marks.clear(); },
         "toggle vco2_att1 has 0 position legends for 2 positions"},
        {"a HOLD toggle with one mark", [&](Plan& p) { toggle(p, "step7_hold").marks = {"OFF"}; },
         "toggle step7_hold has 1 position legends"},
        {"a switch with an empty mark", [](Plan& p) { p.switches.front().marks.back().clear(); }, "position legends"},
        {"a jack name above its jack", [&](Plan& p) { jack(p, "vcf1_in").side = Side::above; },
         "the name of jack vcf1_in is not below it"},
        {"the ring modulator's output, named beside it over its lamp", [](Plan&) {}, ""},
    };
    for (const auto& c : cases) {
        Plan plan = panelPlan();
        c.change(plan);
        // Shares its checks with the legend cases: an empty phrase means no report at all,
        // otherwise a substring match.
        const std::string report = joined(check(plan));
        if (std::string(c.report).empty())
            EXPECT_TRUE(report.empty()) << c.what << ":\n" << report;
        else
            EXPECT_NE(report.find(c.report), std::string::npos) << c.what << ":\n" << report;
    }
}

} // namespace
