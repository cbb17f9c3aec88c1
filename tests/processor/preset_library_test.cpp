// The preset list: the 32 factory presets, then the user presets found in the
// user preset folder (this test program's own, under its own home folder),
// loading and applying them, and saving the current sound as a user preset.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string_view>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "control_lookup.h"
#include "hostile_names.h"
#include "hostile_numbers.h"
#include "preset_files.h"
#include "processor_test_support.h"
#include "safe_json.h"
#include "shown_names.h"
#include "system_text.h"
#include "user_config_folder.h"

using namespace testing_support;

namespace {

struct FactoryPreset {
    const char* name;
    const char* category;
    bool run;
};

const FactoryPreset factoryPresets[] = {
    {"Init", "Basics", false},
    {"Fat Saw Lead", "Lead", false},
    {"Vorrel Brass", "Brass", false},
    {"Ensemble Strings", "Strings", false},
    {"Phaser Pad", "Pads", false},
    {"48 Bass", "Bass", false},
    {"Sheffield Bass", "Bass", false},
    {"Sub Pulse", "Bass", false},
    {"Sync Sweep", "Lead", false},
    {"Vorrel Whistle", "Lead", false},
    {"Flute", "Lead", false},
    {"PWM Lead", "Lead", false},
    {"Duophonic Fifths", "Lead", false},
    {"Glide Saw", "Lead", false},
    {"Ring Bells", "Bells", false},
    {"Tine Keys", "Keys", false},
    {"Clavi", "Keys", false},
    {"Berlin Twelve", "Sequence", true},
    {"Transposed Sequence", "Sequence", true},
    {"Thirty-Six Steps", "Sequence", true},
    {"Sequenced Filter", "Sequence", true},
    {"Gate Patterns", "Sequence", true},
    {"Random Computer", "FX", false},
    {"S&H Filter", "FX", false},
    {"Surf and Wind", "FX", false},
    {"Laser Zaps", "FX", false},
    {"Thunder", "FX", false},
    {"Space Drone", "Drone", false},
    {"Spring Drips", "FX", false},
    {"Kick", "Drums", false},
    {"Snare", "Drums", false},
    {"Hi-Hat", "Drums", false},
};

// The user preset folder, emptied before and after each test that uses it.
class UserPresets : public ::testing::Test {
  protected:
    juce::File folder = ZQ48Processor::getUserPresetFolder();

    void SetUp() override
    {
#if !JUCE_WINDOWS
        // The folder lies under this program's own home (tests/support/juce_test_environment.cpp);
        // a Windows program runs only in the wine prefix of the build.
        ASSERT_TRUE(folder.isAChildOf(juce::File::getSpecialLocation(juce::File::tempDirectory)))
            << folder.getFullPathName();
#endif
        removeFolder();
        ASSERT_TRUE(folder.createDirectory());
    }
    void TearDown() override
    {
        folder.setReadOnly(false);
        removeFolder();
    }
    // By the names' bytes: the framework's deletion lists the folder as text,
    // which some names that are not UTF-8 break.
    void removeFolder()
    {
        std::error_code error;
        const auto* utf8 = reinterpret_cast<const char8_t*>(folder.getFullPathName().toRawUTF8());
        std::filesystem::remove_all(std::filesystem::path(std::u8string(utf8)), error);
    }

    juce::File write(const juce::String& name, const juce::String& text)
    {
        auto f = folder.getChildFile(name);
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE(f.replaceWithText(text, false, false, nullptr));
        return f;
    }
    juce::File writeBytes(const juce::String& name, const void* data, size_t size)
    {
        auto f = folder.getChildFile(name);
        EXPECT_TRUE(f.replaceWithData(data, size));
        return f;
    }

    static juce::StringArray userNames(ZQ48Processor& p)
    {
        juce::StringArray names;
        for (const auto& e : p.presets)
            if (!e.factory)
                names.add(e.name);
        return names;
    }
    static juce::StringArray userFiles(ZQ48Processor& p)
    {
        juce::StringArray files;
        for (const auto& e : p.presets)
            if (!e.factory)
                files.add(juce::File(e.file).getFileName());
        return files;
    }
};

float plain(ZQ48Processor& p, const char* id)
{
    return p.apvts.getRawParameterValue(id)->load();
}

int jackIndex(const char* id)
{
    return findJackIndex(std::string_view(id));
}

} // namespace

TEST(PresetLibrary, FactoryPresetsInOrder)
{
    ZQ48Processor p;
    ASSERT_EQ(p.presets.size(), 32u);
    EXPECT_EQ(p.getNumPrograms(), 32);
    for (size_t i = 0; i < 32; ++i) {
        const auto& e = p.presets[i];
        EXPECT_EQ(e.name, factoryPresets[i].name) << i;
        EXPECT_EQ(p.getProgramName(static_cast<int>(i)), factoryPresets[i].name) << i;
        EXPECT_EQ(e.category, factoryPresets[i].category) << e.name;
        EXPECT_TRUE(e.factory);
        EXPECT_TRUE(e.file.isEmpty());
        EXPECT_TRUE(e.data.getDynamicObject() != nullptr) << e.name;
        EXPECT_EQ(Patch::fromVar(e.data).run, factoryPresets[i].run) << e.name;
        EXPECT_TRUE(e.data["demoNotes"].toString().isNotEmpty()) << e.name;
        // Factory documents carry at most these settings.
        if (auto* settings = e.data["settings"].getDynamicObject()) {
            for (const auto& s : settings->getProperties()) {
                EXPECT_TRUE(juce::StringArray({"voices", "vcf1_model", "vcf1_mode"}).contains(s.name.toString()))
                    << e.name << ": " << s.name.toString();
            }
        }
    }
    for (int outside : {-1, 32, 1000})
        EXPECT_EQ(p.getProgramName(outside), "Init");
}

TEST(PresetLibrary, ConstructionLoadsInit)
{
    ZQ48Processor p;
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_EQ(p.presetName.get(), "Init");
    EXPECT_TRUE(p.getCables().empty());
    for (int i = 0; i < numControls; ++i) {
        const float expected = juce::String(controlDefs[i].id) == "monitor" ? 0.809f : controlDefs[i].defaultValue;
        EXPECT_NEAR(p.panelParam[static_cast<size_t>(i)]->load(), expected, 1e-6f) << controlDefs[i].id;
    }
    // END waits in the queue for the first block (Init does not run the sequencer).
    ASSERT_EQ(p.fifo.getNumReady(), 1);
    int s1, n1, s2, n2;
    p.fifo.prepareToRead(1, s1, n1, s2, n2);
    EXPECT_EQ(uiMessageType(p.fifoItems[static_cast<size_t>(s1)]), static_cast<int>(UiMessageType::seqEnd));
    p.fifo.finishedRead(n1 + n2);
}

