// JSON text from outside the program reaches the framework's reader only when
// it cannot exhaust the reader's stack or time: the check follows the
// reader's grammar, so brackets inside strings do not count, nothing that the
// reader would nest goes unseen, keys are counted as the reader meets them,
// and the check's verdict is the reader's own.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>

#include "hostile_numbers.h"
#include "processor_test_support.h"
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

namespace {

// The framework's own verdict, for texts the check lets it read or refuses
// as not JSON (never for texts too deep for its recursion).
bool frameworkTakes(const juce::String& text)
{
    juce::var result;
    return juce::JSON::parse(text, result).wasOk();
}

} // namespace

// The check follows the framework's reader: it refuses exactly the texts that
// reader refuses, so that a text it lets through always parses, and a file
// listed by the check alone always loads.
TEST(SafeJson, CheckGivesTheFrameworksVerdict)
{
    const char* const texts[] = {
        "",
        " \n\t\r",
        "{}",
        "[]",
        "{} trailing text",
        "[1,]",
        R"({"a": 1,})",
        "[,]",
        "{,}",
        "[1 2]",
        R"({"a" 1})",
        R"({"a":})",
        R"({"": 1})",
        "{'a': 1}",
        "{a: 1}",
        R"(['x', "y"])",
        R"(["\u0000"])",
        R"(["\u00zz"])",
        R"(["\u12"])",
        R"(["a)",
        R"(["a\)",
        R"(["\q\/\a"])",
        "[1e5]",
        "[1e]",
        "[1e+]",
        "[1E-2]",
        "[1.5.5]",
        "[1.]",
        "[1.e5]",
        "[0x10]",
        "[01]",
        "[1x]",
        "[1,2",
        "[true, false, null]",
        "[tru]",
        "[nul]",
        "[fals]",
        "[True]",
        "[- 1]",
        "[-1.5e3]",
        "[1 , 2 ]",
        R"({"a": [{"b": {}}]})",
        R"({"a": 1 "b": 2})",
        "[{}{}]",
        "[[]]]",
        "12",
        R"("text")",
        "null",
        R"({"a": 1}})",
        R"(["\uD83C\uDFB9"])",
        "[\"tab\there\"]",
        "[1\t]",
        "[\"\xc3\xa9\"]",
        "[1\xc2\xa0]",
        "[\xe2\x80\x83"
        "1]",
        "{\"\xc3\xa9\": [1]}",
        "[1}",
        "{\"a\": 1]",
        "[\"a\" : 1]",
        "[.5]",
        "[+1]",
    };
    for (const char* text : texts)
        EXPECT_EQ(checkJson(juce::String::fromUTF8(text)).result.wasOk(), frameworkTakes(juce::String::fromUTF8(text)))
            << text;

    // Texts that differ from a preset in one place or a few, as damaged files do.
    const juce::String preset = R"({"name": "A \"b\" 'c'", "category": "x", "panel": {"vcf1_cutoff": 0.25,
        "vco1_pw": -1.5e-3, "vco2_range": 2}, "settings": {"voices": 3}, "run": true, "cables": [
        {"src": "vco1_saw", "dst": "vcf1_in", "color": "red"}, {"src": 'lfo1_out', "dst": "vcf1_cv"}], "x": [null, false]})";
    const char* const pieces[] = {"{", "}", "[", "]", "\"", "'", ",", ":",  "\\", "-",   "0",        "9",  ".",
                                  "e", "E", "+", "t", "n",  "u", " ", "\n", "",   "\\u", "\xc3\xa9", "1e", "true"};
    std::mt19937 random(32);
    int refusedByBoth = 0;
    for (int round = 0; round < 4000; ++round) {
        juce::String text = preset;
        for (int edits = 1 + static_cast<int>(random() % 3); --edits >= 0;) {
            const int at = static_cast<int>(random() % static_cast<unsigned>(text.length()));
            const int cut = static_cast<int>(random() % 3);
            text = text.substring(0, at) + juce::String::fromUTF8(pieces[random() % std::size(pieces)]) +
                   text.substring(at + cut);
        }
        const JsonCheck check = checkJson(text);
        if (check.refusal != JsonRefusal::none && check.refusal != JsonRefusal::notJson)
            continue;
        const bool checked = check.refusal == JsonRefusal::none;
        ASSERT_EQ(checked, frameworkTakes(text)) << text;
        refusedByBoth += checked ? 0 : 1;
    }
    EXPECT_GT(refusedByBoth, 1000) << "the edits break most texts";
}

