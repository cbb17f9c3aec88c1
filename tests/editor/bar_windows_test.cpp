// The top bar's and the Settings page's own windows, shown for real (these
// tests run under Xvfb, see tests/CMakeLists.txt): the save dialog and what
// it does with the name typed, the question before replacing another preset,
// the notice of a failed save, the preset menu, the settings menu, and
// closing the editor while any of them is open: its own menus close at once,
// the menus of anything else in the process stay open.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "editor_test_support.h"
#include "synthetic_events.h"

using namespace editor_testing;

namespace {

class BarWindows : public ::testing::Test {
  protected:
    std::unique_ptr<EditorFixture> f;
    juce::File folder = ZQ48Processor::getUserPresetFolder();

    void SetUp() override
    {
        if (!displayTestsEnabled())
            GTEST_SKIP() << "needs the display that CTest starts under Xvfb";
        keepRunningOnXErrors();
        folder.deleteRecursively();
        f = std::make_unique<EditorFixture>();
        f->editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        f->editor->setVisible(true);
        activate(*f->editor);
    }
    // Xvfb runs no window manager: the window is given the keyboard focus by
    // hand, as a click would, so that menus see their program in front.
    static void activate(juce::Component& window)
    {
        window.toFront(true);
        ASSERT_TRUE(pumpUntil([] { return juce::Process::isForegroundProcess(); }));
        pumpFor(20);
    }
    void TearDown() override
    {
        f.reset();
        dismissAll();
        folder.setReadOnly(false, true);
        folder.deleteRecursively();
    }

    static int modalCount() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }
    static juce::AlertWindow* alert()
    {
        return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    }
    static void dismissAll()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        while (auto* w = alert())
            w->exitModalState(0);
        pumpUntil([] { return modalCount() == 0; });
    }
    // A key pressed in the window that has the keyboard focus.
    static void press(juce::Component& window, int key) { window.getPeer()->handleKeyPress(juce::KeyPress(key)); }

    zq::TopBar48& bar() { return f->editor->topBar; }
    juce::String shown() { return dynamic_cast<juce::Button*>(bar().getChildComponent(4))->getButtonText(); }
    juce::StringArray userNames()
    {
        juce::StringArray names;
        for (const auto& e : f->processor->presets)
            if (!e.factory)
                names.add(e.name);
        return names;
    }

    // Opens the save dialog, types `name` into its field and presses `key` there.
    void saveAs(const juce::String& name, int key = juce::KeyPress::returnKey)
    {
        click(f->editor->content, buttonWithText(bar(), "SAVE")->getBoundsInParent().getCentre());
        auto* dialog = alert();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog, bar().openDialog());
        EXPECT_EQ(dialog->getName(), "Save preset");
        auto* field = dialog->getTextEditor("name");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getText(), f->processor->presetName.get()) << "pre-filled with the current name";
        EXPECT_TRUE(field->hasKeyboardFocus(false));
        field->setText(name);
        press(*dialog, key);
        ASSERT_TRUE(pumpUntil([&] { return alert() != dialog; })) << "the dialog closes";
        pumpFor(20);
    }
};

} // namespace

TEST_F(BarWindows, SaveDialogNameHandling)
{
    saveAs("  Bass Line  ");
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(folder.getChildFile("Bass Line.json").existsAsFile());
    EXPECT_EQ(f->processor->presetName.get(), "Bass Line") << "saved without the blanks";
    EXPECT_EQ(shown(), "USER   Bass Line");

    // Empty and blank names save nothing and say nothing; Escape cancels.
    for (const char* name : {"", "    ", "\t \n"}) {
        saveAs(name);
        EXPECT_EQ(alert(), nullptr) << "[" << name << "]";
    }
    saveAs("Cancelled", juce::KeyPress::escapeKey);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(userNames(), juce::StringArray({"Bass Line"}));
    EXPECT_EQ(f->processor->presetName.get(), "Bass Line");

    // Path separators never leave the folder; the name keeps them.
    saveAs("../Up/and\\away");
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(folder.getChildFile("Upandaway.json").existsAsFile());
    EXPECT_EQ(folder.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 0);
    EXPECT_EQ(shown(), "USER   ../Up/and\\away");
}