TEST(PresetLibrary, ProgramsOutsideTheListChangeNothing)
{
    ZQ48Processor p;
    p.loadProgram(5);
    p.setParameterValue("vcf1_cutoff", 0.123f);
    const int waiting = p.fifo.getNumReady();
    for (int index : {-1, 32, 1 << 30}) {
        p.setCurrentProgram(index);
        EXPECT_EQ(p.getCurrentProgram(), 5);
        EXPECT_NEAR(plain(p, "vcf1_cutoff"), 0.123f, 1e-6f);
        EXPECT_EQ(p.presetName.get(), "48 Bass");
        EXPECT_EQ(p.fifo.getNumReady(), waiting);
    }
}

TEST(PresetLibrary, SequencePresetsRunAndOthersStopTheSequencer)
{
    auto p = preparedProcessor();
    p->setCurrentProgram(17); // Berlin Twelve
    EXPECT_EQ(p->getCurrentProgram(), 17);
    EXPECT_EQ(p->presetName.get(), "Berlin Twelve");
    EXPECT_FALSE(p->getCables().empty());
    p->engine.sequencer.step = 7; // wherever it was, it starts from step 1
    runBlock(*p, 1);
    EXPECT_TRUE(p->engine.sequencer.running);
    EXPECT_EQ(p->engine.sequencer.step, 0);
    EXPECT_EQ(plain(*p, "voices"), 0.0f);

    float peak = 0;
    for (int b = 0; b < 200; ++b) // four seconds without a single note
        peak = std::max(peak, testing_support::peak(runBlock(*p, 960), 0));
    EXPECT_GT(peak, 0.01f) << "a sequence plays on its own";

    p->setCurrentProgram(1); // Fat Saw Lead
    runBlock(*p, 1);
    EXPECT_FALSE(p->engine.sequencer.running);
    EXPECT_EQ(p->engine.sequencer.step, 0);
    EXPECT_EQ(plain(*p, "voices"), 1.0f); // Mono
    EXPECT_TRUE(p->getCables().empty());

    p->setCurrentProgram(17);
    EXPECT_EQ(plain(*p, "voices"), 0.0f) << "a setting the preset does not name goes back to its default";
}

TEST(PresetLibrary, PresetsNeverTouchTheGlobalSettings)
{
    ZQ48Processor p;
    p.setParameterValue("quality", 2.0f);
    p.setParameterValue("output", -7.5f);
    p.setParameterValue("drift", 0.9f);
    for (int i = 0; i < 32; ++i) {
        p.loadProgram(i);
        EXPECT_EQ(plain(p, "quality"), 2.0f) << i;
        EXPECT_NEAR(plain(p, "output"), -7.5f, 1e-4f) << i;
        EXPECT_NEAR(plain(p, "drift"), 0.15f, 1e-6f) << i; // a setting of a sound
    }
}

TEST(PresetLibrary, ApplyLimitsValuesToTheirRanges)
{
    ZQ48Processor p;
    Patch patch;
    Patch::setPanelValue(patch, "vcf1_cutoff", 7.0f);
    Patch::setPanelValue(patch, "vcf1_res", -1.0f);
    Patch::setPanelValue(patch, "vco1_range", 2.5f); // halves go up
    Patch::setPanelValue(patch, "vco2_range", 99.0f);
    Patch::setPanelValue(patch, "vco1_pw", std::numeric_limits<float>::quiet_NaN());
    Patch::setPanelValue(patch, "vco2_pw", std::numeric_limits<float>::infinity());
    patch.settings.set("voices", 3.4);
    patch.settings.set("droop", "not a number");
    patch.settings.set("quality", 0);
    patch.settings.set("nonsense", 5);
    patch.settings.set("drift", 1e300);
    p.applyPatch(patch);
    EXPECT_EQ(plain(p, "vcf1_cutoff"), 1.0f);
    EXPECT_EQ(plain(p, "vcf1_res"), 0.0f);
    EXPECT_EQ(plain(p, "vco1_range"), 3.0f);
    EXPECT_EQ(plain(p, "vco2_range"), 5.0f);
    EXPECT_EQ(plain(p, "vco1_pw"), controlDefs[findControlIndex(std::string_view("vco1_pw"))].defaultValue);
    EXPECT_EQ(plain(p, "vco2_pw"), 1.0f);
    EXPECT_EQ(plain(p, "voices"), 3.0f);
    EXPECT_EQ(plain(p, "droop"), 0.0f);
    EXPECT_EQ(plain(p, "quality"), 1.0f); // untouched: its default 2x
    EXPECT_EQ(plain(p, "drift"), 1.0f);
    EXPECT_EQ(p.presetName.get(), "Init");
    EXPECT_EQ(p.getCurrentProgram(), 0) << "applying a patch selects no program";
}

