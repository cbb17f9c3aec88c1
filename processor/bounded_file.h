#pragma once
// A small file from the user's folders, read without trusting what lies
// there: a pipe or a device in a file's place (or a link to one) must never
// block the program or be read without end. Outside Windows.

#include <cstddef>
#include <string>

#include <juce_core/juce_core.h>

#if !JUCE_WINDOWS

// What lay at a path, as readBoundedFile found it.
enum class BoundedRead {
    read,       // a regular file within the bound, whole in the bytes
    absent,     // nothing there (or a folder on the way is missing)
    unreadable, // present, but this program may not open it
    notRegular, // a folder, pipe, device or socket, or a link that leads nowhere or round in a loop
    tooLarge,   // a regular file larger than the bound
};

// Reads the file at `path` (its bytes as the file system names them),
// following links, into `bytes` when it is a regular file of at most
// `maxBytes`. It is opened without waiting, so a pipe never blocks; its type
// and size are looked at before a byte is read; and at most one byte more
// than allowed is read, so a file that grows meanwhile is found too large
// without being read whole. `bytes` is left empty unless the result is read.
BoundedRead readBoundedFile(const std::string& path, size_t maxBytes, juce::MemoryBlock& bytes);

#endif
