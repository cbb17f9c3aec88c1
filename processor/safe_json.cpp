#include "safe_json.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

using Refusal = JsonRefusal;

// Follows the framework's JSON reader (JSONParser) step by step with the same
// character functions, without its recursion and without making values: a
// stack of open brackets, and a state for what may come next.
class JsonChecker {
  public:
    JsonChecker(const juce::String& text, int maxDepth, const char* key)
        : textStart(text.toRawUTF8()), p(text.getCharPointer()), depthLimit(maxDepth), rootKey(key)
    {
    }

    Refusal run()
    {
        p = p.findEndOfWhitespace();
        opening = *p;
        if (opening == 0)
            return Refusal::none; // the reader gives void
        if (opening != '{' && opening != '[')
            return Refusal::notJson;
        if (const Refusal r = value(); r != Refusal::none)
            return r;
        for (;;) {
            Refusal r = Refusal::none;
            switch (next) {
            case Next::keyOrEnd:
                r = keyOrEnd();
                break;
            case Next::valueOrEnd:
                r = valueOrEnd();
                break;
            case Next::commaOrEnd:
                r = commaOrEnd();
                break;
            case Next::done:
                return Refusal::none; // the reader stops after the first value
            }
            if (r != Refusal::none)
                return r;
        }
    }

    juce::juce_wchar opening = 0;
    juce::CharPointer_UTF8 rootValueStart{nullptr}, rootValueEnd{nullptr}; // null when the key was not found
    std::vector<JsonNumberEdit> edits;

  private:
    enum class Next { keyOrEnd, valueOrEnd, commaOrEnd, done };
    struct Level {
        bool object;
        int keys;
    };

    const char* const textStart;
    juce::CharPointer_UTF8 p;
    const int depthLimit;
    const char* const rootKey;
    std::vector<Level> levels; // the open brackets, outermost first
    int depth = 0;             // of them, the ones still open
    Next next = Next::done;
    int values = 0;
    int fractions = 0;
    juce::int64 keyBytes = 0;
    juce::int64 keyComparisons = 0;
    std::unordered_set<std::string_view> names; // key names as written, escapes and all
    bool inRootValue = false;                   // reading the value of the root key asked for

    void skipSpace() { p = p.findEndOfWhitespace(); }

    static bool isDigit(juce::juce_wchar c) { return c >= '0' && c <= '9'; }

    // After '{' or '['.
    Refusal open(bool object)
    {
        if (depth >= depthLimit)
            return Refusal::tooDeep;
        levels.resize(static_cast<size_t>(depth + 1));
        levels[static_cast<size_t>(depth++)] = {object, 0};
        next = object ? Next::keyOrEnd : Next::valueOrEnd;
        return Refusal::none;
    }

    // After '}' or ']', or a value that is no object or array.
    void valueEnded()
    {
        if (depth == 1 && inRootValue) {
            rootValueEnd = p;
            inRootValue = false;
        }
        next = depth == 0 ? Next::done : Next::commaOrEnd;
    }

    void close()
    {
        --depth;
        valueEnded();
    }

    // The reader's parseAny: the first character of a value.
    Refusal value()
    {
        skipSpace();
        if (++values > maxJsonValues)
            return Refusal::tooMany;
        const auto start = p;
        const juce::juce_wchar c = p.getAndAdvance();
        if (depth == 1 && inRootValue)
            rootValueStart = start;
        switch (c) {
        case '{':
            return open(true);
        case '[':
            return open(false);
        case '"':
        case '\'':
            if (!string(c))
                return Refusal::notJson;
            break;
        case '-':
            skipSpace();
            if (!isDigit(*p))
                return Refusal::minusWithoutDigit;
            if (const Refusal r = number(); r != Refusal::none)
                return r;
            break;
        case 't':
            if (!word("rue"))
                return Refusal::notJson;
            break;
        case 'f':
            if (!word("alse"))
                return Refusal::notJson;
            break;
        case 'n':
            if (!word("ull"))
                return Refusal::notJson;
            break;
        default:
            if (!isDigit(c))
                return Refusal::notJson;
            p = start;
            if (const Refusal r = number(); r != Refusal::none)
                return r;
            break;
        }
        valueEnded();
        return Refusal::none;
    }

