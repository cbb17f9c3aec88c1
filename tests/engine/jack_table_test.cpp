/*
 * Checks the static jack table against fixed expectations. Each id must lead back to its own row
 * through findJackIndex. Counts per kind and per-voice flag must match the declared totals.
 * Normalled inputs must point at outputs or at the VCA sum sources. Sampled rows must keep their
 * ids and panel positions, and multipleGroup must split multiples at row 79. The tests only read
 * jackDefs, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "jack_table.h"

TEST(JackTable, EveryIdIsUniqueAndFindsItsOwnIndex)
{
    std::set<std::string> ids;
    for (int i = 0; i < numJacks; ++i) {
        ids.insert(jackDefs[i].id);
        EXPECT_EQ(findJackIndex(jackDefs[i].id), i) << jackDefs[i].id;
    }
    // A duplicate id would make the set smaller than numJacks.
    EXPECT_EQ(ids.size(), size_t(numJacks));
    // An id not in the table and the empty string both give -1.
    EXPECT_EQ(findJackIndex("VCO1_SAW"), -1);
    EXPECT_EQ(findJackIndex(""), -1);
}

TEST(JackTable, CountsByKindAndPerVoiceFlag)
{
    int count[3] {}, perVoice[3] {};
    for (const auto& j : jackDefs) {
        const int k = static_cast<int>(j.kind);
        // The kind must be 0 to 2 to index the count arrays; ASSERT stops the test before an
        // out-of-range write.
        ASSERT_GE(k, 0);
        ASSERT_LE(k, 2);
        count[k]++;
        // perVoice is summed as a number, so the next line requires it to be 0 or 1.
        perVoice[k] += j.perVoice;
        EXPECT_TRUE(j.perVoice == 0 || j.perVoice == 1) << j.id;
    }
    EXPECT_EQ(count[int(JackKind::input)], numJackInputs);
    EXPECT_EQ(count[int(JackKind::output)], numJackOutputs);
    EXPECT_EQ(count[int(JackKind::multiple)], numJackMultiples);
    EXPECT_EQ(perVoice[int(JackKind::output)], 29);
    EXPECT_EQ(perVoice[int(JackKind::input)], 25);
    EXPECT_EQ(perVoice[int(JackKind::multiple)], 10);
}

TEST(JackTable, NormalledInputs)
{
    struct Case { const char* id; int32_t normal; };
    const Case cases[] = {
        {"pan_in1", kNormalVca1Sum}, {"pan_in2", kNormalVca2Sum}, {"pan_in3", jack::rev_out},
        {"ps_in1", kNormalVca1Sum},  {"ps_in2", kNormalVca2Sum},  {"ef_in", jack::amp_out},
        {"int_in", jack::ef_out},
    };
    int normalled = 0;
    for (const auto& j : jackDefs)
        if (j.normalSource != kNormalNone) {
            ++normalled;
            EXPECT_EQ(j.kind, JackKind::input) << j.id;
            // Values from kNormalVca1Sum upward are not row indices, so only smaller values are
            // used to index jackDefs.
            if (j.normalSource < kNormalVca1Sum) {
                EXPECT_EQ(jackDefs[j.normalSource].kind, JackKind::output) << j.id;
            }
        }
    // The seven normalled inputs are the seven listed in cases.
    EXPECT_EQ(normalled, 7);
    for (const auto& c : cases)
        EXPECT_EQ(jackDefs[findJackIndex(c.id)].normalSource, c.normal) << c.id;
}

TEST(JackTable, LandmarkRows)
{
    struct Case { int index; const char* id; JackKind kind; int perVoice; float x, y; };
    const Case cases[] = {
        {0, "vco1_sine", JackKind::output, 1, 74.0f, 387.0f},
        {18, "noise_white", JackKind::output, 0, 301.0f, 393.0f},
        {19, "noise_pink", JackKind::output, 0, 301.0f, 418.5f},
        {47, "kb_cvout", JackKind::output, 0, 174.5f, 681.5f},
        {48, "kb_gateout", JackKind::output, 0, 174.5f, 713.0f},
        {74, "mult1_1", JackKind::multiple, 1, 731.5f, 660.0f},
        {83, "mult2_5", JackKind::multiple, 1, 756.5f, 748.0f},
        {88, "seq_cp_continue", JackKind::input, 0, 151.53f, 106.5f},
        {128, "ser_out2", JackKind::output, 0, 794.0f, 261.0f},
        {136, "kb_at", JackKind::output, 0, 149.0f, 1042.5f},
    };
    for (const auto& c : cases) {
        const JackDef& j = jackDefs[c.index];
        EXPECT_STREQ(j.id, c.id);
        EXPECT_EQ(j.kind, c.kind) << c.id;
        EXPECT_EQ(j.perVoice, c.perVoice) << c.id;
        // Positions are compared exactly, so the table must hold these exact float literals.
        EXPECT_EQ(j.x, c.x) << c.id;
        EXPECT_EQ(j.y, c.y) << c.id;
    }
}

TEST(JackTable, MultipleGroups)
{
    for (int i = 0; i < numJacks; ++i) {
        const int g = multipleGroup(i);
        if (jackDefs[i].kind == JackKind::multiple)
            EXPECT_EQ(g, i < 79 ? 0 : 1) << jackDefs[i].id;
        else
            EXPECT_EQ(g, -1) << jackDefs[i].id;
    }
}
