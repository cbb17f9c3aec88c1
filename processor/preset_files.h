#pragma once
// The user preset files: which files of the folder the preset list takes,
// how one is read, what a preset name becomes as a file name, and how a
// preset is written so that a failed write never costs the earlier file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

// What tells one state of a file from another: outside Windows its device,
// inode, size and the times of its last change of content and of inode (to
// the nanosecond; a write changes the last, whatever times a program sets),
// on Windows its size and the times it was last written and made. A file
// written or replaced since has another.
using FileStamp = std::array<std::int64_t, 5>;

// One file of the user preset folder.
struct PresetFile {
    juce::String path; // the full path as text: a name that is not UTF-8 read as Windows-1252, whole
    std::string bytes; // the full path as the file system names it (UTF-8 on Windows), to open the file by
    FileStamp stamp{}; // the file as findPresetFiles found it
};

// A path of the program's own making, which is always text.
PresetFile presetFileAt(const juce::File& file);

// The files of `folder` that the preset list takes (not those in subfolders):
// regular files (following links; no folder, device or pipe) whose names end
// in ".json" by the platform's case rule and that are not hidden (the hidden
// temporary file of a save in progress never shows), sorted by full path
// without regard to case, each with its stamp. Outside Windows the folder is
// read by its bytes, and no name becomes text before it has been checked.
std::vector<PresetFile> findPresetFiles(const juce::File& folder);

// The text of a preset file, decoded; empty when the file is no regular file,
// cannot be read, or is larger than a JSON text from outside may be.
juce::String readPresetText(const PresetFile& file);

// The name of `file` without its extension (from the last dot on; a name
// whose only dot is its first character stays whole), cut from the name's
// bytes before they become text.
juce::String fileNameWithoutExtension(const PresetFile& file);

// The name the preset list shows for a user preset file whose text is
// `text`; nothing when the list does not take it (the text is no JSON object
// or array). Only the name is parsed, the rest of the text checked.
std::optional<juce::String> listedPresetName(const juce::String& text, const PresetFile& file);

// The name the preset list shows for `document`, a JSON object or array read
// from `file`: the document's "name", or the file's name without its
// extension when the key is absent, is not a text or holds only blanks, or
// the document is an array; cut to maxPresetNameLength characters.
juce::String presetNameIn(const juce::var& document, const PresetFile& file);

// The file name (without ".json") that a preset name is saved under: the
// framework's legal file name made from it, without control characters, code
// points that UTF-8 cannot carry (so that the file lists back under the same
// name) and leading or trailing dots and blanks, with a device name of
// Windows such as "CON" prefixed by an underscore, and short enough (223
// bytes of UTF-8) that the file name and the temporary file name of a save
// fit in the 255 bytes file systems allow. Empty when nothing legal is left.
juce::String presetFileStem(const juce::String& presetName);

// Every lone LF becomes CR LF; CR LF pairs stay as they are.
juce::String withCrLfLineBreaks(const juce::String& text);

// Writes `text` as UTF-8 without a byte-order mark, with CR LF line breaks,
// into a hidden temporary file beside `target` and then replaces `target`
// with it. Only a complete write replaces the target: on any failure the
// target stays as it was and false is returned.
bool writePresetText(const juce::File& target, const juce::String& text);
