/*
 * Drives a Sequencer sample by sample through process() to check step timing, gates, the control
 * pulses, the series modes and the clamping of outside values. The internal clock, an external
 * square clock and a host beat position each set the time. panelDefaultSequencer gives every case
 * the same knob-mapped starting state. stepChanges runs that state forward and records the host
 * sample of each step change, which the timing cases compare with periods worked out from rate,
 * DIVIDE and FINE. A fresh sequencer is stopped, so almost every case calls start() before it
 * processes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dsp/primitives.h"
#include "sequencer.h"

namespace {

// DIVIDE values indexed 0 to 5. Index 3 is 1/4, the panel default. A step's length is its divide
// times its FINE factor, so a length of 1 is the longest unfined step.
constexpr float divides[6] = {1.0f / 32, 1.0f / 16, 1.0f / 8, 1.0f / 4, 1.0f / 2, 1.0f};

// A sequencer with every step as the panel defaults map it: knobs at 0.5,
// DIVIDE 1/4, FINE 0, no HOLD, ranges 10 V, clock rate 0.6 on x10, pulse width 0.5.
Sequencer panelDefaultSequencer()
{
    Sequencer s;
    for (int k = 0; k < Sequencer::numSteps; ++k) {
        s.stepA[k] = s.stepB[k] = s.stepC[k] = 0.5f;
        s.stepDiv[k] = divides[3];
        // stepFine holds 1 + FINE, so 1.0 means FINE 0 and the step length is the divide alone.
        s.stepFine[k] = 1.0f;
        s.stepHold[k] = false;
    }
    // The rate is in steps of length 1 per minute. The test at 107 pins it near 79.6, so a 1/4
    // step lasts about 0.188 s.
    s.rate = dsp::expMap(0.6f, 2.0f, 20.0f) * 10.0f;
    // Maps the pulse-width knob linearly onto 0.1..0.9, so the default knob of 0.5 gives a width
    // of 0.5.
    s.pulseWidth = 0.5f * 0.8f + 0.1f;
    return s;
}

// Bundles process()'s clock and control arguments. The defaults mean no external clock, no clock
// CV, no control pulses and no host timing.
struct Inputs {
    float extClock = 0;
    bool extPlugged = false;
    float clockCv = 0;
    float cp[4] {}; // START, CONTINUE, STOP, END
    // A negative value means no host beat position, so the sequencer runs on its internal or
    // external clock.
    double beatsPerSample = -1;
    bool hostPlaying = false;
};

// Runs n host samples and returns the host sample (counted from 1) at which
// each step change was seen.
std::vector<long> stepChanges(Sequencer& s, const Inputs& in, float rate, long n)
{
    std::vector<long> changes;
    // Starts from the current step, so a step already set before the call is not reported as a
    // change.
    int last = s.step;
    for (long i = 1; i <= n; ++i) {
        // Each call advances one sample of 1 / rate seconds.
        s.process(in.extClock, in.extPlugged, in.clockCv, in.cp, in.beatsPerSample, in.hostPlaying, 1.0f / rate);
        // Any difference counts, including a wrap from the last step back to step 1.
        if (s.step != last)
            changes.push_back(i);
        last = s.step;
    }
    return changes;
}

// The row and step as a panel label: "A1" .. "C12".
std::string label(const Sequencer& s, int row)
{
    // Row 0 gives 'A', and step index 0 gives "1", so row 1 on index 3 reads "B4".
    std::string text(1, static_cast<char>('A' + row));
    text += std::to_string(s.step + 1);
    return text;
}

} // namespace

// Without start() the sequencer stays on step 1 for a full second of samples, with END high and
// the clock output low.
TEST(Sequencer, StopsAtConstructionOnStepOneWithEndHigh)
{
    Sequencer s = panelDefaultSequencer();
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.endOut, 15.0f);
    Inputs in;
    stepChanges(s, in, 48000, 48000);
    EXPECT_EQ(s.step, 0);
    EXPECT_EQ(s.endOut, 15.0f);
    EXPECT_EQ(s.clockOut, 0.0f);
    EXPECT_EQ(s.gates[0], 15.0f) << "a stopped sequencer holds its step's gate high";
    for (int k = 1; k < Sequencer::numSteps; ++k)
        EXPECT_EQ(s.gates[k], 0.0f);
}

TEST(Sequencer, InternalClockStepPeriodFollowsRateAndDivide)
{
    const float rate = 48000;
    for (int d = 0; d < 6; ++d) {
        // The fine values become stepFine 1.0, 1.5 and 2.0.
        for (float fine : {0.0f, 0.5f, 1.0f}) {
            Sequencer s = panelDefaultSequencer();
            for (int k = 0; k < Sequencer::numSteps; ++k) {
                s.stepDiv[k] = divides[d];
                s.stepFine[k] = 1.0f + fine;
            }
            // Default rate: about 79.6 steps per minute for a step of length 1.
            const double seconds = 60.0 / s.rate * divides[d] * (1.0 + fine);
            const double period = seconds * rate;
            s.start();
            // Running 6.5 periods leaves half a period of slack on either side of the sixth
            // change, so exactly six are expected.
            const auto changes = stepChanges(s, Inputs {}, rate, static_cast<long>(period * 6.5));
            ASSERT_EQ(changes.size(), 6u) << divides[d] << " fine " << fine;
            long prev = 0;
            for (long c : changes) {
                EXPECT_NEAR(c - prev, period, 1.0) << divides[d] << " fine " << fine;
                prev = c;
            }
            // Checking the sixth change against 6 × period catches per-step rounding that adds up,
            // not just a single late step.
            EXPECT_NEAR(changes.back(), 6 * period, 1.0) << "no drift from step to step";
        }
    }
    // The panel default: DIVIDE 1/4 lasts about 0.188 s.
    Sequencer s = panelDefaultSequencer();
    EXPECT_NEAR(60.0 / s.rate * 0.25, 0.1884, 0.0005);
}

TEST(Sequencer, ClockCvShiftsTheRateByAnOctavePerVolt)
{
    const float rate = 48000;
    struct Case { float cv; double factor; };
    // The factor is 2^-cv. +1 V halves the rate and doubles the period, and −9 V makes it 32 times
    // shorter.
    const Case cases[] = {{0, 1}, {1, 0.5}, {-1, 2}, {2.5f, 1 / std::exp2(2.5)}, {9, 1.0 / 32}, {-9, 32}};
    for (const Case& c : cases) {
        Sequencer s = panelDefaultSequencer();
        for (float& d : s.stepDiv)
            d = divides[0]; // 1/32 keeps the slow cases short
        // At 1/32 the base period is about 1131 samples. It becomes about 35 samples at +9 V and
        // about 36200 at −9 V.
        const double period = 60.0 / s.rate * divides[0] * rate * c.factor;
        Inputs in;
        in.clockCv = c.cv;
        s.start();
        const auto changes = stepChanges(s, in, rate, static_cast<long>(period * 4.5));
        ASSERT_EQ(changes.size(), 4u) << c.cv;
        // Averaging over four steps allows half a sample of rounding in total plus a tiny relative
        // error for the long cases.
        EXPECT_NEAR(changes.back() / 4.0, period, period * 1e-5 + 0.5) << c.cv;
    }
}

TEST(Sequencer, ClockAndStepGateAreHighForThePulseWidth)
{
    const float rate = 48000;
    for (float pw : {0.1f, 0.5f, 0.9f}) {
        Sequencer s = panelDefaultSequencer();
        s.pulseWidth = pw;
        const double period = 60.0 / s.rate * 0.25 * rate;
        s.start();
        int clockHigh = 0, gateHigh = 0, otherGates = 0;
        // Stopping two samples short of one period keeps every sample inside step 1, so no other
        // step's gate can rise.
        for (long i = 0; i < static_cast<long>(period) - 2; ++i) {
            s.process(0, false, 0, Inputs {}.cp, -1, false, 1.0f / rate);
            clockHigh += s.clockOut == 15.0f;
            gateHigh += s.gates[0] == 15.0f;
            for (int k = 1; k < Sequencer::numSteps; ++k)
                otherGates += s.gates[k] != 0.0f;
        }
        // With the default period of about 9045 samples, pw 0.1 gives about 904 high samples and
        // pw 0.9 gives about 8140.
        EXPECT_NEAR(clockHigh, pw * period, 1.5) << pw;
        // The step gate follows the clock output sample for sample while the step is running.
        EXPECT_EQ(gateHigh, clockHigh) << pw;
        EXPECT_EQ(otherGates, 0);
    }
}

TEST(Sequencer, ExternalClockCountsRisingEdgesPerStep)
{
    struct Case { int divide; float fine; int edgesPerStep; };
    // Each external pulse counts as 1/32 of a length-1 step, so the pulses per step are length ×
    // 32, rounded.
    const Case cases[] = {
        {3, 0.0f, 8},  // 1/4: 8 pulses
        {3, 1.0f, 16}, // 1/4 at FINE 1 (length 0.5): 16
        {0, 0.0f, 1},  // 1/32: every pulse
        {5, 0.0f, 32}, // 1: 32 pulses
        {1, 0.5f, 3},  // 1/16 x 1.5 x 32 = 3
        {2, 0.3f, 5},  // 1/8 x 1.3 x 32 = 5.2, rounded
    };
    for (const Case& c : cases) {
        Sequencer s = panelDefaultSequencer();
        for (int k = 0; k < Sequencer::numSteps; ++k) {
            s.stepDiv[k] = divides[c.divide];
            s.stepFine[k] = 1.0f + c.fine;
        }
        s.start();
        Inputs in;
        in.extPlugged = true;
        // A square clock, 10 V high for 6 samples and 0 V for 6.
        int edges = 0;
        std::vector<int> edgesAtChange;
        int last = s.step;
        // Twelve samples make one clock cycle, so this is exactly four steps' worth of rising
        // edges.
        for (int i = 0; i < 12 * 4 * c.edgesPerStep; ++i) { // exactly four steps of edges
            in.extClock = (i % 12) < 6 ? 10.0f : 0.0f;
            // The edge is counted before process() sees it, so a step change caused by this edge
            // is recorded with that edge included.
            edges += (i % 12) == 0;
            s.process(in.extClock, in.extPlugged, 0, in.cp, -1, false, 1.0f / 48000);
            if (s.step != last)
                edgesAtChange.push_back(edges);
            last = s.step;
        }
        ASSERT_EQ(edgesAtChange.size(), 4u) << c.divide << "/" << c.fine;
        for (size_t k = 0; k < edgesAtChange.size(); ++k)
            EXPECT_EQ(edgesAtChange[k], static_cast<int>(k + 1) * c.edgesPerStep) << c.divide << "/" << c.fine;
    }
}

TEST(Sequencer, ExternalClockSwitchesAtFiveVoltsAndMovesThePhase)
{
    // The two levels sit just below and exactly at the switching point.
    for (float high : {4.99f, 5.0f}) {
        Sequencer s = panelDefaultSequencer(); // 1/4: 8 pulses a step
        s.start();
        float gateAtEdge[8] {};
        for (int edge = 0; edge < 8; ++edge) {
            // Each edge takes one high sample and one low sample. The gate is read right after the
            // rising sample.
            s.process(high, true, 0, Inputs {}.cp, -1, false, 1.0f / 48000);
            gateAtEdge[edge] = s.gates[0];
            s.process(0.0f, true, 0, Inputs {}.cp, -1, false, 1.0f / 48000);
        }
        if (high < 5.0f) {
            EXPECT_EQ(s.step, 0);
            // With no edge ever seen, the pulse count stays at zero.
            EXPECT_EQ(s.extCount, 0);
        } else {
            EXPECT_EQ(s.step, 1);
            // Pulse width 0.5: the gate is high for the first four of the eight pulses.
            for (int edge = 0; edge < 3; ++edge)
                EXPECT_EQ(gateAtEdge[edge], 15.0f) << edge;
            // Edge 7 is the eighth edge, which moves the sequencer to step 2, so its step-1 gate
            // is not checked.
            for (int edge = 3; edge < 7; ++edge)
                EXPECT_EQ(gateAtEdge[edge], 0.0f) << edge;
        }
    }
}

TEST(Sequencer, ExternalClockGivesAGatePerStepEvenWhenAStepLastsOnePulse)
{
    // A square clock, 10 V for 6 samples and 0 V for 6, running before the
    // start so that its period is known. Whatever the DIVIDE and the pulse
    // width, the clock output and the step's gate rise once in every step and
    // fall within it, so that what is patched to them retriggers.
    auto clockAt = [](int i) { return (i % 12) < 6 ? 10.0f : 0.0f; };
    struct Case {
        int divide;
        float pw;
        int pulsesPerStep;
    };
    const Case cases[] = {
        {0, 0.5f, 1},                             // 1/32: a step per pulse
        {0, 0.9f, 1}, {0, 0.1f, 1}, {1, 0.9f, 2}, // 1/16 with a long pulse width
        {3, 0.9f, 8}, {3, 0.5f, 8},
    };
    for (const Case& c : cases) {
        Sequencer s = panelDefaultSequencer();
        for (int k = 0; k < Sequencer::numSteps; ++k)
            s.stepDiv[k] = divides[c.divide];
        s.pulseWidth = c.pw;
        // Two full clock cycles before start() give the sequencer a measured pulse period to work
        // from.
        for (int i = 0; i < 24; ++i)
            s.process(clockAt(i), true, 0, Inputs{}.cp, -1, false, 1.0f / 48000);
        s.start();
        int clockRises = 0, gateRises = 0, clockLow = 0, gateLow = 0, completed = 0;
        float prevClock = 0, prevGate = 0;
        int last = s.step;
        // Twenty steps' worth of pulses. The check at 264 requires at least 18 completed steps.
        for (int i = 0; i < 12 * c.pulsesPerStep * 20; ++i) {
            s.process(clockAt(i), true, 0, Inputs{}.cp, -1, false, 1.0f / 48000);
            if (s.step != last) {
                // A change on the very first processed sample has had no samples to count, so it
                // is not checked.
                if (i > 0) { // the step that began at the start has had no time
                    EXPECT_EQ(clockRises, 1) << c.divide << " pw " << c.pw << " sample " << i;
                    EXPECT_EQ(gateRises, 1) << c.divide << " pw " << c.pw << " sample " << i;
                    EXPECT_GT(clockLow, 0) << c.divide << " pw " << c.pw << " sample " << i;
                    EXPECT_GT(gateLow, 0) << c.divide << " pw " << c.pw << " sample " << i;
                    ++completed;
                }
                clockRises = gateRises = clockLow = gateLow = 0;
                // The gate watched from here on belongs to a different step, so its rise must not
                // depend on the previous step's level.
                prevGate = 0; // a new step's gate is another jack
                last = s.step;
            }
            const float gate = s.gates[s.step];
            // Rises and lows are judged against 1 V, so any level above that counts as high.
            clockRises += s.clockOut > 1.0f && prevClock <= 1.0f;
            gateRises += gate > 1.0f && prevGate <= 1.0f;
            clockLow += s.clockOut < 1.0f;
            gateLow += gate < 1.0f;
            prevClock = s.clockOut;
            prevGate = gate;
        }
        EXPECT_GE(completed, 18) << c.divide << " pw " << c.pw;
    }

    // With one step in use at 1/32 the step's gate rises at every clock pulse.
    Sequencer s = panelDefaultSequencer();
    for (int k = 0; k < Sequencer::numSteps; ++k)
        s.stepDiv[k] = divides[0];
    // With a single step there is never a step change, so each pulse must drop and re-raise the
    // same gate.
    s.steps = 1;
    for (int i = 0; i < 24; ++i)
        s.process(clockAt(i), true, 0, Inputs{}.cp, -1, false, 1.0f / 48000);
    s.start();
    int rises = 0;
    float prev = 0;
    for (int i = 0; i < 12 * 16; ++i) {
        s.process(clockAt(i), true, 0, Inputs{}.cp, -1, false, 1.0f / 48000);
        rises += s.gates[0] > 1.0f && prev <= 1.0f;
        prev = s.gates[0];
    }
    // 192 samples are sixteen 12-sample cycles, so one gate rise is expected per pulse.
    EXPECT_EQ(rises, 16);
}

TEST(Sequencer, HostClockStepsStayLockedToTheBeatsWhateverTheChunks)
{
    struct Case { const char* name; float rate; double bpm; std::vector<int> divide; std::vector<float> fine; };
    const Case cases[] = {
        {"sixteenths at 120 BPM, 48 kHz", 48000, 120, {1}, {0}},
        {"sixteenths at 128 BPM, 44.1 kHz", 44100, 128, {1}, {0}},
        {"mixed divides at 97.3 BPM, 96 kHz", 96000, 97.3, {1, 2, 3, 4, 0}, {0, 0.37f, 0, 0.5f, 1}},
    };
    // Block sizes a host might use; the processor cuts every block into chunks of at most 32.
    const std::vector<std::vector<int>> blockPatterns = {{32}, {512, 441, 2048, 17, 1, 333}, {1}};

    for (const Case& c : cases) {
        // At 120 BPM and 48 kHz this is 2 / 48000 = 1/24000 beat per sample.
        const double bps = c.bpm / 60.0 / c.rate; // host beats per sample
        // The mixed-divide case uses five steps so that each step gets its own divide.
        // Single-divide cases use all 12 steps.
        const int steps = static_cast<int>(c.divide.size()) > 1 ? static_cast<int>(c.divide.size()) : 12;
        // Beat position of the start of every step over the run.
        std::vector<double> boundary {0.0};
        // Twenty-four beats of samples. The boundaries reach 30 beats, so the lookup at 340 always
        // finds a next boundary.
        const long n = static_cast<long>(24.0 / bps); // 24 beats
        std::vector<std::vector<int>> traces;
        for (const auto& blocks : blockPatterns) {
            Sequencer s = panelDefaultSequencer();
            s.steps = steps;
            for (int k = 0; k < steps; ++k) {
                const size_t j = static_cast<size_t>(k) % c.divide.size();
                s.stepDiv[k] = divides[c.divide[j]];
                s.stepFine[k] = 1.0f + c.fine[j];
            }
            while (boundary.back() < 30.0) {
                const int k = static_cast<int>(boundary.size() - 1) % steps;
                // A length of 1 lasts four beats, so a 1/16 step lasts 0.25 beat.
                boundary.push_back(boundary.back() + 4.0 * s.stepLength(k));
            }
            s.start();
            std::vector<int> trace;
            trace.reserve(static_cast<size_t>(n));
            long done = 0;
            for (size_t b = 0; done < n; ++b) {
                // The last block is cut short so that every pattern processes exactly n samples.
                const long block = std::min<long>(blocks[b % blocks.size()], n - done);
                for (long pos = 0; pos < block;) {
                    const long chunk = std::min<long>(32, block - pos);
                    for (long i = 0; i < chunk; ++i) {
                        // Each sample is still processed alone; only the grouping into blocks and
                        // chunks of at most 32 differs.
                        s.process(0, false, 0, Inputs {}.cp, bps, true, 1.0f / c.rate);
                        trace.push_back(s.step);
                    }
                    pos += chunk;
                }
                done += block;
            }
            traces.push_back(trace);

            // After sample i the host has played (i + 1) beats-per-sample; the step
            // shown must be the one the beat grid puts there, except within a
            // sample of a step boundary.
            int mismatches = 0;
            size_t k = 0;
            for (long i = 0; i < n; ++i) {
                // After sample i the host has advanced (i + 1) × bps beats, matching the first
                // process() call reporting one sample of travel.
                const double beat = static_cast<double>(i + 1) * bps;
                while (boundary[k + 1] <= beat)
                    ++k;
                // Within one sample of a boundary either neighbouring step is accepted, since
                // rounding may fall either way.
                const bool nearBoundary = beat - boundary[k] < bps || boundary[k + 1] - beat < bps;
                if (!nearBoundary && trace[static_cast<size_t>(i)] != static_cast<int>(k % steps))
                    ++mismatches;
            }
            EXPECT_EQ(mismatches, 0) << c.name << ", blocks of " << blocks.front();
        }
        // Every block pattern must give a step trace identical to the first, sample for sample.
        for (size_t t = 1; t < traces.size(); ++t)
            EXPECT_EQ(traces[t], traces[0]) << c.name << ": the chunking changes nothing";
    }
}

TEST(Sequencer, HostClockSixteenthLastsSixThousandSamplesAt120Bpm)
{
    Sequencer s = panelDefaultSequencer();
    for (float& d : s.stepDiv)
        d = divides[1];
    s.start();
    Inputs in;
    // 1/24000 beat per sample, so a 0.25-beat sixteenth lasts 6000 samples.
    in.beatsPerSample = 120.0 / 60.0 / 48000.0;
    in.hostPlaying = true;
    // Ten spare samples let the hundredth change land at 600000 without allowing a
    // hundred-and-first.
    const auto changes = stepChanges(s, in, 48000, 6000 * 100 + 10);
    ASSERT_EQ(changes.size(), 100u);
    long prev = 0;
    for (long c : changes) {
        EXPECT_NEAR(c - prev, 6000, 1);
        prev = c;
    }
    EXPECT_NEAR(changes.back(), 600000, 1);
}

TEST(Sequencer, HostClockHoldsStillWhileTheHostIsStopped)
{
    Sequencer s = panelDefaultSequencer();
    s.start();
    Inputs in;
    in.beatsPerSample = 120.0 / 60.0 / 48000.0;
    in.hostPlaying = true;
    // 30000 samples are 1.25 beats, leaving the sequencer partway through step 2 with a nonzero
    // phase.
    stepChanges(s, in, 48000, 30000);
    const int step = s.step;
    const double phase = s.phase;
    in.hostPlaying = false;
    EXPECT_TRUE(stepChanges(s, in, 48000, 100000).empty());
    EXPECT_EQ(s.step, step);
    // The phase must match exactly, so a stopped host adds no time at all.
    EXPECT_EQ(s.phase, phase);
    EXPECT_TRUE(s.running);
}

TEST(Sequencer, StartOnAHostJumpLocksTheStepsToTheNewPosition)
{
    // The engine restarts the sequencer when the host position jumps back; from
    // there the steps count from the jump.
    const double bps = 120.0 / 60.0 / 48000.0;
    Sequencer s = panelDefaultSequencer(); // quarter notes
    s.start();
    // 240000 samples are 10 beats, and 1234 more add about 0.05 beat, so ten quarter-note steps
    // have passed.
    for (int i = 0; i < 48000 * 5 + 1234; ++i) // 10 beats and a bit
        s.process(0, false, 0, Inputs {}.cp, bps, true, 1.0f / 48000);
    EXPECT_EQ(s.step, 10);
    // Setting the pulse count and row to nonzero values lets the asserts below show that start()
    // resets them.
    s.extCount = 3;
    s.channel = 1;
    s.start();
    EXPECT_EQ(s.step, 0);
    EXPECT_EQ(s.channel, 0);
    EXPECT_EQ(s.phase, 0.0);
    EXPECT_EQ(s.extCount, 0);
    EXPECT_TRUE(s.running);
    // start() arms the 5 ms START output pulse.
    EXPECT_EQ(s.startPulseTimer, 0.005f);
    for (long i = 1; i <= 48000 * 3; ++i) {
        s.process(0, false, 0, Inputs {}.cp, bps, true, 1.0f / 48000);
        // Half a beat into each beat, the step index must equal the whole beats since the restart.
        if (i % 24000 == 12000) { // mid-beat
            EXPECT_EQ(s.step, i / 24000) << i;
        }
    }
}

TEST(Sequencer, SeriesModesPlayTheRowsInTurnAndStopOrRepeat)
{
    struct Case { int mode; bool repeat; const char* played; bool runningAfter; };
    const Case cases[] = {
        {Sequencer::modeA, false, "A1 A2 A3 A4", false},
        {Sequencer::modeA, true, "A1 A2 A3 A4 A1 A2 A3 A4 A1 A2 A3 A4 A1", true},
        {Sequencer::modeAB, false, "A1 A2 A3 A4 B1 B2 B3 B4", false},
        {Sequencer::modeAB, true, "A1 A2 A3 A4 B1 B2 B3 B4 A1 A2 A3 A4 B1", true},
        {Sequencer::modeABC, false, "A1 A2 A3 A4 B1 B2 B3 B4 C1 C2 C3 C4", false},
        {Sequencer::modeABC, true, "A1 A2 A3 A4 B1 B2 B3 B4 C1 C2 C3 C4 A1", true},
        // Manual: the steps repeat on the chosen row whatever Repeat says.
        {Sequencer::modeManual, false, "C1 C2 C3 C4 C1 C2 C3 C4 C1 C2 C3 C4 C1", true},
        {Sequencer::modeManual, true, "C1 C2 C3 C4 C1 C2 C3 C4 C1 C2 C3 C4 C1", true},
    };
    for (const Case& c : cases) {
        Sequencer s = panelDefaultSequencer();
        s.mode = c.mode;
        s.repeat = c.repeat;
        s.steps = 4;
        // 60 / 60000 × 0.25 s is 0.00025 s, or 12 samples at 48 kHz.
        s.rate = 60000; // a step of 1/4 lasts 12 samples
        s.start();
        // In Manual mode this sets only the manual row. In the other modes it also moves the
        // playing row, which is put back to A so every case starts on A1.
        s.selectChannel(2);
        if (c.mode == Sequencer::modeManual)
            EXPECT_EQ(s.channel, 0) << "in Manual mode the buttons choose only the manual row";
        else
            s.channel = 0;
        // seriesChannel() gives the row being played: the manual row in Manual mode, the playing
        // row otherwise.
        std::string played = label(s, s.seriesChannel());
        std::string last = played;
        // The 50-character cap stops the repeating cases once enough labels are gathered.
        for (int i = 0; i < 2000 && played.size() < 50; ++i) {
            s.process(0, false, 0, Inputs {}.cp, -1, false, 1.0f / 48000);
            const std::string now = label(s, s.seriesChannel());
            // A label is added only while running, so the position left after stopping adds
            // nothing.
            if (s.running && now != last) {
                played += ' ';
                played += now;
            }
            last = now;
        }
        // Only the expected prefix is compared, because the repeating cases keep going past it.
        EXPECT_EQ(played.substr(0, std::string(c.played).size()), c.played) << c.mode << "/" << c.repeat;
        EXPECT_EQ(s.running, c.runningAfter) << c.mode << "/" << c.repeat;
        if (!c.runningAfter) {
            EXPECT_EQ(played, c.played) << "stops on the last step of the last row";
            EXPECT_EQ(s.endOut, 15.0f);
            // Stopped on the fourth step, that step's gate stays high, as a stopped sequencer
            // holds its step's gate.
            EXPECT_EQ(s.gates[3], 15.0f);
        }
    }
}

TEST(Sequencer, ControlPulsesSwitchAtSevenVolts)
{
    const float dt = 1.0f / 48000;
    // One sample at the level and one at 0 V, giving one rising crossing followed by a fall.
    auto pulse = [dt](Sequencer& s, int input, float level) {
        float cp[4] {};
        cp[input] = level;
        s.process(0, false, 0, cp, -1, false, dt);
        cp[input] = 0;
        s.process(0, false, 0, cp, -1, false, dt);
    };
    // Builds a stopped sequencer placed on step 6 of row B.
    auto onStep = [](int step, int channel) {
        Sequencer s = panelDefaultSequencer();
        s.step = step;
        s.channel = channel;
        return s;
    };

    for (float level : {6.99f, 7.0f, 12.0f}) {
        const bool fires = level >= 7.0f;
        Sequencer s = onStep(5, 1);
        pulse(s, 0, level); // START
        EXPECT_EQ(s.running, fires) << level;
        EXPECT_EQ(s.step, fires ? 0 : 5) << level;
        EXPECT_EQ(s.channel, fires ? 0 : 1) << level;
        // START also raises the START output within those two samples.
        EXPECT_EQ(s.startOut, fires ? 15.0f : 0.0f) << level;

        s = onStep(5, 1);
        pulse(s, 1, level); // CONTINUE: runs on from the current step
        EXPECT_EQ(s.running, fires) << level;
        EXPECT_EQ(s.step, 5);

        s = onStep(5, 1);
        s.running = true;
        pulse(s, 2, level); // STOP: step and row stay
        EXPECT_EQ(s.running, !fires) << level;
        EXPECT_EQ(s.step, 5);
        EXPECT_EQ(s.channel, 1);

        s = onStep(5, 1);
        s.running = true;
        pulse(s, 3, level); // END: stopped on step 1 of row A
        EXPECT_EQ(s.running, !fires) << level;
        EXPECT_EQ(s.step, fires ? 0 : 5) << level;
        EXPECT_EQ(s.channel, fires ? 0 : 1) << level;
    }

    // A level held high fires once; a signal hovering around 7 V fires at each upward crossing.
    Sequencer s = panelDefaultSequencer();
    float cp[4] {};
    int starts = 0;
    // Upward crossings of 7 V occur at 7.1, 7.05 and 7.0. The held 15 V after 7.0 is no new
    // crossing, so three starts are expected.
    const float hover[] = {6.9f, 7.1f, 7.2f, 7.1f, 6.95f, 7.05f, 6.99f, 7.0f, 15.0f, 15.0f};
    for (float v : hover) {
        // Resetting to step 4 each sample means step 0 can only come from a START fired on that
        // sample.
        s.step = 3;
        cp[0] = v;
        s.process(0, false, 0, cp, -1, false, dt);
        starts += s.step == 0;
    }
    EXPECT_EQ(starts, 3);
}

TEST(Sequencer, StartPulseLastsFiveMilliseconds)
{
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        Sequencer s = panelDefaultSequencer();
        s.start();
        int high = 0;
        // Twenty milliseconds is four times the pulse length, so the pulse is seen to end.
        for (int i = 0; i < static_cast<int>(rate * 0.02f); ++i) {
            s.process(0, false, 0, Inputs {}.cp, -1, false, 1.0f / rate);
            high += s.startOut == 15.0f;
        }
        const double samples = 0.005 * rate;
        EXPECT_GE(high, samples) << rate;
        // For example, 44.1 kHz gives 220.5 samples, so 221 or 222 high samples pass.
        EXPECT_LE(high, samples + 1.0) << rate;
    }
}

TEST(Sequencer, EndIsHighWhileStoppedAndLowWhileRunning)
{
    Sequencer s = panelDefaultSequencer();
    const float dt = 1.0f / 48000;
    struct Step { void (Sequencer::*op)(); bool running; float end; };
    // Each entry calls a member function, processes one sample, then checks the running state and
    // the END level.
    const Step script[] = {
        {&Sequencer::start, true, 0.0f},  {&Sequencer::stop, false, 15.0f}, {&Sequencer::resume, true, 0.0f},
        {&Sequencer::end, false, 15.0f},  {&Sequencer::resume, true, 0.0f},
    };
    for (const Step& st : script) {
        (s.*st.op)();
        s.process(0, false, 0, Inputs {}.cp, -1, false, dt);
        EXPECT_EQ(s.running, st.running);
        EXPECT_EQ(s.endOut, st.end);
    }
    // STOP keeps the step; END returns to step 1 of row A.
    s.start();
    // One second at about 0.188 s per step moves the sequencer well past step 1.
    stepChanges(s, Inputs {}, 48000, 48000);
    const int step = s.step;
    ASSERT_GT(step, 0);
    s.stop();
    stepChanges(s, Inputs {}, 48000, 48000);
    EXPECT_EQ(s.step, step);
    // While stopped, the held step's gate stays high.
    EXPECT_EQ(s.gates[step], 15.0f);
    // Moves to row B first, so that end() is seen to reset the row as well as the step and phase.
    s.selectChannel(1);
    s.end();
    EXPECT_EQ(s.step, 0);
    EXPECT_EQ(s.channel, 0);
    EXPECT_EQ(s.phase, 0.0);
}

TEST(Sequencer, HoldKeepsTheLastUnheldValuesAndTheClockLow)
{
    Sequencer s = panelDefaultSequencer();
    s.steps = 4;
    const float a[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (int k = 0; k < 4; ++k) {
        s.stepA[k] = a[k];
        s.stepB[k] = a[k] + 0.5f;
        s.stepC[k] = 1.0f - a[k];
    }
    s.stepHold[1] = true;
    s.stepHold[2] = true;
    // Each row's output is its knob value times its range, for example 0.3 × 4 = 1.2 V on row B.
    s.range[0] = 10;
    s.range[1] = 4;
    s.range[2] = 2;
    s.start();
    // About 9045 samples per 1/4 step. Four periods minus four samples cover steps 1 to 4 without
    // wrapping.
    const long period = static_cast<long>(60.0 / s.rate * 0.25 * 48000);
    struct Seen { float parA, parB, parC; int clockHigh; };
    Seen seen[4] {};
    for (long i = 0; i < period * 4 - 4; ++i) {
        s.process(0, false, 0, Inputs {}.cp, -1, false, 1.0f / 48000);
        // Each entry keeps the values from the last sample spent on that step.
        Seen& v = seen[s.step];
        v.parA = s.par[0];
        v.parB = s.par[1];
        v.parC = s.par[2];
        v.clockHigh += s.clockOut > 0.0f;
    }
    // Steps 2 and 3 hold what step 1 set, on every row; step 4 takes its own.
    const int source[4] = {0, 0, 0, 3};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(seen[k].parA, a[source[k]] * 10) << k;
        EXPECT_FLOAT_EQ(seen[k].parB, (a[source[k]] + 0.5f) * 4) << k;
        EXPECT_FLOAT_EQ(seen[k].parC, (1.0f - a[source[k]]) * 2) << k;
    }
    EXPECT_GT(seen[0].clockHigh, 0);
    // A held step gives no clock pulse at all.
    EXPECT_EQ(seen[1].clockHigh, 0);
    EXPECT_EQ(seen[2].clockHigh, 0);
    EXPECT_GT(seen[3].clockHigh, 0);
}

TEST(Sequencer, ManualButtonsMoveTheStepAndChooseTheRow)
{
    Sequencer s = panelDefaultSequencer();
    s.steps = 4;
    s.start();
    stepChanges(s, Inputs {}, 48000, 2000);
    s.extCount = 2;
    struct Case { int k, step; };
    // jumpToStep clamps to indices 0..11 regardless of the step count, so −5 gives step 1 and 99
    // gives step 12.
    const Case jumps[] = {{8, 8}, {-5, 0}, {99, 11}, {2, 2}};
    for (const Case& c : jumps) {
        s.phase = 0.7;
        s.jumpToStep(c.k);
        EXPECT_EQ(s.step, c.step) << c.k;
        EXPECT_EQ(s.phase, 0.0);
        EXPECT_EQ(s.extCount, 0);
        EXPECT_TRUE(s.running) << "running and channel stay";
        EXPECT_EQ(s.channel, 0);
    }

    struct ChannelCase { int mode, c, manual, channel; };
    // The row is clamped to 0..2, even in AB mode. In Manual mode only the manual row moves and
    // the playing row stays at A.
    const ChannelCase channels[] = {
        {Sequencer::modeABC, 1, 1, 1},    {Sequencer::modeABC, -1, 0, 0}, {Sequencer::modeAB, 7, 2, 2},
        {Sequencer::modeManual, 2, 2, 0}, {Sequencer::modeManual, 9, 2, 0},
    };
    for (const ChannelCase& c : channels) {
        Sequencer t = panelDefaultSequencer();
        t.mode = c.mode;
        t.selectChannel(c.c);
        EXPECT_EQ(t.manualChannel, c.manual) << c.mode << "/" << c.c;
        EXPECT_EQ(t.channel, c.channel) << c.mode << "/" << c.c;
        EXPECT_EQ(t.seriesChannel(), c.mode == Sequencer::modeManual ? c.manual : c.channel);
    }
}

TEST(Sequencer, ValuesFromOutsideAreClampedBeforeTheyIndex)
{
    // Step counts and modes a host or a file could send, and run state written directly.
    struct Case { int steps, mode, activeSteps, rows; };
    // Each case lists steps and mode as written, then the active step count and rows played they
    // must clamp to. Steps 0 and −3 give one step, 99 gives twelve, and modes 7 and −1 play one
    // row.
    const Case cases[] = {{0, 0, 1, 1}, {-3, 7, 1, 1}, {99, 2, 12, 3}, {12, -1, 12, 1}, {4, 1, 4, 2}};
    for (const Case& c : cases) {
        Sequencer s = panelDefaultSequencer();
        s.steps = c.steps;
        s.mode = c.mode;
        // About 1.2 samples per 1/4 step, so 5000 samples visit every allowed step and row many
        // times.
        s.rate = 600000;
        EXPECT_EQ(s.activeSteps(), c.activeSteps);
        EXPECT_EQ(s.rowsPlayed(), c.rows);
        s.start();
        int maxStep = 0, maxChannel = 0;
        for (int i = 0; i < 5000; ++i) {
            s.process(0, false, 0, Inputs {}.cp, -1, false, 1.0f / 48000);
            maxStep = std::max(maxStep, s.step);
            maxChannel = std::max(maxChannel, s.channel);
        }
        EXPECT_EQ(maxStep, c.activeSteps - 1) << c.steps << "/" << c.mode;
        EXPECT_EQ(maxChannel, c.rows - 1) << c.steps << "/" << c.mode;
    }

    Sequencer s = panelDefaultSequencer();
    s.step = 50;
    s.channel = -4;
    s.manualChannel = 9;
    s.mode = Sequencer::modeManual;
    // A single sample clamps all three values written directly above.
    s.process(0, false, 0, Inputs {}.cp, -1, false, 1.0f / 48000);
    EXPECT_EQ(s.step, 11);
    EXPECT_EQ(s.channel, 0);
    EXPECT_EQ(s.manualChannel, 2);
    EXPECT_EQ(s.seriesChannel(), 2);
    // The sequencer is still stopped, so the clamped step's gate is held high.
    EXPECT_EQ(s.gates[11], 15.0f);
    EXPECT_EQ(s.stepLength(-5), s.stepLength(0));
    // Out-of-range indices are read as the nearest valid step.
    EXPECT_EQ(s.stepLength(40), s.stepLength(11));
}

TEST(Sequencer, AStepLengthIsNeverBelowItsFloor)
{
    // Without mapping, DIVIDE and FINE are 0, so the product falls to the floor.
    Sequencer s; // unmapped: DIVIDE and FINE 0
    EXPECT_EQ(s.stepLength(0), 0.0001);
    s.stepFine[1] = std::nanf("");
    // A NaN FINE also yields the floor rather than NaN.
    EXPECT_EQ(s.stepLength(1), 0.0001);
    s.stepFine[2] = 2.0f;
    s.stepDiv[2] = 0.5f;
    // 0.5 × 2 = 1, well above the floor, so it passes unchanged.
    EXPECT_EQ(s.stepLength(2), 1.0);
}

TEST(Sequencer, AStepBeyondTheCountEndsTheRowAtTheNextStep)
{
    // MANUAL on step 9 with 4 steps: the sequencer is on step 9 until the next
    // step (or the next parameter mapping) brings it back to step 1.
    Sequencer s = panelDefaultSequencer();
    s.steps = 4;
    s.mode = Sequencer::modeAB;
    s.start();
    // Step 9 lies beyond the four steps in use.
    s.jumpToStep(8);
    EXPECT_EQ(s.step, 8);
    s.advance();
    EXPECT_EQ(s.step, 0);
    // Leaving the row through a step beyond the count still moves AB mode on to row B.
    EXPECT_EQ(s.channel, 1);
}

// A stopped sequencer with nothing plugged in passes any number of samples
// at once exactly as sample by sample: its outputs stay, and only the time
// since the last clock edge counts on, up to where it stops counting.
TEST(Sequencer, PassingStillSamplesAtOnceIsAsOneByOne)
{
    // The last two start values are 5 below and exactly 1 << 30, so 37 more samples carry the
    // count across that value and both paths must agree there.
    for (int32_t since : {0, 1000, (1 << 30) - 5, 1 << 30}) {
        Sequencer a = panelDefaultSequencer();
        a.extSinceEdge = since;
        const float cp[4] = {};
        // One ordinary sample first lets the outputs settle, so the still state holds before the
        // copy.
        a.process(0.0f, false, 0.0f, cp, -1.0, false, 1.0f / 48000.0f);
        ASSERT_TRUE(a.stoppedAndStill());
        // Copies the settled state so both paths begin from the same values.
        Sequencer b = a;
        for (int k = 0; k < 37; ++k)
            a.process(0.0f, false, 0.0f, cp, -1.0, false, 1.0f / 48000.0f);
        b.passStill(37);
        EXPECT_EQ(a.extSinceEdge, b.extSinceEdge) << since;
        EXPECT_EQ(a.step, b.step);
        EXPECT_EQ(a.clockOut, b.clockOut);
        EXPECT_EQ(a.endOut, b.endOut);
        EXPECT_TRUE(std::equal(std::begin(a.gates), std::end(a.gates), std::begin(b.gates)));
    }
    Sequencer s = panelDefaultSequencer();
    s.start();
    // A fresh start() is not still, because it is running and still has its START pulse to give.
    EXPECT_FALSE(s.stoppedAndStill()); // running, and a START pulse to give
}
