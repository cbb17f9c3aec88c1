/*
 * Finds the configuration folder by reading user-dirs.dirs through a size-bounded read and
 * scanning it line by line for XDG_CONFIG_HOME. On a failed read, or when no line names an
 * existing absolute folder, it falls back to ~/.config.
 */
#include "user_config_folder.h"

#if !JUCE_WINDOWS

#include <algorithm>
#include <string_view>

#include "system_text.h"

BoundedRead readUserDirsFile(juce::MemoryBlock& bytes)
{
    const juce::File file("~/.config/user-dirs.dirs");
    return readBoundedFile(file.getFullPathName().toStdString(), maxUserDirsBytes, bytes);
}

juce::File userConfigFolder()
{
    const juce::File usual("~/.config");
    juce::MemoryBlock bytes;
    if (readUserDirsFile(bytes) != BoundedRead::read)
        return usual;
    std::string_view text(static_cast<const char*>(bytes.getData()), bytes.getSize());
    if (text.substr(0, 3) == "\xef\xbb\xbf") // a byte-order mark, which the framework's reading drops
        text.remove_prefix(3);
    const juce::String home = juce::File("~").getFullPathName();
    while (!text.empty()) {
        // Lines end at CR, LF or both; neither byte lies inside a character of several.
        const size_t end = std::min(text.find_first_of("\r\n"), text.size());
        const std::string_view lineBytes = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // A line that is not UTF-8 is skipped rather than ending the scan.
        if (!isStrictUtf8(lineBytes))
            continue;
        const auto line = juce::String::fromUTF8(lineBytes.data(), static_cast<int>(lineBytes.size())).trimStart();
        if (!line.startsWith("XDG_CONFIG_HOME"))
            continue;
        const juce::String path =
            line.replace("$HOME", home).fromFirstOccurrenceOf("=", false, false).trim().unquoted();
        if (juce::File::isAbsolutePath(path))
            if (const juce::File folder(path); folder.isDirectory())
                return folder;
    }
    return usual;
}

#endif