    bool word(const char* rest)
    {
        for (; *rest != 0; ++rest)
            if (p.getAndAdvance() != static_cast<juce::juce_wchar>(*rest))
                return false;
        return true;
    }

    // The reader's parseString, after the opening quote.
    bool string(juce::juce_wchar quote)
    {
        for (;;) {
            juce::juce_wchar c = p.getAndAdvance();
            if (c == quote)
                return true;
            if (c == '\\') {
                c = p.getAndAdvance();
                if (c == 'u') {
                    c = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int digit = juce::CharacterFunctions::getHexDigitValue(p.getAndAdvance());
                        if (digit < 0)
                            return false;
                        c = (c << 4) + static_cast<juce::juce_wchar>(digit);
                    }
                }
                // Every other escape stands for a character other than 0, or
                // is 0 at the end of the text.
            }
            if (c == 0)
                return false; // the end of the text, or an escape of character 0
        }
    }

    // A run of digits, read past.
    struct Digits {
        int count = 0;
        int significant = 0;                              // from the first that is not 0 on
        juce::CharPointer_UTF8 firstSignificant{nullptr}; // where they begin
    };

    Digits digits()
    {
        Digits run;
        for (; isDigit(*p); ++p, ++run.count)
            if (run.significant > 0 || *p != '0')
                if (run.significant++ == 0)
                    run.firstSignificant = p;
        return run;
    }

    // Beyond what a signed 64-bit integer holds, either side of zero.
    static bool beyond64Bits(const Digits& run)
    {
        constexpr std::string_view largest = "9223372036854775807";
        return run.significant > static_cast<int>(largest.size()) ||
               (run.significant == static_cast<int>(largest.size()) &&
                std::string_view(run.firstSignificant.getAddress(), largest.size()) > largest);
    }

    // A number's exponent: 'e' or 'E', a sign and digits. Without digits
    // the framework's reading of a floating-point number gives the 'e' back,
    // but MinGW's keeps it and its sign and reads the exponent 0.
    struct Exponent {
        juce::CharPointer_UTF8 letter{nullptr}; // where it begins, or the number's end when there is none
        bool negative = false;
        Digits digits;

        // Its value, as large as may be written when it has more digits.
        juce::int64 value() const
        {
            if (digits.significant > 9)
                return negative ? -largestWritten : largestWritten;
            juce::int64 magnitude = 0;
            auto digit = digits.firstSignificant;
            for (int i = 0; i < digits.significant; ++i)
                magnitude = magnitude * 10 + (digit.getAndAdvance() - '0');
            return negative ? -magnitude : magnitude;
        }
    };
    static constexpr juce::int64 largestWritten = 999999999; // nine digits: never beyond 32 bits when summed

    Exponent exponent()
    {
        Exponent e;
        e.letter = p;
        if (*p != 'e' && *p != 'E')
            return e;
        ++p;
        if (*p == '+' || *p == '-')
            e.negative = *p++ == '-';
        e.digits = digits();
#if !JUCE_MINGW
        if (e.digits.count == 0)
            p = e.letter;
#endif
        return e;
    }

    // Notes that the text from `from` up to `to` is to be read as `replacement`.
    void edit(juce::CharPointer_UTF8 from, juce::CharPointer_UTF8 to, std::string replacement)
    {
        edits.push_back({static_cast<size_t>(from.getAddress() - textStart),
                         static_cast<size_t>(to.getAddress() - from.getAddress()), std::move(replacement)});
    }

    // The reader's parseNumber, at its first digit: it sums digits up to a
    // blank, ',', '}', ']' or the end into a 64-bit integer, which is the
    // number, and up to '.', 'e' or 'E' too, where the framework's reading of
    // a floating-point number takes over: digits, a point and digits, an
    // exponent. Notes how to write the numbers it would misread (checkJson).
    Refusal number()
    {
        const Digits whole = digits();
        const juce::juce_wchar c = *p;
        const bool floating = c == '.' || c == 'e' || c == 'E';
        const bool wide = beyond64Bits(whole);
        if ((floating || wide) && ++fractions > maxJsonFractions)
            return Refusal::tooMany;
        bool zero = whole.significant == 0;
        juce::CharPointer_UTF8 point{nullptr};
        if (*p == '.') {
            point = p++;
            zero = digits().significant == 0 && zero;
        }
        const Exponent e = exponent();
        if (zero) {
            if (e.digits.significant > 0)
                edit(e.letter, p, "e0");
        } else if (wide) {
            // The point after the first digit, the exponent raised to match.
            const auto afterFirst = whole.firstSignificant + 1;
            edit(afterFirst, afterFirst, ".");
            if (point.getAddress() != nullptr)
                edit(point, point + 1, {});
            const juce::int64 raised = std::clamp(e.value() + whole.significant - 1, -largestWritten, largestWritten);
            edit(e.letter, p, std::string("e").append(std::to_string(raised)));
        } else if (e.digits.significant > 9) {
            edit(e.letter, p, e.negative ? "e-999999999" : "e999999999");
        }
        // Written so even where the reader fails after the digits, which it
        // sums first.
        if (!floating && !(juce::CharacterFunctions::isWhitespace(c) || c == ',' || c == '}' || c == ']' || c == 0))
            return Refusal::notJson;
        return Refusal::none;
    }

    // In an object, at its start or after a comma: a key and its value, or '}'.
    Refusal keyOrEnd()
    {
        skipSpace();
        const juce::juce_wchar c = p.getAndAdvance();
        if (c == '}') {
            close();
            return Refusal::none;
        }
        if (c != '"')
            return Refusal::notJson;
        const auto nameStart = p;
        if (!string('"'))
            return Refusal::notJson;
        // The name as written, escapes and all, without its quotes.
        const std::string_view name(nameStart.getAddress(),
                                    static_cast<size_t>(p.getAddress() - nameStart.getAddress()) - 1);
        if (name.empty())
            return Refusal::notJson; // the reader takes no empty name
        // The reader compares the key with every key of its object before it.
        keyComparisons += levels[static_cast<size_t>(depth - 1)].keys++;
        keyBytes += static_cast<juce::int64>(name.size());
        if (keyComparisons > maxJsonKeyComparisons || keyBytes > maxJsonKeyBytes)
            return Refusal::tooMany;
        names.insert(name);
        if (static_cast<int>(names.size()) > maxJsonKeyNames)
            return Refusal::tooMany;
        if (depth == 1 && rootKey != nullptr && readsAs(name, rootKey))
            inRootValue = true;
        skipSpace();
        if (p.getAndAdvance() != ':')
            return Refusal::notJson;
        return value();
    }

    // Whether a name as written reads as `key`; one with escapes is read by
    // the framework's own string reading.
    static bool readsAs(std::string_view name, const char* key)
    {
        if (name == key)
            return true;
        if (name.find('\\') == std::string_view::npos)
            return false;
        auto quoted = juce::CharPointer_UTF8(name.data()) - 1; // at the opening quote
        juce::var decoded;
        return juce::JSON::parseQuotedString(quoted, decoded).wasOk() && decoded.toString() == key;
    }

    // In an array, at its start or after a comma: a value, or ']'.
    Refusal valueOrEnd()
    {
        skipSpace();
        if (*p == ']') {
            ++p;
            close();
            return Refusal::none;
        }
        if (*p == 0)
            return Refusal::notJson;
        return value();
    }

    // After a value inside an object or an array.
    Refusal commaOrEnd()
    {
        skipSpace();
        const bool object = levels[static_cast<size_t>(depth - 1)].object;
        if (*p == ',') {
            ++p;
            next = object ? Next::keyOrEnd : Next::valueOrEnd;
            return Refusal::none;
        }
        if (*p == (object ? '}' : ']')) {
            ++p;
            close();
            return Refusal::none;
        }
        return Refusal::notJson;
    }
};

