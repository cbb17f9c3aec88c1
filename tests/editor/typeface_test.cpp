// One sans-serif face for the editor's and the manual's texts: Helvetica Neue
// where it is installed, else DejaVu Sans where that is, else the system's
// default sans-serif face; never a face the system lacks.

#include "drawing.h"
#include "manual_fonts.h"
#include "sans_typeface.h"

#include <gtest/gtest.h>

TEST(Typeface, HelveticaNeueThenDejaVuSansThenTheSystemDefault)
{
    const juce::String fallback = juce::Font::getDefaultSansSerifFontName();
    struct Case {
        juce::StringArray installed;
        juce::String face;
    };
    const Case cases[] = {
        {{"Arial", "DejaVu Sans", "Helvetica Neue"}, "Helvetica Neue"},
        {{"Helvetica Neue"}, "Helvetica Neue"},
        {{"DejaVu Sans Mono", "DejaVu Sans", "Tahoma"}, "DejaVu Sans"},
        {{"DejaVu Sans Mono", "Helvetica", "helvetica neue", "dejavu sans"}, fallback}, // names are exact
        {{"Tahoma", "Segoe UI"}, fallback},
        {{}, fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zq::pickSansTypeface(c.installed), c.face) << c.installed.joinIntoString(", ");
}

TEST(Typeface, TheEditorAndTheManualSetTextInTheSameInstalledFace)
{
    // The build installs DejaVu and no Helvetica Neue.
    const juce::String face = "DejaVu Sans";
    EXPECT_EQ(zq::sansTypefaceName(), face);

    for (const bool bold : {false, true}) {
        const juce::Font editor = zq::makeFont(13, bold), manual = zq::manual::textFont(13, bold);
        EXPECT_EQ(editor.getTypefaceName(), face);
        EXPECT_EQ(manual.getTypefaceName(), face);
        // The face the framework loaded to draw with, not only the one asked for.
        EXPECT_EQ(editor.getTypefacePtr()->getName(), face);
        EXPECT_EQ(manual.getTypefacePtr()->getName(), face);
        EXPECT_EQ(editor.isBold(), bold);
        EXPECT_EQ(manual.isBold(), bold);
        EXPECT_EQ(editor.getHeight(), 13.0f);
        EXPECT_EQ(editor.getStringWidthFloat("Settings"), manual.getStringWidthFloat("Settings"));

        // And text drawn in it shows.
        juce::Image image(juce::Image::RGB, 120, 30, true);
        juce::Graphics g(image);
        g.setColour(juce::Colours::white);
        g.setFont(editor);
        g.drawText("Settings", 0, 0, 120, 30, juce::Justification::centredLeft);
        int ink = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x)
                ink += image.getPixelAt(x, y).getBrightness() > 0.5f;
        EXPECT_GT(ink, 40) << bold;
    }
}
