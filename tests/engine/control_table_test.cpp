/*
 * Checks the control table: each id is unique and finds its own row, lookup is exact, landmark
 * rows sit at fixed indices, and the twelve step blocks follow one layout. It also checks how many
 * controls have each step count, and that choice lists agree with the steps and the defaults.
 * splitChoices splits the '|'-separated choice text so that its parts can be counted against
 * steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "control_table.h"

namespace {
// An empty text gives no parts; n bars give n+1 parts, and two bars in a row give an empty part,
// which the choice test rejects. For example, "On|Off" gives {"On", "Off"} and "a||b" gives {"a",
// "", "b"}.
std::vector<std::string> splitChoices(const char* text)
{
    std::vector<std::string> parts;
    std::string s(text), cur;
    if (s.empty())
        return parts;
    for (char c : s) {
        if (c == '|') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}
} // namespace

TEST(ControlTable, EveryIdIsUniqueAndFindsItsOwnRow)
{
    std::set<std::string> ids;
    // With a duplicate id the set would come out smaller than numControls, and findControlIndex
    // would return the earlier row for the later one.
    for (int i = 0; i < numControls; ++i) {
        ids.insert(controlDefs[i].id);
        EXPECT_EQ(findControlIndex(controlDefs[i].id), i) << controlDefs[i].id;
    }
    EXPECT_EQ(ids.size(), size_t(numControls));
}

TEST(ControlTable, LookupIsExact)
{
    // Case, a trailing space, an empty id and a prefix all miss, so lookup matches whole ids only.
    EXPECT_EQ(findControlIndex("vcf1_cutoff"), 105);
    EXPECT_EQ(findControlIndex("VCF1_CUTOFF"), -1);
    EXPECT_EQ(findControlIndex("vcf1_cutoff "), -1);
    EXPECT_EQ(findControlIndex(""), -1);
    EXPECT_EQ(findControlIndex("vcf1_cutof"), -1);
}

TEST(ControlTable, LandmarkRows)
{
    struct Case { int index; const char* id; const char* name; int steps; float def; };
    // A steps of 0 marks a continuous control whose default lies in 0 to 1; otherwise the default
    // is a choice index.
    const Case cases[] = {
        {0, "vco1_pw", "VCO1 Pulse Width", 0, 0.5f},
        {18, "monitor", "Monitor Level", 0, 0.7f},
        {28, "step1_a", "Step 1 CH-A", 0, 0.5f},
        {31, "step1_div", "Step 1 Divide", 6, 3.0f},
        {87, "step12_fine", "Step 12 Fine", 0, 0.0f},
        {88, "ser_steps", "Step Selector", 12, 11.0f},
        {105, "vcf1_cutoff", "VCF1 Cutoff", 0, 0.62f},
        {158, "kb_bender", "Bender", 0, 0.5f},
        {162, "extctl", "Ext Controller", 2, 1.0f},
        {168, "step1_hold", "Step 1 Hold", 2, 0.0f},
        {179, "step12_hold", "Step 12 Hold", 2, 0.0f},
        {211, "power", "Power", 2, 0.0f},
        {216, "vco3_wave", "VCO3 Wave Form", 4, 3.0f},
        {218, "rm_y", "Ring Mod Y", 4, 1.0f},
    };
    for (const auto& c : cases) {
        const ControlDef& d = controlDefs[c.index];
        EXPECT_STREQ(d.id, c.id) << c.index;
        EXPECT_STREQ(d.name, c.name) << c.index;
        EXPECT_EQ(d.steps, c.steps) << c.id;
        EXPECT_EQ(d.defaultValue, c.def) << c.id;
    }
}

TEST(ControlTable, StepRowsFollowTheirPattern)
{
    for (int k = 1; k <= 12; ++k) {
        const std::string p = "step" + std::to_string(k) + "_";
        // Each step k takes five rows in a row from 28: step 1 at 28 to 32, step 12 at 83 to 87,
        // which agrees with step12_fine at 87. Its HOLD switch lies apart, at 168 to 179.
        const int base = 28 + 5 * (k - 1);
        EXPECT_EQ(findControlIndex(p + "a"), base);
        EXPECT_EQ(findControlIndex(p + "b"), base + 1);
        EXPECT_EQ(findControlIndex(p + "c"), base + 2);
        EXPECT_EQ(findControlIndex(p + "div"), base + 3);
        EXPECT_EQ(findControlIndex(p + "fine"), base + 4);
        EXPECT_EQ(findControlIndex(p + "hold"), 167 + k);
        EXPECT_EQ(std::string(controlDefs[base + 3].name), "Step " + std::to_string(k) + " Divide");
    }
}

TEST(ControlTable, CountsBySteps)
{
    // Thirteen slots because steps may be 0 to 12; the assertions run before indexing, so an
    // out-of-range row stops the test rather than writing outside the array.
    int bySteps[13] {};
    for (const auto& d : controlDefs) {
        ASSERT_GE(d.steps, 0);
        ASSERT_LE(d.steps, 12);
        bySteps[d.steps]++;
    }
    // Step counts 1, 5 and 7 to 11 are allowed by the range checks, but their counts are not
    // checked.
    EXPECT_EQ(bySteps[0], 142); // knobs and faders
    EXPECT_EQ(bySteps[2], 42);  // two-way switches, the 12 HOLD switches among them
    EXPECT_EQ(bySteps[3], 9);
    EXPECT_EQ(bySteps[4], 9);
    EXPECT_EQ(bySteps[6], 16);  // VCO ranges, standard oscillator, the 12 DIVIDE switches
    EXPECT_EQ(bySteps[12], 1);  // the step selector
}

TEST(ControlTable, DefaultsInRangeAndChoiceCountsMatchSteps)
{
    for (const auto& d : controlDefs) {
        const auto choices = splitChoices(d.choices);
        // For example, ser_steps has 12 choices and default 11, a whole number below 12 that
        // selects its last label, "12".
        if (d.steps == 0) {
            EXPECT_TRUE(choices.empty()) << d.id;
            EXPECT_GE(d.defaultValue, 0.0f) << d.id;
            EXPECT_LE(d.defaultValue, 1.0f) << d.id;
        } else {
            EXPECT_EQ(int(choices.size()), d.steps) << d.id;
            EXPECT_EQ(d.defaultValue, std::floor(d.defaultValue)) << d.id;
            EXPECT_GE(d.defaultValue, 0.0f) << d.id;
            EXPECT_LT(d.defaultValue, float(d.steps)) << d.id;
            for (const auto& c : choices)
                EXPECT_FALSE(c.empty()) << d.id;
        }
    }
}

TEST(ControlTable, ChoiceOrderFollowsThePanelLegends)
{
    struct Case { const char* id; const char* choices; };
    const Case cases[] = {
        {"power", "On|Off"},
        {"vco1_keycv", "On|Off"},
        {"lfo2_keytrig", "On|Off"},
        {"kb_portaon", "Off|On"},
        {"vco2_range", "LO|32'|16'|8'|4'|2'"},
        {"amp_range", "x1000|x100|x10"},
        {"ser_steps", "1|2|3|4|5|6|7|8|9|10|11|12"},
        {"std_freq", "110|220|440|880|1760|1KHz"},
        {"kb_bendrange", "5V|1V|0.1V|Off"},
        {"rm_y", "VCO1|VCO2|Noise|Ext"},
        {"adsr2_mode", "Gate+Trig|Gate|Ext Gate"},
        {"clk_range", "x10|x1"},
        {"step7_div", "1/32|1/16|1/8|1/4|1/2|1"},
    };
    // The order matters because a stepped value is the index of its label: power's default 0
    // selects "On".
    for (const auto& c : cases)
        EXPECT_STREQ(controlDefs[findControlIndex(c.id)].choices, c.choices) << c.id;
}
