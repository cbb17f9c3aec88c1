// The manual page: layout, measuring, tables, pictures and painting, checked
// by numbers where the rules give numbers and by pixels painted into pictures.

#include "manual_test_support.h"

#include "markdown.h"
#include "page.h"

#include <gtest/gtest.h>

using namespace zq::manual;
using manual_test::FakePictures;

namespace {

// Each test gets a fresh Page with the test theme and a FakePictures provider, whose `asked` map
// counts the requests made for each picture key.
struct PageFixture : ::testing::Test {
    FakePictures pictures;
    Page page{manual_test::testTheme(), pictures.provider()};

    // Replaces every block with the parsed text and lays the page out again. The tops and height
    // the tests read come only from that layout, so both steps run together.
    void show(const juce::String& text, int width)
    {
        page.blocks = parseMarkdown(text);
        page.layoutForWidth(width);
    }

    // Measures a lone block of the default kind in the full 760-pixel column, independent of what
    // the page holds.
    float lineHeight(const juce::String& text, float fontHeight) const
    {
        Block b;
        b.spans = parseInline(text);
        return page.makeLayout(b, fontHeight, juce::Colours::white, 760.0f).getHeight();
    }

    // How much of a one-pixel line in `rule` crosses column x near page y
    // (a line at a fractional y is spread over two rows): about 255 when one does.
    static int ruleAt(const juce::Image& img, int x, float y)
    {
        // Sums the five rows from y-2 to y+2, so a line spread over two rows is counted whole.
        // Green minus red cancels grey and white pixels, which have equal red and green, so text
        // and caption ink add nothing and only the green rule shows.
        int green = 0;
        for (int row = static_cast<int>(y) - 2; row <= static_cast<int>(y) + 2; ++row)
            green += img.getPixelAt(x, row).getGreen() - img.getPixelAt(x, row).getRed();
        return green;
    }

    // Columns [x0, x1) of pixels in row `y` whose colour is near `c`.
    static int count(const juce::Image& img, int y, int x0, int x1, juce::Colour c)
    {
        // The range is clamped to the image. A pixel counts when its three channel differences add
        // up to less than 90: a pixel of (0,0,200) against blue (0,0,255) differs by 55 and
        // counts.
        int n = 0;
        for (int x = std::max(0, x0); x < std::min(x1, img.getWidth()); ++x) {
            const auto p = img.getPixelAt(x, y);
            n += std::abs(p.getRed() - c.getRed()) + std::abs(p.getGreen() - c.getGreen()) +
                     std::abs(p.getBlue() - c.getBlue()) <
                 90;
        }
        return n;
    }
};

} // namespace

TEST_F(PageFixture, TextColumnWidth)
{
    // The column is the width less two 36-pixel margins, capped at 760. 832 gives exactly 760, 500
    // gives 428, and 50 gives -22 with no clamp at zero.
    const std::pair<int, float> cases[] = {{1000, 760.0f}, {832, 760.0f}, {500, 428.0f}, {72, 0.0f}, {50, -22.0f}};
    for (auto [width, column] : cases)
        EXPECT_EQ(Page::textWidth(width), column) << width;
}

TEST_F(PageFixture, EmptyPageIsBothMargins)
{
    // layoutForWidth returns the new height; with no blocks that is the 36-pixel top margin plus
    // the 36-pixel bottom margin.
    EXPECT_EQ(page.layoutForWidth(800), 72);
    EXPECT_EQ(page.getHeight(), 72);
    EXPECT_EQ(page.getWidth(), 800);
    EXPECT_TRUE(page.tops.empty());
}

TEST_F(PageFixture, WidthBelowOneChangesNothing)
{
    show("# Title", 800);
    const auto tops = page.tops;
    const int height = page.pageHeight;
    // Widths below 1 return 0, and the tops, page height and component width stay as the 800-wide
    // layout left them.
    EXPECT_EQ(page.layoutForWidth(0), 0);
    EXPECT_EQ(page.layoutForWidth(-5), 0);
    EXPECT_EQ(page.tops, tops);
    EXPECT_EQ(page.pageHeight, height);
    EXPECT_EQ(page.getWidth(), 800);
}

