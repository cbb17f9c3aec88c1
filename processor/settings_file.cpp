#include "settings_file.h"

#if !JUCE_WINDOWS

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

#include <juce_data_structures/juce_data_structures.h>

#include "bounded_file.h"
#include "state_blob.h"
#include "system_text.h"

namespace {

// The framework first reads this much of the file alone, to look at the
// root's name, and parses it without a check that it ends between
// characters.
constexpr size_t settingsFirstLook = 8192;

static_assert(maxSettingsBytes == 4 << 20, "the fault below names the bound");

// The largest state the instrument takes fits, in base64, with room to spare.
static_assert((static_cast<size_t>(maxStateBytes) + 9) * 4 / 3 + (64 << 10) < maxSettingsBytes);

// The framework's reader of a saved state makes a block of the byte count
// before the base64's '.', as its own number reading takes it.
bool savedStatesHaveTheirSize(const juce::XmlElement& root)
{
    for (const auto* value : root.getChildWithTagNameIterator("VALUE")) {
        if (value->getStringAttribute("name") != "filterState")
            continue;
        const auto* child = value->getFirstChildElement();
        const juce::String text = child != nullptr
                                      ? child->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                      : value->getStringAttribute("val");
        if (!text.containsChar('.'))
            continue;
        const int count = text.upToFirstOccurrenceOf(".", false, false).getIntValue();
        if (count < 0 || static_cast<size_t>(count) > maxSettingsBytes)
            return false;
    }
    return true;
}

} // namespace

juce::File standaloneSettingsFile()
{
    // The options the framework's standalone application gives its settings.
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = "~/.config";
    return options.getDefaultFile();
}

const char* settingsFileFault(const std::string& path)
{
    juce::MemoryBlock bytes;
    switch (readBoundedFile(path, maxSettingsBytes, bytes)) {
    case BoundedRead::absent:
    case BoundedRead::unreadable:
        return nullptr;
    case BoundedRead::notRegular:
        return "is not a regular file";
    case BoundedRead::tooLarge:
        return "is larger than 4 MB";
    case BoundedRead::read:
        break;
    }
    std::string_view text(static_cast<const char*>(bytes.getData()), bytes.getSize());
    if (!isStrictUtf8(text))
        return "is not UTF-8 text";
    size_t start = 0;
    if (text.substr(0, 3) == "\xef\xbb\xbf") // a byte-order mark, which the framework skips
        start = 3;
    const auto xml = juce::String::fromUTF8(text.data() + start, static_cast<int>(text.size() - start));
    PlainXmlFacts facts;
    if (!xmlIsPlain(xml, maxSettingsNesting, &facts) || start + facts.rootStartTagEnd > settingsFirstLook ||
        facts.referenceCopies > maxSettingsReferenceCopies)
        return "is not XML as the program writes it";
    // Now safe for the framework's reader.
    const auto root = juce::parseXML(xml);
    if (root == nullptr || !savedStatesHaveTheirSize(*root))
        return "holds a saved state of a size the program never writes";
    return nullptr;
}

std::string moveAside(const std::string& path, const std::string& date)
{
    const std::string base = path + ".unreadable-" + date;
    for (int n = 1; n <= 1000; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return {};
        // A file system that cannot rename without replacing: the name is
        // looked at first.
        struct stat info {};
        if (::lstat(target.c_str(), &info) == 0)
            continue;
        return ::rename(path.c_str(), target.c_str()) == 0 ? target : std::string();
    }
    return {};
}

#endif
