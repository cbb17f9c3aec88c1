#pragma once
// JSON text from outside the program (preset files, the cord list of a host
// state) parsed with the framework's reader, but only after a linear check
// that the text cannot hurt it. The reader recurses once per bracket, so a
// file of a few hundred thousand "[" would exhaust the stack of whatever
// thread reads it; and it adds each key of an object after a search through
// the keys before it, and each new key name to a pool of names shared by the
// whole program kept in order, so an object of a hundred thousand different
// keys would take it minutes. The check follows the reader's own grammar
// character by character, so it also knows, without the reader, whether the
// reader would take a text at all.

#include <cstddef>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

// Largest JSON text read from outside, in bytes of UTF-8. A preset is a few
// kilobytes; the largest patch the readers keep is saved in at most 1.49 MB
// (see maxStateBytes).
inline constexpr size_t maxJsonBytes = 2 << 20;

// Deepest nesting of brackets accepted. A preset nests three deep.
inline constexpr int maxJsonNesting = 64;

// What one text may hold, so that the framework's reader takes no more than
// a few tens of milliseconds over it: it makes every value anew, reads a
// number with a fraction or an exponent through the C library (up to a
// microsecond each), looks each key's name up in a pool of names that the
// whole program shares, comparing it with names there character by
// character, keeps each new name there in order, and compares each key with
// the keys of its object before it. The largest patch the readers keep, as
// the instrument writes it, has 21,505 values (a cord is an object of three
// strings), 219 fractions, some 240 names, 61 kB of names and 39,841 key
// comparisons, most of them in its panel of 219 controls; listed with every
// cord twice, 42,785 values, 119 kB of names and 55,791 comparisons.
inline constexpr int maxJsonValues = 1 << 16;                 // values of any kind at any depth, keys' values included
inline constexpr int maxJsonFractions = 1 << 14;              // numbers with a fraction or an exponent
inline constexpr int maxJsonKeyNames = 2048;                  // different key names
inline constexpr int maxJsonKeyBytes = 1 << 18;               // bytes of key names, counted at every key
inline constexpr juce::int64 maxJsonKeyComparisons = 1 << 22; // an object of n keys makes n (n - 1) / 2

// Why checkJson refuses a text.
enum class JsonRefusal {
    none,
    notJson,           // the framework's reader would fail on it
    tooDeep,           // nested deeper than allowed
    minusWithoutDigit, // the reader would take what follows the minus for a digit
    tooMany,           // beyond one of the bounds above
};

// A piece of a number's text that the framework's reader would misread, and
// the text it reads right in its place: `length` bytes from byte `at` of the
// text's UTF-8 (none for an insertion).
struct JsonNumberEdit {
    size_t at = 0;
    size_t length = 0;
    std::string replacement;
};

// What checkJson found out about a text.
struct JsonCheck {
    JsonRefusal refusal = JsonRefusal::none;
    juce::Result result = juce::Result::ok(); // the refusal in words
    juce::juce_wchar opening = 0;             // '{' or '[' opening the first value; 0 for a text of blanks
    juce::String rootValue;                   // the text of the value the root object gives the key asked for
    std::vector<JsonNumberEdit> numberEdits;  // in the order of the text, up to where the check stopped
};

// Reads `text` as the framework's reader would, without making anything of
// it, and fails where that reader would fail (the first value must be an
// object or an array; whatever follows it is not read), where it would nest
// deeper than maxJsonNesting, where a bound above is passed, and at a
// minus sign that no digit follows (the one place where the reader would
// take any character, a quote or a bracket included, as a digit). When
// `rootKey` is given and the first value is an object, `rootValue` is the
// text of the value its last key of that name has, as the reader keeps the
// last. Takes time in proportion to the text's length.
//
// It also finds the numbers that the reader would misread, and notes how
// each is to be written so that the reader takes it as the value it is
// (jsonTextForReader):
// - The reader sums the digits before a number's point or exponent in a
//   64-bit integer, even where it then reads the number as a floating-point
//   one: a number whose digits there are beyond 64 bits (beyond
//   9223372036854775807 either side of zero) is written with its point
//   after its first digit and its exponent raised to match (and counts as a
//   number with an exponent for the bounds above). Its reading of a
//   floating-point number then no longer counts the digits it drops into an
//   exponent of three digits, which it wrote wrong from a thousand on.
// - It sums an exponent in a 32-bit integer: an exponent of more than nine
//   digits (leading zeros aside) becomes 999999999 with its sign, the number
//   then being infinite or zero as it is, since a text of 2 MB cannot hold
//   a billion digits. So does a raised exponent beyond that.
// - It takes a number whose digits are all 0 for infinite under an exponent
//   beyond 310: such a number's exponent becomes 0.
JsonCheck checkJson(const juce::String& text, const char* rootKey = nullptr);

// The text that the framework's reader is given for `text`, which `check`
// was made of: its numbers as the check's edits write them, surrogate pairs
// joined (joinSurrogateEscapes). The same text when there is nothing to
// change. A text the check refused for its syntax alone is refused by the
// reader at the same place.
juce::String jsonTextForReader(const juce::String& text, const JsonCheck& check);

// Parses `text` into `result` (void when the text is empty), as
// jsonTextForReader writes it. Fails without calling the framework's reader
// when the text is larger than `maxBytes` or checkJson refuses it.
juce::Result parseJsonSafely(const juce::String& text, juce::var& result, size_t maxBytes = maxJsonBytes);

// The same, returning the value; void for anything that does not parse.
juce::var parseJsonSafely(const juce::String& text);

// The document parseJsonSafely makes of `text`, cut down to one key of its
// root: an object holding only the value of the root object's `rootKey` (no
// property when it has none), an empty array when the document is an array,
// void when parseJsonSafely would give neither. The framework's reader reads
// only that value, so a list of large documents can be shown in the time it
// takes to check them.
juce::var parseJsonRootKey(const juce::String& text, const char* rootKey);

// True when the framework's reader cannot go deeper than `maxDepth` brackets
// on this text: checkJson's verdict with that depth, counting only a nesting
// too deep and a minus sign without a digit as failures.
bool jsonNestingWithin(const juce::String& text, int maxDepth);

// The text that follows the first object or array of `text`, by the same
// rules for strings as above; empty when nothing follows or the brackets
// never close (the reader reports that itself). The framework's reader stops
// after the first value and ignores whatever follows it.
juce::String jsonTextAfterFirstValue(const juce::String& text);

// The framework's writer escapes a character beyond U+FFFF as a surrogate
// pair (\uD83C\uDFB9) but its reader turns each escape into a character of
// its own, so a name with such a character would come back broken. This
// joins every such pair inside a string into the character itself, which the
// reader takes as it stands; everything else stays as it is.
juce::String joinSurrogateEscapes(const juce::String& text);

// Decodes the bytes of a text file as the framework's file reading does:
// UTF-16 with its byte-order mark, else UTF-8 with or without one, and bytes
// that are not UTF-8 as Windows-1252.
juce::String decodeTextBytes(const juce::MemoryBlock& bytes);
