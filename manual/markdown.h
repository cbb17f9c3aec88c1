#pragma once
// The manual's markdown: a small fixed subset read line by line into a flat
// list of blocks (three heading levels, paragraphs, bullet and numbered items,
// images, tables and quotes) and, inside running text, bold and code spans.
// Anything not recognised is paragraph text, so no input is ever rejected.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace zq::manual {

enum BlockKind : std::int32_t { H1 = 0, H2, H3, paragraph, bullet, numbered, image, table, quote };

// One run of inline text in one style; `text` is never empty.
struct Span {
    juce::String text;
    bool bold = false; // between "**" markers
    bool code = false; // between backtick markers
};

struct Block {
    BlockKind kind = paragraph;
    std::vector<Span> spans;                     // headings, paragraphs, items and quotes
    std::int32_t number = 0;                     // numbered items: the item's number
    juce::String image;                          // images: the file name without folders ("vcos.jpg")
    juce::String alt;                            // images: the caption
    std::vector<std::vector<juce::String>> rows; // tables: trimmed cells, header first

    // Pixels: 34, 25 and 18 for the headings, 16 for everything else.
    float fontHeight() const;
};

std::vector<Block> parseMarkdown(const juce::String& text);
std::vector<Span> parseInline(const juce::String& text);

} // namespace zq::manual
