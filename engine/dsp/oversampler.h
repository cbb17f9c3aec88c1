#pragma once
// Decimation from the internal rate back to the host rate: a chain of
// half-band linear-phase FIR stages (Kaiser-windowed sinc), one per factor of two.

#include <cstdint>
#include <vector>

struct OversamplerStage {
    std::vector<float> taps;    // FIR coefficients, odd count
    std::vector<float> history; // the delay line, kept as two polyphase lines (samples of even
                                // and of odd age), each stored twice so that its newest samples
                                // are always one contiguous run, plus a few zeros of slack
    int32_t length = 1;         // tap count
    int32_t pos = 0;            // index of the newest sample in each polyphase line

    // Polyphase form of the half-band: every tap at an even distance from the
    // centre is zero, so one line meets only the centre tap and the other a
    // dense run of taps. Set up by designHalfbandFir.
    std::vector<float> denseTaps; // the nonzero outer taps, newest first, zero-padded to a multiple of 8
    float centreTap = 0;          // 0.5 for a half-band
    int32_t lineLength = 1;       // samples in each polyphase line
    int32_t denseOffset = 0;      // history index (plus pos) of the dense run's newest sample
    int32_t centreOffset = 0;     // history index (plus pos) of the centre tap's sample
    int32_t ratePosition = -1;    // place in the chain counted from its host end (0: the last stage), -1 unused
};

struct Oversampler {
    static constexpr int maxStages = 3;
    static constexpr int workSize = 65536; // two halves of 32768 for intermediate stages

    // stages[0 .. numStages - 1] are the chain in use, the steep stage last;
    // the other designs wait behind it, so that the factor can change
    // without designing or allocating anything.
    OversamplerStage stages[maxStages];
    int32_t numStages = 0; // 0: factor 1, 1: factor 2, 2: factor 4, 3: factor 8
    std::vector<float> work;
    // Input samples of 0 V in a row, counted up to silentAfter: once every
    // stage holds only zeros, a chunk of zeros adds exactly 0 and is skipped.
    int32_t silentRun = 0;
    int32_t silentAfter = 0;

    void prepare(int factor); // designs every stage and clears them; allocates
    // Switches the chain to another factor without allocating. Stages that
    // keep their place keep their history; the others start as if their input
    // had held `lastInput` (the last internal-rate sample) for ever.
    void setFactor(int factor, float lastInput) noexcept;
    // Decimates n * 2^numStages samples of input to n samples added onto output.
    void downsampleAdd(const float* input, float* output, int n) noexcept;
    // Every stage holds only zeros: a chunk of 0 V in adds exactly nothing,
    // and downsampleAdd of it may be left out.
    bool holdsSilence() const noexcept { return silentRun >= silentAfter; }
};

void designHalfbandFir(OversamplerStage& stage, int taps, double beta);
double besselI0(double x);
