#pragma once
// The standalone program's settings file, checked before the framework's
// standalone wrapper reads it at every start. The framework's reader opens a
// pipe in the file's place and waits for it, reads a link to an endless
// device without end, recurses once per nested element (a file nested
// 50,000 deep crashes the program), reads whatever file a document type
// names for its entities (an endless device, without end), copies an
// attribute's value so far at each character reference, and takes a saved
// state's byte count on trust (a negative one crashes the program). A file
// that fails the check is moved aside, kept for the user, and the program
// starts as on a first run. Outside Windows.

#include <cstddef>
#include <string>

#include <juce_core/juce_core.h>

#if !JUCE_WINDOWS

// The largest settings file read. The program writes 2.17 MB with the
// largest patch the readers keep (its saved state, in the framework's
// base64), and could write 2.8 MB with the largest state the reader takes.
inline constexpr size_t maxSettingsBytes = 4 << 20;

// Deepest nesting of elements read (the program writes three: the root, a
// value and the audio device's setup in it).
inline constexpr int maxSettingsNesting = 64;

// Most bytes that the framework's reader copies again at character
// references ("&amp;", "&#10;") in attribute values: at each it copies the
// whole value so far. The program writes one for each '&', '"', '<', '>' or
// control character in a device's name or a state file's path, short
// values, and none in its saved state.
inline constexpr size_t maxSettingsReferenceCopies = 4 << 20;

// The file the framework's standalone wrapper keeps its settings in, as it
// names it: ZQ48.settings in ~/.config.
juce::File standaloneSettingsFile();

// Why the framework's reader must not be given the settings file at `path`
// (its bytes as the file system names them); nullptr when it may. It may when
// nothing is there, when this program may not open it (nor may the
// framework), and when it is a regular file of at most maxSettingsBytes whose
// text is UTF-8 and XML in the plain form the framework writes (xmlIsPlain),
// nested at most maxSettingsNesting deep, with character references that make
// the framework copy at most maxSettingsReferenceCopies bytes and the root's
// start tag within the first 8 kB (which the framework reads alone first),
// and whose saved states give byte counts from 0 to maxSettingsBytes. The file is read within readBoundedFile's bounds.
const char* settingsFileFault(const std::string& path);

// Renames whatever lies at `path` to "<path>.unreadable-<date>" beside it,
// or with "-2", "-3" and so on after that when the name is taken, never
// replacing anything. The new path; empty when nothing could be moved.
std::string moveAside(const std::string& path, const std::string& date);

#endif
