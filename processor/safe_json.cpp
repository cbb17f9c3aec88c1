#include "safe_json.h"

#include <limits>

bool jsonNestingWithin(const juce::String& text, int maxDepth)
{
    int depth = 0;
    juce::juce_wchar quote = 0; // the quote that opened the string being read, 0 outside strings
    for (auto p = text.getCharPointer(); !p.isEmpty();) {
        const juce::juce_wchar c = p.getAndAdvance();
        if (quote != 0) {
            if (c == '\\') {
                if (p.isEmpty())
                    return true;   // the reader stops at the end of the text
                p.getAndAdvance(); // an escaped character never ends the string
            } else if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == '-') {
            // The reader takes the first character after a minus, spaces
            // skipped, as a digit whatever it is; only a real digit may follow.
            auto next = p.findEndOfWhitespace();
            if (*next < '0' || *next > '9')
                return false;
        }
    }
    return true;
}

juce::String jsonTextAfterFirstValue(const juce::String& text)
{
    int depth = 0;
    juce::juce_wchar quote = 0;
    for (auto p = text.getCharPointer().findEndOfWhitespace(); !p.isEmpty();) {
        const juce::juce_wchar c = p.getAndAdvance();
        if (quote != 0) {
            if (c == '\\' && !p.isEmpty())
                p.getAndAdvance();
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && --depth <= 0) {
            return juce::String(p);
        }
    }
    return {};
}

namespace {

// The value of four hex digits at `p`, or -1.
int hex4(juce::CharPointer_UTF8 p)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = juce::CharacterFunctions::getHexDigitValue(p.getAndAdvance());
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

juce::String joinSurrogateEscapes(const juce::String& text)
{
    if (!text.containsChar('\\'))
        return text; // no escape at all, the common case
    juce::MemoryOutputStream out;
    juce::juce_wchar quote = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();) {
        const juce::juce_wchar c = p.getAndAdvance();
        if (quote != 0 && c == '\\') {
            // \uD800-\uDBFF followed by \uDC00-\uDFFF: one character beyond U+FFFF.
            auto q = p;
            if (*q == 'u') {
                ++q;
                const int high = hex4(q);
                if (high >= 0xd800 && high < 0xdc00) {
                    q += 4; // past four hex digits, none of them the end of the text
                    if (*q == '\\' && q[1] == 'u') {
                        const int low = hex4(q + 2);
                        if (low >= 0xdc00 && low < 0xe000) {
                            out.appendUTF8Char(
                                static_cast<juce::juce_wchar>(0x10000 + ((high - 0xd800) << 10) + (low - 0xdc00)));
                            p = q + 6;
                            continue;
                        }
                    }
                }
            }
            out.appendUTF8Char(c); // any other escape stays as it is, with the character it takes
            if (!p.isEmpty())
                out.appendUTF8Char(p.getAndAdvance());
            continue;
        }
        if (quote != 0 && c == quote)
            quote = 0;
        else if (quote == 0 && (c == '"' || c == '\''))
            quote = c;
        out.appendUTF8Char(c);
    }
    return out.toUTF8();
}

juce::Result parseJsonSafely(const juce::String& text, juce::var& result, size_t maxBytes)
{
    result = juce::var();
    if (text.getNumBytesAsUTF8() > maxBytes)
        return juce::Result::fail("larger than " + juce::String(static_cast<juce::int64>(maxBytes)) + " bytes");
    if (!jsonNestingWithin(text, maxJsonNesting))
        return juce::Result::fail("brackets nested deeper than " + juce::String(maxJsonNesting));
    return juce::JSON::parse(joinSurrogateEscapes(text), result);
}

juce::var parseJsonSafely(const juce::String& text)
{
    juce::var result;
    if (parseJsonSafely(text, result).failed())
        return {};
    return result;
}

juce::String decodeTextBytes(const juce::MemoryBlock& bytes)
{
    // The framework's decoder copies valid UTF-8 byte for byte and reads
    // anything else as Windows-1252, so no byte sequence leads it astray.
    if (bytes.getSize() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return {};
    return juce::String::createStringFromData(bytes.getData(), static_cast<int>(bytes.getSize()));
}