// The field takes no more of a name than a patch keeps, so the name saved is
// the name typed.
TEST_F(BarWindows, SaveDialogTakesNoLongerANameThanAPatchKeeps)
{
    click(f->editor->content, buttonWithText(bar(), "SAVE")->getBoundsInParent().getCentre());
    auto* dialog = alert();
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->getTextEditor("name");
    ASSERT_NE(field, nullptr);
    field->selectAll();
    field->insertTextAtCaret(juce::String::repeatedString("x", maxPresetNameLength + 40));
    EXPECT_EQ(field->getText(), juce::String::repeatedString("x", maxPresetNameLength));
    field->insertTextAtCaret("y");
    EXPECT_EQ(field->getText().length(), maxPresetNameLength);
    press(*dialog, juce::KeyPress::escapeKey);
    ASSERT_TRUE(pumpUntil([&] { return alert() != dialog; }));
}

TEST_F(BarWindows, AFailedSaveIsToldAndChangesNothing)
{
    saveAs("Kept");
    const auto before = userNames();
    const int program = f->processor->getCurrentProgram();

    // Nothing of the name can name a file.
    saveAs("///");
    auto* notice = alert();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getName(), "Preset not saved");
    EXPECT_TRUE(notice->getDescription().contains("\"///\"")) << notice->getDescription();
    press(*notice, juce::KeyPress::returnKey);
    ASSERT_TRUE(pumpUntil([] { return alert() == nullptr; }));
    EXPECT_EQ(userNames(), before);
    EXPECT_EQ(f->processor->presetName.get(), "Kept");
    EXPECT_EQ(f->processor->getCurrentProgram(), program);

    // A folder that cannot be written: a file stands where it should be.
    folder.deleteRecursively();
    ASSERT_TRUE(folder.replaceWithText("not a folder"));
    saveAs("Blocked");
    notice = alert();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getName(), "Preset not saved");
    EXPECT_TRUE(notice->getDescription().contains(folder.getFullPathName())) << notice->getDescription();
    press(*notice, juce::KeyPress::escapeKey);
    ASSERT_TRUE(pumpUntil([] { return alert() == nullptr; }));
    EXPECT_EQ(f->processor->presetName.get(), "Kept");
    EXPECT_EQ(shown(), "USER   Kept");
    EXPECT_EQ(f->processor->getCurrentProgram(), program);
    folder.deleteFile();

    // No folder at all: a home folder whose path is not UTF-8.
    const std::string home = std::getenv("HOME");
    setenv("HOME", (home + "/\xc0 la carte pour les basses du soir").c_str(), 1);
    saveAs("Homeless");
    notice = alert();
    setenv("HOME", home.c_str(), 1);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getName(), "Preset not saved");
    EXPECT_TRUE(notice->getDescription().contains("home folder")) << notice->getDescription();
    press(*notice, juce::KeyPress::returnKey);
    ASSERT_TRUE(pumpUntil([] { return alert() == nullptr; }));
    EXPECT_EQ(f->processor->presetName.get(), "Kept");
}

TEST_F(BarWindows, AskBeforeReplacingAnotherPreset)
{
    saveAs("Bass:1");
    ASSERT_TRUE(folder.getChildFile("Bass1.json").existsAsFile());
    saveAs("Bass:1"); // its own name again: replaced without a question
    EXPECT_EQ(alert(), nullptr);

    // "Bass1" makes the same file name: asked, and Cancel keeps the other preset.
    saveAs("Bass1");
    auto* question = alert();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getName(), "Replace preset?");
    EXPECT_TRUE(question->getDescription().contains("\"Bass1.json\"")) << question->getDescription();
    EXPECT_TRUE(question->getDescription().contains("the preset \"Bass:1\"")) << question->getDescription();
    press(*question, juce::KeyPress::escapeKey);
    ASSERT_TRUE(pumpUntil([] { return alert() == nullptr; }));
    EXPECT_EQ(juce::JSON::parse(folder.getChildFile("Bass1.json"))["name"].toString(), "Bass:1");
    EXPECT_EQ(f->processor->presetName.get(), "Bass:1");

    // Replace: the file now holds "Bass1", still one entry.
    saveAs("Bass1");
    question = alert();
    ASSERT_NE(question, nullptr);
    press(*question, juce::KeyPress::returnKey);
    ASSERT_TRUE(pumpUntil([] { return alert() == nullptr; }));
    EXPECT_EQ(juce::JSON::parse(folder.getChildFile("Bass1.json"))["name"].toString(), "Bass1");
    EXPECT_EQ(userNames(), juce::StringArray({"Bass1"}));
    EXPECT_EQ(shown(), "USER   Bass1");

    // A file that holds no preset is never replaced unasked either.
    ASSERT_TRUE(folder.getChildFile("Notes.json").replaceWithText("{ not json"));
    saveAs("Notes");
    question = alert();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->getDescription().contains("something that is not a preset")) << question->getDescription();
    press(*question, juce::KeyPress::escapeKey);
    ASSERT_TRUE(pumpUntil([] { return alert() == nullptr; }));
    EXPECT_EQ(folder.getChildFile("Notes.json").loadFileAsString(), "{ not json");
}

