// The top bar driven through synthetic clicks: its buttons and their places,
// the preset button's text, the preset menu, stepping through the presets,
// pages and views, RANDOM, and its painting.

#include <gtest/gtest.h>

#include "control_lookup.h"
#include "editor_test_support.h"
#include "patch.h"
#include "synthetic_events.h"
#include "top_bar.h"
#include "zq48_processor.h"

using namespace editor_testing;

namespace {

// A processor with a bar 1800 x 46 that follows its patch changes, as the editor wires them.
struct Bar {
    ZQ48Processor processor;
    zq::TopBar48 bar{processor};

    Bar()
    {
        bar.setBounds(0, 0, 1800, 46);
        bar.setVisible(true);
        processor.patchChanged = [this] { bar.refresh(); };
    }
    ~Bar() { processor.patchChanged = nullptr; }

    juce::Button& button(const juce::String& text)
    {
        auto* b = buttonWithText(bar, text);
        EXPECT_NE(b, nullptr) << text;
        return *b;
    }
    // The preset button is the fifth child (the buttons are added in a fixed order).
    juce::Button& presetButton() { return *dynamic_cast<juce::Button*>(bar.getChildComponent(4)); }
    juce::String shown() { return presetButton().getButtonText(); }
    void clickOn(const juce::String& text) { click(bar, button(text).getBounds().getCentre()); }
};

// An entry of the test's own for the list, which loads a document of its name
// as a factory entry loads its own (a user entry would read its file).
PresetEntry entryNamed(const juce::String& name, const juce::String& category, const juce::String& file = {})
{
    PresetEntry entry;
    entry.name = name;
    entry.category = category;
    entry.file = file;
    entry.factory = true;
    auto* document = new juce::DynamicObject();
    document->setProperty("name", name);
    entry.data = juce::var(document);
    return entry;
}

// The items of a menu as "text|id|enabled|ticked", submenus as "text>" followed by their items.
void listItems(const juce::PopupMenu& menu, juce::StringArray& out, const juce::String& indent = {})
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const auto& item = it.getItem();
        if (item.isSeparator)
            out.add(indent + "---");
        else if (item.subMenu != nullptr) {
            out.add(indent + item.text + ">");
            listItems(*item.subMenu, out, indent + "  ");
        } else
            out.add(indent + item.text + "|" + juce::String(item.itemID) + (item.isEnabled ? "" : "|disabled") +
                    (item.isTicked ? "|ticked" : ""));
    }
}

juce::StringArray topLevel(const juce::PopupMenu& menu)
{
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        out.add(it.getItem().isSeparator ? juce::String("---") : it.getItem().text);
    return out;
}

} // namespace

