#pragma once
// Bytes from the system made into text: file names, environment variables
// and the home folder. The framework's string takes bytes on trust as UTF-8:
// from bytes that are not, it measures one length and copies another, and
// can write past its own buffer. Such bytes pass through here first.

#include <string_view>

#include <juce_core/juce_core.h>

// True when `bytes` are UTF-8 as the standard defines it: no overlong form,
// no surrogate, nothing beyond U+10FFFF, no sequence cut short, no NUL byte.
bool isStrictUtf8(std::string_view bytes);

// The text of a name from the file system: its bytes as UTF-8 when they are,
// else every byte read as Windows-1252 (the code page of a zip made on
// Windows), so that the name is kept whole.
juce::String textOfName(std::string_view bytes);

// An environment variable's text; empty when it is unset, empty, or (outside
// Windows, where the framework reads it as UTF-16) not UTF-8.
juce::String environmentText(const char* name);

// A C0 or C1 control character.
bool isControlCharacter(juce::juce_wchar c) noexcept;

// A code point that UTF-8 cannot carry: a surrogate (as a JSON escape may
// give one) or one beyond U+10FFFF.
bool isOutsideUtf8(juce::juce_wchar c) noexcept;

// True when the home folder can be made text: outside Windows, the framework
// takes HOME (or, when HOME is unset, the account's home folder) as UTF-8
// without a check whenever it resolves a path under "~".
bool homeFolderIsText();
