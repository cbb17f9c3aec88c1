#pragma once
// JSON text from outside the program (preset files, the cord list of a host
// state) parsed with the framework's reader, but only after a check that the
// text cannot hurt it: the reader recurses once per bracket, so a file of a
// few hundred thousand "[" would exhaust the stack of whatever thread reads it.

#include <cstddef>

#include <juce_core/juce_core.h>

// Largest JSON text read from outside, in bytes of UTF-8. A preset is a few
// kilobytes; the largest patch the readers keep is saved in at most 1.49 MB
// (see maxStateBytes).
inline constexpr size_t maxJsonBytes = 2 << 20;

// Deepest nesting of brackets accepted. A preset nests three deep.
inline constexpr int maxJsonNesting = 64;

// Parses `text` into `result` (void when the text is empty), surrogate pairs
// joined (joinSurrogateEscapes). Fails without
// calling the framework's reader when the text is larger than `maxBytes` or
// nests deeper than maxJsonNesting, and with the reader's message when it is
// not JSON.
juce::Result parseJsonSafely(const juce::String& text, juce::var& result, size_t maxBytes = maxJsonBytes);

// The same, returning the value; void for anything that does not parse.
juce::var parseJsonSafely(const juce::String& text);

// True when the framework's reader cannot go deeper than `maxDepth` brackets
// on this text. The scan follows the reader's own rules for strings (double
// or single quotes, a backslash taking the next character) and refuses a
// minus sign that no digit follows, the one place where the reader would take
// a quote or a bracket as part of a number.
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
