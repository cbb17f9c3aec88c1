#include "sequencer.h"

#include <cmath>

#include "dsp/primitives.h"
#include "voltages.h"

namespace {

inline int32_t clampIndex(int32_t i, int32_t lo, int32_t hi) noexcept
{
    return i < lo ? lo : (i > hi ? hi : i);
}

constexpr double minStepLength = 0.0001;
constexpr float startPulseSeconds = 0.005f;
constexpr double pulsesPerWholeStep = 32.0;    // a step of length 1 lasts 32 external clock pulses
constexpr double maxPulsesPerStep = 1.0e6;     // keeps the rounding of a runaway length defined
constexpr int32_t maxSamplesCounted = 1 << 30; // the edge timer stops here instead of overflowing

} // namespace

double Sequencer::stepLength(int s) const noexcept
{
    s = clampIndex(s, 0, numSteps - 1);
    const double len = static_cast<double>(stepFine[s]) * static_cast<double>(stepDiv[s]);
    return len > minStepLength ? len : minStepLength; // a NaN length counts as the shortest
}

int32_t Sequencer::pulsesPerStep(int s) const noexcept
{
    double pulses = stepLength(s) * pulsesPerWholeStep;
    pulses = pulses < maxPulsesPerStep ? pulses : maxPulsesPerStep;
    const long rounded = std::lround(pulses);
    return rounded > 1 ? static_cast<int32_t>(rounded) : 1;
}

void Sequencer::passStill(int32_t n) noexcept
{
    if (n > 0 && extSinceEdge < maxSamplesCounted)
        extSinceEdge = n < maxSamplesCounted - extSinceEdge ? extSinceEdge + n : maxSamplesCounted;
}

void Sequencer::start() noexcept
{
    step = 0;
    channel = 0;
    phase = 0;
    extCount = 0;
    extSinceEdge = 0;
    running = true;
    startPulseTimer = startPulseSeconds;
}

void Sequencer::resume() noexcept
{
    running = true;
}

void Sequencer::stop() noexcept
{
    running = false;
}

void Sequencer::end() noexcept
{
    running = false;
    step = 0;
    channel = 0;
    phase = 0;
    extCount = 0;
    extSinceEdge = 0;
}

void Sequencer::jumpToStep(int k) noexcept
{
    step = clampIndex(k, 0, numSteps - 1);
    phase = 0;
    extCount = 0;
    extSinceEdge = 0;
}

void Sequencer::selectChannel(int c) noexcept
{
    manualChannel = clampIndex(c, 0, 2);
    if (mode != modeManual)
        channel = manualChannel;
}

void Sequencer::advance() noexcept
{
    ++step;
    phase = 0;
    extCount = 0;
    const int32_t n = activeSteps();
    if (step < n)
        return;
    step = 0;
    if (mode == modeManual)
        return; // the manual row never changes by itself
    ++channel;
    const int32_t rows = rowsPlayed();
    if (channel < rows)
        return;
    channel = 0;
    if (repeat)
        return;
    // End of the series without repeat: stop on the last step of the last row.
    running = false;
    step = n - 1;
    channel = rows - 1;
}

void Sequencer::carryPhase(double oldLength) noexcept
{
    // The overshoot past the end of the old step, in whole-step units, carries
    // into the new step so that steps stay locked to the clock.
    const double overshoot = (phase - 1.0) * oldLength;
    advance();
    const double next = overshoot / stepLength(step);
    phase = next > 0.0 ? next : 0.0;
}

void Sequencer::process(float extClock, bool extClockPlugged, float clockCv, const float controlPulses[4],
                        double hostBeatsPerSample, bool hostPlaying, float dt) noexcept
{
    // The run state is public: hold it within the arrays before anything indexes them.
    step = clampIndex(step, 0, numSteps - 1);
    channel = clampIndex(channel, 0, 2);
    manualChannel = clampIndex(manualChannel, 0, 2);

    // 1. Control pulses (START, CONTINUE, STOP, END) switch at +7 V.
    if (controlPulses != nullptr) {
        for (int k = 0; k < 4; ++k) {
            const float v = controlPulses[k];
            const bool rose = prevCp[k] < volts::pulseThreshold && v >= volts::pulseThreshold;
            prevCp[k] = v;
            if (!rose)
                continue;
            switch (k) {
            case 0:
                start();
                break;
            case 1:
                resume();
                break;
            case 2:
                stop();
                break;
            default:
                end();
                break;
            }
        }
    }

    // The external clock's edges and period are followed whether or not the
    // sequencer runs, so that a start finds the period known.
    const bool extRose = extClockPlugged && prevExtClock < volts::gateThreshold && extClock >= volts::gateThreshold;
    if (extRose) {
        extPeriod = extSinceEdge + 1;
        extSinceEdge = 0;
    } else if (extSinceEdge < maxSamplesCounted) {
        ++extSinceEdge;
    }

    // 2., 3. The clock moves the phase through the current step.
    const double len = stepLength(step);
    if (running) {
        if (hostBeatsPerSample >= 0.0) {
            // Host clock: a step of length 1 lasts four beats (DIVIDE 1/4 is a quarter note).
            if (hostPlaying)
                phase += (0.25 / len) * hostBeatsPerSample;
            if (phase >= 1.0)
                carryPhase(len);
        } else if (extClockPlugged) {
            // External clock: a step of length 1 lasts 32 rising edges at +5 V.
            // Between edges the phase moves on by the time since the last
            // edge over the clock's period, so the clock output and the step
            // gates fall within every step, even one that lasts one pulse.
            if (extRose)
                ++extCount;
            if (extRose && extCount >= pulsesPerStep(step))
                advance();
            const double sinceEdge = extPeriod > 0 ? static_cast<double>(extSinceEdge) / extPeriod : 0.0;
            phase = (extCount + (sinceEdge < 1.0 ? sinceEdge : 1.0)) / pulsesPerStep(step);
        } else {
            // Internal clock; the clock CV shifts the rate by one octave per volt.
            float cv = dsp::clampf(clockCv, -5.0f, 5.0f);
            cv = cv == cv ? cv : 0.0f;
            const float f = dsp::fastExp2(cv) * rate;
            const double seconds = (60.0 / static_cast<double>(f > 0.01f ? f : 0.01f)) * len;
            phase += static_cast<double>(dt) / seconds;
            if (phase >= 1.0)
                carryPhase(len);
        }
        if (phase != phase)
            phase = 0.0; // a NaN from a broken dt must not freeze the step
    }

    // 4. Outputs, whether running or not.
    prevExtClock = extClock;
    const int32_t s = step; // advance keeps it within the steps in use
    const bool held = stepHold[s];
    if (!held) {
        heldA = stepA[s];
        heldB = stepB[s];
        heldC = stepC[s];
    }
    par[0] = heldA * range[0];
    par[1] = heldB * range[1];
    par[2] = heldC * range[2];

    const bool pulsePart = phase < static_cast<double>(pulseWidth);
    clockOut = running && !held && pulsePart ? volts::gateHigh : 0.0f;
    for (float& g : gates)
        g = 0.0f;
    if (!running || pulsePart)
        gates[s] = volts::gateHigh; // a stopped sequencer holds its step's gate high

    if (startPulseTimer > 0.0f) {
        startPulseTimer -= dt;
        startOut = volts::gateHigh;
    } else {
        startOut = 0.0f;
    }
    endOut = running ? 0.0f : volts::gateHigh;
}
