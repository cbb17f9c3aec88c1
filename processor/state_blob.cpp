#include "state_blob.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>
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

bool isRootAttributeOfTheInstrument(const juce::String& name)
{
    return std::any_of(std::begin(stateRootAttributes), std::end(stateRootAttributes),
                       [&](const char* own) { return name == own; });
}

// Reads the XML text character by character, mirroring what the framework's
// reader would take at each point, and refuses anything it does not know.
// Asked to, it also makes the elements that reader would make of the text,
// in the same pass: the framework's reader appends a value piece by piece,
// copying all of it for every character reference, so a state with tens of
// thousands of "&quot;" in its cord list took seconds to read. Text between
// elements is not kept; nothing of the instrument reads it.
class PlainXmlScan {
  public:
    PlainXmlScan(const juce::String& text, bool build) : p(text.getCharPointer()), textStart(p), building(build) {}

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
                    close();
                    if (--depth == 0)
                        return true;
                } else if (isNameChar(c1)) {
                    if (++elements > maxStateElements)
                        return false;
                    advance();
                    bool opened = false;
                    if (!startTag(opened))
                        return false;
                    if (elements == 1)
                        facts.rootStartTagEnd = static_cast<size_t>(p.getAddress() - textStart.getAddress());
                    if (opened && ++depth > maxDepth)
                        return false;
                    if (!opened)
                        close();
                    if (!opened && depth == 0)
                        return true; // the root element closed itself
                } else {
                    return false; // comments, CDATA, instructions, stray '<'
                }
            } else if (c == '&') {
                juce::juce_wchar character = 0;
                if (!entity(character))
                    return false;
            } else {
                advance(); // text
            }
        }
    }

    // The root element made by a successful document(), when building.
    std::unique_ptr<juce::XmlElement> takeRoot() { return std::move(root); }

    // What a successful document() found.
    PlainXmlFacts facts;

  private:
    // An element whose end has not been read yet, with its children so far.
    struct Open {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    juce::CharPointer_UTF8 p;
    const juce::CharPointer_UTF8 textStart;
    const bool building;
    int elements = 0;
    int attributesInAll = 0;
    std::unordered_set<std::string_view> names;  // of elements and attributes, as spelled in the text
    std::unordered_set<juce::String> attributes; // of the tag being read; kept, so its room is reused
    std::vector<Open> open;                      // from the root inwards
    std::unique_ptr<juce::XmlElement> root;
    juce::MemoryOutputStream value; // the attribute value being read; kept, so its room is reused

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

    // Counts the name that ends here among the different names of the
    // state; false when there are too many.
    bool newNameWithinBounds(juce::CharPointer_UTF8 start)
    {
        names.emplace(start.getAddress(), static_cast<size_t>(p.getAddress() - start.getAddress()));
        return static_cast<int>(names.size()) <= maxStateNames;
    }

    // The element just started ends: it joins its parent's children, or is
    // the root. Children are linked to their element in one go at its end,
    // since the framework's element adds a child at the end of its list by
    // walking the whole list.
    void close()
    {
        if (!building || open.empty())
            return;
        Open done = std::move(open.back());
        open.pop_back();
        for (auto child = done.children.rbegin(); child != done.children.rend(); ++child)
            done.element->prependChildElement(child->release());
        if (open.empty())
            root = std::move(done.element);
        else
            open.back().children.push_back(std::move(done.element));
    }

    // After '<': the name, then attributes, then "/>" (opened false) or '>'
    // (opened true). When building, the element is opened in either case;
    // the caller closes it.
    bool startTag(bool& opened)
    {
        const auto nameStart = p;
        if (!name() || !newNameWithinBounds(nameStart))
            return false;
        juce::XmlElement* element = nullptr;
        if (building) {
            open.push_back({std::make_unique<juce::XmlElement>(nameStart, p), {}});
            element = open.back().element.get();
        }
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
            const auto attributeStart = p;
            if (!spaced || !name())
                return false;
            const auto attributeEnd = p;
            if (static_cast<int>(attributes.size()) >= maxStateAttributes ||
                ++attributesInAll > maxStateAttributesInAll || !newNameWithinBounds(attributeStart))
                return false;
            if (!attributes.insert(nameFrom(attributeStart)).second)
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
            value.reset();
            const auto valueStart = p;
            auto piece = p; // characters taken as they stand, up to the next reference
            for (;;) {
                const juce::juce_wchar v = peek();
                if (v == 0)
                    return false;
                if (v == quote || v == '&')
                    take(piece, p);
                if (v == quote) {
                    advance();
                    break;
                }
                if (v == '&') {
                    facts.referenceCopies += static_cast<size_t>(p.getAddress() - valueStart.getAddress());
                    juce::juce_wchar character = 0;
                    if (!entity(character))
                        return false;
                    if (building)
                        value.appendUTF8Char(character);
                    piece = p;
                } else {
                    // On to the next quote, reference or the end in one step:
                    // none of these bytes lies inside a character of several.
                    const char* next = p.getAddress();
                    while (*next != 0 && *next != static_cast<char>(quote) && *next != '&')
                        ++next;
                    p = juce::CharPointer_UTF8(next);
                }
            }
            if (element != nullptr)
                element->setAttribute(juce::Identifier(attributeStart, attributeEnd),
                                      juce::String::fromUTF8(static_cast<const char*>(value.getData()),
                                                             static_cast<int>(value.getDataSize())));
        }
    }

    // The bytes from `from` up to `to`, into the value being read.
    void take(juce::CharPointer_UTF8 from, juce::CharPointer_UTF8 to)
    {
        if (building)
            value.write(from.getAddress(), static_cast<size_t>(to.getAddress() - from.getAddress()));
    }

    // At '&': one of XML's five entities or a character reference of a
    // Unicode character other than 0, which becomes `character`.
    bool entity(juce::juce_wchar& character)
    {
        advance();
        static constexpr std::pair<const char*, char> known[] = {
            {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}, {"lt;", '<'}, {"gt;", '>'}};
        for (const auto& [name, meaning] : known) {
            if (p.compareUpTo(juce::CharPointer_ASCII(name), static_cast<int>(std::strlen(name))) == 0) {
                p += static_cast<int>(std::strlen(name));
                character = static_cast<juce::juce_wchar>(meaning);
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
        character = static_cast<juce::juce_wchar>(code);
        return digits > 0 && code > 0 && code <= 0x10ffff;
    }
};

} // namespace

