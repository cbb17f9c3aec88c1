#include "preset_files.h"

#include <algorithm>

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

#include "patch.h"
#include "safe_json.h"

namespace {

// A name's bytes on disk (UTF-8) within the usual file system limit of 255.
constexpr size_t maxFileNameBytes = 255;

bool isRegularFile(const juce::File& file)
{
#if JUCE_WINDOWS
    return file.existsAsFile();
#else
    struct stat info {};
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
#endif
}

bool isControlCharacter(juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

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

} // namespace

bool isPresetFile(const juce::File& file)
{
    // The extension is compared from the end of the name: the framework's
    // wildcard match steps over bytes that are not UTF-8 by another count than
    // it reads them with, and would miss an extension that follows them.
    const auto fileName = file.getFileName();
    const bool json =
        juce::File::areFileNamesCaseSensitive() ? fileName.endsWith(".json") : fileName.endsWithIgnoreCase(".json");
    return json && !fileName.startsWithChar('.') && !file.isHidden() && isRegularFile(file);
}

juce::Array<juce::File> findPresetFiles(const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (!folder.isDirectory())
        return files;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.json"))
        if (isPresetFile(file))
            files.add(file);
    std::sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b) {
        const int c = a.getFullPathName().compareIgnoreCase(b.getFullPathName());
        return c != 0 ? c < 0 : a.getFullPathName().compare(b.getFullPathName()) < 0;
    });
    return files;
}

juce::String readPresetText(const juce::File& file)
{
    if (!isPresetFile(file) || file.getSize() > static_cast<juce::int64>(maxJsonBytes))
        return {};
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return {};
    // Read one byte more than allowed, so that a file grown since it was
    // looked at is seen to be too large without being read whole.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock(bytes, static_cast<juce::pointer_sized_int>(maxJsonBytes + 1));
    if (bytes.getSize() > maxJsonBytes)
        return {};
    return decodeTextBytes(bytes);
}

juce::String fileNameWithoutExtension(const juce::File& file)
{
    // Cut by bytes: the framework keeps a name's bytes as the file system gave
    // them, and counts bytes that are not UTF-8 one way when it looks for the
    // dot and another when it cuts, which would keep part of the extension.
    // A separator or a dot byte never lies inside a UTF-8 sequence.
    const juce::String path = file.getFullPathName();
    const char* const start = path.toRawUTF8();
    const char* const end = start + path.getNumBytesAsUTF8();
    const char* name = end;
    while (name != start && name[-1] != juce::File::getSeparatorChar())
        --name;
    const char* dot = end;
    while (dot != name && *dot != '.')
        --dot;
    if (dot == name) // no dot, or only a leading one: the whole name
        dot = end;
    const auto size = static_cast<int>(dot - name);
    if (juce::CharPointer_UTF8::isValidString(name, size))
        return juce::String::fromUTF8(name, size);
    // Bytes that are not UTF-8 are read as the text of a preset file is, as
    // Windows-1252. The framework decodes that only behind its check for a
    // byte-order mark; a leading blank keeps a name's own first bytes (such
    // as FF FE) from being taken for one.
    juce::MemoryBlock bytes(" ", 1);
    bytes.append(name, static_cast<size_t>(size));
    return decodeTextBytes(bytes).substring(1);
}

juce::String userPresetName(const juce::var& document, const juce::File& file)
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
        if (!isControlCharacter(c))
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
