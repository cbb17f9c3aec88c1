/*
 * Lays out and paints a Page's blocks. layoutForWidth walks the blocks once, calls layBlock for
 * each, and stores each block's top and its LaidBlock. paint then picks only the blocks that meet
 * the clip and hands their stored LaidBlocks to drawBlock. For that reason layBlock's heights and
 * drawBlock's offsets and indents must agree. measureBlock and paintTable call layBlock afresh
 * rather than using the stored results.
 */
#include "page.h"

#include "manual_fonts.h"

namespace zq::manual {

namespace {

constexpr float maxTextWidth = 760.0f;
constexpr float quoteFontHeight = 15.0f;
constexpr float cellFontHeight = 14.0f;
constexpr float captionFontHeight = 13.0f;
constexpr float bulletIndent = 22.0f;
constexpr float numberIndent = 28.0f;
constexpr float quoteIndent = 28.0f;

bool isHeading(BlockKind kind)
{
    return kind == H1 || kind == H2 || kind == H3;
}

// Space left below a block before the next one.
float gapAfter(BlockKind kind)
{
    if (kind == H1)
        return 18.0f;
    if (kind == H2)
        return 12.0f;
    // Paragraphs, quotes, images and tables get the 16-pixel gap.
    return kind == H3 || kind == bullet || kind == numbered ? 6.0f : 16.0f;
}

juce::TextLayout layoutOf(const juce::AttributedString& text, float width)
{
    juce::TextLayout layout;
    layout.createLayout(text, width);
    return layout;
}

// Drawing area of a layout: never of negative size, however narrow the page.
juce::Rectangle<float> areaFor(const juce::TextLayout& layout, float x, float y, float width)
{
    // Only the width is clamped here, because textWidth goes negative on a page narrower than two
    // margins.
    return {x, y, std::max(width, 0.0f), std::max(layout.getHeight(), 0.0f)};
}

// A table row's height: its tallest cell and 7 pixels above and below.
float rowHeightOf(const std::vector<juce::TextLayout>& cells)
{
    float tallest = 0.0f;
    for (const auto& cell : cells)
        tallest = std::max(tallest, cell.getHeight());
    return tallest + 14.0f;
}

} // namespace

Page::Page(Theme t, ImageProvider provider) : theme(t), images(std::move(provider)) {}

float Page::textWidth(int pageWidth)
{
    // A 600-pixel page gives 600 - 72 = 528. From 832 pixels up the column stays at 760.
    return std::min(static_cast<float>(pageWidth) - 2.0f * margin, maxTextWidth);
}

int Page::layoutForWidth(int width)
{
    // Returning before clearing keeps the previous layout's tops and LaidBlocks in place.
    if (width < 1)
        return 0;
    const float w = textWidth(width);
    tops.clear();
    tops.reserve(blocks.size());
    laid.clear();
    laid.reserve(blocks.size());
    // Each top is the previous top plus that block's height and gap: an H1 40 pixels tall at 36
    // puts the next block at 36 + 40 + 18 = 94. The last block's gap stays in y, so the page ends
    // with that gap plus one margin.
    float y = margin;
    for (const auto& b : blocks) {
        tops.push_back(y);
        laid.push_back(layBlock(b, w));
        y += laid.back().height + gapAfter(b.kind);
    }
    pageHeight = static_cast<int>(y) + static_cast<int>(margin);
    // Only the size changes; the page keeps its position in its parent.
    setBounds(getX(), getY(), width, pageHeight);
    return pageHeight;
}

juce::TextLayout Page::makeLayout(const Block& block, float fontHeight, juce::Colour colour, float width) const
{
    // Heading text is always bold. Code spans ignore bold and are set at 92 % of the size in the
    // accent colour.
    const bool heading = isHeading(block.kind);
    juce::AttributedString text;
    for (const auto& s : block.spans) {
        if (s.code)
            text.append(s.text, codeFont(fontHeight * 0.92f), theme.accent);
        else
            text.append(s.text, textFont(fontHeight, s.bold || heading), colour);
    }
    // Headings get a fixed 2 pixels of line spacing; other text gets 0.45 of its font height, for
    // example 7.2 pixels at 16.
    text.setLineSpacing(heading ? 2.0f : fontHeight * 0.45f);
    text.setJustification(juce::Justification::left);
    text.setWordWrap(juce::AttributedString::byWord);
    return layoutOf(text, width);
}

juce::TextLayout Page::makeCaptionLayout(const juce::String& caption, juce::Colour colour, float width) const
{
    juce::AttributedString text;
    text.append(caption, textFont(captionFontHeight, false), colour);
    text.setLineSpacing(3.0f);
    text.setJustification(juce::Justification::left);
    return layoutOf(text, width);
}

juce::Image Page::picture(const Block& block, float width, juce::Point<float>& drawnSize) const
{
    // With no provider, or no picture for the key, the block lays out at height 0 and draws
    // nothing, caption included.
    juce::Image img = images ? images(block.image) : juce::Image();
    if (!img.isValid())
        return {};
    const float pw = static_cast<float>(img.getWidth());
    // A 1200 by 600 picture in a 760-pixel column is drawn at 760 by 380. A narrower picture keeps
    // its own size.
    const float dw = std::min(pw, width);
    drawnSize = {dw, static_cast<float>(img.getHeight()) * dw / pw};
    return img;
}

Page::LaidBlock Page::layBlock(const Block& b, float w) const
{
    LaidBlock out;
    switch (b.kind) {
    case H1:
    case H2:
    case H3:
    case paragraph:
        out.text = makeLayout(b, b.fontHeight(), b.kind == H3 ? theme.accent : theme.text, w);
        // The extra 14 pixels of an H2 lie below its text. drawBlock draws the H2's rule 14 pixels
        // above its top.
        out.height = out.text.getHeight() + (b.kind == H2 ? 14.0f : 0.0f);
        break;
    case bullet:
        out.text = makeLayout(b, b.fontHeight(), theme.text, w - bulletIndent);
        out.height = out.text.getHeight();
        break;
    case numbered:
        out.text = makeLayout(b, b.fontHeight(), theme.text, w - numberIndent);
        out.height = out.text.getHeight();
        break;
    case quote:
        out.text = makeLayout(b, quoteFontHeight, theme.text, w - quoteIndent);
        // The 20 pixels give the text 10 pixels above and below, matching drawBlock's y + 10.
        out.height = out.text.getHeight() + 20.0f;
        break;
    case image: {
        juce::Point<float> size;
        if (!picture(b, w, size).isValid())
            break;
        out.text = makeCaptionLayout(b.alt, theme.dim, w);
        // The picture, 10 pixels, then the caption. drawBlock sets the caption 6 pixels under the
        // picture, within that 10.
        out.height = size.y + 10.0f + out.text.getHeight();
        break;
    }
    case table: {
        out.columns = tableColumnWidths(b, w);
        // Body rows are drawn in the text colour at alpha 235; the header row uses the full text
        // colour.
        const juce::Colour body = theme.text.withAlpha(static_cast<juce::uint8>(235));
        for (std::size_t r = 0; r < b.rows.size(); ++r) {
            const bool header = r == 0;
            auto& cells = out.cells.emplace_back();
            for (std::size_t j = 0; j < b.rows[r].size() && j < out.columns.size(); ++j)
                cells.push_back(cellLayout(b.rows[r][j], header ? theme.text : body, out.columns[j] - 16.0f, header));
            out.rowHeights.push_back(rowHeightOf(cells));
            out.height += out.rowHeights.back();
        }
        break;
    }
    }
    return out;
}

float Page::measureBlock(const Block& b, float w) const
{
    return layBlock(b, w).height;
}

std::vector<float> Page::tableColumnWidths(const Block& b, float w) const
{
    std::size_t columns = 0;
    for (const auto& row : b.rows)
        columns = std::max(columns, row.size());
    // Every column weighs at least 1 and at most 60. Longest cells of 10 and 30 characters in a
    // 400-pixel column give widths of 100 and 300. A table with no rows gets no columns and no
    // division.
    std::vector<float> weights(columns, 1.0f);
    for (const auto& row : b.rows)
        for (std::size_t j = 0; j < row.size(); ++j)
            weights[j] = std::max(weights[j], static_cast<float>(std::min(row[j].length(), 60)));
    float sum = 0.0f;
    for (float x : weights)
        sum += x;
    for (float& x : weights)
        x = w * x / sum;
    return weights;
}

juce::TextLayout Page::cellLayout(const juce::String& cell, juce::Colour colour, float width, bool header) const
{
    Block b;
    b.kind = paragraph;
    b.spans = parseInline(cell);
    // Header cells are bold throughout. A code span stays unbolded because makeLayout ignores bold
    // for code.
    if (header)
        for (auto& s : b.spans)
            s.bold = true;
    return makeLayout(b, cellFontHeight, colour, width);
}

float Page::tableRowHeight(const std::vector<juce::String>& row, const std::vector<float>& widths, bool header) const
{
    std::vector<juce::TextLayout> cells;
    for (std::size_t j = 0; j < row.size() && j < widths.size(); ++j)
        cells.push_back(cellLayout(row[j], theme.text, widths[j] - 16.0f, header));
    return rowHeightOf(cells);
}

void Page::paintTable(juce::Graphics& g, const Block& b, float y, float w) const
{
    // Lays the table out anew on each call instead of using a stored layout.
    drawTable(g, layBlock(b, w), y, w);
}

void Page::drawTable(juce::Graphics& g, const LaidBlock& t, float y, float w) const
{
    for (std::size_t r = 0; r < t.cells.size(); ++r) {
        const float rh = t.rowHeights[r];
        if (r == 0) {
            g.setColour(theme.panel);
            g.fillRect(margin, y, w, rh);
        }
        float x = margin;
        for (std::size_t j = 0; j < t.cells[r].size(); ++j) {
            const auto& cell = t.cells[r][j];
            // The cell's text starts 8 pixels in and 7 down, inside the 14 pixels rowHeightOf
            // adds.
            cell.draw(g, areaFor(cell, x + 8.0f, y + 7.0f, t.columns[j] - 16.0f));
            x += t.columns[j];
        }
        y += rh;
        g.setColour(theme.rule);
        // The hairline takes the last pixel row of each row's height, so the next row starts just
        // below it.
        g.fillRect(margin, y - 1.0f, w, 1.0f);
    }
}

void Page::paint(juce::Graphics& g)
{
    g.fillAll(theme.bg);
    const float w = textWidth(getWidth());
    const auto clip = g.getClipBounds().toFloat();

    // Taking the smallest count keeps the loop inside every vector if the blocks were replaced and
    // not yet laid out again.
    const std::size_t n = std::min({blocks.size(), tops.size(), laid.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const float y = tops[i];
        // A block is skipped only when it lies entirely above or below the clip.
        if (y > clip.getBottom() || y + laid[i].height < clip.getY())
            continue;
        drawBlock(g, blocks[i], laid[i], y, w);
    }
}

void Page::drawBlock(juce::Graphics& g, const Block& b, const LaidBlock& measured, float y, float w) const
{
    const auto& text = measured.text;
    switch (b.kind) {
    case H1:
    case H2:
    case H3:
    case paragraph:
        text.draw(g, areaFor(text, margin, y, w));
        if (b.kind == H2) {
            g.setColour(theme.rule);
            g.fillRect(margin, y - 14.0f, w, 1.0f);
        }
        break;
    case bullet:
        g.setColour(theme.accent);
        // The dot sits at x 40, 4 pixels right of the margin, and 9 pixels below the item's top.
        g.fillEllipse(40.0f, y + 9.0f, 5.0f, 5.0f);
        text.draw(g, areaFor(text, margin + bulletIndent, y, w - bulletIndent));
        break;
    case numbered:
        g.setColour(theme.accent);
        g.setFont(textFont(15.0f, true));
        // The number gets a 24-pixel box at the margin; the item's text starts 28 pixels in.
        g.drawText(juce::String(b.number) + ".", juce::Rectangle<float>(margin, y, 24.0f, 22.0f),
                   juce::Justification::topLeft, true);
        text.draw(g, areaFor(text, margin + numberIndent, y, w - numberIndent));
        break;
    case quote: {
        const float h = std::max(measured.height, 0.0f);
        g.setColour(theme.panel);
        g.fillRoundedRectangle(margin, y, std::max(w, 0.0f), h, 6.0f);
        g.setColour(theme.accent);
        g.fillRect(margin, y, 3.0f, h);
        // The text starts 18 pixels in but is wrapped at w - 28, the width layBlock measured it
        // at.
        text.draw(g, areaFor(text, margin + 18.0f, y + 10.0f, w - quoteIndent));
        break;
    }
    case image: {
        juce::Point<float> size;
        const juce::Image img = picture(b, w, size);
        if (!img.isValid())
            break;
        const juce::Rectangle<float> area(margin, y, size.x, size.y);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.setOpacity(1.0f); // pictures are drawn with the current colour's alpha: never a hairline's
        g.drawImage(img, area, juce::RectanglePlacement::stretchToFit);
        g.setColour(theme.rule);
        g.drawRect(area, 1.0f);
        text.draw(g, areaFor(text, margin, y + size.y + 6.0f, w));
        break;
    }
    case table:
        drawTable(g, measured, y, w);
        break;
    }
}

} // namespace zq::manual
