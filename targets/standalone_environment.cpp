// The standalone program's environment, checked before the framework starts.
// The framework makes text of HOME (for its settings file and the font
// folders) and of XDG_DATA_HOME and JUCE_FONT_PATH (the font folders)
// without a check, and from bytes that are not UTF-8 it can write past its
// buffer. A home folder whose path is not UTF-8 gives way to a home of the
// run's own, so that nothing is kept (no settings file, no user presets); the
// two font variables are dropped, so that the usual font folders serve.

#include <cstdio>
#include <cstdlib>

#include "private_home.h"
#include "system_text.h"

namespace {

bool checkEnvironment()
{
    if (!homeFolderIsText()) {
        std::fputs("ZQ48: the path of the home folder is not UTF-8: settings and user presets are not kept\n", stderr);
        usePrivateHome();
    }
    for (const char* name : {"XDG_DATA_HOME", "JUCE_FONT_PATH"})
        if (const char* value = std::getenv(name); value != nullptr && !isStrictUtf8(value))
            ::unsetenv(name);
    return true;
}

// Static initialisation, before main() starts the framework's application.
[[maybe_unused]] const bool environmentChecked = checkEnvironment();

} // namespace
