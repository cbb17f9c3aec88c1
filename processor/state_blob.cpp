#include "state_blob.h"

#include <cstring>
#include <unordered_set>

#include <juce_audio_processors/juce_audio_processors.h>

namespace {

constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!" little-endian

bool isXmlSpace(juce::juce_wchar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The ASCII characters of an XML name as the framework's reader takes them;
// other characters are refused rather than guessed at.
bool isNameChar(juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

// Reads the XML text character by character, mirroring what the framework's
// reader would take at each point, and refuses anything it does not know.
class PlainXmlScan {
  public:
    explicit PlainXmlScan(const juce::String& text) : p(text.getCharPointer()) {}

    bool document(int maxDepth)
    {
        skipSpace();
        while (peek() == '<' && peek(1) == '?') { // the declaration (or another instruction) before the root
            if (!skipPast("?>"))
                return false;
            skipSpace();
        }
        if (peek() != '<' || !isNameChar(peek(1)))
            return false;

        int depth = 0;
        for (;;) {
            const juce::juce_wchar c = peek();
            if (c == 0)
                return false; // the root element never closed
            if (c == '<') {
                const juce::juce_wchar c1 = peek(1);
                if (c1 == '/') { // an end tag: the reader skips to its '>'
                    if (!skipPast(">"))
                        return false;
                    if (--depth == 0)
                        return true;
                } else if (isNameChar(c1)) {
                    if (++elements > maxStateElements)
                        return false;
                    advance();
                    bool opened = false;
                    if (!startTag(opened))
                        return false;
                    if (opened && ++depth > maxDepth)
                        return false;
                    if (!opened && depth == 0)
                        return true; // the root element closed itself
                } else {
                    return false; // comments, CDATA, instructions, stray '<'
                }
            } else if (c == '&') {
                if (!entity())
                    return false;
            } else {
                advance(); // text
            }
        }
    }

  private:
    juce::CharPointer_UTF8 p;
    int elements = 0;
    std::unordered_set<juce::String> attributes; // of the tag being read; kept, so its room is reused

    juce::juce_wchar peek(int ahead = 0) const
    {
        auto q = p;
        for (int i = 0; i < ahead; ++i) {
            if (q.isEmpty())
                return 0;
            q.getAndAdvance();
        }
        return *q;
    }

    void advance() { p.getAndAdvance(); }

    void skipSpace()
    {
        while (isXmlSpace(peek()))
            advance();
    }

    bool skipPast(const char* marker)
    {
        const int at = p.indexOf(juce::CharPointer_ASCII(marker));
        if (at < 0)
            return false;
        p += at + static_cast<int>(std::strlen(marker));
        return true;
    }

    bool name()
    {
        if (!isNameChar(peek()))
            return false;
        while (isNameChar(peek()))
            advance();
        return true;
    }

    juce::String nameFrom(juce::CharPointer_UTF8 start) const { return juce::String(start, p); }

    // After '<': the name, then attributes, then "/>" (opened false) or '>'
    // (opened true).
    bool startTag(bool& opened)
    {
        if (!name())
            return false;
        // The framework's tree would keep both of two attributes of one name
        // (XML forbids them), and then write and remove only one of them.
        // A hash set keeps the check linear in the number of attributes.
        attributes.clear();
        for (;;) {
            const bool spaced = isXmlSpace(peek());
            skipSpace();
            const juce::juce_wchar c = peek();
            if (c == '/' && peek(1) == '>') {
                advance();
                advance();
                opened = false;
                return true;
            }
            if (c == '>') {
                advance();
                opened = true;
                return true;
            }
            const auto nameStart = p;
            if (!spaced || !name())
                return false;
            if (static_cast<int>(attributes.size()) >= maxStateAttributes)
                return false;
            if (!attributes.insert(nameFrom(nameStart)).second)
                return false;
            skipSpace();
            if (peek() != '=')
                return false;
            advance();
            skipSpace();
            const juce::juce_wchar quote = peek();
            if (quote != '"' && quote != '\'')
                return false;
            advance();
            for (;;) {
                const juce::juce_wchar v = peek();
                if (v == 0)
                    return false;
                if (v == quote) {
                    advance();
                    break;
                }
                if (v == '&') {
                    if (!entity())
                        return false;
                } else {
                    advance();
                }
            }
        }
    }

    // At '&': one of XML's five entities or a character reference of a
    // Unicode character other than 0.
    bool entity()
    {
        advance();
        for (const char* known : {"amp;", "quot;", "apos;", "lt;", "gt;"}) {
            if (p.compareUpTo(juce::CharPointer_ASCII(known), static_cast<int>(std::strlen(known))) == 0) {
                p += static_cast<int>(std::strlen(known));
                return true;
            }
        }
        if (peek() != '#')
            return false;
        advance();
        const bool hex = peek() == 'x' || peek() == 'X';
        if (hex)
            advance();
        juce::int64 code = 0;
        int digits = 0;
        for (;;) {
            const juce::juce_wchar c = peek();
            if (c == ';')
                break;
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue(c)
                                  : (c >= '0' && c <= '9' ? static_cast<int>(c - '0') : -1);
            if (digit < 0 || ++digits > (hex ? 8 : 12))
                return false;
            code = code * (hex ? 16 : 10) + digit;
            advance();
        }
        advance();
        return digits > 0 && code > 0 && code <= 0x10ffff;
    }
};

} // namespace

bool xmlIsPlain(const juce::String& text, int maxDepth)
{
    return PlainXmlScan(text).document(maxDepth);
}

std::unique_ptr<juce::XmlElement> readStateXml(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;
    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != stateMagic)
        return nullptr;
    const auto length = static_cast<juce::int32>(juce::ByteOrder::littleEndianInt(bytes + 4));
    // The text and its zero byte lie inside the block; a block cut short, or
    // one whose length field says more or less than it holds, is not a state.
    if (length <= 0 || length > maxStateBytes || length > sizeInBytes - 9 || bytes[8 + length] != 0)
        return nullptr;
    if (!juce::CharPointer_UTF8::isValidString(bytes + 8, length))
        return nullptr;
    if (!xmlIsPlain(juce::String::fromUTF8(bytes + 8, length), maxStateNesting))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary(data, sizeInBytes);
}
