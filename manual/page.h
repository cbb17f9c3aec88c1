#pragma once
// One manual text as a single tall page: headings, paragraphs, bullet and
// numbered items, quotes in boxes, pictures with captions and tables, set in
// a text column at most 760 pixels wide. The manual view scrolls it in a
// viewport. Each layout measures every block once and keeps what it measured
// (heights and text layouts) until the next layout, which comes only with a
// new width or new blocks; painting measures nothing and draws only the
// blocks that meet the clip.

#include "markdown.h"
#include "theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace zq::manual {

class Page : public juce::Component {
  public:
    // Given an image block's file key, the decoded picture or a null image.
    using ImageProvider = std::function<juce::Image(const juce::String&)>;

    Page(Theme theme, ImageProvider images);

    // Lays the blocks out for a page `width` pixels wide, sets the page's size
    // and returns its height; a width below 1 changes nothing and returns 0.
    int layoutForWidth(int width);

    void paint(juce::Graphics& g) override;

    // Height of a block set in a text column `width` pixels wide.
    float measureBlock(const Block& block, float width) const;
    // The block's spans as one text at `fontHeight` in `colour`, wrapped at `width`.
    juce::TextLayout makeLayout(const Block& block, float fontHeight, juce::Colour colour, float width) const;
    juce::TextLayout makeCaptionLayout(const juce::String& text, juce::Colour colour, float width) const;
    // One width per column, in proportion to the column's longest cell
    // (capped at 60 characters), filling `width` exactly.
    std::vector<float> tableColumnWidths(const Block& block, float width) const;
    float tableRowHeight(const std::vector<juce::String>& row, const std::vector<float>& widths, bool header) const;
    void paintTable(juce::Graphics& g, const Block& block, float y, float width) const;

    // Width of the text column on a page `pageWidth` pixels wide.
    static float textWidth(int pageWidth);

    static constexpr float margin = 36.0f; // left edge of every block; space above the first and below the last

    Theme theme;
    ImageProvider images;
    std::vector<Block> blocks; // replaced whole by the manual view, which then lays out again
    std::vector<float> tops;   // each block's top, page pixels
    int pageHeight = 0;

  private:
    // The picture of an image block and the size it is drawn at (width at most
    // `width`, never enlarged); a null picture when the provider has none.
    juce::Image picture(const Block& block, float width, juce::Point<float>& drawnSize) const;
    juce::TextLayout cellLayout(const juce::String& cell, juce::Colour colour, float width, bool header) const;

    // A block as laid out in a text column of one width: its height and the
    // texts that painting it draws, in their colours.
    struct LaidBlock {
        float height = 0;
        juce::TextLayout text;                            // headings, paragraphs, items, quotes; a picture's caption
        std::vector<float> columns;                       // tables: the column widths
        std::vector<float> rowHeights;                    // tables: each row's height
        std::vector<std::vector<juce::TextLayout>> cells; // tables: each row's cells that have a column
    };
    LaidBlock layBlock(const Block& block, float width) const;
    void drawBlock(juce::Graphics& g, const Block& block, const LaidBlock& measured, float y, float width) const;
    void drawTable(juce::Graphics& g, const LaidBlock& laid, float y, float width) const;

    std::vector<LaidBlock> laid; // each block as the last layout measured it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Page)
};

} // namespace zq::manual
