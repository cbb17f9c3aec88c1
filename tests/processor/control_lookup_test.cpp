/*
 * Checks that findControlIndex and findJackIndex match juce::String ids exactly: a change of case,
 * a trailing space, empty text or extra UTF-8 bytes each give -1.
 */
#include <gtest/gtest.h>

#include "control_lookup.h"

TEST(ControlLookup, JuceStringsFindTheSameRows)
{
    EXPECT_EQ(findControlIndex(juce::String("vcf1_cutoff")), 105);
    EXPECT_EQ(findControlIndex(juce::String("VCF1_CUTOFF")), -1);
    EXPECT_EQ(findControlIndex(juce::String("vcf1_cutoff ")), -1);
    EXPECT_EQ(findControlIndex(juce::String()), -1);
    EXPECT_EQ(findControlIndex(juce::String("rm_y")), 218);
    EXPECT_EQ(findJackIndex(juce::String("kb_at")), 136);
    EXPECT_EQ(findJackIndex(juce::String("kb_at\xc3\xa9")), -1);
}
