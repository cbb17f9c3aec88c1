#pragma once
// The user's configuration folder on Linux, found by the rule the framework
// follows for its application data folder, without letting the framework
// read the file that rule looks in: the framework opens and reads
// ~/.config/user-dirs.dirs whole and unchecked, so that a pipe there hangs
// the program and a link to an endless device fills its memory.

#include <cstddef>

#include <juce_core/juce_core.h>

#if !JUCE_WINDOWS

#include "bounded_file.h"

// The largest user-dirs.dirs read; the one the desktop writes holds a few
// hundred bytes.
inline constexpr size_t maxUserDirsBytes = 64 << 10;

// ~/.config/user-dirs.dirs, read by readBoundedFile within maxUserDirsBytes.
BoundedRead readUserDirsFile(juce::MemoryBlock& bytes);

// The folder named by the first line of ~/.config/user-dirs.dirs that starts
// (after blanks) with "XDG_CONFIG_HOME" and names an existing folder: the
// text after its first '=', "$HOME" standing for the home folder, without
// surrounding blanks and quotes. Else ~/.config. A line is taken only when
// its bytes are UTF-8, and a path only when it is absolute (the framework
// would take a relative one from the current folder). The home folder's path
// must be text (homeFolderIsText).
juce::File userConfigFolder();

#endif