TEST_F(UserPresets, ListedAfterTheFactoryPresetsSortedByPath)
{
    write("b.json", R"({"name": "Bee", "category": "Mine"})");
    write("A.json", R"({"category": "Other"})"); // no name: the file's name, category always "User"
    write("c.json", R"({"name": "Bee"})");       // the same name again: both listed
    write("d.json", R"([1, 2, 3])");             // an array: listed under the file name
    write(".e.json", R"({"name": "Hidden"})");
    write(".Saved_temp1a2b3c.json", R"({"name": "Half written"})");
    write("f.JSON", R"({"name": "Other case"})");
    write("g.txt", R"({"name": "Text"})");
    write("h.json.bak", R"({"name": "Backup"})");
    write("sub/i.json", R"({"name": "In a subfolder"})");
    folder.getChildFile("dir.json").createDirectory();
    write("number.json", "12");
    write("string.json", "\"just text\"");
    write("invalid.json", "{\"name\": ");
    write("empty.json", "");
    write("spaces.json", "  \n\t ");
    write("deep.json", juce::String::repeatedString("[", 200000));
    write("deepobject.json", juce::String::repeatedString("{\"a\":", 100000));
    write("big.json", "{\"name\": \"Big\", \"pad\": \"" +
                          juce::String::repeatedString("x", static_cast<int>(maxJsonBytes)) + "\"}");
    // An object of more keys than the reader is given.
    write("keys.json",
          "{\"name\": \"Keys\", \"settings\": {" + juce::String::repeatedString("\"k\": 0, ", 3000) + "\"k\": 0}}");
    const unsigned char binary[] = {0x00, 0xff, 0xfe, 0x7b, 0x80, 0x81, 0x00, 0x5b, 0xc3};
    writeBytes("binary.json", binary, sizeof(binary));
    juce::StringArray names{"A", "Bee", "Bee", "d"}, files{"A.json", "b.json", "c.json", "d.json"};
#if JUCE_WINDOWS
    // Windows file names ignore case: "f.JSON" is a preset file there.
    names.add("Other case");
    files.add("f.JSON");
#else
    // A named pipe and a symbolic link (Windows has no pipes in its folders).
    ASSERT_EQ(mkfifo(folder.getChildFile("pipe.json").getFullPathName().toRawUTF8(), 0600), 0);
    write("linked/target.txt", R"({"name": "Through a link"})");
    ASSERT_TRUE(folder.getChildFile("linked/target.txt").createSymbolicLink(folder.getChildFile("link.json"), true));
    names.add("Through a link");
    files.add("link.json");
#endif

    ZQ48Processor p; // must neither crash nor hang on any of them
    EXPECT_EQ(userNames(p), names);
    EXPECT_EQ(userFiles(p), files);
    EXPECT_EQ(p.getNumPrograms(), 32 + files.size());
    for (size_t i = 32; i < p.presets.size(); ++i) {
        EXPECT_EQ(p.presets[i].category, "User");
        EXPECT_FALSE(p.presets[i].factory);
        EXPECT_TRUE(juce::File(p.presets[i].file).isAChildOf(folder));
        EXPECT_EQ(p.getProgramName(static_cast<int>(i)), p.presets[i].name);
    }

    // The array loads as the default patch, named "Init".
    p.setParameterValue("vcf1_cutoff", 0.9f);
    p.loadProgram(35);
    EXPECT_EQ(p.presetName.get(), "Init");
    EXPECT_EQ(p.getCurrentProgram(), 35);
    EXPECT_EQ(plain(p, "vcf1_cutoff"), controlDefs[105].defaultValue);
    EXPECT_EQ(plain(p, "monitor"), controlDefs[findControlIndex(std::string_view("monitor"))].defaultValue);
}

// A number the framework's reader would misread is read as the value it is,
// then limited to the control's range as any other.
TEST_F(UserPresets, AControlTakesTheNumberAPresetGivesItLimitedToItsRange)
{
    const auto numbers = hostileNumbers();
    for (size_t k = 0; k < numbers.size(); ++k)
        write("n" + juce::String(k).paddedLeft('0', 2) + ".json",
              R"({"panel": {"vcf1_cutoff": )" + juce::String(numbers[k].text) + "}}");
    ZQ48Processor p;
    ASSERT_EQ(p.presets.size(), 32 + numbers.size());
    for (size_t k = 0; k < numbers.size(); ++k) {
        p.setParameterValue("vcf1_cutoff", 0.3f);
        p.loadProgram(static_cast<int>(32 + k));
        EXPECT_EQ(plain(p, "vcf1_cutoff"), numbers[k].cutoff) << numbers[k].text.substr(0, 40);
    }
}

TEST_F(UserPresets, ANameThatIsEmptyOrNotATextGivesWayToTheFileName)
{
    write("blank.json", R"({"name": "   "})");
    write("empty name.json", R"({"name": ""})");
    write("fine.json", R"({"name": "Fine"})");
    write("null.json", R"({"name": null})");
    write("number.json", R"({"name": 5})");
    write("object.json", R"({"name": {"first": "x"}})");
    write("truth.json", R"({"name": true})");

    ZQ48Processor p;
    const juce::StringArray names{"blank", "empty name", "Fine", "null", "number", "object", "truth"};
    EXPECT_EQ(userNames(p), names);
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(p.getProgramName(32 + i), names[i]);
        // Loaded, it shows the name the list shows.
        p.loadProgram(32 + i);
        EXPECT_EQ(p.presetName.get(), names[i]);
    }
}

// The host gets each program's name as the editor's menu shows it: on one
// line, without control characters or code points that are no characters,
// and never blank.
TEST_F(UserPresets, TheHostGetsEveryNameOnOneLineAndNeverBlank)
{
    struct Case {
        const char* file;
        const char* text;
        const char* host; // UTF-8
    };
    const Case cases[] = {
        {"bell.json", R"({"name": "\u0007\u0008"})", "bell"},
        {"lines.json", R"({"name": "line one\nline two"})", "line one line two"},
        {"tab.json", R"({"name": "tab\there\r\nend\u007f"})", "tab here  end"},
        {"separators.json", R"({"name": "next\u0085line \u2028para\u2029graph"})", "next line  para graph"},
        {"noncharacter.json", R"({"name": "no\uffffcharacter\ufdd0"})", "no character"},
        {"padded.json", R"({"name": "  padded  "})", "padded"},
        {"letters.json", R"({"name": "\u00c0 la carte \u20ac"})", "\xc3\x80 la carte \xe2\x82\xac"},
        {" .json", "{}", ".json"},
    };
    for (const auto& c : cases)
        write(c.file, c.text);
    ZQ48Processor p;
    ASSERT_EQ(p.presets.size(), 32 + std::size(cases));
    for (const auto& c : cases) {
        const auto entry = std::find_if(p.presets.begin(), p.presets.end(), [&](const PresetEntry& e) {
            return juce::File(e.file).getFileName() == c.file;
        });
        ASSERT_NE(entry, p.presets.end()) << c.file;
        EXPECT_EQ(p.getProgramName(static_cast<int>(entry - p.presets.begin())), juce::String::fromUTF8(c.host))
            << c.file;
    }
}

