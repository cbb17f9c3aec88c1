#pragma once
// The panel resource set: the data files of resources/panel (and the factory
// presets) compiled into the program, found by identifier. An identifier is
// the file name with dots turned into underscores, dashes dropped and an
// underscore put before a leading digit ("bg.jpg" is "bg_jpg").

// The entry's bytes and size, or null and size 0. Entries are selected by a
// 32-bit hash of the identifier alone (hash = 31 x hash + signed byte), with
// no text comparison; a null or empty identifier gives null and 0.
const char* lookupPanelResource(const char* identifier, int& sizeInBytes);

// Identifiers and source file names of every entry, in the same order,
// ascending by file name.
extern const char* const* const panelResourceNames;
extern const char* const* const panelResourceFilenames;
extern const int numPanelResources;
