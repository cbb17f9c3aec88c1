#include "preset_files.h"

#include <algorithm>

#if !JUCE_WINDOWS
#include <dirent.h>
#include <sys/stat.h>
#endif

#include "bounded_file.h"
#include "patch.h"
#include "safe_json.h"
#include "system_text.h"

namespace {

// A name's bytes on disk (UTF-8) within the usual file system limit of 255.
constexpr size_t maxFileNameBytes = 255;

// CON, PRN, AUX, NUL, COM1..COM9 and LPT1..LPT9 name devices on Windows,
// also with an extension.
bool isWindowsDeviceName(const juce::String& stem)
{
    const auto base = stem.upToFirstOccurrenceOf(".", false, false).trim().toUpperCase();
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;
    return base.length() == 4 && (base.startsWith("COM") || base.startsWith("LPT")) && base[3] >= '1' && base[3] <= '9';
}

juce::String trimDotsAndBlanks(const juce::String& s)
{
    auto isTrimmed = [](juce::juce_wchar c) { return c == '.' || juce::CharacterFunctions::isWhitespace(c); };
    int start = 0, end = s.length();
    while (start < end && isTrimmed(s[start]))
        ++start;
    while (end > start && isTrimmed(s[end - 1]))
        --end;
    return s.substring(start, end);
}

// "*.json" by the platform's case rule, the extension compared from the end
// of the name's bytes, and not hidden.
bool isPresetFileName(std::string_view name)
{
    constexpr std::string_view extension = ".json";
    if (name.empty() || name.front() == '.' || name.size() <= extension.size())
        return false;
    const auto end = name.substr(name.size() - extension.size());
    if (juce::File::areFileNamesCaseSensitive())
        return end == extension;
    return std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) {
        return juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(static_cast<unsigned char>(a))) ==
               static_cast<juce::juce_wchar>(b);
    });
}

#if JUCE_WINDOWS
bool isPresetFile(const juce::File& file)
{
    return isPresetFileName(file.getFileName().toStdString()) && !file.isHidden() && file.existsAsFile();
}

FileStamp stampOf(const juce::File& file)
{
    return {file.getSize(), file.getLastModificationTime().toMilliseconds(), file.getCreationTime().toMilliseconds()};
}

bool readPresetBytes(const PresetFile& preset, juce::MemoryBlock& bytes)
{
    const juce::File file(preset.path);
    if (!file.existsAsFile() || file.getSize() > static_cast<juce::int64>(maxJsonBytes))
        return false;
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return false;
    // One byte more than allowed, so that a file grown since it was looked at
    // is seen to be too large without being read whole.
    in.readIntoMemoryBlock(bytes, static_cast<juce::pointer_sized_int>(maxJsonBytes + 1));
    return bytes.getSize() <= maxJsonBytes;
}
#else
FileStamp stampOf(const struct stat& info)
{
    constexpr std::int64_t billion = 1000000000;
    return {static_cast<std::int64_t>(info.st_dev), static_cast<std::int64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * billion + info.st_mtim.tv_nsec,
            static_cast<std::int64_t>(info.st_ctim.tv_sec) * billion + info.st_ctim.tv_nsec};
}

bool readPresetBytes(const PresetFile& preset, juce::MemoryBlock& bytes)
{
    // A pipe put in a file's place since the listing never blocks; only a
    // regular file is read.
    return readBoundedFile(preset.bytes, maxJsonBytes, bytes) == BoundedRead::read;
}
#endif

} // namespace

PresetFile presetFileAt(const juce::File& file)
{
    return {file.getFullPathName(), file.getFullPathName().toStdString()};
}

