#pragma once
// The 3 x 12-step analogue sequencer: rows A, B, C; parallel and series
// play; internal, external or host clock; control pulses and buttons.

#include <cstdint>

struct Sequencer {
    static constexpr int numSteps = 12;
    enum Mode : int32_t { modeA = 0, modeAB = 1, modeABC = 2, modeManual = 3 };

    // Mapped from the panel on every parameter update.
    float stepA[numSteps] {};   // row knobs 0..1
    float stepB[numSteps] {};
    float stepC[numSteps] {};
    float stepDiv[numSteps] {}; // DIVIDE 1/32 .. 1
    float stepFine[numSteps] {}; // 1 + FINE, 1 .. 2
    bool stepHold[numSteps] {};
    float range[3] {10, 10, 10}; // parallel output ranges of rows A, B, C, volts
    float rate = 6;             // internal clock, steps per minute for a step of length 1
    float pulseWidth = 0.5f;    // part of a step with clock and gate high, 0.1..0.9
    int32_t mode = 0;           // 0 A, 1 A-B, 2 A-B-C, 3 Manual
    int32_t steps = 12;         // 1..12
    bool repeat = true;         // repeat at the end of the series; false stops

    // Run state.
    bool running = false;
    int32_t step = 0;           // 0..11
    int32_t channel = 0;        // playing row 0..2
    int32_t manualChannel = 0;  // row chosen with the manual channel buttons
    double phase = 0;           // position within the current step, 0..1
    int32_t extCount = 0;       // external clock pulses counted in the current step
    // External clock timing, in host samples: the time since the last rising
    // edge (or since the step was started by hand) and the period between the
    // last two edges, 0 until two were seen. They place the phase between
    // edges, so that a step of one pulse still has a low part.
    int32_t extSinceEdge = 0;
    int32_t extPeriod = 0;
    float heldA = 0, heldB = 0, heldC = 0; // row values latched at the last step not held
    float startPulseTimer = 0;  // seconds left of the START output pulse
    float prevExtClock = 0;     // previous external clock input, volts
    float prevCp[4] {};         // previous START, CONTINUE, STOP, END inputs, volts

    // Outputs of the last sample, volts.
    float clockOut = 0;
    float startOut = 0;
    float endOut = 15;
    float par[3] {};
    float gates[numSteps] {};

    // One host sample. hostBeatsPerSample < 0 when not following the host clock.
    void process(float extClock, bool extClockPlugged, float clockCv, const float controlPulses[4],
                 double hostBeatsPerSample, bool hostPlaying, float dt) noexcept;

    // Stopped, with no START pulse left to give: while no clock or control
    // pulse is plugged in, every further host sample gives the same outputs
    // and only counts on the time since the last external clock edge.
    bool stoppedAndStill() const noexcept { return !running && !(startPulseTimer > 0.0f); }
    // n such host samples at once.
    void passStill(int32_t n) noexcept;

    void start() noexcept;
    void resume() noexcept; // CONTINUE
    void stop() noexcept;
    void end() noexcept;
    void jumpToStep(int k) noexcept;      // MANUAL button of step k + 1
    void selectChannel(int c) noexcept;   // manual channel buttons
    void advance() noexcept;
    void carryPhase(double oldLength) noexcept;
    double stepLength(int s) const noexcept; // max(fine * divide, 0.0001)
    int32_t pulsesPerStep(int s) const noexcept; // external clock pulses a step lasts, at least 1

    // Values a host or a file can set, as used: clamped before they index an array.
    int32_t activeSteps() const noexcept { return steps < 1 ? 1 : (steps > numSteps ? numSteps : steps); }
    int32_t rowsPlayed() const noexcept { return mode == modeAB ? 2 : (mode == modeABC ? 3 : 1); }
    // The row the series output plays: the manual row in Manual mode, else the playing row.
    int32_t seriesChannel() const noexcept
    {
        const int32_t c = mode == modeManual ? manualChannel : channel;
        return c < 0 ? 0 : (c > 2 ? 2 : c);
    }
};