TEST(TopBar, ButtonsAtTheirPlaces)
{
    Bar b;
    struct Case {
        const char* text;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        {"<", {210, 10, 28, 26}},         {">", {572, 10, 28, 26}},         {"SAVE", {606, 10, 54, 26}},
        {"RANDOM", {664, 10, 74, 26}},    {"SEQUENCER", {760, 10, 98, 26}}, {"CONSOLE", {860, 10, 98, 26}},
        {"KEYBOARD", {960, 10, 98, 26}},  {"ALL", {1060, 10, 50, 26}},      {"MANUAL", {1700, 10, 82, 26}},
        {"SETTINGS", {1594, 10, 96, 26}}, {"SYNTH", {1518, 10, 72, 26}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(b.button(c.text).getBounds(), c.bounds) << c.text;
        EXPECT_EQ(b.button(c.text).getName(), c.text) << "named after its text";
    }
    EXPECT_EQ(b.presetButton().getBounds(), juce::Rectangle<int>(240, 10, 330, 26));
    EXPECT_EQ(b.bar.getNumChildComponents(), 12);
    EXPECT_EQ(b.button("RANDOM").getTooltip(),
              "Random patch: oscillators, filters, envelopes and LFOs (keeps the cables)");

    // A narrower, taller bar: the right-hand group follows the width, every button the middle.
    b.bar.setBounds(0, 0, 1400, 61);
    EXPECT_EQ(b.button("MANUAL").getBounds(), juce::Rectangle<int>(1300, 17, 82, 26));
    EXPECT_EQ(b.button("SYNTH").getBounds(), juce::Rectangle<int>(1118, 17, 72, 26));
}

TEST(TopBar, PresetButtonShowsCategoryAndName)
{
    Bar b;
    EXPECT_EQ(b.shown(), "BASICS   Init");
    b.processor.loadProgram(1);
    EXPECT_EQ(b.shown(), "LEAD   Fat Saw Lead");

    // "Init" from the menu: the default patch, the program index stays, so
    // the names differ and the category goes.
    b.bar.presetMenuFinished(zq::TopBar48::initItemId);
    EXPECT_EQ(b.shown(), "Init");
    EXPECT_EQ(b.processor.getCurrentProgram(), 1);
    EXPECT_EQ(b.processor.presetName.get(), "Init");
    EXPECT_EQ(b.processor.apvts.getRawParameterValue("monitor")->load(),
              controlDefs[findControlIndex(juce::String("monitor"))].defaultValue)
        << "the table default, not the factory Init's";
    juce::StringArray items;
    listItems(b.bar.buildPresetMenu(), items);
    EXPECT_TRUE(items.contains("  Fat Saw Lead|2|ticked")) << "the tick follows the program, not the name";

    // A program index outside the list shows the bare name.
    b.processor.currentProgram = 99;
    b.bar.refresh();
    EXPECT_EQ(b.shown(), "Init");
}

TEST(TopBar, RandomKeepsTheCablesAndShowsTheBareName)
{
    Bar b;
    b.processor.loadProgram(17); // "Berlin Twelve", with cords
    const auto cords = b.processor.getCables();
    ASSERT_FALSE(cords.empty());
    b.clickOn("RANDOM");
    EXPECT_EQ(b.shown(), "Random");
    EXPECT_EQ(b.processor.getCables().size(), cords.size());
    EXPECT_EQ(b.processor.getCurrentProgram(), 17);
}

TEST(TopBar, PresetMenuOrderCategoriesAndIds)
{
    Bar b;
    const auto menu = b.bar.buildPresetMenu();
    EXPECT_EQ(topLevel(menu),
              juce::StringArray({"Basics", "Lead", "Brass", "Strings", "Pads", "Bass", "Bells", "Keys", "Sequence",
                                 "FX", "Drone", "Drums", "---", "Init", "Show user presets folder"}));
    juce::StringArray items;
    listItems(menu, items);
    // Entries keep list order inside their category; ids are entry index + 1.
    const auto lead = items.indexOf("Lead>");
    EXPECT_EQ(items[lead + 1], "  Fat Saw Lead|2");
    EXPECT_EQ(items[lead + 2], "  Sync Sweep|9");
    EXPECT_EQ(items[lead + 7], "  Glide Saw|14");
    EXPECT_EQ(items[lead + 8], "Brass>");
    EXPECT_EQ(items[1], "  Init|1|ticked");
    EXPECT_TRUE(items.contains("Init|10000"));
    EXPECT_TRUE(items.contains("Show user presets folder|10001"));
    EXPECT_EQ(items.size(), 12 + 32 + 3);

    // User presets come last under "User"; an entry without a category goes
    // to "Other", placed where the first such entry occurs.
    b.processor.presets.push_back(entryNamed("Mine", "User"));
    PresetEntry bare;
    bare.name = "Loose";
    b.processor.presets.insert(b.processor.presets.begin() + 3, bare);
    b.processor.loadProgram(33);
    const auto more = b.bar.buildPresetMenu();
    EXPECT_EQ(topLevel(more), juce::StringArray({"Basics", "Lead", "Brass", "Other", "Strings", "Pads", "Bass", "Bells",
                                                 "Keys", "Sequence", "FX", "Drone", "Drums", "User", "---", "Init",
                                                 "Show user presets folder"}));
    items.clear();
    listItems(more, items);
    EXPECT_EQ(items[items.indexOf("Other>") + 1], "  Loose|4");
    EXPECT_EQ(items[items.indexOf("User>") + 1], "  Mine|34|ticked");

    // Choosing an entry loads it; a dismissed menu changes nothing.
    b.bar.presetMenuFinished(6);
    EXPECT_EQ(b.processor.getCurrentProgram(), 5);
    b.bar.presetMenuFinished(0);
    b.bar.presetMenuFinished(-1);
    EXPECT_EQ(b.processor.getCurrentProgram(), 5);

    // An empty list: the menu holds only Init and the folder (the framework
    // drops a separator with nothing above it).
    b.processor.presets.clear();
    EXPECT_EQ(topLevel(b.bar.buildPresetMenu()), juce::StringArray({"Init", "Show user presets folder"}));
}

// Names as a user's files give them: the menu shows each on one line, a
// long one cut with an ellipsis, a blank one by its file's name; the preset
// button shows the whole name on one line.
TEST(TopBar, PresetMenuShowsEveryNameOnOneLineAndNeverBlank)
{
    Bar b;
    const juce::String longName = juce::String::repeatedString("Long name ", 25).trimEnd();
    struct Case {
        juce::String name, file, item, button;
    };
    const Case cases[] = {
        {"Line\nfeed", "/u/Line feed.json", "Line feed", "USER   Line feed"},
        {"bell\x07"
         "and\x01"
         "more",
         "/u/b.json", "bell and more", "USER   bell and more"},
        {" ", "/u/ .json", ".json", "USER   .json"},
        {longName, "/u/long.json", {}, "USER   " + longName},
    };
    for (const auto& c : cases)
        b.processor.presets.push_back(entryNamed(c.name, "User", c.file));
    juce::StringArray items;
    listItems(b.bar.buildPresetMenu(), items);
    const int user = items.indexOf("User>");
    ASSERT_GE(user, 0);
    for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
        const auto& c = cases[k];
        const juce::String item = items[user + 1 + k];
        const juce::String id = "|" + juce::String(33 + k);
        ASSERT_TRUE(item.endsWith(id)) << item;
        const juce::String text = item.substring(2).dropLastCharacters(id.length());
        if (c.item.isNotEmpty()) {
            EXPECT_EQ(text, c.item);
        } else {
            EXPECT_TRUE(text.endsWith(juce::String::charToString(0x2026))) << text;
            EXPECT_LT(text.length(), 80) << text;
        }
        b.processor.loadProgram(32 + k);
        EXPECT_EQ(b.shown(), c.button);
    }
}