std::vector<PresetFile> findPresetFiles(const juce::File& folder)
{
    std::vector<PresetFile> files;
#if JUCE_WINDOWS
    if (!folder.isDirectory())
        return files;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.json"))
        if (isPresetFile(file)) {
            PresetFile found = presetFileAt(file);
            found.stamp = stampOf(file);
            files.push_back(std::move(found));
        }
#else
    // The framework's listing makes text of every name it finds without a
    // check, which writes past its buffer for some names that are not UTF-8.
    // The folder is read here by its bytes instead.
    if (folder == juce::File())
        return files;
    const juce::String folderPath = juce::File::addTrailingSeparator(folder.getFullPathName());
    const std::string folderBytes = folderPath.toStdString();
    DIR* const dir = ::opendir(folderBytes.c_str());
    if (dir == nullptr)
        return files;
    while (const dirent* found = ::readdir(dir)) {
        const std::string_view name(found->d_name);
        if (!isPresetFileName(name))
            continue;
        PresetFile file{{}, folderBytes + std::string(name)};
        struct stat info {};
        if (::stat(file.bytes.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        file.path = folderPath + textOfName(name);
        file.stamp = stampOf(info);
        files.push_back(std::move(file));
    }
    ::closedir(dir);
#endif
    // Two names of other bytes may read as the same text: their bytes decide.
    std::sort(files.begin(), files.end(), [](const PresetFile& a, const PresetFile& b) {
        if (const int c = a.path.compareIgnoreCase(b.path); c != 0)
            return c < 0;
        if (const int c = a.path.compare(b.path); c != 0)
            return c < 0;
        return a.bytes < b.bytes;
    });
    return files;
}

juce::String readPresetText(const PresetFile& file)
{
    juce::MemoryBlock bytes;
    if (!readPresetBytes(file, bytes))
        return {};
    return decodeTextBytes(bytes);
}

juce::String fileNameWithoutExtension(const PresetFile& file)
{
    // Cut by bytes; a separator or a dot byte never lies inside a UTF-8
    // sequence, and is itself in Windows-1252.
    std::string_view name(file.bytes);
    if (const auto separator = name.find_last_of(static_cast<char>(juce::File::getSeparatorChar()));
        separator != std::string_view::npos)
        name.remove_prefix(separator + 1);
    if (const auto dot = name.find_last_of('.'); dot != std::string_view::npos && dot != 0)
        name = name.substr(0, dot);
    return textOfName(name);
}

std::optional<juce::String> listedPresetName(const juce::String& text, const PresetFile& file)
{
    const juce::var document = parseJsonRootKey(text, "name");
    if (!document.isObject()) // true for objects and arrays alike
        return std::nullopt;
    return presetNameIn(document, file);
}

juce::String presetNameIn(const juce::var& document, const PresetFile& file)
{
    // A "name" that is not a text, or holds nothing to show, gives way to the file's.
    const juce::var name = document.isArray() ? juce::var() : document.getProperty("name", {});
    if (name.isString() && name.toString().trim().isNotEmpty())
        return boundedPresetName(name.toString());
    return boundedPresetName(fileNameWithoutExtension(file));
}

juce::String presetFileStem(const juce::String& presetName)
{
    const juce::String legal = juce::File::createLegalFileName(presetName);
    juce::String stem;
    for (auto p = legal.getCharPointer(); !p.isEmpty();) {
        const juce::juce_wchar c = p.getAndAdvance();
        // A code point UTF-8 cannot carry would list back as another name.
        if (!isControlCharacter(c) && !isOutsideUtf8(c))
            stem += juce::String::charToString(c);
    }
    stem = trimDotsAndBlanks(stem);
    if (isWindowsDeviceName(stem))
        stem = "_" + stem;
    // The hidden temporary file of a save adds a dot, "_temp", up to eight
    // hex digits and the extension to the name; it must fit as well.
    const size_t room = maxFileNameBytes - 32;
    while (stem.getNumBytesAsUTF8() > room)
        stem = trimDotsAndBlanks(stem.dropLastCharacters(1));
    return stem;
}

juce::String withCrLfLineBreaks(const juce::String& text)
{
    juce::MemoryOutputStream out;
    juce::juce_wchar previous = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();) {
        const juce::juce_wchar c = p.getAndAdvance();
        if (c == '\n' && previous != '\r')
            out.writeByte('\r');
        out.appendUTF8Char(c);
        previous = c;
    }
    return out.toUTF8();
}

bool writePresetText(const juce::File& target, const juce::String& text)
{
    // A folder where the file should be is never replaced: Windows' file
    // replacement may remove a folder with everything in it.
    if (target.isDirectory())
        return false;
    const juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temporary.getFile(), 16384);
        if (out.failedToOpen())
            return false;
        const juce::String body = withCrLfLineBreaks(text);
        if (!out.write(body.toRawUTF8(), body.getNumBytesAsUTF8()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // A temporary file left by a failed write is deleted with `temporary`.
    return temporary.overwriteTargetFileWithTemporary();
}
