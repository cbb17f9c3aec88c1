// The standalone program in its test mode, run as a user would run it: on a
// display of its own (this program runs under Xvfb), each run with a fresh
// home folder, a temporary folder of its own and ZQ48_SNAPSHOT, all runs at
// once. Each run is killed once its picture is written (the program keeps
// running by design). Then the printed lines and the pictures are checked:
// size, and pixels whose colours the editor fixes; and what each run left in
// its folders. The pictures stay in the build folder for a person to look at.
//
// There is no sound device here, so nothing the audio thread makes (held
// keys, a running sequencer, meters) shows; the editor test
// SnapshotWithSound checks those with a processor run in-process.

#include "support/self_test_printout.h"
#include "support/standalone_settings.h"
#include "zq48_processor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The settings file put in a run's home folder first.
enum class Settings {
    none,
    nested, // nested 50,000 deep: the framework's reader would exhaust the stack
    kept,   // as the program writes it, with a saved state of a cord of its own
};

struct Run {
    const char* name;
    std::vector<std::pair<const char*, const char*>> environment;
    const char* home = nullptr;       // the home folder's name as bytes, when not the run's name
    const char* userPreset = nullptr; // a preset file put in the user preset folder first, its name as bytes
    Settings settings = Settings::none;
};

// A preset with a cord that no other run plugs.
constexpr const char* userPresetDocument = R"({"cables": [{"src": "noise_white", "dst": "vcf2_in"}]})";

// The cord of the state in the kept settings file, which no other run plugs.
constexpr const char* settingsStateDocument = R"({"cables": [{"src": "lfo1_out", "dst": "vcf1_cv"}]})";

