// The standalone program's settings file, checked before the framework's
// reader is given it: hostile files in its place, made under this test
// program's own home folder, and the file as the program writes it; and a
// file that fails, moved aside.

#include <gtest/gtest.h>

#ifndef _WIN32

#include <cstdio>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "processor_test_support.h"
#include "settings_file.h"
#include "support/standalone_settings.h"

using namespace testing_support;

namespace {

constexpr const char* notRegular = "is not a regular file";
constexpr const char* tooLarge = "is larger than 4 MB";
constexpr const char* notUtf8 = "is not UTF-8 text";
constexpr const char* notPlain = "is not XML as the program writes it";
constexpr const char* badState = "holds a saved state of a size the program never writes";

// Any bytes, none included (the framework's writing of nothing deletes the file).
bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

std::string valueWith(const std::string& attribute)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"filterState\" val=\"" +
           attribute + "\"/>\n</PROPERTIES>\n";
}

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

juce::MemoryBlock largestPatchState()
{
    ZQ48Processor p;
    p.applyPatch(Patch::fromVar(largestPatchDocument()));
    juce::MemoryBlock state;
    p.getStateInformation(state);
    return state;
}

class SettingsFile : public ::testing::Test {
  protected:
    // This test program's own home (tests/support/juce_test_environment.cpp).
    const juce::File file = standaloneSettingsFile();
    const std::string path = file.getFullPathName().toStdString();

    void SetUp() override
    {
        ASSERT_EQ(file, juce::File("~/.config/ZQ48.settings"));
        ASSERT_TRUE(file.isAChildOf(juce::File::getSpecialLocation(juce::File::tempDirectory)));
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        clear();
    }
    void TearDown() override { clear(); }
    void clear()
    {
        ::unlink(path.c_str());
        ::rmdir(path.c_str());
        for (const auto& f : file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*.unreadable-*"))
            f.deleteFile();
    }
};

} // namespace

TEST_F(SettingsFile, OnlyWhatTheFrameworksReaderTakesSafelyIsGivenToIt)
{
    const juce::MemoryBlock largest = largestPatchState();
    struct Case {
        const char* what;
        std::function<bool()> make;
        const char* fault; // nullptr: the framework's reader may have it
    };
    const Case cases[] = {
        {"absent", [] { return true; }, nullptr},
        {"written by the program with the largest patch", [&] { return writeStandaloneSettings(file, largest); },
         nullptr},
        {"nested as deep as read", [&] { return writeBytes(path, nestedSettings(maxSettingsNesting - 1)); }, nullptr},
        {"nested one deeper", [&] { return writeBytes(path, nestedSettings(maxSettingsNesting)); }, notPlain},
        {"nested 50,000 deep", [&] { return writeBytes(path, nestedSettings(50000)); }, notPlain},
        {"a pipe", [&] { return ::mkfifo(path.c_str(), 0600) == 0; }, notRegular},
        {"a link to an endless device", [&] { return ::symlink("/dev/zero", path.c_str()) == 0; }, notRegular},
        {"a folder", [&] { return ::mkdir(path.c_str(), 0700) == 0; }, notRegular},
        {"a link to nothing", [&] { return ::symlink("missing", path.c_str()) == 0; }, notRegular},
        {"a link to itself", [&] { return ::symlink(path.c_str(), path.c_str()) == 0; }, notRegular},
        {"larger than read",
         [&] { return writeBytes(path, "") && ::truncate(path.c_str(), maxSettingsBytes + 1) == 0; }, tooLarge},
        {"binary garbage",
         [&] {
             std::string bytes;
             for (int i = 0; i < 4096; ++i)
                 bytes += static_cast<char>((i * 97) & 0xff);
             return writeBytes(path, bytes);
         },
         notUtf8},
        {"the framework's compressed form",
         [&] {
             juce::MemoryOutputStream out;
             out.write("CPRP", 4);
             juce::GZIPCompressorOutputStream(out).writeRepeatedByte(0, 1 << 20);
             return writeBytes(path, std::string(static_cast<const char*>(out.getData()), out.getDataSize()));
         },
         notUtf8},
        {"empty", [&] { return writeBytes(path, ""); }, notPlain},
        {"text", [&] { return writeBytes(path, "PROP and some text"); }, notPlain},
        {"a document type that names an endless device",
         [&] {
             return writeBytes(path, "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\"><PROPERTIES><VALUE name=\"x\" "
                                     "val=\"&e;\"/></PROPERTIES>");
         },
         notPlain},
        // Four references after a value of 1 MB less 6 bytes make the
        // framework copy 4 MB: the value before each, then 4 bytes more each time.
        {"references that copy as much as read",
         [&] { return writeBytes(path, valueWith(std::string((1 << 20) - 6, 'A') + repeated("&#9;", 4))); }, nullptr},
        {"references that copy a byte more",
         [&] { return writeBytes(path, valueWith(std::string((1 << 20) - 5, 'A') + repeated("&#9;", 4))); }, notPlain},
        {"many references in short values",
         [&] {
             return writeBytes(path, "<PROPERTIES>" +
                                         repeated("<VALUE name=\"a\" val=\"" + repeated("&amp;", 10) + "\"/>", 1000) +
                                         "</PROPERTIES>");
         },
         nullptr},
        // The declaration, 6 + 2 n + 2 bytes, then the root's start tag of 12: 8 kB with n = 4086.
        {"the root's start tag ending at 8 kB",
         [&] { return writeBytes(path, "<?xml " + repeated("\xc3\xa9", 4086) + "?><PROPERTIES></PROPERTIES>"); },
         nullptr},
        {"the root's start tag beyond the first 8 kB",
         [&] { return writeBytes(path, "<?xml " + repeated("\xc3\xa9", 4087) + "?><PROPERTIES></PROPERTIES>"); },
         notPlain},
        {"a saved state of a negative size", [&] { return writeBytes(path, valueWith("-1.AAAA")); }, badState},
        {"a saved state larger than read",
         [&] { return writeBytes(path, valueWith(std::to_string(maxSettingsBytes + 1) + ".AAAA")); }, badState},
        {"a saved state as large as read",
         [&] { return writeBytes(path, valueWith(std::to_string(maxSettingsBytes) + ".AAAA")); }, nullptr},
    };
    for (const auto& c : cases) {
        clear();
        ASSERT_TRUE(c.make()) << c.what;
        EXPECT_STREQ(settingsFileFault(path), c.fault) << c.what;
    }
}