juce::Result refusalResult(Refusal refusal, int maxDepth)
{
    switch (refusal) {
    case Refusal::none:
        return juce::Result::ok();
    case Refusal::tooDeep:
        return juce::Result::fail("brackets nested deeper than " + juce::String(maxDepth));
    case Refusal::minusWithoutDigit:
        return juce::Result::fail("a minus sign without a number");
    case Refusal::tooMany:
        return juce::Result::fail("more values, fractions, key names or keys than the reader is given");
    case Refusal::notJson:
        break;
    }
    return juce::Result::fail("not a JSON object or array");
}

} // namespace

JsonCheck checkJson(const juce::String& text, const char* rootKey)
{
    JsonChecker checker(text, maxJsonNesting, rootKey);
    JsonCheck check;
    check.refusal = checker.run();
    check.result = refusalResult(check.refusal, maxJsonNesting);
    check.opening = checker.opening;
    if (check.result.wasOk() && checker.rootValueEnd.getAddress() != nullptr)
        check.rootValue = juce::String(checker.rootValueStart, checker.rootValueEnd);
    check.numberEdits = std::move(checker.edits);
    return check;
}

bool jsonNestingWithin(const juce::String& text, int maxDepth)
{
    const Refusal refusal = JsonChecker(text, maxDepth, nullptr).run();
    return refusal != Refusal::tooDeep && refusal != Refusal::minusWithoutDigit;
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

juce::String jsonTextForReader(const juce::String& text, const JsonCheck& check)
{
    if (check.numberEdits.empty())
        return joinSurrogateEscapes(text);
    const char* const bytes = text.toRawUTF8();
    juce::MemoryOutputStream out(text.getNumBytesAsUTF8() + 16 * check.numberEdits.size());
    size_t done = 0;
    for (const JsonNumberEdit& e : check.numberEdits) {
        out.write(bytes + done, e.at - done);
        out.write(e.replacement.data(), e.replacement.size());
        done = e.at + e.length;
    }
    out.write(bytes + done, text.getNumBytesAsUTF8() - done);
    return joinSurrogateEscapes(out.toUTF8());
}

juce::Result parseJsonSafely(const juce::String& text, juce::var& result, size_t maxBytes)
{
    result = juce::var();
    if (text.getNumBytesAsUTF8() > maxBytes)
        return juce::Result::fail("larger than " + juce::String(static_cast<juce::int64>(maxBytes)) + " bytes");
    const JsonCheck check = checkJson(text);
    if (check.result.failed())
        return check.result;
    return juce::JSON::parse(jsonTextForReader(text, check), result);
}

juce::var parseJsonSafely(const juce::String& text)
{
    juce::var result;
    if (parseJsonSafely(text, result).failed())
        return {};
    return result;
}

juce::var parseJsonRootKey(const juce::String& text, const char* rootKey)
{
    if (text.getNumBytesAsUTF8() > maxJsonBytes)
        return {};
    const JsonCheck check = checkJson(text, rootKey);
    if (check.result.failed() || check.opening == 0)
        return {};
    if (check.opening == '[')
        return juce::Array<juce::var>();
    auto* object = new juce::DynamicObject();
    // The value alone, read as the only element of an array: nested one
    // bracket deeper than in the root, where it was, and joined as there.
    if (check.rootValue.isNotEmpty())
        object->setProperty(rootKey, parseJsonSafely("[" + check.rootValue + "]")[0]);
    return juce::var(object);
}

juce::String decodeTextBytes(const juce::MemoryBlock& bytes)
{
    // The framework's decoder copies valid UTF-8 byte for byte and reads
    // anything else as Windows-1252, so no byte sequence leads it astray.
    if (bytes.getSize() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return {};
    return juce::String::createStringFromData(bytes.getData(), static_cast<int>(bytes.getSize()));
}