TEST_F(PageFixture, OneLineParagraph)
{
    show("A short line.", 1000);
    const float line = lineHeight("A short line.", 16.0f);
    EXPECT_GT(line, 14.0f);
    EXPECT_LT(line, 30.0f);
    ASSERT_EQ(page.tops.size(), 1u);
    EXPECT_EQ(page.tops[0], 36.0f);
    // The paragraph's 16-pixel gap follows even the last block, and the sum is truncated before
    // the bottom margin is added. A 19.5-pixel line gives int(71.5) = 71 plus 36 = 107.
    EXPECT_EQ(page.pageHeight, static_cast<int>(36.0f + line + 16.0f) + 36);
}

TEST_F(PageFixture, GapsAfterEachKind)
{
    // Each block measured alone, then the gap the kind leaves below it.
    struct Case {
        const char* text;
        float gap;
    };
    // Headings leave 18, 12 and 6 pixels; list items leave 6; every other kind leaves 16. A
    // missing picture measures 0 and still leaves its 16.
    const Case cases[] = {{"# H", 18},
                          {"## H", 12},
                          {"### H", 6},
                          {"- item", 6},
                          {"3. item", 6},
                          {"text", 16},
                          {"> quote", 16},
                          {"| a |", 16},
                          {"![c](w100x50.jpg)", 16},
                          {"![c](missing.jpg)", 16}};
    for (const auto& c : cases) {
        // The trailing "next" block exists only so tops[1] shows where the gap after the first
        // block ends.
        show(juce::String(c.text) + "\n\nnext", 1000);
        ASSERT_EQ(page.tops.size(), 2u) << c.text;
        const float h = page.measureBlock(page.blocks[0], 760.0f);
        EXPECT_FLOAT_EQ(page.tops[1], 36.0f + h + c.gap) << c.text;
    }
}

TEST_F(PageFixture, BlockHeights)
{
    show("# Heading one\n## Heading two\n### Heading three\n- a bullet\n7. an item\n> a quote", 1000);
    const float w = 760.0f;
    auto layoutHeight = [&](std::size_t i, float font, float width) {
        return page.makeLayout(page.blocks[i], font, juce::Colours::white, width).getHeight();
    };
    // The font size, width and extra height differ by kind. Headings use 34, 25 and 18, and H2
    // adds 14. Bullets lose 22 pixels of width and numbered items 28. Quotes use 15 with 28 pixels
    // less width and 20 more height.
    EXPECT_FLOAT_EQ(page.measureBlock(page.blocks[0], w), layoutHeight(0, 34, w));
    EXPECT_FLOAT_EQ(page.measureBlock(page.blocks[1], w), layoutHeight(1, 25, w) + 14);
    EXPECT_FLOAT_EQ(page.measureBlock(page.blocks[2], w), layoutHeight(2, 18, w));
    EXPECT_FLOAT_EQ(page.measureBlock(page.blocks[3], w), layoutHeight(3, 16, w - 22));
    EXPECT_FLOAT_EQ(page.measureBlock(page.blocks[4], w), layoutHeight(4, 16, w - 28));
    EXPECT_FLOAT_EQ(page.measureBlock(page.blocks[5], w), layoutHeight(5, 15, w - 28) + 20);
    // Lines of headings are set tighter than lines of body text of the same size.
    Block heading = page.blocks[0], body = page.blocks[0];
    body.kind = paragraph;
    const auto h = page.makeLayout(heading, 34, juce::Colours::white, 120);
    const auto p = page.makeLayout(body, 34, juce::Colours::white, 120);
    // At 120 pixels the 34-pixel heading wraps onto two lines; the paragraph version of the same
    // text is taller by about 34 * 0.45 - 2, about 13.3 pixels.
    ASSERT_EQ(h.getNumLines(), 2);
    EXPECT_NEAR(p.getHeight() - h.getHeight(), 34 * 0.45f - 2, 0.5f);
}