TEST_F(BarWindows, ClosingTheEditorWithTheSaveDialogOpen)
{
    click(f->editor->content, buttonWithText(bar(), "SAVE")->getBoundsInParent().getCentre());
    auto* dialog = alert();
    ASSERT_NE(dialog, nullptr);
    dialog->getTextEditor("name")->setText("Orphan");
    juce::Component::SafePointer<juce::Component> watch(dialog);

    // The host closes the window; the dialog goes with it and saves nothing.
    f->editor.reset();
    ASSERT_TRUE(pumpUntil([&] { return watch == nullptr; }));
    EXPECT_EQ(modalCount(), 0);
    EXPECT_FALSE(folder.getChildFile("Orphan.json").exists());

    // Also when the processor goes at once after the editor.
    f->editor = std::make_unique<ZQ48Editor>(*f->processor);
    f->editor->addToDesktop(0);
    f->editor->setVisible(true);
    bar().save();
    ASSERT_NE(alert(), nullptr);
    f->editor.reset();
    f->processor.reset();
    EXPECT_TRUE(pumpUntil([] { return modalCount() == 0; }));
}

// Menus are driven without running the message loop between opening and
// choosing: a menu under Xvfb, which has no window manager, may close by
// itself once it looks at the keyboard focus.
TEST_F(BarWindows, PresetMenuOpensOnThePresetButtonAndLoadsAChoice)
{
    auto& presetButton = *bar().getChildComponent(4);
    click(f->editor->content, presetButton.getBoundsInParent().getCentre());
    ASSERT_EQ(modalCount(), 1);
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE(menu, nullptr);
    EXPECT_NEAR(menu->getScreenY(), presetButton.getScreenBounds().getBottom(), 4) << "under the preset button";
    EXPECT_NEAR(menu->getScreenX(), presetButton.getScreenX(), 4);
    EXPECT_EQ(menu->findColour(juce::PopupMenu::backgroundColourId).getARGB(), 0xff161618u) << "the bar's look";

    // Down to "Lead", into its submenu, down to its second entry, Return.
    for (int key : {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::rightKey}) {
        ASSERT_EQ(juce::Component::getCurrentlyModalComponent(), menu);
        press(*menu, key);
    }
    auto* sub = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE(sub, menu) << "the submenu opened";
    press(*sub, juce::KeyPress::downKey);
    press(*sub, juce::KeyPress::returnKey);
    ASSERT_TRUE(pumpUntil([] { return modalCount() == 0; }));
    pumpFor(20);
    EXPECT_EQ(f->processor->getCurrentProgram(), 8);
    EXPECT_EQ(shown(), "LEAD   Sync Sweep");

    // Dismissed: nothing changes.
    click(f->editor->content, presetButton.getBoundsInParent().getCentre());
    ASSERT_EQ(modalCount(), 1);
    press(*juce::Component::getCurrentlyModalComponent(), juce::KeyPress::escapeKey);
    ASSERT_TRUE(pumpUntil([] { return modalCount() == 0; }));
    EXPECT_EQ(f->processor->getCurrentProgram(), 8);
}

