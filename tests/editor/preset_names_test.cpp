// How the editor shows a preset's name: on one line, with a space for
// whatever would break the line or draw as a box, never blank, and cut with
// an ellipsis only where a width is asked for.

#include <gtest/gtest.h>

#include "bar_look_and_feel.h"
#include "preset_names.h"

namespace {

juce::Font menuFont()
{
    zq::BarLookAndFeel48 lookAndFeel;
    return lookAndFeel.getPopupMenuFont();
}

} // namespace

TEST(PresetNames, OneLineWithoutBoxesAndNeverBlank)
{
    struct Case {
        const char* name; // UTF-8
        const char* file; // the full path, empty for none
        const char* shown;
    };
    const Case cases[] = {
        {"Fat Saw Lead", "", "Fat Saw Lead"},
        {"line one\nline two", "", "line one line two"},
        {"carriage\r\nreturn", "", "carriage  return"},
        {"tab\there\x01\x1f\x7f"
         "end",
         "", "tab here   end"},
        {"next\xc2\x85line", "", "next line"}, // C1 control U+0085
        {"bell\x07"
         "byte",
         "", "bell byte"},                           // a byte Windows-1252 leaves undefined
        {"para\xe2\x80\xa9graph", "", "para graph"}, // paragraph separator
        {"no\xef\xbf\xbf"
         "character",
         "", "no character"}, // U+FFFF
        {"un\xcd\xb8"
         "assigned",
         "", "un assigned"},                                                      // U+0378: no face has a glyph for it
        {"\xc3\x80 la carte \xe2\x82\xac", "", "\xc3\x80 la carte \xe2\x82\xac"}, // letters stay
        {"  padded  ", "", "padded"},
        {"   ", "/u/Pad.json", "Pad"},
        {"\x01\x02", "/u/two.dots.json", "two.dots"},
        {" ", "/u/ .json", ".json"},
        {"\n", "/u/\x01.json", ".json"},
        {"", "", "Untitled"},
        {"\r\n", "", "Untitled"},
    };
    const auto font = menuFont();
    for (const auto& c : cases) {
        const auto name = juce::String::fromUTF8(c.name);
        EXPECT_EQ(zq::presetDisplayName(name, juce::String::fromUTF8(c.file), font), juce::String::fromUTF8(c.shown))
            << c.shown;
        EXPECT_EQ(zq::presetDisplayName(name, juce::String::fromUTF8(c.file), font, zq::maxMenuNameWidth),
                  juce::String::fromUTF8(c.shown))
            << "short names are never cut: " << c.shown;
    }
}

TEST(PresetNames, ALongNameIsCutWithAnEllipsisOnlyWhereAWidthIsAsked)
{
    const auto font = menuFont();
    const auto name = juce::String::repeatedString("Long name ", 25).trimEnd(); // 249 characters
    EXPECT_EQ(zq::presetDisplayName(name, {}, font), name) << "the whole name where it is shown in full";

    const auto cut = zq::presetDisplayName(name, {}, font, zq::maxMenuNameWidth);
    const auto ellipsis = juce::String::charToString(0x2026);
    ASSERT_TRUE(cut.endsWith(ellipsis)) << cut;
    const auto kept = cut.dropLastCharacters(1);
    EXPECT_TRUE(name.startsWith(kept)) << cut;
    EXPECT_LE(font.getStringWidthFloat(cut), zq::maxMenuNameWidth);
    // As much as fits: the room left is less than a word.
    EXPECT_GT(font.getStringWidthFloat(cut), zq::maxMenuNameWidth - font.getStringWidthFloat("Long ")) << cut;
}