TEST_F(PageFixture, LongParagraphWrapsInsideTheColumn)
{
    juce::String text;
    // Sixty words such as "word0 " cannot fit on two 760-pixel lines.
    for (int i = 0; i < 60; ++i)
        text << "word" << i << " ";
    show(text, 1000);
    const auto layout = page.makeLayout(page.blocks[0], 16.0f, juce::Colours::white, 760.0f);
    EXPECT_GT(layout.getNumLines(), 2);
    for (int i = 0; i < layout.getNumLines(); ++i)
        EXPECT_LE(layout.getLine(i).getLineBoundsX().getEnd(), 760.5f);
}

TEST_F(PageFixture, PicturesScaleDownNeverUp)
{
    struct Case {
        const char* key;
        float drawnHeight; // 0: nothing drawn, no caption
    };
    const Case cases[] = {
        {"w1600x800.jpg", 800.0f * 760.0f / 1600.0f}, {"w400x300.jpg", 300.0f}, {"w760x100.jpg", 100.0f}};
    for (const auto& c : cases) {
        show(juce::String("![Caption text.](img/") + c.key + ")", 1000);
        const float caption = page.makeCaptionLayout("Caption text.", juce::Colours::grey, 760.0f).getHeight();
        // A drawn picture measures as its drawn height, plus 10, plus the caption laid out across
        // the column.
        EXPECT_FLOAT_EQ(page.measureBlock(page.blocks[0], 760.0f), c.drawnHeight + 10.0f + caption) << c.key;
    }
    show("![Caption text.](img/missing.jpg)", 1000);
    // A picture the provider cannot give measures 0, caption included.
    EXPECT_EQ(page.measureBlock(page.blocks[0], 760.0f), 0.0f);
}

TEST_F(PageFixture, PicturePaintedAtItsSizeWithOutline)
{
    show("![Caption.](w1600x800.jpg)", 1000);
    const juce::Image img = manual_test::paintOf(page);
    // 760 wide from x 36, 380 high from y 36: blue inside, green outline on the edges.
    EXPECT_EQ(count(img, 200, 0, 1000, juce::Colour(0xff0000ff)), 758);
    EXPECT_EQ(img.getPixelAt(36, 200), juce::Colour(0xff00ff00));
    EXPECT_EQ(img.getPixelAt(36 + 759, 200), juce::Colour(0xff00ff00));
    EXPECT_EQ(img.getPixelAt(400, 36 + 379), juce::Colour(0xff00ff00));
    // The picture's last row is 36 + 379, so 36 + 381 is past the outline and shows the black
    // background.
    EXPECT_EQ(img.getPixelAt(400, 36 + 381), juce::Colour(0xff000000));
    // The caption sits under it, in `dim`.
    int captionPixels = 0;
    // Looks for grey caption ink in 16 rows starting 386 below the page top, between x 36 and 200.
    for (int y = 36 + 386; y < 36 + 386 + 16; ++y)
        captionPixels += count(img, y, 36, 200, juce::Colour(0xff808080));
    EXPECT_GT(captionPixels, 10);
}

TEST_F(PageFixture, PictureOpaqueAfterTranslucentHairlines)
{
    // The editor's theme draws hairlines at a low alpha; a picture painted
    // after one (here under an H2 and after a table) keeps its full colour.
    page.theme.rule = juce::Colour(0x22ffffff);
    show("## Section\n| a |\n![Caption.](w400x200.jpg)", 1000);
    const juce::Image img = manual_test::paintOf(page);
    const int top = static_cast<int>(page.tops[2]);
    // The middle row of the 200-high picture, at x 200, lies inside its 400-pixel width from x 36.
    EXPECT_EQ(img.getPixelAt(200, top + 100), juce::Colour(0xff0000ff));
}

TEST_F(PageFixture, MissingPictureDrawsNothing)
{
    show("![Caption.](missing.jpg)\n\nafter", 1000);
    // The missing picture takes no height, so the next block starts after the top margin and the
    // 16-pixel gap alone.
    EXPECT_FLOAT_EQ(page.tops[1], 36.0f + 16.0f);
    const juce::Image img = manual_test::paintOf(page);
    EXPECT_EQ(count(img, 40, 0, 1000, juce::Colour(0xff00ff00)), 0);
}

