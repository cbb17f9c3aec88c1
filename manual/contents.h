#pragma once
// The table of contents beside the manual's page: every chapter (an H1), and
// beneath the chapter being read its sections (H2) and their subsections (H3),
// so that any heading is two clicks away while the list stays short enough
// for the window.

#include "markdown.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <vector>

namespace zq::manual {

struct TocEntry {
    juce::String title;    // the heading's text without markers
    std::size_t block = 0; // index of the heading's block in the page
    BlockKind kind = H1;   // H1, H2 or H3
};

// How an entry's row looks: its text starts `indent` pixels from the
// sidebar's left edge, in a font `fontHeight` high, in a box `height` pixels
// high; the next row starts `pitch` pixels further down.
struct ContentsRow {
    int indent;
    float fontHeight;
    int height;
    int pitch;
};

ContentsRow contentsRowOf(BlockKind kind);

// The H1, H2 and H3 headings of a page, in order.
std::vector<TocEntry> contentsOf(const std::vector<Block>& blocks);

// The clickable row of every entry while `current` is the entry being read,
// the first row's text at `firstY`: rows `width` wide, 2 pixels above their
// text box; an entry that is not listed gets an empty row. `rows` must hold
// one rectangle per entry.
void layoutContents(const std::vector<TocEntry>& toc, std::size_t current, int firstY, int width,
                    std::vector<juce::Rectangle<int>>& rows);

} // namespace zq::manual