bool xmlIsPlain(const juce::String& text, int maxDepth, PlainXmlFacts* facts)
{
    PlainXmlScan scan(text, false);
    if (!scan.document(maxDepth))
        return false;
    if (facts != nullptr)
        *facts = scan.facts;
    return true;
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
    // others by what they decode to. ASCII, as the instrument writes, is
    // taken as it is.
    const juce::CharPointer_UTF8 start(bytes + 8);
    const bool ascii =
        std::all_of(bytes + 8, bytes + 8 + textBytes, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const juce::String text =
        ascii ? juce::String::fromUTF8(bytes + 8, textBytes)
              : juce::String(start, start.lengthUpTo(juce::CharPointer_UTF8(bytes + 8 + textBytes)));
    PlainXmlScan scan(text, true);
    if (!scan.document(maxStateNesting))
        return nullptr;
    return scan.takeRoot();
}

juce::ValueTree understoodState(const juce::XmlElement& root, const juce::Identifier& type,
                                const juce::StringArray& ids)
{
    juce::ValueTree tree(type);
    int kept = 0; // attributes kept besides the instrument's own
    for (int i = 0; i < root.getNumAttributes(); ++i) {
        const juce::String name = root.getAttributeName(i);
        const juce::String& value = root.getAttributeValue(i);
        if (!isPlainName(name))
            continue;
        if (!isRootAttributeOfTheInstrument(name)) {
            if (kept == maxKeptRootAttributes || name.length() > maxKeptAttributeNameLength ||
                value.length() > maxKeptAttributeValueLength)
                continue;
            ++kept;
        }
        tree.setProperty(name, value, nullptr);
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
            // The float a parameter holds, never the text: the text may hold
            // more than the number ("0.5<<<<"), which would be written again,
            // escaped. A float widened is written in digits that every
            // reader takes back to the same float, also one (as on Windows)
            // whose reading of the last of seventeen digits is not exact.
            if (child->hasAttribute("value"))
                entry.setProperty(
                    "value",
                    static_cast<double>(static_cast<float>(child->getStringAttribute("value").getDoubleValue())),
                    nullptr);
            tree.appendChild(entry, nullptr);
        }
        ++position;
    }
    return tree;
}
