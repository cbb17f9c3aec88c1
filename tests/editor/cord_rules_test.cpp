/*
 * Tests the cord rules in zq::cords on jacks named in the jack table: which jacks a new cord may
 * join and which end becomes the source, cord colours, picking up, starting, removing and plugging
 * cords. Each case builds a vector of Cable from jack ids through J, then calls one rule and
 * checks its result or the changed vector. Cords are listed in the order they were added, so later
 * entries count as newer.
 */
#include "cord_rules.h"
#include "jack_table.h"

#include <gtest/gtest.h>

namespace {

// Looks up a jack by id. An unknown id fails the test but its negative index is still returned, so
// the caller's own check fails too.
int J(const char* id)
{
    const int j = findJackIndex(id);
    EXPECT_GE(j, 0) << id;
    return j;
}

// Builds a cord from the jack ids of its two ends. The colour matters only where a test reads it
// back.
Cable cord(const char* src, const char* dst, const char* colour = "red")
{
    return {J(src), J(dst), colour};
}

struct ConnectionCase {
    const char* what;
    const char* a; // where the cord starts (the fixed end)
    const char* b; // where it is dropped
    // Cords plugged before the drop. Between two multiples, an existing cord fixes which way a new
    // one may run.
    std::vector<std::pair<const char*, const char*>> existing;
    bool ok;
    // Expected source and destination, read only when ok is true. Refused rows leave them null.
    const char* src;
    const char* dst;
};

TEST(CordRules, ConnectionTable)
{
    // The source is always the output end, whichever end was held. Between two multiples the
    // dropped end feeds, unless a cord already runs the other way between them.
    const ConnectionCase cases[] = {
        {"output to input", "vco1_saw", "vcf1_in", {}, true, "vco1_saw", "vcf1_in"},
        {"input to output", "vcf1_in", "vco1_saw", {}, true, "vco1_saw", "vcf1_in"},
        {"output to output", "vco1_saw", "vco2_saw", {}, false, nullptr, nullptr},
        {"input to input", "vcf1_in", "vca1_in", {}, false, nullptr, nullptr},
        {"multiple to input", "mult1_1", "vcf1_in", {}, true, "mult1_1", "vcf1_in"},
        {"input to multiple", "vcf1_in", "mult1_1", {}, true, "mult1_1", "vcf1_in"},
        {"multiple to output", "mult1_1", "vco1_saw", {}, true, "vco1_saw", "mult1_1"},
        {"output to multiple", "vco1_saw", "mult2_2", {}, true, "vco1_saw", "mult2_2"},
        {"inside the first multiple", "mult1_2", "mult1_4", {}, false, nullptr, nullptr},
        {"inside the second multiple", "mult2_1", "mult2_5", {}, false, nullptr, nullptr},
        {"first multiple to second: the drop feeds", "mult1_2", "mult2_3", {}, true, "mult2_3", "mult1_2"},
        {"second to first: the drop feeds", "mult2_3", "mult1_2", {}, true, "mult1_2", "mult2_3"},
        {"the opposite direction is refused", "mult2_1", "mult1_5", {{"mult2_3", "mult1_2"}}, false, nullptr, nullptr},
        {"the same direction again is accepted",
         "mult1_3",
         "mult2_4",
         {{"mult2_3", "mult1_2"}},
         true,
         "mult2_4",
         "mult1_3"},
        {"cords elsewhere do not matter", "mult2_1", "mult1_5", {{"vco1_saw", "mult1_2"}}, true, "mult1_5", "mult2_1"},
    };
    for (const auto& c : cases) {
        std::vector<Cable> cords;
        for (auto [s, d] : c.existing)
            cords.push_back(cord(s, d));
        // Seeded with -7 so that an accepted case that never writes its outputs fails against the
        // expected indices.
        int src = -7, dst = -7;
        EXPECT_EQ(zq::cords::connection(J(c.a), J(c.b), cords, src, dst), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(src, J(c.src)) << c.what;
            EXPECT_EQ(dst, J(c.dst)) << c.what;
        }
    }
}

TEST(CordRules, NoJackOrTheSameJackIsRefused)
{
    const std::vector<Cable> none;
    int src = 0, dst = 0;
    const int out = J("vco1_saw");
    // Covers no jack (-1), one past the last jack (numJacks), and a cord from a jack to itself.
    for (auto [a, b] : {std::pair{-1, out}, {out, -1}, {out, out}, {-1, -1}, {out, numJacks}, {numJacks, out}})
        EXPECT_FALSE(zq::cords::connection(a, b, none, src, dst)) << a << " " << b;
}

TEST(CordRules, ColoursCycleThroughSix)
{
    // Indices 6 and 7 check the wrap back to red after six colours.
    const char* expected[] = {"red", "yellow", "blue", "green", "white", "black", "red", "yellow"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(zq::cords::colourFor(i), expected[i]) << i;
}

TEST(CordRules, PickUpTakesTheCordAddedLastAtTheJack)
{
    const std::vector<Cable> cords{cord("vco1_saw", "vcf1_in"), cord("vco2_saw", "vca1_in"), cord("vco1_saw", "rev_in"),
                                   cord("noise_white", "vcf2_in")};
    // The saw output has cords at indices 0 and 2, and the later one wins.
    EXPECT_EQ(zq::cords::lastCordAt(cords, J("vco1_saw")), 2);
    EXPECT_EQ(zq::cords::lastCordAt(cords, J("vcf1_in")), 0);
    EXPECT_EQ(zq::cords::lastCordAt(cords, J("vcf2_in")), 3);
    EXPECT_EQ(zq::cords::lastCordAt(cords, J("out_l")), -1);
}

TEST(CordRules, WhenAPressStartsANewCord)
{
    struct Case {
        const char* jack;
        bool found;
        bool shift;
        bool fresh;
    };
    // found stands for a press on a jack that has a cord, passed as index 0, else -1. Shift starts
    // a new cord only on an output or a multiple.
    const Case cases[] = {
        {"vco1_saw", false, false, true}, // empty output
        {"vcf1_in", false, false, true},  // empty input
        {"vco1_saw", true, false, false}, // picks up
        {"vco1_saw", true, true, true},   // Shift on a feeding output: a second cord
        {"mult1_1", true, true, true},    // Shift on a multiple
        {"vcf1_in", true, true, false},   // Shift on an input still picks up
    };
    for (const auto& c : cases)
        EXPECT_EQ(zq::cords::startsNewCord(J(c.jack), c.found ? 0 : -1, c.shift), c.fresh)
            << c.jack << " found " << c.found << " shift " << c.shift;
}

TEST(CordRules, RemovalTakesEveryCordAtTheJackAndKeepsTheOrder)
{
    std::vector<Cable> cords{cord("vco1_saw", "vcf1_in"), cord("vco2_saw", "vca1_in"), cord("vco1_saw", "rev_in"),
                             cord("noise_white", "vcf2_in")};
    // Removes the cords at indices 0 and 2. The two survivors keep their order.
    zq::cords::removeCordsAt(cords, J("vco1_saw"));
    ASSERT_EQ(cords.size(), 2u);
    EXPECT_EQ(cords[0].src, J("vco2_saw"));
    EXPECT_EQ(cords[1].src, J("noise_white"));
    zq::cords::removeCordsAt(cords, J("out_l")); // an empty jack: nothing changes
    EXPECT_EQ(cords.size(), 2u);
}

TEST(CordRules, PluggingIntoAnOccupiedInputReplacesItsCord)
{
    std::vector<Cable> cords{cord("vco1_saw", "vcf1_in", "red"), cord("vco2_saw", "vca1_in", "yellow"),
                             cord("noise_white", "rev_in", "blue")};
    // The red cord into vcf1_in is dropped and the new cord is appended, so the other two shift
    // down one place.
    zq::cords::plug(cords, cord("lfo1_out", "vcf1_in", "green"));
    ASSERT_EQ(cords.size(), 3u);
    EXPECT_EQ(cords[0].dst, J("vca1_in"));
    EXPECT_EQ(cords[1].dst, J("rev_in"));
    EXPECT_EQ(cords[2].src, J("lfo1_out"));
    EXPECT_EQ(cords[2].dst, J("vcf1_in"));
    EXPECT_EQ(cords[2].colour, "green");

    // A second cord from the same output into a free input adds to the list.
    zq::cords::plug(cords, cord("lfo1_out", "vcf2_cv", "white"));
    // An output may feed several inputs, so nothing is replaced.
    EXPECT_EQ(cords.size(), 4u);
}

} // namespace
