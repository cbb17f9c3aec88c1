// The editor's test mode: the 800 ms set-up (preset, view, page, keys, run,
// self-test with its printout), the picture and its file, and the two
// delayed actions, which do nothing once the editor is closed.

#include "canvas_mouse.h"
#include "editor_test_support.h"
#include "snapshot_mode.h"
#include "support/self_test_printout.h"
#include "synthetic_events.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#if !JUCE_WINDOWS
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

using namespace editor_testing;

// A folder of its own for each test's files, removed with everything in it
// (the framework's removal takes a socket for a folder and leaves it there,
// and the folder with it).
struct Scratch {
    juce::TemporaryFile folder;
    Scratch() { folder.getFile().createDirectory(); }
    ~Scratch()
    {
        std::error_code error;
        // Hands the path to std::filesystem as char8_t, so it is read as UTF-8 and not in the
        // narrow locale's encoding; the non-ASCII folders made by the tests below depend on this.
        // The error_code form reports a failure there instead of throwing out of the destructor.
        const auto* utf8 = reinterpret_cast<const char8_t*>(folder.getFile().getFullPathName().toRawUTF8());
        std::filesystem::remove_all(std::filesystem::path(std::u8string(utf8)), error);
    }
    // Names a child of the folder without creating it; the tests create only what they need.
    juce::File operator/(const char* name) const { return folder.getFile().getChildFile(name); }
};

// All other fields keep the settings' defaults; the default path is never written by the tests
// that only call applySnapshotSettings.
zq::SnapshotSettings settings(const juce::String& path = "unused.png")
{
    zq::SnapshotSettings s;
    s.path = path;
    return s;
}

struct SnapshotMode : CanvasTest {
    // Runs before every test in this fixture and discards the actions already queued, so each
    // test's takeActions sees only what its own calls produced.
    void SetUp() override { takeActions(processor); } // the END that loading Init sends
    // Empties the queue again after each test, so a test that leaves actions unread cannot pass
    // them on to the next.
    void TearDown() override { takeActions(processor); }
    auto& port() { return f.editor->panelPort; }
};

TEST_F(SnapshotMode, WithDefaultsTheConsoleAndThePanelStay)
{
    // The defaults ask for view 1, the console, which the fixture's editor already shows, so its
    // target Y must stay where it is.
    const float y = port().targetY;
    zq::applySnapshotSettings(*f.editor, settings());
    EXPECT_TRUE(port().isVisible());
    EXPECT_FALSE(f.editor->extView.isVisible());
    EXPECT_EQ(port().targetScale, 1.0f);
    EXPECT_EQ(port().targetY, y);
    // Defaults hold no keys and start nothing, so no action may be queued.
    EXPECT_TRUE(takeActions(processor).empty());
    EXPECT_TRUE(processor.getCables().empty());
}

