#pragma once
// What the canvas self-test leaves on a fresh "Init" panel, as the test mode
// prints it: the three cords, then the four control values. The cutoff
// fader moves 40 pixels up its track, so its figure follows from the track's
// length in the generated panel layout.

#include "panel_assets.h"
#include "panel_layout.h"

#include <gtest/gtest.h>

namespace testing_support {

// The VCF-1 cutoff fader's track in canvas pixels.
inline float cutoffTrackLength()
{
    const auto& assets = zq::PanelAssets::get();
    for (const auto& c : zq::buildLayout(assets, nullptr).controls)
        if (c.id == "vcf1_cutoff")
            return (c.y1 - c.y0) * assets.pxmm * (assets.cosT * 0.5f);
    ADD_FAILURE() << "no vcf1_cutoff fader";
    return 1.0f;
}

inline void expectInitSelfTestPrintout(const juce::String& printed)
{
    const auto lines = juce::StringArray::fromLines(printed.trimEnd());
    ASSERT_EQ(lines.size(), 4) << printed;
    EXPECT_EQ(lines[0], "vco1_saw -> vco2_sync");
    EXPECT_EQ(lines[1], "lfo2_out -> mult2_1");
    EXPECT_EQ(lines[2], "mult2_3 -> vco1_pwm");

    auto words = juce::StringArray::fromTokens(lines[3], " ", "");
    words.removeEmptyStrings();
    ASSERT_EQ(words.size(), 8) << lines[3];
    EXPECT_EQ(words[0], "vcf1_cutoff");
    EXPECT_NEAR(words[1].getDoubleValue(), 0.62 + 40.0 / cutoffTrackLength(), 2e-5) << lines[3];
    EXPECT_EQ(words[2], "vco1_pw");
    EXPECT_NEAR(words[3].getDoubleValue(), 0.5 + 60.0 / 220.0, 2e-5) << lines[3];
    // The exact text, the float's shortest form, two spaces between the pairs.
    EXPECT_EQ(lines[3], "vcf1_cutoff " + words[1] + "  vco1_pw " + words[3] + "  vco1_wave 0  vcf2_mode 1");
}

} // namespace testing_support