TEST_F(PageFixture, TableColumnsFollowTheLongestCells)
{
    Block b;
    b.kind = table;
    // Widths follow each column's longest cell, with a length of 100 counted as 60. Lengths 3 + 60
    // + 9 = 72 split 720 into 30, 600 and 90.
    b.rows = {{"abc", juce::String::repeatedString("x", 100), "123456789"}, {"a", "b", "c"}};
    const auto widths = page.tableColumnWidths(b, 720.0f);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_FLOAT_EQ(widths[0], 720.0f * 3 / 72);
    EXPECT_FLOAT_EQ(widths[1], 720.0f * 60 / 72);
    EXPECT_FLOAT_EQ(widths[2], 720.0f * 9 / 72);

    Block ragged;
    ragged.kind = table;
    // The column count comes from the widest row. A column whose cells are all empty still gets
    // the same share as the one-character columns, so 300 splits into 100 each.
    ragged.rows = {{"a"}, {"", "b", ""}};
    EXPECT_EQ(page.tableColumnWidths(ragged, 300.0f), (std::vector<float>{100, 100, 100}));

    Block none;
    none.kind = table;
    // A table with no rows has no columns and takes no height.
    EXPECT_TRUE(page.tableColumnWidths(none, 300.0f).empty());
    EXPECT_EQ(page.measureBlock(none, 300.0f), 0.0f);
}

TEST_F(PageFixture, TableRowHeights)
{
    show("| Signal | Level |\n|---|---|\n| Audio | 10 V peak to peak |", 1000);
    const Block& t = page.blocks[0];
    const auto widths = page.tableColumnWidths(t, 760.0f);
    const float header = page.tableRowHeight(t.rows[0], widths, true);
    const float body = page.tableRowHeight(t.rows[1], widths, false);
    Block cell;
    cell.spans = parseInline("Level");
    // A header row is its cell laid out at 14 pixels in the column width less 16, plus 14.
    EXPECT_FLOAT_EQ(header, page.makeLayout(cell, 14.0f, juce::Colours::white, widths[1] - 16).getHeight() + 14);
    EXPECT_FLOAT_EQ(page.measureBlock(t, 760.0f), header + body);
    // An empty row still takes the 14 pixels added to every row.
    EXPECT_FLOAT_EQ(page.tableRowHeight({}, widths, false), 14.0f);
    // Cells beyond the columns are ignored.
    EXPECT_FLOAT_EQ(page.tableRowHeight({"a", "b", "a very long third cell that has no column at all"}, widths, false),
                    page.tableRowHeight({"a", "b"}, widths, false));
}

TEST_F(PageFixture, TablePaintsHeaderBackgroundAndRowRules)
{
    show("| Signal | Level |\n|---|---|\n| Audio | 10 V |\n| Gate | +15 V |", 1000);
    const Block& t = page.blocks[0];
    const auto widths = page.tableColumnWidths(t, 760.0f);
    const float r0 = page.tableRowHeight(t.rows[0], widths, true);
    const float r1 = page.tableRowHeight(t.rows[1], widths, false);
    const juce::Image img = manual_test::paintOf(page);
    const int top = 36;
    // Header background in `panel` right of its text; rules under every row, full column width.
    EXPECT_EQ(img.getPixelAt(700, top + 3), juce::Colour(0xff303030));
    for (int x : {36, 400, 795}) {
        EXPECT_NEAR(ruleAt(img, x, top + r0 - 1), 255, 3) << x;
        EXPECT_NEAR(ruleAt(img, x, top + r0 + r1 - 1), 255, 3) << x;
    }
    EXPECT_EQ(ruleAt(img, 35, top + r0 - 1), 0);
    EXPECT_EQ(ruleAt(img, 796, top + r0 - 1), 0);
    // Body rows have no background.
    EXPECT_EQ(img.getPixelAt(700, top + static_cast<int>(r0) + 3), juce::Colour(0xff000000));
    // The second column's text starts 8 pixels into its cell.
    int firstInk = 10000;
    // The first bright pixel across the header rows, within 40 pixels of the second column's left
    // edge, falls 8 to 11 pixels in. The range allows for a glyph's left edge sitting a little
    // inside its box.
    for (int y = top + 7; y < top + static_cast<int>(r0) - 2; ++y)
        for (int x = 36 + static_cast<int>(widths[0]); x < 36 + static_cast<int>(widths[0]) + 40; ++x)
            if (img.getPixelAt(x, y).getBrightness() > 0.5f)
                firstInk = std::min(firstInk, x);
    EXPECT_GE(firstInk, 36 + static_cast<int>(widths[0]) + 8);
    EXPECT_LE(firstInk, 36 + static_cast<int>(widths[0]) + 11);
}