#if !JUCE_WINDOWS
// A file name holds whatever bytes the file system gave it. The folder is
// read by those bytes, the extension is cut from them, and a name that is not
// UTF-8 is read whole as Windows-1252, as the text of a preset file is. Each
// file loads its own document, also when two names read as the same text.
// (Windows names are always Unicode.)
TEST_F(UserPresets, FileNamesThatAreNotUtf8AreListedWholeAndLoadTheirDocuments)
{
    using namespace std::string_view_literals;
    struct Case {
        std::string_view stem; // the file's name without ".json", as bytes
        const char* name;      // UTF-8
    };
    std::vector<Case> cases = {
        {"voil\xe0"sv, "voil\xc3\xa0"},
        {"voil\xc3\xa0"sv, "voil\xc3\xa0"}, // UTF-8 as it stands: the same text
        {"\xc0 la carte"sv, "\xc3\x80 la carte"},
        {"\x80uro lead"sv, "\xe2\x82\xacuro lead"},
        {"bad\xff\xfeutf8"sv, "bad\xc3\xbf\xc3\xbeutf8"},
        {"\xff\xfe"sv, "\xc3\xbf\xc3\xbe"}, // not taken for a byte-order mark
        {"caf\xe9"sv, "caf\xc3\xa9"},
        {"d\xc3\xa9j\xc3\xa0 vu"sv, "d\xc3\xa9j\xc3\xa0 vu"},
        {"two.dots"sv, "two.dots"},
    };
    for (const auto& c : testing_support::notUtf8)
        cases.push_back({c.bytes, c.windows1252});
    // No "name" in the documents, so the list shows the files' names; the
    // cutoff tells the documents apart.
    const auto cutoff = [](size_t k) { return 0.02 + 0.01 * static_cast<double>(k); };
    const std::string folderBytes = folder.getFullPathName().toStdString() + "/";
    for (size_t k = 0; k < cases.size(); ++k) {
        const std::string path = folderBytes + std::string(cases[k].stem) + ".json";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fprintf(f, "{\"panel\": {\"vcf1_cutoff\": %.3f}}", cutoff(k));
        std::fclose(f);
    }

    ZQ48Processor p;
    ASSERT_EQ(p.presets.size(), 32 + cases.size());
    std::vector<bool> seen(cases.size());
    for (size_t i = 32; i < p.presets.size(); ++i) {
        const auto& e = p.presets[i];
        const auto c = std::find_if(cases.begin(), cases.end(), [&](const Case& c) {
            return e.fileBytes == folderBytes + std::string(c.stem) + ".json";
        });
        ASSERT_NE(c, cases.end()) << e.fileBytes;
        const auto k = static_cast<size_t>(c - cases.begin());
        seen[k] = true;
        EXPECT_EQ(e.name, juce::String::fromUTF8(c->name)) << k;
        EXPECT_EQ(p.getProgramName(static_cast<int>(i)), presetShownName(e.name, e.file)) << k;
        EXPECT_EQ(e.file, folder.getFullPathName() + "/" + e.name + ".json") << k;
        p.loadProgram(static_cast<int>(i));
        EXPECT_EQ(p.presetName.get(), e.name) << k;
        EXPECT_NEAR(plain(p, "vcf1_cutoff"), cutoff(k), 1e-6) << k;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(cases.size()));
}

