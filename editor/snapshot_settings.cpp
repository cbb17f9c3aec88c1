#include "snapshot_settings.h"

#include <climits>
#include <cstdlib>

#include "system_text.h"

namespace zq {

std::string processEnvironment(const char* name)
{
    // As UTF-8 (on Windows through the framework: the C library's getenv
    // gives the ANSI code page there, in which a path of other letters is
    // lost); a value that is not UTF-8 counts as unset.
    return environmentText(name).toStdString();
}

int readInteger(const std::string& text)
{
    // strtol reads exactly as atoi does, but holds a number too large for a
    // long at its end instead of leaving it undefined.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::optional<SnapshotSettings> readSnapshotSettings(const EnvironmentReader& environment)
{
    const auto path = environment("ZQ48_SNAPSHOT");
    if (path.empty())
        return std::nullopt;

    const auto integer = [&](const char* name, int fallback) {
        const auto text = environment(name);
        return text.empty() ? fallback : readInteger(text);
    };
    SnapshotSettings s;
    s.path = juce::String::fromUTF8(path.c_str(), static_cast<int>(path.size()));
    s.manual = integer("ZQ48_MANUAL", 0) != 0;
    s.preset = integer("ZQ48_PRESET", -1);
    s.page = integer("ZQ48_TAB", 0);
    s.view = integer("ZQ48_VIEW", 1);
    s.keys = integer("ZQ48_KEYS", 0) != 0;
    s.run = integer("ZQ48_RUN", 0) != 0;
    s.selfTest = integer("ZQ48_SELFTEST", 0) != 0;
    return s;
}

} // namespace zq