TEST_F(SnapshotMode, ViewsAndPages)
{
    struct Case {
        int view, page;
        const char* litView; // empty: no view button lit
        const char* litPage; // empty: neither SYNTH nor SETTINGS lit
        bool panel, settingsPage;
        float scale, y;
    };
    // The cases run one after another on the same editor, so each starts from the state the case
    // before it left. Views 7 and -3 move the viewport as ALL (scale 0.50028) and SEQUENCER (scale
    // 1, y 0) would, yet light no view button; a page other than 0 or 1 lights neither page button
    // and hides both the panel and the Settings page.
    const Case cases[] = {
        {3, 1, "ALL", "SETTINGS", false, true, 0.50028f, 0.0f}, // glides to ALL, then shows the Settings page
        {7, 0, "", "SYNTH", true, false, 0.50028f, 0.0f},       // the editor clamps the view to ALL
        {-3, 0, "", "SYNTH", true, false, 1.0f, 0.0f},          // ... and to SEQUENCER
        {0, 0, "SEQUENCER", "SYNTH", true, false, 1.0f, 0.0f},
        {1, 0, "CONSOLE", "SYNTH", true, false, 1.0f, -652.28f},
        {2, 0, "KEYBOARD", "SYNTH", true, false, 1.0f, -1079.0f},
        {1, 2, "CONSOLE", "", false, false, 1.0f, -652.28f}, // neither page: an empty middle
        {1, -1, "CONSOLE", "", false, false, 1.0f, -652.28f},
    };
    auto& bar = f.editor->topBar;
    for (const auto& c : cases) {
        auto s = settings();
        s.view = c.view;
        s.page = c.page;
        zq::applySnapshotSettings(*f.editor, s);
        const auto where = "view " + std::to_string(c.view) + " page " + std::to_string(c.page);
        for (const char* name : {"SEQUENCER", "CONSOLE", "KEYBOARD", "ALL", "SYNTH", "SETTINGS"}) {
            auto* button = buttonWithText(bar, name);
            ASSERT_NE(button, nullptr) << name;
            // A button must be lit exactly when its name equals litView or litPage; an empty entry
            // equals no name, so that column expects nothing lit.
            EXPECT_EQ(button->getToggleState(), juce::String(name) == c.litView || juce::String(name) == c.litPage)
                << where << ": " << name;
        }
        EXPECT_EQ(port().isVisible(), c.panel) << where;
        EXPECT_EQ(f.editor->extView.isVisible(), c.settingsPage) << where;
        EXPECT_NEAR(port().targetScale, c.scale, 1e-4f) << where;
        EXPECT_NEAR(port().targetY, c.y, 0.01f) << where;
        // A running timer shows the viewport is gliding toward its target rather than having
        // jumped there.
        EXPECT_TRUE(port().isTimerRunning()) << where; // it glides there
    }
}

