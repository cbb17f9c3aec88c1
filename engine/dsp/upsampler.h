#pragma once
// Interpolation from the host rate up to the internal rate: a chain of
// half-band stages, one per factor of two, each turning one sample into two.
// For signals made at the host rate, such as the white noise, so that they
// carry the same band, and the same level in it, at every factor.
// Fixed storage: nothing here allocates, and the factor can change at any time.

#include <cstdint>

struct UpsamplerStage {
    static constexpr int maxTaps = 48; // outer taps of the steepest design (95 taps)

    float taps[maxTaps]{};        // twice the half-band's outer taps, newest input first
    float history[2 * maxTaps]{}; // the last `count` inputs, stored twice so that they are one run
    int32_t count = 1;            // taps in use
    int32_t delay = 0;            // age of the input that the even output repeats
    int32_t pos = 0;              // index of the newest input

    // The half-band of `taps` taps and Kaiser window beta (odd count, at most 95).
    void design(int taps, double beta);
    // One input sample; out[0] and out[1] are the two output samples, in order.
    void process(float in, float out[2]) noexcept;
};

struct Upsampler {
    static constexpr int maxStages = 3; // up to 8x

    // stages[0] doubles the host rate and needs the steepest cut; the later
    // ones work on a signal already limited to the host band.
    UpsamplerStage stages[maxStages];
    int32_t numStages = 0; // 0: factor 1, 1: factor 2, 2: factor 4, 3: factor 8

    // Inputs that nobody has listened to yet, newest last. Every stage holds
    // only what the last replayLength inputs made (the steepest stage 48 of
    // them, each later one a few more), so putting those through the chain
    // leaves it exactly as if it had run all along.
    static constexpr int replayLength = 64;
    float deferred[replayLength]{};
    int32_t deferredCount = 0; // inputs deferred since the chain last ran, counted up to replayLength
    int32_t deferredNext = 0;  // where the next one goes

    Upsampler(); // designs every stage (the only part that computes windows)
    void setFactor(int factor) noexcept;
    // One host-rate sample in, 2^numStages internal-rate samples out.
    void process(float in, float* out) noexcept;
    // One host-rate sample in, its outputs not wanted now: only stored, for
    // catchUp or the next process to put through the chain.
    void defer(float in) noexcept
    {
        deferred[deferredNext] = in;
        deferredNext = (deferredNext + 1) % replayLength;
        deferredCount = deferredCount < replayLength ? deferredCount + 1 : replayLength;
    }
    // Puts the deferred inputs through the chain; out receives the outputs of
    // the newest of them (nothing is written when none waits).
    void catchUp(float* out) noexcept;

  private:
    void run(float in, float* out) noexcept;
};
