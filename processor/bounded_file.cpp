/*
 * Opens the path without blocking and, if that fails, turns the errno into a BoundedRead.
 * Otherwise it checks the open descriptor's type and size before reading it in chunks, and stops
 * once more than the bound has arrived. readBoundedFile closes the descriptor whatever readOpened
 * returns, and empties the bytes before the read and again after any result but read.
 */
#include "bounded_file.h"

#if !JUCE_WINDOWS

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

BoundedRead whyNotOpened(const std::string& path, int error)
{
    if (error == EACCES || error == EPERM)
        return BoundedRead::unreadable;
    if (error == ENOENT || error == ENOTDIR) {
        // A link whose target is missing is there all the same.
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? BoundedRead::notRegular : BoundedRead::absent;
    }
    return BoundedRead::notRegular; // a loop of links, a socket, a device without a driver
}

BoundedRead readOpened(int fd, size_t maxBytes, juce::MemoryBlock& bytes)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return BoundedRead::unreadable;
    if (!S_ISREG(info.st_mode))
        return BoundedRead::notRegular;
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes)
        return BoundedRead::tooLarge;
    juce::MemoryOutputStream out(bytes, false);
    out.preallocate(static_cast<size_t>(info.st_size) + 1);
    char chunk[16384];
    for (;;) {
        const auto n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return BoundedRead::unreadable;
        if (n == 0)
            return BoundedRead::read;
        out.write(chunk, static_cast<size_t>(n));
        // A file that grows after fstat is caught here: with maxBytes 100 and 150 bytes arriving,
        // the first chunk holds all 150, the size passes 100, and the caller then empties the
        // bytes.
        if (out.getDataSize() > maxBytes)
            return BoundedRead::tooLarge;
    }
}

} // namespace

BoundedRead readBoundedFile(const std::string& path, size_t maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    // O_NOCTTY keeps a terminal opened here from becoming the program's controlling terminal, and
    // O_CLOEXEC keeps the descriptor out of any child process.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return whyNotOpened(path, errno);
    const BoundedRead result = readOpened(fd, maxBytes, bytes);
    ::close(fd);
    if (result != BoundedRead::read)
        bytes.reset();
    return result;
}

#endif
