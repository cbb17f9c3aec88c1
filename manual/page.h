#pragma once
// One manual text as a single tall page: headings, paragraphs, bullet and
// numbered items, quotes in boxes, pictures with captions and tables, set in
// a text column at most 760 pixels wide. The manual view scrolls it in a
// viewport; the page computes each block's top once per layout and measures
// each block again when it paints, drawing only the blocks that meet the clip.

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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Page)
};

} // namespace zq::manual