TEST(TopBar, StepsThroughThePresetsWithWrapAround)
{
    Bar b;
    const int n = static_cast<int>(b.processor.presets.size());
    b.clickOn("<");
    EXPECT_EQ(b.processor.getCurrentProgram(), n - 1);
    EXPECT_EQ(b.shown(), "DRUMS   Hi-Hat");
    b.clickOn(">");
    EXPECT_EQ(b.processor.getCurrentProgram(), 0);
    b.clickOn(">");
    b.clickOn(">");
    EXPECT_EQ(b.processor.getCurrentProgram(), 2);
    EXPECT_EQ(b.shown(), "BRASS   Vorrel Brass");

    // With no presets at all the buttons do nothing.
    b.processor.presets.clear();
    b.clickOn("<");
    b.clickOn(">");
    EXPECT_EQ(b.processor.getCurrentProgram(), 2);
}

TEST(TopBar, PagesViewsAndManual)
{
    Bar b;
    juce::StringArray calls;
    b.bar.onPage = [&](int p) { calls.add("page " + juce::String(p)); };
    b.bar.onView = [&](int v) { calls.add("view " + juce::String(v)); };
    b.bar.onManual = [&] { calls.add("manual"); };
    EXPECT_TRUE(b.button("SYNTH").getToggleState());
    EXPECT_FALSE(b.button("SETTINGS").getToggleState());

    b.clickOn("SETTINGS");
    EXPECT_TRUE(b.button("SETTINGS").getToggleState());
    EXPECT_FALSE(b.button("SYNTH").getToggleState());
    b.clickOn("SETTINGS"); // never toggles itself off
    EXPECT_TRUE(b.button("SETTINGS").getToggleState());

    // A view while Settings shows: the panel first, then the view.
    b.clickOn("KEYBOARD");
    EXPECT_TRUE(b.button("SYNTH").getToggleState());
    EXPECT_FALSE(b.button("SETTINGS").getToggleState());
    for (const char* view : {"SEQUENCER", "CONSOLE", "ALL"})
        EXPECT_FALSE(b.button(view).getToggleState()) << view;
    EXPECT_TRUE(b.button("KEYBOARD").getToggleState());

    b.clickOn("ALL"); // on the panel page already: no page call
    b.clickOn("SYNTH");
    b.clickOn("MANUAL");
    EXPECT_EQ(calls, juce::StringArray({"page 1", "page 1", "page 0", "view 2", "view 3", "page 0", "manual"}));

    b.bar.setPage(1);
    EXPECT_TRUE(b.button("SETTINGS").getToggleState());

    // Without callbacks nothing fails.
    b.bar.onPage = nullptr;
    b.bar.onView = nullptr;
    b.bar.onManual = nullptr;
    for (const char* text : {"SYNTH", "SETTINGS", "CONSOLE", "MANUAL"})
        b.clickOn(text);
    EXPECT_TRUE(b.button("CONSOLE").getToggleState());
}