// On a busy machine the two delayed actions can run back to back, before the
// viewport's glide has had a single tick: the picture still shows the view
// asked for, as the view reached at once shows it.
TEST_F(SnapshotMode, AWriteStraightAfterTheSetUpPicturesTheViewAskedFor)
{
    Scratch scratch;
    const auto file = scratch / "shot.png";
    // Taken before the set-up, at the console the editor opens with, to show later that the
    // written picture is not this one.
    const auto console = zq::snapshotImage(*f.editor);
    auto s = settings();
    s.view = 2; // KEYBOARD
    zq::applySnapshotSettings(*f.editor, s);
    // The glide has started but not yet ticked, which is the situation the write must cope with.
    ASSERT_TRUE(port().isTimerRunning());
    ASSERT_TRUE(zq::writeSnapshot(*f.editor, file));
    const auto written = juce::ImageFileFormat::loadFrom(file);
    // The written file must have the same size as any other snapshot.
    ASSERT_EQ(written.getBounds(), console.getBounds());

    f.editor->setView(2, false);
    const auto keyboard = zq::snapshotImage(*f.editor);
    // Samples on a grid over the whole picture: how many differ.
    const auto differing = [](const juce::Image& a, const juce::Image& b) {
        int n = 0;
        for (int y = 0; y < a.getHeight(); y += 16)
            for (int x = 0; x < a.getWidth(); x += 16)
                n += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(differing(written, keyboard), 0);
    EXPECT_GT(differing(written, console), 10000) << "the picture shows the console still";
}

TEST_F(SnapshotMode, APresetIsLoadedOnlyWhenTheListHasIt)
{
    struct Case {
        int preset, program;
    };
    // The cases run in order and each keeps the program left by the one before: 5 loads program 5,
    // then -1, last + 1 and 1000000 are ignored and leave it at 5, then 0 and last load
    // themselves. At least six programs are needed for preset 5 to exist.
    const int last = processor.getNumPrograms() - 1;
    ASSERT_GE(last, 5);
    for (const Case c : {Case{5, 5}, Case{-1, 5}, Case{last + 1, 5}, Case{1000000, 5}, Case{0, 0}, Case{last, last}}) {
        auto s = settings();
        s.preset = c.preset;
        zq::applySnapshotSettings(*f.editor, s);
        EXPECT_EQ(processor.getCurrentProgram(), c.program) << c.preset;
    }
}

TEST_F(SnapshotMode, KeysAreThreeNotesHeldAndRunStartsTheSequencerInThatOrder)
{
    auto s = settings();
    s.keys = true;
    s.run = true;
    zq::applySnapshotSettings(*f.editor, s);
    // The three notes come first and in rising order, then seqStart with 0.
    EXPECT_EQ(takeActions(processor), (std::vector<Action>{{UiMessageType::keyDown, 48},
                                                           {UiMessageType::keyDown, 55},
                                                           {UiMessageType::keyDown, 64},
                                                           {UiMessageType::seqStart, 0}}));
}

TEST_F(SnapshotMode, ThePrintoutShowsTheCordsAndFourValuesInTheFloatsShortestText)
{
    // One cord; its colour does not appear in the printout, only the two jack names.
    processor.setCables({{findJackIndex("noise_white"), findJackIndex("vcf1_in"), "green"}});
    // Shortest text means 0.62f prints as 0.62 and 2.0f as 2, with no trailing zeros or decimal
    // point.
    for (const auto& [id, v] :
         {std::pair{"vcf1_cutoff", 0.62f}, {"vco1_pw", 0.5f}, {"vco1_wave", 2.0f}, {"vcf2_mode", 0.0f}})
        canvas.setControlValue(control(canvas, id), v);
    EXPECT_EQ(zq::selfTestPrintout(processor),
              "noise_white -> vcf1_in\nvcf1_cutoff 0.62  vco1_pw 0.5  vco1_wave 2  vcf2_mode 0\n");
}

TEST_F(SnapshotMode, TheSelfTestOnInitPrintsItsThreeCordsAndTheFourValues)
{
    auto s = settings();
    s.selfTest = true;
    testing::internal::CaptureStdout();
    zq::applySnapshotSettings(*f.editor, s);
    const auto printed = juce::String(testing::internal::GetCapturedStdout());

    // The shared check covers the Init printout's common part; only the values line is checked
    // here.
    testing_support::expectInitSelfTestPrintout(printed);
    // The values the panel holds now, in the float's shortest text.
    const auto value = [&](const char* id) {
        // Reads the value back from the processor's parameter and formats it with juce::String,
        // the shortest text the printout is expected to use.
        return juce::String(processor.panelParam[static_cast<size_t>(findControlIndex(id))]->load());
    };
    // Init gives vco1_wave 0 and vcf2_mode 1, written here directly since they print as whole
    // numbers.
    EXPECT_TRUE(printed.endsWith("vcf1_cutoff " + value("vcf1_cutoff") + "  vco1_pw " + value("vco1_pw") +
                                 "  vco1_wave 0  vcf2_mode 1\n"))
        << printed;
}

TEST_F(SnapshotMode, ThePictureIsTheContentAtTwiceItsBaseSize)
{
    const auto image = zq::snapshotImage(*f.editor);
    // Twice a base size of 1800 by 1156.
    EXPECT_EQ(image.getWidth(), 3600);
    EXPECT_EQ(image.getHeight(), 2312);
    // At any window size.
    f.editor->setSize(600, 385);
    // The window size has no effect on the picture size.
    EXPECT_EQ(zq::snapshotImage(*f.editor).getBounds(), image.getBounds());
    // The status bar's top line, 0xff2a2a2e, at y 1126 of the base size.
    EXPECT_EQ(image.getPixelAt(2500, 2252).getARGB(), 0xff2a2a2eu);
}

TEST_F(SnapshotMode, TheManualFlagOpensTheManualAndThePictureShowsItOverTheWindow)
{
    EXPECT_FALSE(settings().manual);
    zq::applySnapshotSettings(*f.editor, settings());
    EXPECT_EQ(f.editor->manualHost.view, nullptr);

    auto s = settings();
    s.manual = true;
    zq::applySnapshotSettings(*f.editor, s);
    ASSERT_NE(f.editor->manualHost.view, nullptr);
    EXPECT_EQ(f.editor->manualHost.view->getBounds(), f.editor->getLocalBounds());
    EXPECT_EQ(f.editor->manualHost.view->theme.accent, ZQ48Editor::manualTheme.accent);

    // The whole editor, manual and all, 3600 pixels wide at any window size.
    for (const auto& [w, h] : {std::pair{1116, 716}, std::pair{600, 385}}) {
        f.editor->setSize(w, h);
        const auto image = zq::snapshotImage(*f.editor);
        EXPECT_EQ(image.getWidth(), 3600) << w;
        // The height follows the window's aspect: 3600 * 716 / 1116 gives 2309 in integers and
        // 3600 * 385 / 600 gives 2310; 2 pixels allow for rounding.
        EXPECT_NEAR(image.getHeight(), 3600 * h / w, 2) << w;
        EXPECT_EQ(image.getPixelAt(20, image.getHeight() - 20).getARGB(), 0xff1d1f24u) << w; // the sidebar
    }
    auto* view = f.editor->manualHost.view.get();
    // Applying the flag while the manual is open keeps the same view instead of opening a second
    // one.
    zq::applySnapshotSettings(*f.editor, s); // open already: stays as it is
    EXPECT_EQ(f.editor->manualHost.view.get(), view);
    // Counts ManualView children to prove exactly one exists.
    int views = 0;
    for (auto* child : f.editor->getChildren())
        views += dynamic_cast<zq::manual::ManualView*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(views, 1);
}

TEST_F(SnapshotMode, AnExistingFileIsReplacedWhateverLettersItsPathHas)
{
    Scratch scratch;
    // The second and third names put the file in a subfolder whose name and file name use
    // multi-byte UTF-8 letters.
    for (const char* name : {"shot.png", "a\xc3\xb1\x65jo/\xc3\x9f.png", "\xe6\x97\xa5\xe6\x9c\xac/\xe7\xb5\xb5.png"}) {
        const auto file = scratch.folder.getFile().getChildFile(juce::String::fromUTF8(name));
        ASSERT_TRUE(file.getParentDirectory().createDirectory()) << name;
        // A picture already there: a second one appended to it would leave
        // the first one what a reader sees.
        ASSERT_TRUE(file.replaceWithText("an older file, longer than nothing"));
        ASSERT_TRUE(zq::writeSnapshot(*f.editor, file)) << name;
        const auto size = file.getSize();
        ASSERT_TRUE(zq::writeSnapshot(*f.editor, file)) << name;
        // A second write of the same picture gives the same size, so the file was replaced and not
        // appended to.
        EXPECT_EQ(file.getSize(), size) << name;
        const auto image = juce::ImageFileFormat::loadFrom(file);
        EXPECT_EQ(image.getWidth(), 3600) << name;
        EXPECT_EQ(image.getHeight(), 2312) << name;
        // No trace of the old text remains anywhere in the file.
        EXPECT_FALSE(file.loadFileAsString().contains("older")) << name;
    }
}

#if !JUCE_WINDOWS
TEST_F(SnapshotMode, OnlyAPlainFileIsEverReplaced)
{
    // A pipe and a socket are no plain files: each stays as it is.
    Scratch scratch;
    const auto pipe = scratch / "pipe";
    // mkfifo creates a named pipe at the path with owner read and write only.
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto socketFile = scratch / "socket";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto socketPath = socketFile.getFullPathName().toStdString();
    // sun_path has a fixed length; the zero-initialised address keeps a terminating zero after the
    // copied path only while the path is shorter.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // Binding a Unix socket to the path creates the socket file on disk.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    struct Case {
        juce::File file;
        unsigned kind; // S_IFIFO or S_IFSOCK
    };
    for (const auto& c : {Case{pipe, S_IFIFO}, Case{socketFile, S_IFSOCK}}) {
        ASSERT_TRUE(c.file.exists());
        EXPECT_FALSE(zq::writeSnapshot(*f.editor, c.file)) << c.file.getFileName();
        struct stat info {};
        EXPECT_EQ(::stat(c.file.getFullPathName().toRawUTF8(), &info), 0) << c.file.getFileName();
        // The file type bits are unchanged, so the snapshot neither removed nor replaced the pipe
        // or socket.
        EXPECT_EQ(info.st_mode & S_IFMT, c.kind) << c.file.getFileName();
    }
    ::close(fd);
}
#endif