// A saved preset lists back as the very file written, its path read as the
// same text, and is selected, whatever its name, also beside a file whose
// name is not UTF-8 but reads as the target's name but for case.
TEST_F(UserPresets, ASavedNameListsBackAsTheFileWritten)
{
    const std::string other = folder.getFullPathName().toStdString() + "/Voil\xe0.json";
    FILE* f = std::fopen(other.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(R"({"name": "Other"})", f);
    std::fclose(f);

    ZQ48Processor p;
    const juce::String names[] = {
        juce::String::fromUTF8("voil\xc3\xa0"),          juce::String::fromUTF8("\xe2\x82\xacuro lead"),
        juce::String::fromUTF8("\xc3\x80 la carte"),     "Bass:1",
        juce::String::fromUTF8("\xf0\x9f\x8e\xb9 keys"), "sur" + juce::String::charToString(0xd800) + "rogate"};
    for (const auto& name : names) {
        ASSERT_TRUE(p.saveUserPreset(name)) << name;
        const auto target = ZQ48Processor::userPresetFile(name);
        const auto& e = p.presets[static_cast<size_t>(p.currentProgram.load())];
        EXPECT_FALSE(e.factory) << name;
        EXPECT_EQ(e.fileBytes, target.getFullPathName().toStdString()) << name;
        EXPECT_EQ(e.file, target.getFullPathName()) << name;
        EXPECT_TRUE(isStrictUtf8(e.fileBytes)) << name;
    }
    ZQ48Processor fresh;
    EXPECT_EQ(fresh.presets.size(), 32u + std::size(names) + 1);
    EXPECT_TRUE(userNames(fresh).contains("Other"));
}

// A home folder whose path is not UTF-8 cannot be made text, so it holds no
// user presets: nothing is listed, a save fails and changes nothing.
TEST_F(UserPresets, AHomeFolderThatIsNotUtf8HoldsNoUserPresets)
{
    write("kept.json", R"({"name": "Kept"})");
    const std::string home = juce::File("~").getFullPathName().toStdString();
    const std::string hostile = home + "/" + std::string(testing_support::notUtf8[0].bytes);
    ASSERT_EQ(::mkdir(hostile.c_str(), 0700), 0);
    setenv("HOME", hostile.c_str(), 1);
    EXPECT_EQ(ZQ48Processor::getUserPresetFolder(), juce::File());
    EXPECT_EQ(ZQ48Processor::userPresetFile("Mine"), juce::File());
    EXPECT_EQ(ZQ48Processor::presetReplacedBySave("Mine"), std::nullopt);
    {
        ZQ48Processor p;
        EXPECT_EQ(p.presets.size(), 32u);
        EXPECT_FALSE(p.saveUserPreset("Mine"));
        EXPECT_EQ(p.presets.size(), 32u);
        EXPECT_EQ(p.presetName.get(), "Init");
    }
    setenv("HOME", home.c_str(), 1);
    ::rmdir(hostile.c_str());
    EXPECT_EQ(ZQ48Processor::getUserPresetFolder(), folder);
}

// The configuration folder that ~/.config/user-dirs.dirs names is taken when
// the file is a regular file within its bound, the line's bytes are UTF-8 and
// the path is absolute; else the usual ~/.config. Whatever lies there, a
// processor is made and lists the presets of the folder taken.
TEST_F(UserPresets, TheConfigurationFolderNamedByUserDirsIsReadWithinBounds)
{
    const juce::File home("~");
    const std::string homeBytes = home.getFullPathName().toStdString();
    const std::string dirs = homeBytes + "/.config/user-dirs.dirs";
    const char* folders[] = {"elsewhere", "over\xc0\x80long", "sur\xed\xa0\x80rogate"}; // made under the home folder
    for (const char* name : folders)
        ASSERT_EQ(::mkdir((homeBytes + "/" + name).c_str(), 0700), 0) << name;
    auto line = [](const std::string& name) { return "XDG_CONFIG_HOME=\"$HOME/" + name + "\"\n"; };
    auto text = [&](const std::string& bytes) {
        return [&, bytes] { return juce::File(dirs).replaceWithData(bytes.data(), bytes.size()); };
    };
    auto padded = [&](size_t size) { return line("elsewhere") + std::string(size - line("elsewhere").size(), '#'); };
    struct Case {
        const char* what;
        std::function<bool()> make;
        const char* taken; // the configuration folder taken, under the home folder
    };
    const Case cases[] = {
        {"absent", [] { return true; }, ".config"},
        {"naming another folder", text(line("elsewhere")), "elsewhere"},
        {"among the desktop's lines, with CR LF",
         text("# written by the desktop\r\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\r\n  " + line("elsewhere")), "elsewhere"},
        {"an overlong form", text(line("over\xc0\x80long")), ".config"},
        {"a surrogate", text(line("sur\xed\xa0\x80rogate")), ".config"},
        {"bytes that are not UTF-8 on another line", text("XDG_MUSIC_DIR=\"$HOME/M\xfasica\"\n" + line("elsewhere")),
         "elsewhere"},
        {"a folder that does not exist", text(line("missing")), ".config"},
        {"a relative path", text("XDG_CONFIG_HOME=elsewhere\n"), ".config"},
        {"as large as read", text(padded(maxUserDirsBytes)), "elsewhere"},
        {"larger than read", text(padded(maxUserDirsBytes + 1)), ".config"},
        {"a pipe", [&] { return ::mkfifo(dirs.c_str(), 0600) == 0; }, ".config"},
        {"a link to an endless device", [&] { return ::symlink("/dev/zero", dirs.c_str()) == 0; }, ".config"},
    };
    const auto presets = [&](const char* taken) {
        return home.getChildFile(taken).getChildFile("Quellmark/ZQ48/Presets");
    };
    ASSERT_TRUE(presets("elsewhere").createDirectory());
    ASSERT_TRUE(presets("elsewhere").getChildFile("elsewhere.json").replaceWithText(R"({"name": "Elsewhere"})"));
    write("usual.json", R"({"name": "Usual"})");
    for (const auto& c : cases) {
        ::unlink(dirs.c_str());
        ASSERT_TRUE(c.make()) << c.what;
        EXPECT_EQ(ZQ48Processor::getUserPresetFolder(), presets(c.taken)) << c.what;
        ZQ48Processor p;
        EXPECT_EQ(userNames(p), juce::StringArray(c.taken == juce::String("elsewhere") ? "Elsewhere" : "Usual"))
            << c.what;
    }
    ::unlink(dirs.c_str());
    home.getChildFile("elsewhere").deleteRecursively();
    for (const char* name : folders)
        ::rmdir((homeBytes + "/" + name).c_str());
}
#endif

// The largest patch the readers keep, saved, is listed again by the rescan,
// selected, and loads back whole, in this instance and in a fresh one.
TEST_F(UserPresets, TheLargestPatchRoundTripsThroughSaveAndTheRescan)
{
    ZQ48Processor p;
    const Patch largest = Patch::fromVar(largestPatchDocument());
    ASSERT_EQ(largest.cables.size(), static_cast<size_t>(maxPatchCords));
    p.applyPatch(largest);
    ASSERT_TRUE(p.saveUserPreset(largest.name));
    const juce::File file = ZQ48Processor::userPresetFile(largest.name);
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_LE(file.getSize(), static_cast<juce::int64>(maxJsonBytes));
    RecordProperty("presetBytes", static_cast<int>(file.getSize()));

    ASSERT_EQ(p.presets.size(), 33u) << "listed";
    EXPECT_EQ(p.currentProgram.load(), 32) << "and selected";
    EXPECT_EQ(p.presets[32].name, largest.name);
    ZQ48Processor fresh;
    ASSERT_EQ(fresh.presets.size(), 33u);
    for (auto* instance : {&p, &fresh}) {
        instance->loadProgram(32);
        EXPECT_EQ(instance->presetName.get(), largest.name);
        const auto cords = instance->getCables();
        ASSERT_EQ(cords.size(), largest.cables.size());
        for (size_t k = 0; k < cords.size(); ++k) {
            ASSERT_EQ(cords[k].src, largest.cables[k].src) << k;
            ASSERT_EQ(cords[k].dst, largest.cables[k].dst) << k;
            ASSERT_EQ(cords[k].colour, largest.cables[k].colour) << k;
        }
    }
}

// A name is saved, shown and listed as a patch keeps it: its first 256 characters.
TEST_F(UserPresets, ANameLongerThanAPatchKeepsIsSavedCut)
{
    ZQ48Processor p;
    const juce::String name = juce::String::repeatedString("n", 300);
    EXPECT_FALSE(ZQ48Processor::presetReplacedBySave(name).has_value());
    ASSERT_TRUE(p.saveUserPreset(name));
    EXPECT_EQ(p.presetName.get(), name.substring(0, maxPresetNameLength));
    ASSERT_EQ(p.presets.size(), 33u);
    EXPECT_EQ(p.presets[32].name, name.substring(0, maxPresetNameLength));
    EXPECT_FALSE(ZQ48Processor::presetReplacedBySave(name).has_value())
        << "saving it again replaces it without a question";
}

// The list keeps each file's name only, and reads the file when its entry is
// chosen: what the file holds then loads, and the list shows its name. A file
// that holds no preset any more loads nothing and leaves the list; the
// current program stays on its entry.
TEST_F(UserPresets, AChosenFileIsReadAsItIsNow)
{
    const juce::String after = R"({"name": "After", "panel": {"vcf1_cutoff": 0.75}})";
    struct Case {
        const char* what;
        std::function<void(const juce::File&)> change;
        const char* listed; // the name the list shows then; nullptr when it leaves the list and nothing loads
        const char* loads;  // the name loaded
        float cutoff;
    };
    const std::vector<Case> cases = {
        {"unchanged", [](const juce::File&) {}, "Before", "Before", 0.25f},
        {"rewritten", [&](const juce::File& f) { f.replaceWithText(after); }, "After", "After", 0.75f},
        {"without a name now", [](const juce::File& f) { f.replaceWithText(R"({"panel": {"vcf1_cutoff": 0.75}})"); },
         "b", "b", 0.75f},
        {"an array now", [](const juce::File& f) { f.replaceWithText("[]"); }, "b", "Init",
         controlDefs[105].defaultValue},
        {"deleted", [](const juce::File& f) { f.deleteFile(); }, nullptr, nullptr, 0},
        {"no JSON now", [](const juce::File& f) { f.replaceWithText("{\"name\": "); }, nullptr, nullptr, 0},
        {"a number now", [](const juce::File& f) { f.replaceWithText("12"); }, nullptr, nullptr, 0},
        {"larger than 2 MB",
         [](const juce::File& f) {
             f.replaceWithText("{\"pad\": \"" + juce::String::repeatedString("x", static_cast<int>(maxJsonBytes)) +
                               "\"}");
         },
         nullptr, nullptr, 0},
        {"a folder in its place",
         [](const juce::File& f) {
             f.deleteFile();
             f.createDirectory();
         },
         nullptr, nullptr, 0},
#if !JUCE_WINDOWS
        {"a pipe in its place",
         [](const juce::File& f) {
             f.deleteFile();
             mkfifo(f.getFullPathName().toRawUTF8(), 0600);
         },
         nullptr, nullptr, 0},
#endif
    };
    for (const auto& c : cases) {
        folder.getChildFile("b.json").deleteRecursively();
        write("a.json", R"({"name": "Alpha"})");
        write("b.json", R"({"name": "Before", "panel": {"vcf1_cutoff": 0.25}})");
        write("c.json", R"({"name": "Gamma", "panel": {"vcf1_cutoff": 0.9}})");
        ZQ48Processor p;
        p.loadProgram(34); // Gamma
        c.change(folder.getChildFile("b.json"));
        p.loadProgram(33);
        if (c.listed != nullptr) {
            EXPECT_EQ(p.presetName.get(), c.loads) << c.what;
            EXPECT_EQ(plain(p, "vcf1_cutoff"), c.cutoff) << c.what;
            EXPECT_EQ(p.getProgramName(33), c.listed) << c.what;
            EXPECT_EQ(p.getCurrentProgram(), 33) << c.what;
            EXPECT_EQ(userNames(p), juce::StringArray("Alpha", c.listed, "Gamma")) << c.what;
        } else {
            EXPECT_EQ(p.presetName.get(), "Gamma") << c.what;
            EXPECT_EQ(plain(p, "vcf1_cutoff"), 0.9f) << c.what;
            EXPECT_EQ(userNames(p), juce::StringArray("Alpha", "Gamma")) << c.what;
            EXPECT_EQ(p.getCurrentProgram(), 33) << c.what << ": still Gamma";
        }
    }
}

// The list is made from each file's name alone, read once and again only once
// the file has changed: a file written in place without changing its size or
// its time is listed anew by a later instance and by a rescan.
TEST_F(UserPresets, AFileChangedInPlaceIsListedAnew)
{
    const juce::File file = write("a.json", R"({"name": "First"})");
    const std::string path = file.getFullPathName().toStdString();
    ZQ48Processor first;
    EXPECT_EQ(userNames(first), juce::StringArray("First"));

#if !JUCE_WINDOWS
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
#endif
    juce::Thread::sleep(20); // past the file system clock's tick
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 10, SEEK_SET);
    std::fputs("Other", f);
    std::fclose(f);
#if !JUCE_WINDOWS
    // Its time set back to the nanosecond (Windows tells such a file by its time).
    const timespec times[] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
#endif
    ZQ48Processor second;
    EXPECT_EQ(userNames(second), juce::StringArray("Other"));
    first.rescanUserPresets();
    EXPECT_EQ(userNames(first), juce::StringArray("Other"));
}