TEST(TopBar, Painting)
{
    Bar b;
    juce::Image image(juce::Image::RGB, 1800, 46, true);
    {
        juce::Graphics g(image);
        b.bar.paintEntireComponent(g, true);
    }
    // The gradient from top to bottom, the black line along the bottom.
    auto near = [](juce::Colour a, juce::uint32 b) {
        const juce::Colour c(b);
        return std::abs(a.getRed() - c.getRed()) <= 1 && std::abs(a.getGreen() - c.getGreen()) <= 1 &&
               std::abs(a.getBlue() - c.getBlue()) <= 1;
    };
    EXPECT_TRUE(near(image.getPixelAt(150, 0), 0xff1f1f22u)) << image.getPixelAt(150, 0).toDisplayString(false);
    EXPECT_TRUE(near(image.getPixelAt(150, 44), 0xff121214u)) << image.getPixelAt(150, 44).toDisplayString(false);
    EXPECT_EQ(image.getPixelAt(150, 45).getARGB(), 0xff000000u);
    EXPECT_LT(image.getPixelAt(150, 44).getBrightness(), image.getPixelAt(150, 1).getBrightness());

    // "ZQ48" and "QUELLMARK" are lettered in their colours at the left end.
    auto inked = [&](juce::Rectangle<int> area, juce::Colour colour) {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt(x, y) == colour;
        return n;
    };
    EXPECT_GT(inked({18, 0, 80, 45}, juce::Colour(0xffeeebe2)), 40);
    EXPECT_GT(inked({104, 0, 100, 45}, juce::Colour(0xff8d8a82)), 10);

    // The SETTINGS button lights when on.
    const auto settingsAt = b.button("SETTINGS").getBounds().getCentre().translated(-40, 0);
    const auto off = image.getPixelAt(settingsAt.x, settingsAt.y);
    b.bar.setPage(1);
    {
        juce::Graphics g(image);
        b.bar.paintEntireComponent(g, true);
    }
    EXPECT_GT(image.getPixelAt(settingsAt.x, settingsAt.y).getBrightness(), off.getBrightness());
}