TEST_F(BarWindows, ClosingTheEditorWithAMenuOpen)
{
    f->processor->loadProgram(3);
    click(f->editor->content, bar().getChildComponent(4)->getBoundsInParent().getCentre());
    ASSERT_EQ(modalCount(), 1);
    f->editor.reset();
    ASSERT_TRUE(pumpUntil([] { return modalCount() == 0; })) << "the menu closes with the bar";
    EXPECT_EQ(f->processor->getCurrentProgram(), 3);

    // The Settings page's menu, opened by a right click, closes with the page too.
    f->editor = std::make_unique<ZQ48Editor>(*f->processor);
    f->editor->addToDesktop(0);
    f->editor->setVisible(true);
    auto& page = f->editor->extView;
    f->editor->showPage(1);
    const auto& output = page.getRows()[9];
    page.mouseDown(mouseEvent(page, {output.x + 32, output.y + 32}, rightButton));
    ASSERT_EQ(modalCount(), 1);
    f->editor.reset();
    ASSERT_TRUE(pumpUntil([] { return modalCount() == 0; }));
    EXPECT_FALSE(f->processor->learnArmed.load());
}

namespace {

// How a menu window was hidden: whether, at that moment, it still drew with
// a given look-and-feel, and whether that look-and-feel still existed.
struct HideWatch : juce::ComponentListener {
    juce::Component::SafePointer<juce::Component> window;
    juce::WeakReference<juce::LookAndFeel> look;
    bool hidden = false, drewWithIt = false, lookAlive = false;

    HideWatch(juce::Component& w, juce::LookAndFeel& l) : window(&w), look(&l) { w.addComponentListener(this); }
    ~HideWatch() override
    {
        if (window != nullptr)
            window->removeComponentListener(this);
    }
    void componentVisibilityChanged(juce::Component& c) override
    {
        if (c.isVisible() || hidden)
            return;
        hidden = true;
        lookAlive = look != nullptr;
        drewWithIt = lookAlive && &c.getLookAndFeel() == look.get();
    }
};

} // namespace

TEST_F(BarWindows, ClosingTheEditorClosesItsOwnMenusAtOnceAndNoOthers)
{
    // A menu of something else in the process (another instance's, say),
    // drawn with a look of its own, open before and after.
    juce::LookAndFeel_V4 otherLook;
    juce::PopupMenu other;
    other.addItem(1, "elsewhere");
    other.setLookAndFeel(&otherLook);
    int otherResult = -1;
    other.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({1500, 900, 1, 1}),
                        [&otherResult](int result) { otherResult = result; });
    auto* otherMenu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE(otherMenu, nullptr);
    HideWatch otherWatch(*otherMenu, otherLook);

    enum class Owner { presetMenu, settingsPage, learnMenu };
    for (const auto owner : {Owner::presetMenu, Owner::settingsPage, Owner::learnMenu}) {
        SCOPED_TRACE(owner == Owner::settingsPage ? "the Settings page's menu"
                     : owner == Owner::learnMenu  ? "the panel's MIDI learn menu"
                                                  : "the preset menu with a submenu");
        if (f == nullptr) {
            f = std::make_unique<EditorFixture>();
            f->editor->addToDesktop(0);
            f->editor->setVisible(true);
        }
        juce::Component* menu = nullptr;
        juce::Component::SafePointer<juce::Component> submenu;
        if (owner == Owner::settingsPage) {
            auto& page = f->editor->extView;
            f->editor->showPage(1);
            const auto& output = page.getRows()[9];
            page.mouseDown(mouseEvent(page, {output.x + 32, output.y + 32}, rightButton));
            menu = page.openMenu();
        } else if (owner == Owner::learnMenu) {
            auto& canvas = f->editor->panelView;
            canvas.learnMenu("vcf1_cutoff");
            menu = canvas.openLearnMenu();
        } else {
            bar().showPresetMenu();
            menu = bar().openMenu();
            ASSERT_NE(menu, nullptr);
            press(*menu, juce::KeyPress::downKey);
            press(*menu, juce::KeyPress::rightKey); // the first category's submenu
            submenu = juce::Component::getCurrentlyModalComponent();
            ASSERT_NE(submenu.getComponent(), menu);
        }
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(juce::Component::getCurrentlyModalComponent(submenu != nullptr ? 1 : 0), menu);
        juce::Component::SafePointer<juce::Component> own(menu);
        HideWatch watch(*menu, menu->getLookAndFeel());

        f.reset(); // the host closes the window, the processor goes too

        // At once, before the message loop runs again: the editor's menu is
        // hidden and no longer modal, its submenu gone; it stopped drawing with
        // the bar's look while that still existed.
        EXPECT_TRUE(own == nullptr || (!own->isVisible() && !own->isCurrentlyModal()));
        EXPECT_EQ(submenu, nullptr);
        EXPECT_TRUE(watch.hidden);
        if (owner == Owner::presetMenu) {
            EXPECT_TRUE(watch.lookAlive) << "hidden before the bar's look-and-feel went";
            EXPECT_FALSE(watch.drewWithIt) << "hidden still drawing with the bar's look-and-feel";
        }
        // The other menu is still open, and nothing the editor left behind closes it.
        EXPECT_TRUE(otherMenu->isVisible());
        EXPECT_TRUE(otherMenu->isCurrentlyModal());
        pumpFor(200);
        EXPECT_FALSE(otherWatch.hidden && !otherWatch.drewWithIt) << "closed by a close of every menu";
        if (!otherWatch.hidden) {
            EXPECT_EQ(otherResult, -1);
        }
    }
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(pumpUntil([] { return modalCount() == 0; }));
    pumpFor(20);
}

