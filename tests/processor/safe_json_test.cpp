// JSON text from outside the program reaches the framework's reader only when
// it cannot exhaust the reader's stack: the depth check follows the reader's
// rules for strings and numbers, so brackets inside strings do not count and
// nothing that the reader would nest goes unseen.

#include <gtest/gtest.h>

#include "safe_json.h"

namespace {

juce::String repeated(const char* piece, int times)
{
    return juce::String::repeatedString(piece, times);
}

} // namespace

TEST(SafeJson, DepthFollowsTheReader)
{
    struct Case {
        juce::String text;
        int maxDepth;
        bool within;
    };
    const Case cases[] = {
        {"{}", 1, true},
        {"[[]]", 1, false},
        {"[[]]", 2, true},
        {R"({"a": [{"b": 1}]})", 3, true},
        {R"({"a": [{"b": 1}]})", 2, false},
        {R"(["[[[[[[", "{{{{"])", 1, true}, // brackets in strings do not nest
        {R"(['[[[[', "'[[[["])", 1, true},  // single quotes make strings too
        {R"(["\"[[[[[", 1])", 1, true},     // an escaped quote does not end the string
        {R"(["\\", [[[[]]]]])", 2, false},  // an escaped backslash does: the rest nests
        {R"([-1, - 2, 1e-3])", 1, true},
        {R"([-"[[[[[[", 1])", 9, false}, // the reader would take the quote as a digit
        {"[-[[[[]]]]]", 9, false},
        {"[1, -", 9, false},   // a minus at the end
        {"[\"abc", 1, true},   // an open string runs to the end
        {"[\"abc\\", 1, true}, // a backslash at the very end
        {repeated("[", 200000), 64, false},
        {repeated("[", 64) + repeated("]", 64), 64, true},
        {repeated("[", 65) + repeated("]", 65), 64, false},
        {repeated("[]", 100000), 1, true}, // many brackets side by side are fine
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonNestingWithin(c.text, c.maxDepth), c.within) << c.text.substring(0, 40);
}

TEST(SafeJson, DeepOrLargeTextsAreRefusedBeforeParsing)
{
    juce::var result = 5;
    // Parsed by the framework these would exhaust the stack.
    for (const auto& text : {repeated("[", 200000), repeated("{\"a\":", 200000), repeated("[{\"a\":", 100000)}) {
        EXPECT_TRUE(parseJsonSafely(text, result).failed());
        EXPECT_TRUE(result.isVoid());
    }
    const juce::String big = "[\"" + repeated("x", static_cast<int>(maxJsonBytes)) + "\"]";
    EXPECT_TRUE(parseJsonSafely(big, result).failed());
    EXPECT_TRUE(parseJsonSafely(big, result, maxJsonBytes * 2).wasOk());
    EXPECT_TRUE(result.isArray());
}

TEST(SafeJson, OrdinaryTextsParseAsTheFrameworkParsesThem)
{
    juce::var result;
    ASSERT_TRUE(parseJsonSafely(R"({"name": "A [b] {c}", "panel": {"vco1_pw": -0.5}})", result).wasOk());
    EXPECT_EQ(result["name"].toString(), "A [b] {c}");
    EXPECT_EQ(static_cast<double>(result["panel"]["vco1_pw"]), -0.5);

    EXPECT_TRUE(parseJsonSafely("", result).wasOk());
    EXPECT_TRUE(result.isVoid());
    EXPECT_TRUE(parseJsonSafely("{\"a\": ", result).failed());
    EXPECT_TRUE(parseJsonSafely("12", result).failed()); // the reader wants an object or an array
    EXPECT_TRUE(parseJsonSafely(repeated("[", 64) + repeated("]", 64)).isArray());
}

TEST(SafeJson, TextBytesDecodeAsFilesDo)
{
    const char utf8[] = "\xef\xbb\xbf{\"name\": \"\xc3\xa9t\xc3\xa9\"}";
    EXPECT_EQ(decodeTextBytes(juce::MemoryBlock(utf8, sizeof(utf8) - 1)),
              juce::String::fromUTF8("{\"name\": \"\xc3\xa9t\xc3\xa9\"}"));
    const char utf16[] = {'\xff', '\xfe', '[', 0, ']', 0};
    EXPECT_EQ(decodeTextBytes(juce::MemoryBlock(utf16, sizeof(utf16))), "[]");
    // A lead byte at the very end, and bytes that are not UTF-8 at all.
    const char broken[] = {'[', '"', 'a', '\xe2'};
    EXPECT_NO_THROW(parseJsonSafely(decodeTextBytes(juce::MemoryBlock(broken, sizeof(broken)))));
    const char latin1[] = "[\"caf\xe9\"]";
    EXPECT_EQ(parseJsonSafely(decodeTextBytes(juce::MemoryBlock(latin1, sizeof(latin1) - 1)))[0].toString(),
              juce::String::fromUTF8("caf\xc3\xa9"));
    EXPECT_TRUE(decodeTextBytes({}).isEmpty());
}

TEST(SafeJson, CharactersBeyondTheBasicPlaneSurviveAWriteAndARead)
{
    const juce::String keys = juce::String::fromUTF8("Keys \xf0\x9f\x8e\xb9 \xf0\x9d\x84\x9e!");
    auto* object = new juce::DynamicObject();
    object->setProperty("name", keys);
    const juce::String written = juce::JSON::toString(juce::var(object));
    ASSERT_TRUE(written.containsIgnoreCase("\\ud83c\\udfb9")) << "the writer escapes it as a surrogate pair";
    EXPECT_EQ(parseJsonSafely(written)["name"].toString(), keys);

    // Escaped backslashes, lone or reversed surrogates and single-quoted strings.
    struct Case {
        const char* text;
        const char* expected; // UTF-8 of the first element
    };
    const Case cases[] = {
        {R"(["\\ud83c\\udfb9"])", "\\ud83c\\udfb9"},
        {R"(['\ud83c\udfb9'])", "\xf0\x9f\x8e\xb9"},
        {R"(["a\uD83C\uDFB9b"])", "a\xf0\x9f\x8e\xb9"
                                  "b"},
        {R"(["\udfb9\ud83c"])", "\xed\xbe\xb9\xed\xa0\xbc"}, // left to the reader as they are
        {R"(["\ud83c"])", "\xed\xa0\xbc"},
        {R"(["\ud83c\u0041"])", "\xed\xa0\xbc"
                                "A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseJsonSafely(c.text)[0].toString(), juce::String::fromUTF8(c.expected)) << c.text;
    // Cut short anywhere, an escape never reads past the end.
    const juce::String full = R"(["\ud83c\udfb9"])";
    for (int n = 0; n < full.length(); ++n)
        EXPECT_NO_THROW(joinSurrogateEscapes(full.substring(0, n)));
}