TEST_F(PageFixture, HairlineAboveEachH2)
{
    show("# One\n## Two", 1000);
    // The hairline sits 14 pixels above the H2's top. With the H1's 18-pixel gap, that puts it 4
    // pixels below the end of the H1.
    const float line = page.tops[1] - 14.0f;
    EXPECT_GT(line, page.tops[0] + page.measureBlock(page.blocks[0], 760.0f)); // inside the gap after the H1
    const juce::Image img = manual_test::paintOf(page);
    for (int x : {36, 500, 795})
        EXPECT_NEAR(ruleAt(img, x, line), 255, 3) << x;
    EXPECT_EQ(ruleAt(img, 35, line), 0);
    EXPECT_EQ(ruleAt(img, 796, line), 0);
}

TEST_F(PageFixture, NumberedItemNumberInItsBoxTextFrom64)
{
    show("12. word", 1000);
    const juce::Image img = manual_test::paintOf(page);
    int red = 0, leftmostText = 10000, rightmostRed = 0;
    for (int y = 36; y < 36 + 22; ++y)
        for (int x = 0; x < 400; ++x) {
            const auto p = img.getPixelAt(x, y);
            // A pixel with strong red and little green is the red accent; strong red with strong
            // green is text ink.
            if (p.getRed() > 120 && p.getGreen() < 60) {
                ++red;
                rightmostRed = std::max(rightmostRed, x);
                EXPECT_GE(x, 36);
            } else if (p.getRed() > 120 && p.getGreen() > 120) {
                leftmostText = std::min(leftmostText, x);
            }
        }
    EXPECT_GT(red, 20);               // "12." in accent
    EXPECT_LT(rightmostRed, 36 + 24); // within its 24-pixel box
    // Text from x 64 is the 36-pixel margin plus the 28 pixels a numbered item gives up in
    // measureBlock.
    EXPECT_GE(leftmostText, 64);      // the item's text from x 64
    EXPECT_LT(leftmostText, 68);
}

TEST_F(PageFixture, BulletDotAndQuoteBox)
{
    show("- item\n\n> said", 1000);
    const juce::Image img = manual_test::paintOf(page);
    const int bulletTop = static_cast<int>(page.tops[0]);
    // The dot's centre is 6 pixels right of the margin and 11 down from the item's top.
    EXPECT_EQ(img.getPixelAt(42, bulletTop + 11).getRed(), 255); // the dot's centre
    const int quoteTop = static_cast<int>(page.tops[1]);
    const int quoteHeight = static_cast<int>(page.measureBlock(page.blocks[1], 760.0f));
    // The red bar is at x 37, just inside the margin; the panel-grey box reaches at least x 700
    // and ends before 2 pixels below the block.
    EXPECT_EQ(img.getPixelAt(37, quoteTop + quoteHeight / 2), juce::Colour(0xffff0000));  // the bar
    EXPECT_EQ(img.getPixelAt(700, quoteTop + quoteHeight / 2), juce::Colour(0xff303030)); // the box
    EXPECT_EQ(img.getPixelAt(700, quoteTop + quoteHeight + 2), juce::Colour(0xff000000));
}