TEST_F(BarWindows, ASettingsMenuAnsweredAfterThePageIsGoneDoesNothing)
{
    // "Reset to default" chosen from the drift knob's menu (a controller bound,
    // so that every item is enabled); the answer arrives from the message loop.
    const auto chooseReset = [this] {
        f->processor->setParameterValue("drift", 0.5f);
        f->processor->ccMap[11].store(f->processor->paramIds.indexOf("drift"));
        auto& page = f->editor->extView;
        f->editor->showPage(1);
        const auto& row = page.getRows()[4];
        page.mouseDown(mouseEvent(page, {row.x + 10, row.y + 10}, rightButton));
        auto* menu = page.openMenu();
        if (menu == nullptr)
            return false;
        for (int key :
             {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey})
            press(*menu, key);
        return true;
    };
    const auto drift = [](ZQ48Processor& p) { return p.apvts.getRawParameterValue("drift")->load(); };

    // Answered, and the host closes the window before the answer arrives.
    ASSERT_TRUE(chooseReset());
    EXPECT_EQ(drift(*f->processor), 0.5f) << "not yet answered";
    auto processor = std::move(f->processor);
    f->editor.reset();
    ASSERT_TRUE(pumpUntil([] { return modalCount() == 0; }));
    pumpFor(50);
    EXPECT_EQ(drift(*processor), 0.5f);
    EXPECT_EQ(processor->ccMap[11].load(), processor->paramIds.indexOf("drift"));
    EXPECT_FALSE(processor->learnArmed.load());

    // The same answer with the page still there resets the setting.
    f = std::make_unique<EditorFixture>();
    f->editor->addToDesktop(0);
    f->editor->setVisible(true);
    ASSERT_TRUE(chooseReset());
    ASSERT_TRUE(pumpUntil([] { return modalCount() == 0; }));
    pumpFor(20);
    EXPECT_NEAR(drift(*f->processor), 0.15f, 1e-6f);
}

TEST_F(BarWindows, SettingsMenuAtTheMouse)
{
    auto& page = f->editor->extView;
    f->editor->showPage(1);
    const auto& drift = page.getRows()[4];
    f->processor->ccMap[11].store(f->processor->paramIds.indexOf("drift"));
    auto* counter = new RepaintCounter;
    page.setCachedComponentImage(counter);
    const int before = counter->count;
    page.mouseDown(mouseEvent(page, {drift.x + 10, drift.y + 10}, rightButton));
    ASSERT_EQ(modalCount(), 1);
    EXPECT_EQ(counter->count, before) << "a right click repaints nothing";
    page.setCachedComponentImage(nullptr);

    // Down twice to "Clear MIDI CC 11", Return.
    auto* menu = juce::Component::getCurrentlyModalComponent();
    const auto at = page.localPointToGlobal(juce::Point<float>(drift.x + 10, drift.y + 10)).roundToInt();
    EXPECT_NEAR(menu->getScreenX(), at.x, 30) << "at the mouse";
    for (int key : {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey})
        press(*menu, key);
    ASSERT_TRUE(pumpUntil([] { return modalCount() == 0; }));
    pumpFor(20);
    EXPECT_EQ(f->processor->ccMap[11].load(), -1);
}