TEST_F(UserPresets, RescanKeepsTheFactoryEntriesAndTheSelection)
{
    ZQ48Processor p;
    EXPECT_EQ(p.presets.size(), 32u);
    p.loadProgram(3);
    write("new.json", R"({"name": "New"})");
    p.rescanUserPresets();
    ASSERT_EQ(p.presets.size(), 33u);
    EXPECT_EQ(p.presets[32].name, "New");
    EXPECT_EQ(p.getCurrentProgram(), 3);
    folder.deleteRecursively();
    p.rescanUserPresets();
    EXPECT_EQ(p.presets.size(), 32u);
}

TEST_F(UserPresets, SaveWritesSelectsAndShowsThePreset)
{
    ZQ48Processor p;
    p.setParameterValue("vcf1_cutoff", 0.4f);
    p.setParameterValue("voices", 3.0f);
    p.setParameterValue("quality", 2.0f);
    p.setCables({{jackIndex("vco1_saw"), jackIndex("vcf1_in"), "green"}});
    int notified = 0;
    p.patchChanged = [&] { ++notified; };

    ASSERT_TRUE(p.saveUserPreset("My: Lead"));
    const auto file = folder.getChildFile("My Lead.json"); // the framework's legal file name
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(p.presetName.get(), "My: Lead");
    ASSERT_EQ(p.presets.size(), 33u);
    EXPECT_EQ(p.currentProgram.load(), 32);
    EXPECT_EQ(p.presets[32].name, "My: Lead");
    EXPECT_EQ(p.presets[32].category, "User");
    EXPECT_EQ(notified, 1);

    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    const juce::String text =
        juce::String::fromUTF8(static_cast<const char*>(bytes.getData()), static_cast<int>(bytes.getSize()));
    EXPECT_NE(static_cast<unsigned char>(bytes[0]), 0xef) << "no byte-order mark";
    EXPECT_TRUE(text.contains("\r\n"));
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n')) << "every line break is CR LF";
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\r'));
    const juce::var doc = juce::JSON::parse(text);
    EXPECT_FALSE(doc.hasProperty("run"));
    EXPECT_EQ(doc["category"].toString(), "User");
    EXPECT_EQ(doc["panel"].getDynamicObject()->getProperties().size(), numControls);
    EXPECT_NEAR(static_cast<double>(doc["panel"]["vcf1_cutoff"]), 0.4, 1e-6);
    EXPECT_EQ(doc["settings"].getDynamicObject()->getProperties().size(), 1);
    EXPECT_EQ(static_cast<double>(doc["settings"]["voices"]), 3.0);
    EXPECT_EQ(doc["cables"][0]["color"].toString(), "green");

    // The same name again replaces the file: still one entry.
    p.setParameterValue("vcf1_cutoff", 0.6f);
    ASSERT_TRUE(p.saveUserPreset("My: Lead"));
    EXPECT_EQ(p.presets.size(), 33u);
    EXPECT_NEAR(static_cast<double>(Patch::fromVar(parseJsonSafely(file.loadFileAsString())).panel[105]), 0.6, 1e-6);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file left";

    // Loading it back gives the sound without starting the sequencer.
    p.setParameterValue("vcf1_cutoff", 0.0f);
    p.loadProgram(32);
    EXPECT_NEAR(plain(p, "vcf1_cutoff"), 0.6f, 1e-6f);
    EXPECT_EQ(plain(p, "voices"), 3.0f);
    EXPECT_EQ(plain(p, "quality"), 2.0f);
}