TEST_F(PageFixture, PaintingSkipsBlocksOutsideTheClip)
{
    // A picture block is asked for once when measured, and then only when it
    // is drawn: painting measures nothing.
    show("![](w400x200.jpg)\n\n![](w300x100.jpg)", 1000);
    // 210 is the 200-pixel picture plus the 10-pixel space, with an empty caption adding nothing.
    const float top = page.tops[0], bottom = top + 210.0f; // 200 + 10, empty caption
    ASSERT_FLOAT_EQ(page.measureBlock(page.blocks[0], 760.0f), 210.0f);

    struct Case {
        int clipTop, clipHeight;
        int first, second; // requests per picture
    };
    const Case cases[] = {
        {0, static_cast<int>(page.pageHeight), 1, 1},
        {static_cast<int>(bottom), 10, 1, 0},     // ends exactly at the clip top: still drawn
        {static_cast<int>(bottom) + 1, 10, 0, 0}, // above the clip
        {0, static_cast<int>(top), 1, 0},         // starts exactly at the clip bottom: drawn
        {0, static_cast<int>(top) - 1, 0, 0},     // below the clip
        {static_cast<int>(page.tops[1]) + 5, 20, 0, 1},
    };
    // Counts are cleared for each case and the page is painted into a fresh image whose clip is
    // the case's band. The requests then show which pictures were painted.
    for (const auto& c : cases) {
        pictures.asked->clear();
        juce::Image img(juce::Image::RGB, page.getWidth(), page.getHeight(), true);
        juce::Graphics g(img);
        g.reduceClipRegion(0, c.clipTop, page.getWidth(), c.clipHeight);
        page.paint(g);
        EXPECT_EQ((*pictures.asked)["w400x200.jpg"], c.first) << c.clipTop;
        EXPECT_EQ((*pictures.asked)["w300x100.jpg"], c.second) << c.clipTop;
    }
}

TEST_F(PageFixture, MeasuresAreKeptUntilTheNextLayout)
{
    // Every kind of block, a picture among them: the picture provider sees
    // each measuring.
    const juce::String text = "# Heading\n\n## Two\n\ntext with `code`\n- bullet\n3. item\n> quote\n"
                              "| a | b |\n|--|--|\n| c | d |\n![Caption.](w500x100.jpg)";
    show(text, 1000);
    EXPECT_EQ((*pictures.asked)["w500x100.jpg"], 1) << "measured once by the layout";
    // createCopy gives the first painting its own pixels, so the later paints cannot change what
    // is compared.
    const juce::Image first = manual_test::paintOf(page).createCopy();
    for (int i = 0; i < 5; ++i)
        manual_test::paintOf(page);
    // The first paint and the five after it each ask once; the layout's measure stays the only
    // other request.
    EXPECT_EQ((*pictures.asked)["w500x100.jpg"], 1 + 6) << "each paint only draws it";

    // What is painted from the kept measures is what a page laid out afresh paints.
    Page fresh{manual_test::testTheme(), pictures.provider()};
    fresh.blocks = parseMarkdown(text);
    fresh.layoutForWidth(1000);
    const juce::Image again = manual_test::paintOf(fresh);
    int differing = 0;
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            differing += first.getPixelAt(x, y) != again.getPixelAt(x, y);
    EXPECT_EQ(differing, 0);

    // A new width measures again, and the page follows it.
    pictures.asked->clear();
    const int tall = page.pageHeight;
    page.layoutForWidth(300);
    // The layout at 300 measures the picture once more; at a 228-pixel column the page's height
    // changes.
    EXPECT_EQ((*pictures.asked)["w500x100.jpg"], 1);
    EXPECT_NE(page.pageHeight, tall);
    // The last gap is the table's height at the new column plus its 16-pixel gap, so the tops
    // follow the new measures.
    EXPECT_FLOAT_EQ(page.tops.back() - page.tops[page.tops.size() - 2],
                    page.measureBlock(page.blocks[page.blocks.size() - 2], Page::textWidth(300)) + 16.0f);
}

TEST_F(PageFixture, NarrowPagesStillLayOutAndPaint)
{
    const juce::String text = "# Heading\n\ntext\n- bullet\n3. item\n> quote\n| a | b |\n|--|--|\n| c | d |\n"
                              "![cap](w500x100.jpg)";
    // These widths give columns of -71, -62, 0 and 28 pixels. Every block must still get a top,
    // and the page must keep both margins and paint.
    for (int width : {1, 10, 72, 100}) {
        show(text, width);
        EXPECT_EQ(page.tops.size(), page.blocks.size()) << width;
        EXPECT_GE(page.pageHeight, 72) << width;
        manual_test::paintOf(page);
    }
}
