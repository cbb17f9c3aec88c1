#pragma once
// Decimation from the internal rate back to the host rate: a chain of
// half-band linear-phase FIR stages (Kaiser-windowed sinc), one per factor of two.

#include <cstdint>
#include <vector>

struct OversamplerStage {
    std::vector<float> taps;    // FIR coefficients, odd count
    std::vector<float> history; // delay line stored twice (2 * length) so the newest
                                // `length` samples are always one contiguous run
    int32_t length = 1;         // tap count
    int32_t pos = 0;            // index of the newest sample in history
};

struct Oversampler {
    static constexpr int maxStages = 3;
    static constexpr int workSize = 65536; // two halves of 32768 for intermediate stages

    OversamplerStage stages[maxStages];
    int32_t numStages = 0; // 0: factor 1, 1: factor 2, 2: factor 4, 3: factor 8
    std::vector<float> work;

    void prepare(int factor); // allocates
    // Decimates n * 2^numStages samples of input to n samples added onto output.
    void downsampleAdd(const float* input, float* output, int n) noexcept;
};

void designHalfbandFir(OversamplerStage& stage, int taps, double beta);
double besselI0(double x);
