#include "state_blob.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <vector>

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

// A name is plain when every byte of it is one of those characters. The
// framework keeps names in a pool shared by the whole program, which may
// hold a name in another spelling (a character in more bytes than UTF-8
// needs, from other input); such a name would be written in that spelling.
bool isPlainName(const juce::String& name)
{
    const char* c = name.toRawUTF8();
    if (*c == 0)
        return false;
    for (; *c != 0; ++c)
        if (!isNameChar(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

// An entry without a value stands for the parameter's default (the framework
// wrote such entries for parameters left at their defaults); one whose value is not a
// number a parameter can hold (not finite, or beyond the range of a float)
// is dropped, so that the parameter takes its default without the audio
// thread ever reading the bad value.
bool hasHoldableValue(const juce::XmlElement& entry)
{
    return !entry.hasAttribute("value") ||
           std::abs(entry.getStringAttribute("value").getDoubleValue()) <= std::numeric_limits<float>::max();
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
    if (length <= 0)
        return nullptr;
    // The text is what the length field gives, as far as the block holds it,
    // up to a zero byte: the block's own zero byte is not needed, and a length
    // that says more than the block holds reads what it holds.
    const int available = std::min(length, sizeInBytes - 8);
    const auto textBytes = static_cast<int>(std::find(bytes + 8, bytes + 8 + available, '\0') - (bytes + 8));
    if (textBytes > maxStateBytes || !juce::CharPointer_UTF8::isValidString(bytes + 8, textBytes))
        return nullptr;
    // Read character by character and written anew, so that a character
    // spelled in more bytes than UTF-8 needs is read as that character
    // everywhere, names included, rather than some places by its bytes and
    // others by what they decode to.
    const juce::CharPointer_UTF8 start(bytes + 8);
    const juce::String text(start, start.lengthUpTo(juce::CharPointer_UTF8(bytes + 8 + textBytes)));
    if (!xmlIsPlain(text, maxStateNesting))
        return nullptr;
    return juce::parseXML(text);
}

juce::ValueTree understoodState(const juce::XmlElement& root, const juce::Identifier& type,
                                const juce::StringArray& ids)
{
    juce::ValueTree tree(type);
    for (int i = 0; i < root.getNumAttributes(); ++i) {
        const juce::String name = root.getAttributeName(i);
        if (isPlainName(name))
            tree.setProperty(name, root.getAttributeValue(i), nullptr);
    }

    // The parameter index of each child that is a parameter entry, -1 for
    // any other child.
    std::vector<int> entries;
    std::vector<int> lastEntryOf(static_cast<size_t>(ids.size()), -1);
    for (const auto* child : root.getChildIterator()) {
        int index = -1;
        if (!child->isTextElement() && std::strcmp(child->getTagName().toRawUTF8(), "PARAM") == 0 &&
            hasHoldableValue(*child))
            index = ids.indexOf(child->getStringAttribute("id"));
        if (index >= 0)
            lastEntryOf[static_cast<size_t>(index)] = static_cast<int>(entries.size());
        entries.push_back(index);
    }

    int position = 0;
    for (const auto* child : root.getChildIterator()) {
        const int index = entries[static_cast<size_t>(position)];
        if (index >= 0 && lastEntryOf[static_cast<size_t>(index)] == position) {
            juce::ValueTree entry("PARAM");
            entry.setProperty("id", ids[index], nullptr);
            if (child->hasAttribute("value"))
                entry.setProperty("value", child->getStringAttribute("value"), nullptr);
            tree.appendChild(entry, nullptr);
        }
        ++position;
    }
    return tree;
}