// The file as the program writes it is left to the framework, which reads
// back every value; its size with the largest patch is recorded.
TEST_F(SettingsFile, TheProgramsOwnFileIsReadBackWhole)
{
    const juce::MemoryBlock state = largestPatchState();
    ASSERT_TRUE(writeStandaloneSettings(file, state));
    RecordProperty("settingsBytes", static_cast<int>(file.getSize()));
    EXPECT_LT(file.getSize(), static_cast<juce::int64>(maxSettingsBytes) * 2 / 3);
    ASSERT_EQ(settingsFileFault(path), nullptr);
    juce::PropertiesFile settings(file, juce::PropertiesFile::Options());
    juce::MemoryBlock read;
    ASSERT_TRUE(read.fromBase64Encoding(settings.getValue("filterState")));
    EXPECT_EQ(read, state);
    EXPECT_EQ(settings.getValue("lastStateFile"),
              juce::String::fromUTF8("/home/ann/D\xc3\xa9j\xc3\xa0 \"vu\" & <heard>.state"));
    ASSERT_NE(settings.getXmlValue("audioSetup"), nullptr);
    EXPECT_EQ(settings.getXmlValue("audioSetup")->getChildByName("MIDIINPUT")->getStringAttribute("identifier"),
              "hw:1,0,0");
}

// A file that cannot be opened cannot be read by the framework either: it is
// left alone (not for root, whom permissions do not stop).
TEST_F(SettingsFile, AFileThatCannotBeOpenedIsLeftAlone)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    ASSERT_TRUE(writeBytes(path, nestedSettings(50000)));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    EXPECT_EQ(settingsFileFault(path), nullptr);
}

// Moved aside beside itself under a name with the date, never over an
// earlier one; whatever lies there moves, and nothing when it cannot.
TEST_F(SettingsFile, AFileMovedAsideKeepsEveryEarlierOne)
{
    const std::string aside = path + ".unreadable-2024-02-29";
    ASSERT_TRUE(writeBytes(path, "first"));
    EXPECT_EQ(moveAside(path, "2024-02-29"), aside);
    ASSERT_TRUE(writeBytes(path, "second"));
    EXPECT_EQ(moveAside(path, "2024-02-29"), aside + "-2");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(moveAside(path, "2024-02-29"), aside + "-3");
    EXPECT_EQ(juce::File(aside).loadFileAsString(), "first");
    EXPECT_EQ(juce::File(aside + "-2").loadFileAsString(), "second");
    struct stat info {};
    EXPECT_TRUE(::lstat((aside + "-3").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    EXPECT_FALSE(file.exists());

    EXPECT_EQ(moveAside(path, "2024-02-29"), "") << "nothing there";
    EXPECT_EQ(moveAside(path + "/inside", "2024-02-29"), "") << "no such folder";
    if (geteuid() != 0) { // permissions do not stop root
        ASSERT_TRUE(writeBytes(path, "third"));
        const auto folder = file.getParentDirectory();
        ASSERT_TRUE(folder.setReadOnly(true));
        EXPECT_EQ(moveAside(path, "2024-02-29"), "") << "a folder that cannot be written";
        folder.setReadOnly(false);
        EXPECT_EQ(file.loadFileAsString(), "third");
    }
}

#endif
