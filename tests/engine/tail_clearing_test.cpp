// A reverb or phaser tail that has fallen some 200 dB below full scale is
// cleared to 0 V instead of being carried down to the last flushed bit, so
// that the console goes quiet seconds sooner after the last note. Nobody can
// hear the difference: against an engine that keeps every tail, the output
// differs by less than -140 dBFS, through the silence and the notes after it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine_test_support.h"

using namespace engine_test;

namespace {

struct Case {
    const char* name;
    int factor;
    void (*patch)(ZQ48Engine&);
};

void noPatch(ZQ48Engine&) {}

// The phaser at full resonance, swept over its whole range, heard through the
// panning in place of the reverb, which gets nothing.
void resonantPhaser(ZQ48Engine& e)
{
    set(e, ctl::ps_lvl1, 0.8f);
    set(e, ctl::ps_res, 1.0f);
    set(e, ctl::ps_int, 1.0f);
    set(e, ctl::pan_lvl2, 0.6f);
    set(e, ctl::rev_lvl1, 0.0f);
    set(e, ctl::rev_lvl2, 0.0f);
    plug(e, jack::ps_out, jack::pan_in2);
}

const Case cases[] = {
    {"the console as it comes, Poly 8, 1x", 1, noPatch},
    {"the console as it comes, Poly 8, 2x", 2, noPatch},
    {"the console as it comes, Poly 8, 4x", 4, noPatch},
    {"a resonant phaser into the panning, 2x", 2, resonantPhaser},
};

constexpr int chord[] = {48, 52, 55, 59, 62, 65, 69, 72};

void play(ZQ48Engine& e, bool on)
{
    for (int note : chord) {
        if (on)
            e.keyboard.noteOn(note, 0.9f);
        else
            e.keyboard.noteOff(note);
    }
}

void append(Stereo& all, const Stereo& part)
{
    all.left.insert(all.left.end(), part.left.begin(), part.left.end());
    all.right.insert(all.right.end(), part.right.begin(), part.right.end());
}

// The case's engine in Poly 8 with its patch and then `more`, and a twin
// that carries every tail down to the last flushed bit.
struct Twins {
    std::unique_ptr<ZQ48Engine> cleared, kept;
};

Twins twins(const Case& c, void (*more)(ZQ48Engine&) = noPatch)
{
    Twins t{makeEngine(c.factor), nullptr};
    SettingValues s;
    s.voices = 4; // Poly 8
    applySettings(*t.cleared, s);
    c.patch(*t.cleared);
    more(*t.cleared);
    t.kept = std::make_unique<ZQ48Engine>(*t.cleared);
    t.kept->reverb.quietLevel = 0.0f;
    t.kept->phaser.quietLevel = 0.0f;
    return t;
}

// A pad that swells out of the dark: the longest attack (10 s) into a low
// cutoff, whose first samples lie far below the quiet level.
void swellFromTheDark(ZQ48Engine& e)
{
    set(e, ctl::adsr1_a, 1.0f);
    set(e, ctl::vcf1_cutoff, 0.1f);
}

// The largest difference between two renders, either side, and the peak of
// the second's left side.
struct Null {
    double worst = 0, loudest = 0;
};

Null null(const Stereo& a, const Stereo& reference)
{
    Null n;
    for (size_t i = 0; i < reference.left.size(); ++i) {
        n.worst = std::max({n.worst, std::fabs(double(a.left[i]) - reference.left[i]),
                            std::fabs(double(a.right[i]) - reference.right[i])});
        n.loudest = std::max(n.loudest, std::fabs(double(reference.left[i])));
    }
    return n;
}

} // namespace

TEST(TailClearing, TheConsoleGoesQuietSoonAfterTheLastNoteAndTheNextNoteSoundsAsBefore)
{
    for (const Case& c : cases) {
        auto [cleared, kept] = twins(c);

        Stereo out[2];
        double quietAfter[2] = {-1, -1}; // seconds after the release at which quiet chunks began
        for (int k = 0; k < 2; ++k) {
            ZQ48Engine& e = k == 0 ? *cleared : *kept;
            play(e, true);
            append(out[k], renderSeconds(e, 0.5));
            play(e, false);
            for (int chunk = 0; chunk < 6 * 48000 / kChunk; ++chunk) {
                append(out[k], render(e, kChunk));
                if (e.quietChunk && quietAfter[k] < 0)
                    quietAfter[k] = chunk * kChunk / 48000.0;
            }
            play(e, true);
            append(out[k], renderSeconds(e, 0.5));
            play(e, false);
            append(out[k], renderSeconds(e, 1.0));
        }

        std::printf("%s: quiet %.2f s after the release; keeping every tail, %s\n", c.name, quietAfter[0],
                    quietAfter[1] < 0 ? "not within 6 s" : (std::to_string(quietAfter[1]) + " s").c_str());
        EXPECT_GE(quietAfter[0], 0.0) << c.name;
        EXPECT_LT(quietAfter[0], 4.0) << c.name << ": quiet before the fourth second after the release";
        EXPECT_TRUE(quietAfter[1] < 0 || quietAfter[1] > quietAfter[0]) << c.name;

        const auto [worst, loudest] = null(out[0], out[1]);
        std::printf("%s: the outputs differ by at most %.1f dBFS\n", c.name, sig::db(std::max(worst, 1e-30)));
        EXPECT_GT(loudest, 0.01) << c.name << ": it played";
        EXPECT_LT(worst, 1e-7) << c.name << ": below -140 dBFS";
    }
}

// The first note after a pause in which the reverb and the phaser have
// settled starts on states that hold exactly 0 V. A slow attack feeds them,
// for its first milliseconds, inputs far below the quiet level: that is the
// start of a sound, not a tail, and must sound exactly as in an engine that
// never clears a tail. (A note played within milliseconds after a tail was
// cleared is another matter: the engine that keeps every tail still carries
// some 5e-10 V of it then, whose rounding shows in the note by up to about
// -111 dBFS. That is expected, and far below hearing.)
TEST(TailClearing, TheFirstNoteAfterASettledPauseSoundsAsWithoutClearing)
{
    for (const Case& c : cases) {
        auto [cleared, kept] = twins(c, swellFromTheDark);

        Stereo out[2];
        for (int k = 0; k < 2; ++k) {
            ZQ48Engine& e = k == 0 ? *cleared : *kept;
            renderSeconds(e, 0.25); // the pause
            ASSERT_TRUE(e.reverb.silent()) << c.name << ": the reverb has settled";
            ASSERT_TRUE(e.phaser.silent()) << c.name;
            play(e, true);
            out[k] = renderSeconds(e, 1.0);
        }
        const auto [worst, loudest] = null(out[0], out[1]);
        if (worst == 0)
            std::printf("%s: the first note after a settled pause (peak %.1f dBFS) differs in no sample\n", c.name,
                        sig::db(loudest));
        else
            std::printf("%s: the first note after a settled pause differs by up to %.1f dBFS\n", c.name,
                        sig::db(worst));
        EXPECT_GT(loudest, 1e-3) << c.name << ": it played";
        // Measured: not a sample differs. Clearing the note's first inputs made it -150 to -160 dBFS.
        EXPECT_LT(worst, 1e-10) << c.name << ": below -200 dBFS";
    }
}
