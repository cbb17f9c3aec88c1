// The values the manual's patches ask for: each is given as the control's
// value label shows it, and, for a control whose label shows a unit, with the
// figure of the panel's printed 0-10 scale beside it. The two must name the
// same spot, and both languages must quote the label alike; the figures the
// texts give in brackets must show the labels they stand beside.

#include "control_table.h"
#include "manual_resources.h"
#include "value_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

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

// A value label quoted in a text with a panel figure in brackets after it:
// "about 260 Hz (3.5 on its scale)", "unos 1.82 s (8)".
struct Bracketed {
    std::string label; // "260 Hz"
    float figure;      // 3.5; NaN when the bracket opens with a figure of another form
    bool about;        // the label is quoted as approximate

    bool operator==(const Bracketed&) const = default;
};

void PrintTo(const Bracketed& b, std::ostream* os)
{
    *os << (b.about ? "about " : "") << b.label << " (" << b.figure << ")";
}

// Every label with a unit followed by a bracket that opens with a figure, in
// the order of the text. Brackets that explain in words are not figures; one
// that opens with a figure must read "(F)", "(F on its scale)" or "(about F
// on its scale)", or the Spanish forms, with a decimal point as the screen
// shows it.
std::vector<Bracketed> bracketedFigures(const std::string& text)
{
    static const std::regex quote(
        R"(((about|unos|en torno a) )?([+-]?\d+(\.\d+)? (kHz|Hz|ms|s|st|ct|%|V|steps/min)) \(([^)]*)\))");
    static const std::regex opensWithFigure(R"((about |unos )?\d.*)");
    static const std::regex figure(R"((about |unos )?(\d+(\.\d+)?)( on its scale| en su escala)?)");
    std::vector<Bracketed> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quote); it != std::sregex_iterator(); ++it) {
        const std::string inside = (*it)[6];
        if (!std::regex_match(inside, opensWithFigure))
            continue;
        std::smatch f;
        const float value = std::regex_match(inside, f, figure) ? std::stof(f[2]) : std::nanf("");
        found.push_back({(*it)[3], value, (*it)[1].matched});
    }
    return found;
}

// A label's quantity in its base unit: "6.96 kHz" is 6960, "92 ms" 0.092.
double quantity(const juce::String& label)
{
    const auto unit = label.fromLastOccurrenceOf(" ", false, false);
    const double scale = unit == "kHz" ? 1000.0 : (unit == "ms" ? 0.001 : 1.0);
    return label.upToFirstOccurrenceOf(" ", false, false).getDoubleValue() * scale;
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

// At each figure a text gives in brackets, the control's value label reads
// the label quoted beside it: exactly, or within 5 % of the quoted quantity
// where the text says "about" ("unos", "en torno a"). Both languages give the
// same labels with the same figures, in the same order.
TEST(ManualTutorialValues, EachBracketedFigureShowsTheQuotedLabel)
{
    std::vector<Bracketed> english;
    for (const char* code : {"en", "es"}) {
        const auto found = bracketedFigures(manualText(code).toStdString());
        ASSERT_FALSE(found.empty()) << code;
        for (const auto& b : found) {
            const auto row =
                std::find_if(std::begin(quoted), std::end(quoted), [&](const Quoted& q) { return b.label == q.label; });
            ASSERT_NE(row, std::end(quoted)) << code << " quotes " << b.label << ": add its control to `quoted`";
            ASSERT_TRUE(b.figure >= 0.0f && b.figure <= 10.0f)
                << code << " " << b.label << ": its bracket holds no figure of the form (3.5 on its scale)";
            const juce::String shown = controlValueToText(findControlIndex(row->id), b.figure / 10.0f);
            if (b.about)
                EXPECT_NEAR(quantity(shown), quantity(b.label), 0.05 * std::abs(quantity(b.label)))
                    << code << ": " << row->id << " at " << b.figure << " shows " << shown << ", not about " << b.label;
            else
                EXPECT_EQ(shown.toStdString(), b.label) << code << ": " << row->id << " at " << b.figure;
        }
        if (english.empty())
            english = found;
        else
            EXPECT_EQ(found, english) << code << " gives other bracketed figures than en";
    }
}
