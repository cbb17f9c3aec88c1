// The manual's markdown subset: blocks from lines and spans from running text,
// as tables of texts and what they must give.

#include "markdown.h"

#include <gtest/gtest.h>

using namespace zq::manual;

namespace {

// A compact picture of a block: its kind letter and its contents.
//   H1/H2/H3 "#"/"##"/"###", P paragraph, "-" bullet, "N12" numbered,
//   I image "alt|key", T table rows "a,b/c,d", Q quote.
// Spans are written with bold as **x** and code as `x`, so that a table can
// state them; markers never appear in real spans, so nothing is ambiguous.
std::string spansText(const std::vector<Span>& spans)
{
    // Bold markers wrap outside code markers. A span "c" that is both bold and code prints as
    // "**`c`**", which is how the expected strings in the tables write it.
    std::string s;
    for (const auto& sp : spans) {
        const char* bold = sp.bold ? "**" : "";
        const char* code = sp.code ? "`" : "";
        s.append(bold).append(code).append(sp.text.toStdString()).append(code).append(bold);
    }
    return s;
}

std::string describe(const Block& b)
{
    switch (b.kind) {
    case H1:
        return "# " + spansText(b.spans);
    case H2:
        return "## " + spansText(b.spans);
    case H3:
        return "### " + spansText(b.spans);
    case paragraph:
        return "P " + spansText(b.spans);
    case bullet:
        return "- " + spansText(b.spans);
    case numbered:
        return "N" + std::to_string(b.number) + " " + spansText(b.spans);
    case quote:
        return "Q " + spansText(b.spans);
    case image:
        return "I " + b.alt.toStdString() + "|" + b.image.toStdString();
    // Rows are joined by "/" and cells by ",", and the first row gets a leading blank. Rows
    // {a,b},{c,d} give "T a,b/c,d", an empty cell shows as ",," and a table without rows gives
    // just "T".
    case table: {
        std::string s = "T";
        for (std::size_t r = 0; r < b.rows.size(); ++r) {
            s += r == 0 ? " " : "/";
            for (std::size_t c = 0; c < b.rows[r].size(); ++c)
                s.append(c == 0 ? "" : ",").append(b.rows[r][c].toStdString());
        }
        return s;
    }
    }
    // Reached only for a kind outside the cases above. "?" then shows up in the failure message.
    return "?";
}

// One description per parsed block, in the parser's order.
std::vector<std::string> describeAll(const juce::String& text)
{
    std::vector<std::string> out;
    for (const auto& b : parseMarkdown(text))
        out.push_back(describe(b));
    return out;
}

// `name` labels a failing case, `text` is the input, and `blocks` holds the expected descriptions
// in order.
struct BlockCase {
    const char* name;
    const char* text;
    std::vector<std::string> blocks;
};

} // namespace

TEST(Markdown, BlocksFromLines)
{
    // Expected results show that each line is trimmed before it is classified. "- " becomes the
    // text "-", and "1. " becomes "1.", both plain paragraphs, because a marker needs a blank
    // followed by something.
    const BlockCase cases[] = {
        {"empty text", "", {}},
        {"blank lines only", "\n  \n\t\n", {}},
        {"three heading levels", "# One\n## Two\n### Three", {"# One", "## Two", "### Three"}},
        {"two lines join into one paragraph", "first line\nsecond line", {"P first line second line"}},
        {"an empty line parts paragraphs", "first\n\nsecond", {"P first", "P second"}},
        {"CR LF and lone CR break lines too", "a\r\nb\rc\n\nd", {"P a b c", "P d"}},
        {"a heading ends a paragraph", "text\n## Head", {"P text", "## Head"}},
        {"four # and a blank are text", "#### Four", {"P #### Four"}},
        {"# with no blank is text", "#word", {"P #word"}},
        {"indented bullet", "   - item", {"- item"}},
        {"a lone dash is text", "-", {"P -"}},
        {"a dash and a blank trim to text", "- ", {"P -"}},
        {"bullets stay separate items", "- a\n- b", {"- a", "- b"}},
        {"numbered item", "12. word", {"N12 word"}},
        {"a decimal number is text", "1.5 volts", {"P 1.5 volts"}},
        {"digit, full stop, letter is text", "1.a", {"P 1.a"}},
        {"digit, full stop, blank, nothing is text", "1. ", {"P 1."}},
        {"full stop first is text", ".5 V", {"P .5 V"}},
        {"a numbered item ends a paragraph", "text\n3. step", {"P text", "N3 step"}},
        {"quote with a bold first word", "> **Note** the rest", {"Q **Note** the rest"}},
        {"quote lines are not joined", "> one\n> two", {"Q one", "Q two"}},
        {"image", "![VCA-1 and VCA-2.](img/vcas.jpg)", {"I VCA-1 and VCA-2.|vcas.jpg"}},
        {"image without a path", "![just words", {"I just words|"}},
        {"image path without a folder", "![a](vcos.jpg)", {"I a|vcos.jpg"}},
        {"image key after the last slash", "![a](x/y/z.jpg)", {"I a|z.jpg"}},
        {"table with header and separator",
         "| Signal | Level |\n|---|---|\n| Audio | 10 V peak to peak |",
         {"T Signal,Level/Audio,10 V peak to peak"}},
        {"separator in the middle dropped",
         "| a | b |\n|---|---|\n| c | d |\n| :-: | --- |\n| e | f |",
         {"T a,b/c,d/e,f"}},
        {"adjacent bars give an empty cell", "| a || b |", {"T a,,b"}},
        {"row without closing bar", "| a | b", {"T a,b"}},
        {"table of separators only has no rows", "|---|---|", {"T"}},
        {"the line after a table is read", "| a |\nafter", {"T a", "P after"}},
        {"a table ends a paragraph", "before\n| a |", {"P before", "T a"}},
    };
    // Whole vectors are compared, so an extra, missing or reordered block fails the case under its
    // name.
    for (const auto& c : cases)
        EXPECT_EQ(describeAll(c.text), c.blocks) << c.name;
}

