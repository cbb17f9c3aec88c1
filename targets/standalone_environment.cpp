// The standalone program's environment and settings file, checked before the
// framework starts.
//
// The framework makes text of HOME (for its settings file and the font
// folders) and of XDG_DATA_HOME and JUCE_FONT_PATH (the font folders)
// without a check, and from bytes that are not UTF-8 it can write past its
// buffer. A home folder whose path is not UTF-8 gives way to a home of the
// run's own, so that nothing is kept (no settings file, no user presets); the
// two font variables are dropped, so that the usual font folders serve.
//
// The settings file (~/.config/ZQ48.settings), which the framework reads at
// every start, is checked first; one that would stop the program is moved
// aside, kept for the user, and the program starts as on a first run.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "private_home.h"
#include "settings_file.h"
#include "system_text.h"
#include "user_config_folder.h"

namespace {

std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "";
    if (::localtime_r(&now, &local) != nullptr)
        std::strftime(text, sizeof(text), "%Y-%m-%d", &local);
    return text;
}

void checkSettingsFile()
{
    const std::string path = standaloneSettingsFile().getFullPathName().toStdString();
    const char* fault = settingsFileFault(path);
    if (fault == nullptr)
        return;
    const std::string moved = moveAside(path, today());
    const int error = errno;
    if (!moved.empty()) {
        std::fprintf(stderr, "ZQ48: the settings file %s %s: moved to %s; starting with default settings\n",
                     path.c_str(), fault, moved.c_str());
        return;
    }
    // The framework reads the file in the home folder, so only another home
    // keeps it from reading this one.
    std::fprintf(stderr,
                 "ZQ48: the settings file %s %s and cannot be moved aside (%s): starting with default settings; "
                 "settings and user presets are not kept\n",
                 path.c_str(), fault, std::strerror(error));
    usePrivateHome();
}

// The framework reads ~/.config/user-dirs.dirs whole and unchecked where it
// looks for the user's documents: the standalone wrapper's dialogs to save
// and load a state would stop on a pipe or an endless device there.
void checkUserDirsFile()
{
    static_assert(maxUserDirsBytes == 64 << 10, "the warning names the bound");
    juce::MemoryBlock bytes;
    const BoundedRead read = readUserDirsFile(bytes);
    if (read == BoundedRead::notRegular || read == BoundedRead::tooLarge)
        std::fputs("ZQ48: ~/.config/user-dirs.dirs is not a regular file of at most 64 kB: the dialogs to save and "
                   "load a state would stop on it\n",
                   stderr);
}

bool checkEnvironment()
{
    if (!homeFolderIsText()) {
        std::fputs("ZQ48: the path of the home folder is not UTF-8: settings and user presets are not kept\n", stderr);
        usePrivateHome();
    } else {
        checkSettingsFile();
        checkUserDirsFile();
    }
    for (const char* name : {"XDG_DATA_HOME", "JUCE_FONT_PATH"})
        if (const char* value = std::getenv(name); value != nullptr && !isStrictUtf8(value))
            ::unsetenv(name);
    return true;
}

// Static initialisation, before main() starts the framework's application.
[[maybe_unused]] const bool environmentChecked = checkEnvironment();

} // namespace
