#pragma once
// A preset's name as the lists show it, the host's program list and the
// editor's preset menu and button alike: on one line, with nothing that is
// no character, and never blank.

#include <functional>

#include <juce_core/juce_core.h>

// `name` as shown for a preset of the file `file` (its full path, empty for
// none). Every character that would break the line or is no character to
// show, and every one that `alsoBlank` picks, shows as a space: control
// characters (a name read from a file name as Windows-1252 holds one for
// each byte that code page leaves undefined), line and paragraph
// separators, code points that UTF-8 cannot carry and noncharacters. The
// ends are trimmed. A name blank once shown so gives way to its file's name
// without the extension, then to the whole file name, then to "Untitled".
juce::String presetShownName(const juce::String& name, const juce::String& file,
                             const std::function<bool(juce::juce_wchar)>& alsoBlank = {});