TEST_F(SnapshotMode, AnUnwritablePathGivesNoFileNoOutputAndNoCrash)
{
    Scratch scratch;
    const auto plainFile = scratch / "plain";
    ASSERT_TRUE(plainFile.replaceWithText("x"));
    const auto emptyFolder = scratch / "folder";
    ASSERT_TRUE(emptyFolder.createDirectory());

    // Three paths no plain file can be written at.
    const juce::File cases[] = {
        plainFile.getChildFile("shot.png"),                    // under a file
        (scratch / "missing").getChildFile("deeper/shot.png"), // in a folder that does not exist
        emptyFolder,                                           // a folder, never removed
    };
    for (const auto& file : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Each failure must be silent on both output streams.
        EXPECT_FALSE(zq::writeSnapshot(*f.editor, file)) << file.getFullPathName();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_FALSE(cases[0].exists());
    EXPECT_FALSE(cases[1].exists());
    // The missing parent folder must not have been created on the way.
    EXPECT_FALSE((scratch / "missing").exists());
    EXPECT_TRUE(emptyFolder.isDirectory());
    EXPECT_EQ(plainFile.loadFileAsString(), "x");
}

TEST_F(SnapshotMode, ARelativePathIsTakenFromTheCurrentFolder)
{
    // A relative path resolves against the current working directory; an absolute one comes back
    // unchanged.
    EXPECT_EQ(zq::snapshotFile("shot.png"), juce::File::getCurrentWorkingDirectory().getChildFile("shot.png"));
    const auto absolute = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("a/shot.png");
    EXPECT_EQ(zq::snapshotFile(absolute.getFullPathName()), absolute);
}

TEST(SnapshotModeDelays, BothActionsRunOnTheMessageThreadAfterTheirDelays)
{
    EditorFixture f;
    Scratch scratch;
    auto s = settings((scratch / "shot.png").getFullPathName());
    s.selfTest = true;
    testing::internal::CaptureStdout();
    // The two delays are given in milliseconds as {30, 90}.
    zq::startSnapshotMode(*f.editor, s, {30, 90});
    // Checked straight after the call: nothing is written before the delays pass.
    EXPECT_FALSE((scratch / "shot.png").exists());
    const bool written = pumpUntil([&] { return (scratch / "shot.png").existsAsFile(); }, 5000);
    const auto printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(written);
    EXPECT_EQ(juce::ImageFileFormat::loadFrom(scratch / "shot.png").getWidth(), 3600);
    // trimEnd drops the final newline so fromLines counts no empty last line; four lines are the
    // three cords and the values line.
    EXPECT_EQ(juce::StringArray::fromLines(juce::String(printed).trimEnd()).size(), 4) << printed;
}

TEST(SnapshotModeDelays, AnEditorClosedBeforeTheDelaysLeavesNothingBehind)
{
    Scratch scratch;
    auto s = settings((scratch / "shot.png").getFullPathName());
    s.selfTest = true;
    s.keys = true;
    auto processor = std::make_unique<ZQ48Processor>();
    // The number already waiting in the FIFO right after construction, the baseline to compare
    // against.
    const int waiting = processor->fifo.getNumReady();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        ZQ48Editor editor(*processor);
        // The editor goes out of scope straight after this call, before either delay has passed.
        zq::startSnapshotMode(editor, s, {30, 60});
    }
    // Waits well beyond the 60 ms delay so any action still scheduled would have run.
    pumpFor(300);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE((scratch / "shot.png").exists());
    EXPECT_TRUE(processor->getCables().empty());
    // An unchanged count means no key press reached the processor.
    EXPECT_EQ(processor->fifo.getNumReady(), waiting); // no key was pressed
}

} // namespace