TEST(Markdown, ParagraphIsOneSpanOfJoinedLines)
{
    // Each line loses its outer blanks and the lines join with one space, giving one plain span.
    const auto blocks = parseMarkdown("first line\n   second line   ");
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].spans.size(), 1u);
    EXPECT_EQ(blocks[0].spans[0].text, "first line second line");
    EXPECT_FALSE(blocks[0].spans[0].bold);
}

TEST(Markdown, OnlyTheirOwnKindCarriesData)
{
    // A heading, an image, a one-cell table and item 7. Each block must leave the fields of other
    // kinds at their defaults: no rows, number 0, no spans, no image key.
    const auto blocks = parseMarkdown("# H\n![cap](img/a.jpg)\n| x |\n7. seven");
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_TRUE(blocks[0].rows.empty());
    EXPECT_EQ(blocks[0].number, 0);
    EXPECT_TRUE(blocks[1].spans.empty());
    EXPECT_TRUE(blocks[2].spans.empty());
    EXPECT_TRUE(blocks[2].image.isEmpty());
    EXPECT_EQ(blocks[3].number, 7);
}

TEST(Markdown, AbsurdItemNumberDoesNotWrap)
{
    // Twenty digits exceed the 32-bit range. The number must stop at the largest `int32_t` instead
    // of wrapping to some other value.
    const auto blocks = parseMarkdown("99999999999999999999. far");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].kind, numbered);
    EXPECT_EQ(blocks[0].number, std::numeric_limits<std::int32_t>::max());
}

TEST(Markdown, FontHeights)
{
    const std::pair<BlockKind, float> cases[] = {{H1, 34},        {H2, 25},     {H3, 18},
                                                 {paragraph, 16}, {bullet, 16}, {numbered, 16},
                                                 {image, 16},     {table, 16},  {quote, 16}};
    for (auto [kind, height] : cases) {
        // Only `kind` is set, so the height can depend on nothing else.
        Block b;
        b.kind = kind;
        EXPECT_EQ(b.fontHeight(), height) << kind;
    }
}

TEST(Markdown, SpansOfRunningText)
{
    struct Case {
        const char* text;
        std::vector<std::tuple<const char*, bool, bool>> spans; // text, bold, code
    };
    // Code nested in bold carries both flags. "****" gives no span at all. Stars inside backticks
    // stay literal. An unclosed marker runs to the end of the text. A single star is plain text.
    const Case cases[] = {
        {"", {}},
        {"plain", {{"plain", false, false}}},
        {"a **bold** word", {{"a ", false, false}, {"bold", true, false}, {" word", false, false}}},
        {"see `vco1_pw` here", {{"see ", false, false}, {"vco1_pw", false, true}, {" here", false, false}}},
        {"x **b `c` d** y",
         {{"x ", false, false}, {"b ", true, false}, {"c", true, true}, {" d", true, false}, {" y", false, false}}},
        {"****", {}},
        {"`a**b`", {{"a**b", false, true}}},
        {"a lone * star", {{"a lone * star", false, false}}},
        {"unclosed **bold to the end", {{"unclosed ", false, false}, {"bold to the end", true, false}}},
        {"unclosed `code", {{"unclosed ", false, false}, {"code", false, true}}},
        {"ends with *", {{"ends with *", false, false}}},
        {"señal ±5 V", {{"señal ±5 V", false, false}}},
    };
    for (const auto& c : cases) {
        // The literals hold non-ASCII text ("señal ±5 V"), so both sides are decoded as UTF-8
        // before comparing.
        const auto spans = parseInline(juce::String::fromUTF8(c.text));
        // Asserting the count first stops the loop from indexing past the shorter vector.
        ASSERT_EQ(spans.size(), c.spans.size()) << c.text;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].text, juce::String::fromUTF8(std::get<0>(c.spans[i]))) << c.text << " span " << i;
            EXPECT_EQ(spans[i].bold, std::get<1>(c.spans[i])) << c.text << " span " << i;
            EXPECT_EQ(spans[i].code, std::get<2>(c.spans[i])) << c.text << " span " << i;
        }
    }
}
