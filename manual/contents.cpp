/*
 * Builds the manual's table of contents from a parsed page and places its rows: every H1 is
 * listed, and the H2 and H3 entries only for the chapter holding the current entry, stacked with
 * the per-kind measures of contentsRowOf.
 */
#include "contents.h"

#include <algorithm>

namespace zq::manual {

namespace {

constexpr std::size_t noChapter = static_cast<std::size_t>(-1);

juce::String joinedText(const Block& b)
{
    juce::String s;
    for (const auto& span : b.spans)
        s << span.text;
    return s;
}

// The chapter an entry belongs to: the last H1 at or before it.
std::size_t chapterOf(const std::vector<TocEntry>& toc, std::size_t entry)
{
    // Walks down from `entry`, or from the last entry when `entry` is past the end: with three
    // entries, entry 5 starts at k = 2.
    for (std::size_t k = std::min(entry + 1, toc.size()); k-- > 0;)
        if (toc[k].kind == H1)
            return k;
    return noChapter;
}

} // namespace

ContentsRow contentsRowOf(BlockKind kind)
{
    if (kind == H1)
        return {18, 16.0f, 26, 36};
    if (kind == H2)
        return {18, 14.0f, 26, 28};
    return {32, 13.0f, 22, 24};
}

std::vector<TocEntry> contentsOf(const std::vector<Block>& blocks)
{
    std::vector<TocEntry> toc;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        if (b.kind == H1 || b.kind == H2 || b.kind == H3)
            toc.push_back({joinedText(b), i, b.kind});
    }
    return toc;
}

void layoutContents(const std::vector<TocEntry>& toc, std::size_t current, int firstY, int width,
                    std::vector<juce::Rectangle<int>>& rows)
{
    const std::size_t open = chapterOf(toc, current);
    std::size_t chapter = noChapter;
    int y = firstY;
    for (std::size_t k = 0; k < toc.size() && k < rows.size(); ++k) {
        if (toc[k].kind == H1)
            chapter = k;
        // Headings before the first H1 share noChapter, so they are listed only while the current
        // entry also comes before every H1.
        if (toc[k].kind != H1 && chapter != open) {
            rows[k] = {};
            continue;
        }
        const ContentsRow look = contentsRowOf(toc[k].kind);
        rows[k] = {0, y - 2, width, look.height + 2};
        y += look.pitch;
    }
}

} // namespace zq::manual
