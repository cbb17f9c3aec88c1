// The values the manual's patches ask for: each is given as the control's
// value label shows it, and, for a control whose label shows a unit, with the
// figure of the panel's printed 0-10 scale beside it. The two must name the
// same spot, and both languages must quote the label alike.

#include "control_table.h"
#include "manual_resources.h"
#include "value_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Quoted {
    const char* id;    // control
    float figure;      // on the printed 0-10 scale, as the manual gives it
    const char* label; // as the manual quotes the value label
};

// Every value with a unit that the patches quote.
const Quoted quoted[] = {
    {"vcf1_cutoff", 3.5f, "260 Hz"},     {"adsr1_d", 4.5f, "90 ms"},      {"adsr1_a", 7.0f, "780 ms"},
    {"lfo1_freq", 7.5f, "5.3 Hz"},       {"lfo1_delay", 6.0f, "330 ms"},  {"vcf1_cutoff", 4.0f, "370 Hz"},
    {"lfo1_freq", 5.0f, "0.95 Hz"},      {"lfo2_freq", 4.5f, "0.67 Hz"},  {"sh_rate", 4.5f, "2.38 Hz"},
    {"clk_rate", 4.0f, "5.0 steps/min"}, {"vco2_pitch", 7.3f, "+5.5 st"}, {"vcf1_cutoff", 8.0f, "7 kHz"},
    {"adsr1_a", 0.0f, "2.0 ms"},         {"adsr1_d", 8.0f, "1.82 s"},     {"vco2_pitch", 6.0f, "+2.4 st"},
};

juce::String manualText(const char* code)
{
    const auto [data, size] = zq::manual::getResourceByFilename(juce::String(code) + ".md");
    return data == nullptr ? juce::String() : juce::String::fromUTF8(data, size);
}

} // namespace

// A quoted label and the panel figure beside it lie within a fifth of a
// scale division of each other, so a player who follows either finds the
// same sound.
TEST(ManualTutorialValues, QuotedLabelsAndPanelFiguresNameTheSameSpot)
{
    for (const auto& q : quoted) {
        const int index = findControlIndex(q.id);
        ASSERT_GE(index, 0) << q.id;
        const auto position = controlTextToValue(index, q.label);
        ASSERT_TRUE(position.has_value()) << q.id << " " << q.label;
        EXPECT_NEAR(*position * 10.0f, q.figure, 0.2f)
            << q.id << " " << q.label << " shows " << controlValueToText(index, q.figure / 10.0f);
    }
}

TEST(ManualTutorialValues, BothLanguagesQuoteTheLabelsAlike)
{
    for (const char* code : {"en", "es"}) {
        const juce::String text = manualText(code);
        ASSERT_TRUE(text.isNotEmpty()) << code;
        for (const auto& q : quoted)
            EXPECT_TRUE(text.contains(q.label)) << code << " does not quote " << q.label << " (" << q.id << ")";
    }
}