TEST_F(UserPresets, NamesBecomeSafeFileNames)
{
    struct Case {
        const char* name;
        const char* file; // without ".json"
    };
    const Case cases[] = {
        {"Plain", "Plain"},
        {"a/b\\c", "abc"},
        {"../../escape", "escape"},
        {".hidden", "hidden"},
        {"  spaced  ", "spaced"},
        {"tab\there\nnewline\x01", "tabherenewline"},
        {"trailing dots...", "trailing dots"},
        {"CON", "_CON"},
        {"lpt1.x", "_lpt1.x"},
        {"COM10", "COM10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(presetFileStem(c.name), c.file) << c.name;
    // A code point UTF-8 cannot carry (a JSON escape may give a name one)
    // would name a file that lists back as another name.
    EXPECT_EQ(presetFileStem("sur" + juce::String::charToString(0xdc00) + "rogate"), "surrogate");

    // Short enough for the file system's 255 bytes, with room for the name of
    // the temporary file of a save, whatever the script.
    for (const auto& longName : {juce::String::repeatedString("a", 400),
                                 juce::String::repeatedString(juce::String::fromUTF8("\xf0\x9f\x8e\xb9"), 200),
                                 juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 200)}) {
        const auto stem = presetFileStem(longName);
        EXPECT_FALSE(stem.isEmpty());
        EXPECT_LE(stem.getNumBytesAsUTF8(), 223u);
        ZQ48Processor p;
        ASSERT_TRUE(p.saveUserPreset(longName));
        EXPECT_TRUE(folder.getChildFile(stem + ".json").existsAsFile());
        EXPECT_EQ(p.presets[static_cast<size_t>(p.currentProgram.load())].name,
                  longName.substring(0, maxPresetNameLength));
    }

    ZQ48Processor p;
    ASSERT_TRUE(p.saveUserPreset("../../escape"));
    EXPECT_TRUE(folder.getChildFile("escape.json").existsAsFile());
    EXPECT_EQ(p.presets[static_cast<size_t>(p.currentProgram.load())].name, "../../escape");
}

TEST_F(UserPresets, AFailedSaveChangesNothing)
{
    write("kept.json", R"({"name": "Kept"})");
    ZQ48Processor p;
    p.loadProgram(32);
    p.presetName.set("Current");
    int notified = 0;
    p.patchChanged = [&] { ++notified; };
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(p.presets.size(), 33u) << what;
        EXPECT_EQ(p.presetName.get(), "Current") << what;
        EXPECT_EQ(p.getCurrentProgram(), 32) << what;
        EXPECT_EQ(notified, 0) << what;
    };

    // Names that leave nothing to name a file with.
    for (const char* name : {"", "   ", "...", "///", ":?*", "\x01\x02", ". . ."}) {
        EXPECT_FALSE(p.saveUserPreset(name)) << name;
        unchanged(name);
    }

    // A folder that cannot be made: a file stands where it should be.
    folder.deleteRecursively();
    ASSERT_TRUE(folder.replaceWithText("not a folder"));
    EXPECT_FALSE(p.saveUserPreset("Blocked"));
    unchanged("folder blocked");
    folder.deleteFile();
    ASSERT_TRUE(folder.createDirectory());
    write("kept.json", R"({"name": "Kept"})");

    // A target that cannot be replaced (a folder of that name, not empty) stays as it was.
    ASSERT_TRUE(folder.getChildFile("Taken.json").createDirectory());
    ASSERT_TRUE(folder.getChildFile("Taken.json").getChildFile("inside").replaceWithText("x"));
    EXPECT_FALSE(p.saveUserPreset("Taken"));
    unchanged("target is a folder");
    EXPECT_TRUE(folder.getChildFile("Taken.json").isDirectory());

#if !JUCE_WINDOWS
    // A folder without write permission (not for root, whom permissions do not
    // stop; a Windows folder's read-only mark does not stop writing in it).
    if (geteuid() != 0) {
        ASSERT_TRUE(folder.setReadOnly(true));
        EXPECT_FALSE(p.saveUserPreset("Read only"));
        unchanged("read-only folder");
        folder.setReadOnly(false);
    }
#endif
    EXPECT_TRUE(folder.getChildFile("kept.json").existsAsFile());
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles, "*"), 1) << "no temporary file left";
}

TEST_F(UserPresets, WriteReplacesOnlyWhenComplete)
{
    const auto target = write("earlier.json", "earlier");
    EXPECT_TRUE(writePresetText(target, "line 1\nline 2\r\nline 3\r"));
    EXPECT_EQ(target.loadFileAsString(), "line 1\r\nline 2\r\nline 3\r");
    // A target in a folder that does not exist: nothing written, false.
    EXPECT_FALSE(writePresetText(folder.getChildFile("missing/x.json"), "text"));
    EXPECT_FALSE(folder.getChildFile("missing").exists());
}

