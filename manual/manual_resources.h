#pragma once
// The manual resource set: the two manual texts (en.md, es.md) and the 18
// pictures of resources/manual compiled into the program, found by identifier
// (the file name with dots turned into underscores and dashes dropped:
// "kb-panel.jpg" is "kbpanel_jpg") or by file name.

#include <juce_core/juce_core.h>

#include <utility>

// The entry's bytes and size, or null and size 0. Entries are selected by a
// 32-bit hash of the identifier alone (hash = 31 x hash + signed byte), with
// no text comparison; a null or empty identifier gives null and 0.
const char* lookupManualResource(const char* identifier, int& sizeInBytes);

// Identifiers and source file names of every entry, in the same order: the
// two texts, then the pictures ascending by file name.
extern const char* const* const manualResourceNames;
extern const char* const* const manualResourceFilenames;
extern const int numManualResources;

namespace zq::manual {

// The content and size of the entry whose file name is exactly `fileName`
// (case-sensitive), or null and 0.
std::pair<const char*, int> getResourceByFilename(const juce::String& fileName);

} // namespace zq::manual
