#include "private_home.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "system_text.h"

namespace {

// TMPDIR when it names a folder by an absolute path of text, else /tmp.
std::string temporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    struct stat info {};
    if (tmp != nullptr && tmp[0] == '/' && isStrictUtf8(tmp) && ::stat(tmp, &info) == 0 && S_ISDIR(info.st_mode))
        return tmp;
    return "/tmp";
}

// In a child of its own session (so that a signal to this program's group
// leaves it), waits until every copy of the pipe's writing end has closed,
// which happens when this process ends, then removes the folder. Only calls
// that are safe after a fork run in the child. False when no such child
// could be started.
bool removeWhenThisProcessEnds(const std::string& folder)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        ::close(ends[1]);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd)
            ::dup2(null, fd);
        for (char byte;;)
            if (const auto n = ::read(ends[0], &byte, 1); n == 0 || (n < 0 && errno != EINTR))
                break;
        ::execl("/bin/rm", "rm", "-rf", "--", folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(1);
    }
    ::close(ends[0]);
    if (child < 0) {
        ::close(ends[1]);
        return false;
    }
    // The writing end stays open, never written, until this process ends;
    // programs this one starts do not inherit it.
    return true;
}

} // namespace

void usePrivateHome()
{
    std::string folder = temporaryFolder() + "/zq48-home-XXXXXX";
    const bool made = ::mkdtemp(folder.data()) != nullptr;
    if (made && removeWhenThisProcessEnds(folder)) {
        ::setenv("HOME", folder.c_str(), 1);
        return;
    }
    if (made)
        ::rmdir(folder.c_str());
    ::setenv("HOME", "/dev/null", 1);
}