TEST_F(UserPresets, ASaveThatWouldReplaceAnotherPresetIsSeenBeforehand)
{
    ZQ48Processor p;
    EXPECT_EQ(ZQ48Processor::userPresetFile("Bass:1"), folder.getChildFile("Bass1.json"));
    EXPECT_EQ(ZQ48Processor::userPresetFile("Bass1"), folder.getChildFile("Bass1.json"));
    EXPECT_EQ(ZQ48Processor::userPresetFile(":?*"), juce::File()) << "nothing legal left";
    EXPECT_EQ(ZQ48Processor::presetReplacedBySave(":?*"), std::nullopt);
    EXPECT_EQ(ZQ48Processor::presetReplacedBySave("Bass:1"), std::nullopt) << "no file yet";

    ASSERT_TRUE(p.saveUserPreset("Bass:1"));
    EXPECT_EQ(ZQ48Processor::presetReplacedBySave("Bass:1"), std::nullopt) << "its own name";
    EXPECT_EQ(ZQ48Processor::presetReplacedBySave("Bass1"), "Bass:1") << "one file, another preset";
    EXPECT_EQ(ZQ48Processor::presetReplacedBySave("Bass/1"), "Bass:1");

    // What the file holds is what counts, as the list reads it.
    struct Case {
        const char* file;
        const char* text;
        const char* name;
        std::optional<juce::String> replaced;
    };
    const Case cases[] = {
        {"Unnamed.json", "{}", "Unnamed", std::nullopt},        // listed under its file name
        {"Listed.json", "[1, 2]", "Listed", std::nullopt},      // an array: its file name too
        {"Other.json", R"({"name": "Else"})", "Other", "Else"}, // another name inside
        {"Broken.json", "{", "Broken", ""},                     // no preset: never replaced unasked
        {"Number.json", "42", "Number", ""},
    };
    for (const auto& c : cases) {
        write(c.file, c.text);
        EXPECT_EQ(ZQ48Processor::presetReplacedBySave(c.name), c.replaced) << c.file;
    }
    // A folder in the file's place is no file to replace.
    ASSERT_TRUE(folder.getChildFile("Dir.json").createDirectory());
    EXPECT_EQ(ZQ48Processor::presetReplacedBySave("Dir"), std::nullopt);
}

// After a save the host is told that the program list changed, once the new
// preset is the current program.
TEST_F(UserPresets, ASaveTellsTheHostItsNewProgramList)
{
    struct Recorder : juce::AudioProcessorListener {
        ZQ48Processor* p = nullptr;
        int programsTold = 0, countTold = 0, currentTold = -1;
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (!details.programChanged)
                return;
            ++programsTold;
            countTold = p->getNumPrograms();
            currentTold = p->getCurrentProgram();
        }
    };
    ZQ48Processor p;
    Recorder recorder;
    recorder.p = &p;
    p.addListener(&recorder);
    p.hostNotices.deliver(); // whatever construction noted
    recorder.programsTold = 0;
    ASSERT_TRUE(p.saveUserPreset("Mine"));
    for (int i = 0; i < 100 && recorder.programsTold == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_GE(recorder.programsTold, 1);
    EXPECT_EQ(recorder.countTold, 33);
    EXPECT_EQ(p.currentProgram.load(), 32);
    // The host's program parameter counts the 32 programs there were when it
    // was made: the new preset is told as its last one, which the framework
    // would otherwise load over the sound when the host next hands back a state.
    EXPECT_EQ(recorder.currentTold, 31);
    p.removeListener(&recorder);
}

// A state keeps the program it was at, so that a reopened project or a
// restarted program shows its category and steps on from it: a user preset
// by its file, even when a factory preset has its name; a state written
// before the program was kept, by its name.
TEST_F(UserPresets, AStateKeepsTheProgramItWasAt)
{
    write("Flute.json", R"({"name": "Flute", "panel": {"vcf1_cutoff": 0.1}})");
    write("Mine.json", R"({"name": "Mine"})");
    ZQ48Processor source;
    const auto indexOf = [&](const juce::String& file) {
        for (size_t i = 0; i < source.presets.size(); ++i)
            if (juce::File(source.presets[i].file).getFileName() == file)
                return static_cast<int>(i);
        return -1;
    };
    const int userFlute = indexOf("Flute.json"), mine = indexOf("Mine.json");
    ASSERT_GE(userFlute, 32);
    ASSERT_GE(mine, 32);
    const auto withoutProgram = [](const juce::MemoryBlock& state) {
        auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
        xml->removeAttribute("program");
        juce::MemoryBlock older;
        juce::AudioProcessor::copyXmlToBinary(*xml, older);
        return older;
    };
    struct Case {
        const char* what;
        std::function<void()> make;
        bool older; // written before the program was kept
        int program;
    };
    const Case cases[] = {
        {"the user's Flute", [&] { source.loadProgram(userFlute); }, false, userFlute},
        {"the factory Flute", [&] { source.loadProgram(10); }, false, 10},
        {"RANDOM after a user preset", [&] { source.loadProgram(mine), source.randomisePatch(); }, false, mine},
        {"an older state of a user preset", [&] { source.loadProgram(mine); }, true, mine},
        {"an older state of the user's Flute: the first of that name", [&] { source.loadProgram(userFlute); }, true,
         10},
        {"an older state of no program", [&] { source.randomisePatch(); }, true, 0},
    };
    for (const auto& c : cases) {
        c.make();
        juce::MemoryBlock state;
        source.getStateInformation(state);
        if (c.older)
            state = withoutProgram(state);
        ZQ48Processor restored;
        restored.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        EXPECT_EQ(restored.currentProgram.load(), c.program) << c.what;
        EXPECT_EQ(restored.presetName.get(), source.presetName.get()) << c.what;
    }

    // A preset gone since: the name decides, else the program stays where it was.
    source.loadProgram(mine);
    juce::MemoryBlock state;
    source.getStateInformation(state);
    ASSERT_TRUE(folder.getChildFile("Mine.json").deleteFile());
    ZQ48Processor later;
    later.loadProgram(3);
    later.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(later.currentProgram.load(), 3);
    EXPECT_EQ(later.presetName.get(), "Mine");
}

#if JUCE_WINDOWS
// On Windows the user presets lie in the roaming application data folder, the
// one %APPDATA% names.
TEST(PresetLibrary, UserFolderLiesUnderTheRoamingApplicationData)
{
    const char* appData = std::getenv("APPDATA");
    ASSERT_NE(appData, nullptr);
    const auto expected = juce::File(juce::String::fromUTF8(appData)).getChildFile("Quellmark\\ZQ48\\Presets");
    const auto folder = ZQ48Processor::getUserPresetFolder();
    EXPECT_TRUE(folder == expected) << folder.getFullPathName() << " is not " << expected.getFullPathName();
}
#endif