// Every view, the Settings page, the manual in both languages and the self-test;
// then names that are not UTF-8 (a zip made on Windows leaves such files): a
// user preset's file, loaded, and the home folder; then a settings file that
// would crash the framework's reader, and one the program wrote.
const Run runs[] = {
    {"sequencer", {{"ZQ48_VIEW", "0"}}},
    {"console", {}},
    {"keyboard", {{"ZQ48_VIEW", "2"}}},
    {"all", {{"ZQ48_VIEW", "3"}}},
    {"settings", {{"ZQ48_VIEW", "3"}, {"ZQ48_TAB", "1"}}},
    {"manual_en", {{"ZQ48_MANUAL", "1"}, {"LANG", "en_US.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}},
    {"manual_es", {{"ZQ48_MANUAL", "1"}, {"LANG", "es_ES.UTF-8"}, {"LC_ALL", "es_ES.UTF-8"}}},
    {"selftest", {{"ZQ48_SELFTEST", "1"}}},
    {"user_preset_name",
     {{"ZQ48_PRESET", "32"}, {"ZQ48_SELFTEST", "1"}},
     nullptr,
     "\xc0 la carte pour les basses du soir.json"},
    {"home_name", {}, "home \xc0 la carte pour les basses du soir"},
    {"settings_nested", {}, nullptr, nullptr, Settings::nested},
    {"settings_kept", {{"ZQ48_SELFTEST", "1"}}, nullptr, nullptr, Settings::kept},
};

// Variables a developer's shell may hold that would change a run.
const char* const cleared[] = {"ZQ48_SNAPSHOT", "ZQ48_MANUAL", "ZQ48_PRESET",   "ZQ48_TAB",        "ZQ48_VIEW",
                               "ZQ48_KEYS",     "ZQ48_RUN",    "ZQ48_SELFTEST", "ZQ48_DEBUGPAINT", "LANG",
                               "LANGUAGE",      "LC_ALL",      "LC_MESSAGES"};

struct Result {
    juce::Image picture;
    juce::String printed;
    bool written = false;
    std::vector<std::string> leftInTemporary; // the names left in the run's temporary folder once it ended
    std::vector<std::string> leftInHome;      // the names in the home folder after the run
    // The files in the home folder's .config after the run, and their sizes.
    std::map<std::string, std::uintmax_t> settingsFiles;
};

// The names in a folder, by their bytes, sorted; none when it is absent.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

juce::MemoryBlock stateOf(const char* document)
{
    ZQ48Processor processor;
    processor.applyPatch(Patch::fromVar(juce::JSON::parse(document)));
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}

constexpr int nestedSettingsLevels = 50000;

// A run's home and temporary folders in `homes`, by their bytes.
std::string homeOf(const juce::File& homes, const Run& run)
{
    return homes.getFullPathName().toStdString() + "/" + (run.home ? run.home : run.name);
}
std::string temporaryOf(const juce::File& homes, const Run& run)
{
    return homes.getFullPathName().toStdString() + "/" + run.name + ".tmp";
}

class StandaloneSnapshots : public ::testing::Test {
  public:
    static void SetUpTestSuite()
    {
        const auto folder = juce::File(ZQ48_SNAPSHOT_DIR);
        folder.deleteRecursively();
        folder.createDirectory();
        const auto homes = juce::File::getSpecialLocation(juce::File::tempDirectory)
                               .getChildFile("zq48_standalone_homes_" + juce::Uuid().toString());

        // Started one after another: a child takes the environment as it is
        // when it starts.
        std::map<std::string, std::unique_ptr<juce::ChildProcess>> processes;
        setenv("JACK_NO_START_SERVER", "1", 1); // no sound server is started for a run,
        // and none that runs on the machine is joined: a dozen programs
        // looking at once for a running server's devices can stop for good in
        // its client library.
        setenv("JACK_DEFAULT_SERVER", "zq48-tests-no-server", 1);
        const std::string ownHome = std::getenv("HOME");
        std::optional<std::string> ownTemporary;
        if (const char* tmp = std::getenv("TMPDIR"))
            ownTemporary = tmp;
        homes.createDirectory();
        for (const auto& run : runs) {
            for (const char* name : cleared)
                unsetenv(name);
            // Made by their bytes: a name that is not UTF-8 never becomes text here.
            const std::string home = homeOf(homes, run);
            ::mkdir(home.c_str(), 0700);
            ::mkdir(temporaryOf(homes, run).c_str(), 0700);
            if (run.settings != Settings::none) {
                const auto file = juce::File(home).getChildFile(".config/ZQ48.settings");
                file.getParentDirectory().createDirectory();
                if (run.settings == Settings::nested)
                    file.replaceWithText(testing_support::nestedSettings(nestedSettingsLevels));
                else
                    testing_support::writeStandaloneSettings(file, stateOf(settingsStateDocument));
            }
            if (run.userPreset != nullptr) {
                const std::string presets = home + "/.config/Quellmark/ZQ48/Presets";
                for (const auto* part :
                     {"/.config", "/.config/Quellmark", "/.config/Quellmark/ZQ48", "/.config/Quellmark/ZQ48/Presets"})
                    ::mkdir((home + part).c_str(), 0700);
                if (FILE* f = std::fopen((presets + "/" + run.userPreset).c_str(), "wb")) {
                    std::fputs(userPresetDocument, f);
                    std::fclose(f);
                }
            }
            setenv("HOME", home.c_str(), 1);
            setenv("TMPDIR", temporaryOf(homes, run).c_str(), 1);
            setenv("ZQ48_SNAPSHOT", pictureFile(run.name).getFullPathName().toRawUTF8(), 1);
            for (const auto& [name, value] : run.environment)
                setenv(name, value, 1);
            auto process = std::make_unique<juce::ChildProcess>();
            if (process->start(juce::StringArray{ZQ48_STANDALONE_PATH}, juce::ChildProcess::wantStdOut))
                processes[run.name] = std::move(process);
        }
        for (const char* name : cleared)
            unsetenv(name);
        setenv("HOME", ownHome.c_str(), 1);
        if (ownTemporary)
            setenv("TMPDIR", ownTemporary->c_str(), 1);
        else
            unsetenv("TMPDIR");

        // A picture is complete once it ends with its PNG end chunk (the
        // framework's decoder must never see a half-written one); then its
        // run is done.
        const auto deadline = juce::Time::getMillisecondCounter() + 120000;
        while (juce::Time::getMillisecondCounter() < deadline) {
            bool waiting = false;
            for (const auto& run : runs) {
                auto& result = results()[run.name];
                if (result.written || processes.count(run.name) == 0)
                    continue;
                const auto file = pictureFile(run.name);
                if (complete(file)) {
                    result.picture = juce::ImageFileFormat::loadFrom(file);
                    result.written = true;
                    auto& process = *processes[run.name];
                    process.kill();
                    result.printed = process.readAllProcessOutput();
                } else {
                    waiting = true;
                }
            }
            if (!waiting)
                break;
            juce::Thread::sleep(100);
        }
        for (auto& [name, process] : processes)
            process->kill();

        // What each run left: its temporary folder is to be empty soon after
        // it ended (a home of the run's own is removed then).
        for (const auto& run : runs) {
            auto& result = results()[run.name];
            for (int i = 0; i < 50 && !namesIn(temporaryOf(homes, run)).empty(); ++i)
                juce::Thread::sleep(100);
            result.leftInTemporary = namesIn(temporaryOf(homes, run));
            result.leftInHome = namesIn(homeOf(homes, run));
            for (const auto& name : namesIn(homeOf(homes, run) + "/.config")) {
                std::error_code error;
                result.settingsFiles[name] = std::filesystem::file_size(homeOf(homes, run) + "/.config/" + name, error);
            }
        }
        // The framework's deletion lists the folders it empties, which a name
        // that is not UTF-8 would break.
        std::filesystem::remove_all(homes.getFullPathName().toStdString());
    }

    static bool complete(const juce::File& png)
    {
        juce::FileInputStream in(png);
        const auto size = in.openedOk() ? in.getTotalLength() : 0;
        unsigned char tail[8] = {};
        if (size < 8 || !in.setPosition(size - 8) || in.read(tail, 8) != 8)
            return false;
        static const unsigned char end[] = {'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
        return std::memcmp(tail, end, 8) == 0;
    }

    static juce::File pictureFile(const char* name)
    {
        return juce::File(ZQ48_SNAPSHOT_DIR).getChildFile(juce::String(name) + ".png");
    }
    static std::map<std::string, Result>& results()
    {
        static std::map<std::string, Result> r;
        return r;
    }
    static const Result& result(const char* name) { return results()[name]; }

    // Whether the pixel at (x, y) of the base size (the picture is twice
    // that) is within `tolerance` of `argb` in each channel.
    static ::testing::AssertionResult near(const juce::Image& image, int x, int y, juce::uint32 argb, int tolerance = 2,
                                           int scale = 2)
    {
        const auto got = image.getPixelAt(x * scale, y * scale);
        const juce::Colour want(argb);
        const int d = std::max({std::abs(got.getRed() - want.getRed()), std::abs(got.getGreen() - want.getGreen()),
                                std::abs(got.getBlue() - want.getBlue()), std::abs(got.getAlpha() - want.getAlpha())});
        if (d <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got.toDisplayString(true)
                                             << ", not " << want.toDisplayString(true);
    }
};

TEST_F(StandaloneSnapshots, EveryRunWritesItsPicture)
{
    for (const auto& run : runs)
        EXPECT_TRUE(result(run.name).written) << run.name;
}

TEST_F(StandaloneSnapshots, PagesArePicturedAtTwiceTheBaseSizeWithTheStatusBar)
{
    for (const char* name : {"sequencer", "console", "keyboard", "all", "settings", "selftest"}) {
        const auto& image = result(name).picture;
        ASSERT_TRUE(image.isValid()) << name;
        EXPECT_EQ(image.getWidth(), 3600) << name;
        EXPECT_EQ(image.getHeight(), 2312) << name;
        // The status bar: its top line, then its gradient from 0xff17171a to
        // 0xff0f0f11, sampled where no text lies.
        EXPECT_TRUE(near(image, 1250, 1126, 0xff2a2a2e)) << name;
        EXPECT_TRUE(near(image, 1250, 1127, 0xff17171a, 3)) << name;
        EXPECT_TRUE(near(image, 1250, 1155, 0xff0f0f11, 3)) << name;
    }
}

TEST_F(StandaloneSnapshots, TheTopBarLightsTheViewAndThePageShown)
{
    // Left edges of the view and page buttons (base size); a pixel 5 px in
    // and 3 px down lies on the button's face, clear of its text.
    struct Button {
        const char* name;
        int x;
    };
    const Button buttons[] = {{"SEQUENCER", 760}, {"CONSOLE", 860}, {"KEYBOARD", 960},
                              {"ALL", 1060},      {"SYNTH", 1518},  {"SETTINGS", 1594}};
    struct Case {
        const char* run;
        const char* view;
        const char* page;
    };
    const Case cases[] = {{"sequencer", "SEQUENCER", "SYNTH"}, {"console", "CONSOLE", "SYNTH"},
                          {"keyboard", "KEYBOARD", "SYNTH"},   {"all", "ALL", "SYNTH"},
                          {"settings", "ALL", "SETTINGS"},     {"selftest", "CONSOLE", "SYNTH"}};
    for (const auto& c : cases) {
        const auto& image = result(c.run).picture;
        ASSERT_TRUE(image.isValid()) << c.run;
        // The bar's gradient from 0xff1f1f22 at its top to 0xff121214 at its
        // bottom, and its black bottom line, beside the buttons.
        EXPECT_TRUE(near(image, 1300, 0, 0xff1f1f22, 2)) << c.run;
        EXPECT_TRUE(near(image, 1300, 23, 0xff19191b, 2)) << c.run;
        EXPECT_TRUE(near(image, 1300, 44, 0xff121214, 2)) << c.run;
        EXPECT_TRUE(near(image, 1300, 45, 0xff000000, 0)) << c.run;
        for (const auto& b : buttons) {
            const bool lit = juce::String(b.name) == c.view || juce::String(b.name) == c.page;
            // The framework's button face is its colour with the saturation
            // lowered a little: 0xff34343a lit, 0xff17171a otherwise.
            EXPECT_TRUE(near(image, b.x + 5, 13, lit ? 0xff34343au : 0xff17171au, 2)) << c.run << ": " << b.name;
        }
    }
}

TEST_F(StandaloneSnapshots, TheSettingsPageLightsTheChosenOptions)
{
    const auto& image = result("settings").picture;
    ASSERT_TRUE(image.isValid());
    // KEYBOARD (K41A): its lamps at x 70, one per 20 px from y 190 (page
    // y 144 under the 46 px bar); "Duo (original)" is chosen.
    EXPECT_TRUE(near(image, 70, 190, 0xffff3a24, 1));
    for (int option = 1; option < 5; ++option)
        EXPECT_TRUE(near(image, 70, 190 + 20 * option, 0xff4a2020, 1)) << option;
    // The page's panel colour, and no canvas behind it.
    EXPECT_TRUE(near(image, 900, 1000, 0xff141416, 1));
}

TEST_F(StandaloneSnapshots, TheManualIsPicturedOverTheWholeWindowInTheSystemsLanguage)
{
    // Picture pixels: the whole window, 3600 wide, the manual unscaled in it.
    struct Case {
        const char* run;
        int lit, unlit; // x of the language button lit in the accent colour, and of the other
    };
    for (const Case c : {Case{"manual_en", 3150, 3310}, Case{"manual_es", 3310, 3150}}) {
        const auto& image = result(c.run).picture;
        ASSERT_TRUE(image.isValid()) << c.run;
        EXPECT_EQ(image.getWidth(), 3600) << c.run;
        EXPECT_NEAR(image.getHeight(), 3600 * 716 / 1116, 4) << c.run;                      // the window's aspect ratio
        EXPECT_TRUE(near(image, 20, image.getHeight() - 20, 0xff1d1f24, 2, 1)) << c.run;    // the contents sidebar
        EXPECT_TRUE(near(image, 3400, image.getHeight() - 100, 0xff15161a, 2, 1)) << c.run; // the page
        EXPECT_TRUE(near(image, c.lit, 60, 0xffe0b341, 24, 1)) << c.run;
        EXPECT_TRUE(near(image, c.unlit, 60, 0xff1d1f24, 4, 1)) << c.run;
    }
    // The two languages are two texts.
    const auto& en = result("manual_en").picture;
    const auto& es = result("manual_es").picture;
    ASSERT_TRUE(en.isValid() && es.isValid());
    int differing = 0;
    for (int y = 100; y < 1000; y += 4)
        for (int x = 900; x < 3300; x += 4)
            differing += en.getPixelAt(x, y) != es.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, 2000);
}

TEST_F(StandaloneSnapshots, EachViewShowsAnotherPartOfThePanel)
{
    const char* views[] = {"sequencer", "console", "keyboard", "all"};
    for (size_t i = 0; i < std::size(views); ++i)
        for (size_t j = i + 1; j < std::size(views); ++j) {
            const auto& a = result(views[i]).picture;
            const auto& b = result(views[j]).picture;
            ASSERT_TRUE(a.isValid() && b.isValid());
            int differing = 0, samples = 0;
            for (int y = 120; y < 2220; y += 40)
                for (int x = 20; x < 3600; x += 40, ++samples)
                    differing += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
            EXPECT_GT(differing, samples / 2) << views[i] << " and " << views[j];
        }
}

// The user preset named in Windows-1252 is listed and loads its cord, which
// the self-test's printout shows first.
TEST_F(StandaloneSnapshots, NamesThatAreNotUtf8LeaveItRunning)
{
    ASSERT_TRUE(result("user_preset_name").written);
    EXPECT_TRUE(result("user_preset_name").printed.startsWith("noise_white -> vcf2_in\n"))
        << result("user_preset_name").printed;
    EXPECT_TRUE(result("home_name").written);
}

// A home folder whose path is not UTF-8 gives way to one of the run's own in
// its temporary folder: nothing is made in either once the run has ended.
TEST_F(StandaloneSnapshots, AHomeOfTheRunsOwnLeavesNothing)
{
    ASSERT_TRUE(result("home_name").written);
    EXPECT_EQ(result("home_name").leftInHome, std::vector<std::string>{});
    for (const auto& run : runs)
        EXPECT_EQ(result(run.name).leftInTemporary, std::vector<std::string>{}) << run.name;
}

// A settings file that would crash the framework's reader is moved aside,
// kept whole, and the program starts; one the program wrote restores its
// state and stays where it is.
TEST_F(StandaloneSnapshots, ASettingsFileThatWouldStopTheProgramIsMovedAside)
{
    ASSERT_TRUE(result("settings_nested").written);
    const auto& files = result("settings_nested").settingsFiles;
    const auto aside = std::find_if(files.begin(), files.end(), [](const auto& file) {
        return file.first.rfind("ZQ48.settings.unreadable-", 0) == 0;
    });
    ASSERT_NE(aside, files.end()) << "moved aside";
    EXPECT_EQ(aside->second, testing_support::nestedSettings(nestedSettingsLevels).size());

    ASSERT_TRUE(result("settings_kept").written);
    EXPECT_TRUE(result("settings_kept").printed.startsWith("lfo1_out -> vcf1_cv\n")) << result("settings_kept").printed;
    const auto& kept = result("settings_kept").settingsFiles;
    EXPECT_TRUE(kept.size() == 1 && kept.count("ZQ48.settings") == 1) << kept.size() << " files";
}

TEST_F(StandaloneSnapshots, TheSelfTestPrintsItsCordsAndFourValues)
{
    testing_support::expectInitSelfTestPrintout(result("selftest").printed);
    for (const char* name : {"sequencer", "console", "keyboard", "all", "settings", "manual_en", "manual_es"})
        EXPECT_EQ(result(name).printed, "") << name;
}

} // namespace
