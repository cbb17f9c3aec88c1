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

} // namespace

TEST(TailClearing, TheConsoleGoesQuietSoonAfterTheLastNoteAndTheNextNoteSoundsAsBefore)
{
    for (const Case& c : cases) {
        auto cleared = makeEngine(c.factor);
        SettingValues s;
        s.voices = 4; // Poly 8
        applySettings(*cleared, s);
        c.patch(*cleared);
        auto kept = std::make_unique<ZQ48Engine>(*cleared); // every tail carried to the last flushed bit
        kept->reverb.quietLevel = 0.0f;
        kept->phaser.quietLevel = 0.0f;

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

        double worst = 0, loudest = 0;
        for (size_t i = 0; i < out[1].left.size(); ++i) {
            worst = std::max({worst, std::fabs(double(out[0].left[i]) - out[1].left[i]),
                              std::fabs(double(out[0].right[i]) - out[1].right[i])});
            loudest = std::max(loudest, std::fabs(double(out[1].left[i])));
        }
        std::printf("%s: the outputs differ by at most %.1f dBFS\n", c.name, sig::db(std::max(worst, 1e-30)));
        EXPECT_GT(loudest, 0.01) << c.name << ": it played";
        EXPECT_LT(worst, 1e-7) << c.name << ": below -140 dBFS";
    }
}