namespace {

// `{"k<first>":0, ...}` with `count` keys.
std::string objectOfKeys(int count, int first = 0)
{
    std::string text = "{";
    for (int i = 0; i < count; ++i)
        text.append(i > 0 ? ",\"k" : "\"k").append(std::to_string(first + i)).append("\":0");
    return text.append("}");
}

// An array of `objects` objects of `keys` keys each, the names running on
// from object to object until `names` names were used, then starting again.
std::string objectsOfKeys(int objects, int keys, int names)
{
    std::string text = "[";
    for (int o = 0; o < objects; ++o)
        text.append(o > 0 ? "," : "").append(objectOfKeys(keys, (o * keys) % names));
    return text.append("]");
}

// The largest patch the readers keep, written with every cord listed twice.
std::string largestPatchListedTwice()
{
    juce::var document = testing_support::largestPatchDocument();
    juce::Array<juce::var> cords = *document["cables"].getArray();
    cords.addArray(cords);
    document.getDynamicObject()->setProperty("cables", cords);
    return juce::JSON::toString(document, true).toStdString();
}

} // namespace

// An array of `count` copies of `value`.
std::string arrayOf(int count, const std::string& value)
{
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text.append(i > 0 ? "," : "").append(value);
    return text.append("]");
}

// The framework's reader makes every value anew, reads fractions through the
// C library, looks each key's name up in a pool of names shared by the
// program and keeps each new one there, and compares each key with the keys
// of its object before it: each of these is bounded, and a text beyond a
// bound is refused as a whole.
TEST(SafeJson, WhatTheReaderDoesPerValueAndKeyIsBounded)
{
    // Objects of n keys make n (n - 1) / 2 comparisons: one of 2,896 keys or
    // eight of 1,024 make the most.
    static_assert(2896 * 2895 / 2 <= maxJsonKeyComparisons && 2897 * 2896 / 2 > maxJsonKeyComparisons);
    static_assert(8 * 1024 * 1023 / 2 <= maxJsonKeyComparisons && 9 * 1024 * 1023 / 2 > maxJsonKeyComparisons);
    const std::string longName = "\"" + std::string(1000, 'n') + "\":0"; // 262 of them make the most bytes
    static_assert(262 * 1000 <= maxJsonKeyBytes && 263 * 1000 > maxJsonKeyBytes);
    struct Case {
        const char* what;
        std::string text;
        bool taken;
    };
    const Case cases[] = {
        {"the most values", arrayOf(maxJsonValues - 1, "0"), true},
        {"one value more", arrayOf(maxJsonValues, "0"), false},
        {"the most values, in objects", objectsOfKeys((maxJsonValues - 1) / 65, 64, 64), true}, // keys' values count
        {"one object more", objectsOfKeys((maxJsonValues - 1) / 65 + 1, 64, 64), false},
        {"the most fractions", arrayOf(maxJsonFractions, "0.5"), true},
        {"one fraction more", arrayOf(maxJsonFractions, "1e5").insert(1, "0,1E5,"), false},
        {"the most names", objectsOfKeys(maxJsonKeyNames / 64, 64, maxJsonKeyNames), true},
        {"one name more", objectsOfKeys(maxJsonKeyNames / 64 + 1, 64, maxJsonKeyNames + 1), false},
        {"the most bytes of names", arrayOf(262, "{" + longName + "}"), true},
        {"one long name more", arrayOf(263, "{" + longName + "}"), false},
        {"an object of 2,896 keys", "{" + repeated("\"a\":0,", 2895).toStdString() + "\"a\":0}", true},
        {"an object of 2,897 keys", "{" + repeated("\"a\":0,", 2896).toStdString() + "\"a\":0}", false},
        {"eight objects of 1,024 keys", objectsOfKeys(8, 1024, 1024), true},
        {"nine objects of 1,024 keys", objectsOfKeys(9, 1024, 1024), false},
        {"the largest patch, every cord listed twice", largestPatchListedTwice(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkJson(juce::String(c.text)).refusal, c.taken ? JsonRefusal::none : JsonRefusal::tooMany)
            << c.what;
}

// A list of large documents needs one key of each: it is read alone, as the
// whole document would give it, while the rest is only checked.
TEST(SafeJson, ARootKeyIsReadAloneAsTheWholeDocumentGivesIt)
{
    struct Case {
        const char* text;
        const char* expected; // the JSON of the result, or "void"
    };
    const Case cases[] = {
        {R"({"name": "A", "panel": {"name": "inner"}})", R"({"name": "A"})"},
        {R"({"name": "A", "x": [1], "name": "B"})", R"({"name": "B"})"}, // the last, as the reader keeps it
        {R"({"n\u0061me": "Escaped"})", R"({"name": "Escaped"})"},
        {R"({"panel": {"name": "inner"}, "names": 1, "nam": 2})", "{}"},
        {R"({"name": {"first": [1, {"a": null}]}, "b": 2})", R"({"name": {"first": [1, {"a": null}]}})"},
        {R"({"name": 5})", R"({"name": 5})"},
        {R"({"name": "\ud83c\udfb9"})", "{\"name\": \"\\ud83c\\udfb9\"}"}, // one character, written as a pair
        {R"([{"name": "in an array"}])", "[]"},
        {R"({"name": "A", )", "void"},
        {R"({"name": "A"} trailing)", R"({"name": "A"})"},
        {"12", "void"},
        {"  ", "void"},
    };
    for (const auto& c : cases) {
        const juce::String text = juce::String::fromUTF8(c.text);
        const juce::var listed = parseJsonRootKey(text, "name");
        EXPECT_EQ(listed.isVoid() ? juce::String("void") : juce::JSON::toString(listed, true),
                  juce::String::fromUTF8(c.expected))
            << c.text;
        const juce::var whole = parseJsonSafely(text);
        EXPECT_EQ(listed.isObject(), whole.isObject()) << c.text; // arrays count as objects too
        EXPECT_EQ(juce::JSON::toString(listed["name"], true), juce::JSON::toString(whole["name"], true)) << c.text;
    }
}

// A number is read as the value it is, however large its digits or its
// exponent: the reader is given it in a form it reads right, and a text
// written so holds no number the reader would misread.
TEST(SafeJson, NumbersAreReadAsTheValuesTheyAre)
{
    for (const auto& n : testing_support::hostileNumbers()) {
        const juce::String text = "[" + juce::String(n.text) + "]";
        const std::string shown = n.text.substr(0, 40);
        juce::var read;
        ASSERT_TRUE(parseJsonSafely(text, read).wasOk()) << shown;
        const double value = read[0];
        if (std::isfinite(n.value) && n.value != 0)
            EXPECT_DOUBLE_EQ(value, n.value) << shown;
        else
            EXPECT_EQ(value, n.value) << shown;
        EXPECT_EQ(std::signbit(value), std::signbit(n.value)) << shown;

        const JsonCheck check = checkJson(text);
        const juce::String forReader = jsonTextForReader(text, check);
        EXPECT_TRUE(checkJson(forReader).numberEdits.empty()) << shown;
        EXPECT_EQ(forReader == text, check.numberEdits.empty()) << shown;
    }
    // A number that needs no change leaves the text as it is.
    EXPECT_TRUE(checkJson("[0.5, -1e-7, 9223372036854775807, 0e0, 1e999999999]").numberEdits.empty());
    // The reader sums a number's digits before it finds what follows them: a
    // text refused there is written so too, and the reader refuses it alike.
    for (const char* text : {"[99999999999999999999x]", "[1e99999999999 2]", "[99999999999999999999.5.5]"}) {
        const JsonCheck check = checkJson(text);
        EXPECT_EQ(check.refusal, JsonRefusal::notJson) << text;
        EXPECT_FALSE(check.numberEdits.empty()) << text;
        EXPECT_FALSE(frameworkTakes(jsonTextForReader(text, check))) << text;
    }
}
