/*
 * Turns manual text into blocks. parseMarkdown trims each line and sorts it by its leading marker,
 * testing the markers in a fixed order. Lines with no marker are joined into the pending paragraph
 * until a blank or marked line flushes it. Every block that carries text passes it through
 * parseInline, which splits it into spans at "**" and backtick markers. Tables read their own run
 * of '|' lines, so the main loop skips its index step for them.
 */
#include "markdown.h"

#include <algorithm>
#include <limits>

namespace zq::manual {

float Block::fontHeight() const
{
    return kind == H1 ? 34.0f : kind == H2 ? 25.0f : kind == H3 ? 18.0f : 16.0f;
}

namespace {

Block textBlock(BlockKind kind, const juce::String& text)
{
    Block b;
    b.kind = kind;
    b.spans = parseInline(text);
    return b;
}

// "12. word": digits, a full stop and a blank, with at least one more character.
bool isNumberedItem(const juce::String& line)
{
    // Three characters is the least that can pass: a digit, the stop and the blank. Because
    // parseMarkdown trims its lines, a blank after the stop always has text after it.
    if (line.length() < 3 || !juce::CharacterFunctions::isDigit(line[0]))
        return false;
    const int stop = line.indexOfChar('.');
    if (stop < 0 || !line.substring(0, stop).containsOnly("0123456789"))
        return false;
    return line[stop + 1] == ' ';
}

// The value of the line's leading digits, held at the largest 32-bit value
// rather than wrapping on an absurdly long number.
std::int32_t leadingNumber(const juce::String& line)
{
    std::int64_t v = 0;
    // Stops at the first non-digit. Clamping at every step keeps v * 10 well inside 64 bits, so
    // "99999999999. x" yields 2147483647.
    for (auto p = line.getCharPointer(); *p >= '0' && *p <= '9'; ++p)
        v = std::min<std::int64_t>(v * 10 + (*p - '0'), std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(v);
}

Block imageBlock(const juce::String& line)
{
    Block b;
    b.kind = image;
    // "![Panel](img/vcos.jpg)" gives rest "Panel](img/vcos.jpg)", alt "Panel", path "img/vcos.jpg"
    // and image "vcos.jpg". Without "](" the whole rest becomes the alt and the image key stays
    // empty.
    const juce::String rest = line.fromFirstOccurrenceOf("![", false, false);
    b.alt = rest.upToFirstOccurrenceOf("](", false, false);
    juce::String path = rest.contains("](") ? rest.fromFirstOccurrenceOf("](", false, false) : juce::String();
    if (path.containsChar(')'))
        path = path.upToLastOccurrenceOf(")", false, false);
    b.image = path.fromLastOccurrenceOf("/", false, false);
    return b;
}

bool isSeparatorRow(const juce::String& row)
{
    // A row like "|---|:--:|" holds only these characters and is dropped. So is a row of nothing
    // but bars and blanks.
    return row.removeCharacters("|-: ").isEmpty();
}

std::vector<juce::String> tableCells(const juce::String& row)
{
    // Every row reaching here starts with '|', so dropping the first character and any closing bar
    // leaves only the separators between cells.
    juce::String inner = row.substring(1);
    if (inner.endsWithChar('|'))
        inner = inner.dropLastCharacters(1);
    juce::StringArray tokens;
    tokens.addTokens(inner, "|", "");
    std::vector<juce::String> cells;
    for (const auto& t : tokens)
        cells.push_back(t.trim());
    return cells;
}

} // namespace

std::vector<Block> parseMarkdown(const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines(text);

    std::vector<Block> blocks;
    juce::String pending;
    auto flushParagraph = [&] {
        // Trimming first means a run of blank lines never produces an empty paragraph.
        const juce::String p = pending.trim();
        if (p.isNotEmpty())
            blocks.push_back(textBlock(paragraph, p));
        pending.clear();
    };

    int i = 0;
    while (i < lines.size()) {
        const juce::String line = lines[i].trim();
        if (line.isEmpty()) {
            flushParagraph();
        } else if (line.startsWith("### ")) {
            flushParagraph();
            blocks.push_back(textBlock(H3, line.substring(4)));
        } else if (line.startsWith("## ")) {
            flushParagraph();
            blocks.push_back(textBlock(H2, line.substring(3)));
        } else if (line.startsWith("# ")) {
            flushParagraph();
            blocks.push_back(textBlock(H1, line.substring(2)));
        } else if (line.startsWith("![")) {
            flushParagraph();
            blocks.push_back(imageBlock(line));
        } else if (line.startsWith("> ")) {
            flushParagraph();
            blocks.push_back(textBlock(quote, line.substring(2)));
        } else if (line.startsWith("- ")) {
            flushParagraph();
            blocks.push_back(textBlock(bullet, line.substring(2)));
        } else if (isNumberedItem(line)) {
            flushParagraph();
            // isNumberedItem put the first ". " right after the digits, so "3. Tune the VCO" gives
            // the text "Tune the VCO" and the number 3.
            Block b = textBlock(numbered, line.fromFirstOccurrenceOf(". ", false, false));
            b.number = leadingNumber(line);
            blocks.push_back(std::move(b));
        } else if (line[0] == '|') {
            flushParagraph();
            Block b;
            b.kind = table;
            // The loop starts on the current line, which already begins with '|'. It leaves i on
            // the first line that does not.
            for (; i < lines.size() && lines[i].trim().startsWithChar('|'); ++i) {
                const juce::String row = lines[i].trim();
                if (!isSeparatorRow(row))
                    b.rows.push_back(tableCells(row));
            }
            blocks.push_back(std::move(b));
            continue; // the line that ended the table is read again
        } else {
            // Joined lines are separated by one blank, so a paragraph wrapped over several source
            // lines reads as one text.
            if (pending.isNotEmpty())
                pending << ' ';
            pending << line;
        }
        ++i;
    }
    flushParagraph();
    return blocks;
}

std::vector<Span> parseInline(const juce::String& text)
{
    std::vector<Span> spans;
    juce::String pending;
    // The two styles toggle independently. An unclosed marker styles the rest of the text.
    bool bold = false, code = false;
    auto flushSpan = [&] {
        // A span takes the styles that were in force before the marker that flushed it, so "a
        // **b** `c`" yields "a ", "b" bold, " ", and "c" as code.
        if (pending.isNotEmpty())
            spans.push_back({pending, bold, code});
        pending.clear();
    };

    for (auto p = text.getCharPointer(); !p.isEmpty();) {
        const juce::juce_wchar c = *p;
        auto next = p;
        ++next;
        // Inside code a "**" is literal text. At the end of the text *next is the terminator, so a
        // lone trailing '*' is kept as text.
        if (!code && c == '*' && *next == '*') {
            flushSpan();
            bold = !bold;
            p = next + 1;
        } else if (c == '`') {
            flushSpan();
            code = !code;
            p = next;
        } else {
            pending += c;
            p = next;
        }
    }
    flushSpan();
    return spans;
}

} // namespace zq::manual