// A name too long for the preset button is drawn on one line at the
// letters' own height, cut with an ellipsis as the menu cuts it.
TEST(TopBar, ALongNameIsDrawnOnOneLineCutWithAnEllipsis)
{
    Bar b;
    b.processor.presets.push_back(entryNamed("Long name", "User"));
    b.processor.presets.push_back(
        entryNamed(juce::String::repeatedString("Long name ", 26).substring(0, maxPresetNameLength), "User"));
    // The lettering on the preset button: its first and last rows, its last
    // column, and how many rows the last few columns ink.
    struct Lettering {
        int top = -1, bottom = -1, right = -1, rowsAtTheEnd = 0;
    };
    const auto area = b.presetButton().getBounds().reduced(3);
    juce::Image image(juce::Image::RGB, 1800, 46, true);
    const auto letteringOf = [&](int program) {
        b.processor.loadProgram(program);
        {
            juce::Graphics g(image);
            b.bar.paintEntireComponent(g, true);
        }
        const auto inked = [&](int x, int y) { return image.getPixelAt(x, y).getBrightness() > 0.4f; };
        Lettering l;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (inked(x, y)) {
                    l.top = l.top < 0 ? y : l.top;
                    l.bottom = y;
                    l.right = std::max(l.right, x);
                }
        for (int y = l.top; y <= l.bottom; ++y)
            for (int x = l.right - 6; x <= l.right; ++x)
                if (inked(x, y)) {
                    ++l.rowsAtTheEnd;
                    break;
                }
        return l;
    };
    const Lettering shortName = letteringOf(32), longName = letteringOf(33);
    writePicture(image, "top_bar_long_name.png");
    ASSERT_GE(shortName.top, 0);
    EXPECT_EQ(longName.top, shortName.top) << "one line, as tall as the short name's";
    EXPECT_EQ(longName.bottom, shortName.bottom);
    EXPECT_GT(longName.right, area.getRight() - 12) << "as much as fits";
    EXPECT_LE(longName.rowsAtTheEnd, 3) << "the ellipsis's dots end it";
    EXPECT_GT(shortName.rowsAtTheEnd, 3) << "a letter ends the short name";
    EXPECT_EQ(b.shown(), "USER   " + b.processor.presets[33].name) << "the button holds the whole name";
}

TEST(BarLookAndFeel, FontsAndColours)
{
    zq::BarLookAndFeel48 look;
    juce::TextButton button("X");
    for (int height : {10, 26, 80}) {
        const auto f = look.getTextButtonFont(button, height);
        EXPECT_FLOAT_EQ(f.getHeight(), 12.0f);
        EXPECT_TRUE(f.isBold());
    }
    EXPECT_FLOAT_EQ(look.getPopupMenuFont().getHeight(), 13.5f);
    EXPECT_FALSE(look.getPopupMenuFont().isBold());
    struct Case {
        int id;
        juce::uint32 argb;
    };
    const Case cases[] = {
        {juce::PopupMenu::backgroundColourId, 0xff161618},
        {juce::PopupMenu::textColourId, 0xffe6e4dc},
        {juce::PopupMenu::highlightedBackgroundColourId, 0xff2c2c30},
        {juce::PopupMenu::headerTextColourId, 0xffd8d4c8},
        {juce::TextButton::buttonColourId, 0xff17171a},
        {juce::TextButton::buttonOnColourId, 0xff34343a},
        {juce::TextButton::textColourOffId, 0xffb8b5ac},
        {juce::TextButton::textColourOnId, 0xffffffff},
        {juce::ComboBox::outlineColourId, 0xff2a2a2e},
    };
    for (const auto& c : cases)
        EXPECT_EQ(look.findColour(c.id).getARGB(), c.argb) << std::hex << c.id;
}
