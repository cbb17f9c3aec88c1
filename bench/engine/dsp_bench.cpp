// Cost of each DSP core per sample. The "per_sample" counter is the CPU time of
// one call of the core's per-sample function (for the decimator: per host-rate
// output sample), measured over blocks of 1024 samples. The "8 voices" runs
// call eight independent cores per sample, as the engine does, so that their
// dependency chains overlap: that is the cost per voice inside the engine.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/ladder_filter.h"
#include "dsp/lanes.h"
#include "dsp/lfo_core.h"
#include "dsp/oversampler.h"
#include "dsp/phase_shifter.h"
#include "dsp/spring_reverb.h"
#include "dsp/svf_filter.h"
#include "dsp/vco_core.h"

namespace {

// Every timed iteration runs the cores over this many samples; each per_sample figure divides by
// it or by a multiple of it.
constexpr int block = 1024;

// The same fixed seed on every call gives every benchmark the same input in every run, so their
// results can be compared.
std::vector<float> noise(size_t n, float amplitude)
{
    std::vector<float> x(n);
    uint32_t seed = 2024;
    for (float& v : x) {
        // Linear congruential step; the unsigned multiply and add wrap modulo 2^32.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a value in [0, 1), which is centred and scaled to
        // [-amplitude, amplitude); for example 12582912 / 16777216 = 0.75 becomes (0.25) * 2 * 5 =
        // 2.5 at amplitude 5.
        v = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 2.0f * amplitude;
    }
    return x;
}

// A cutoff that moves every sample, as an envelope or LFO would move it.
std::vector<float> movingCutoff(float lo, float hi)
{
    std::vector<float> fc(block);
    // The exponent 0.5 + 0.5 sin runs over [0, 1], so the cutoff sweeps exponentially from lo to
    // hi; at i = 0 it is sqrt(100 * 12000), about 1095 Hz, and i * 0.006 reaches about 6.1 radians
    // at the last sample, close to one whole cycle per block.
    for (int i = 0; i < block; ++i)
        fc[static_cast<size_t>(i)] = lo * std::pow(hi / lo, 0.5f + 0.5f * std::sin(i * 0.006f));
    return fc;
}

// Call after the loop: state.iterations() is then the count of timed iterations. kIsRate divides
// the sample count by the CPU time and kInvert turns that rate into time per sample; 2000
// iterations of 1024 samples in 0.02 s give about 9.8 ns.
void perSample(benchmark::State& state, int samplesPerIteration)
{
    state.SetItemsProcessed(state.iterations() * samplesPerIteration);
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * samplesPerIteration,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The master is run over the whole block before timing, so the timed loop reads its sync input
// from a table and only the measured core is stepped.
void BM_Vco(benchmark::State& state, float hz, float rate, bool sync)
{
    VcoCore<float> vco, master;
    std::vector<float> syncIn(block);
    for (int i = 0; i < block; ++i) {
        // The master runs at 0.37 times the pitch: 740 Hz under a 2 kHz strong_sync run.
        master.process(hz * 0.37f, 0.5f, 0, false, false, rate);
        syncIn[static_cast<size_t>(i)] = master.pulse;
    }
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < block; ++i) {
            vco.process(hz, 0.3f, syncIn[static_cast<size_t>(i)], sync, true, rate);
            // Summing all four outputs and passing the sum to DoNotOptimize keeps the compiler
            // from dropping any of the work.
            sum += vco.saw + vco.pulse + vco.tri + vco.sine;
        }
        benchmark::DoNotOptimize(sum);
    }
    perSample(state, block);
}
BENCHMARK_CAPTURE(BM_Vco, saw_pulse_220Hz_at_192k, 220.0f, 192000.0f, false);
BENCHMARK_CAPTURE(BM_Vco, saw_pulse_5kHz_at_96k, 5000.0f, 96000.0f, false);
BENCHMARK_CAPTURE(BM_Vco, strong_sync_2kHz_at_96k, 2000.0f, 96000.0f, true);

void BM_Vco8Voices(benchmark::State& state)
{
    // Eight voices at 110, 220, ... 880 Hz; the inner loop steps each of them once per sample, so
    // their chains interleave.
    VcoCore<float> vco[8];
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < block; ++i)
            for (int v = 0; v < 8; ++v) {
                vco[v].process(110.0f * (v + 1), 0.3f, 0, false, false, 192000.0f);
                sum += vco[v].saw + vco[v].pulse;
            }
        benchmark::DoNotOptimize(sum);
    }
    // Counting block * 8 samples makes per_sample the cost of one voice.
    perSample(state, block * 8);
}
BENCHMARK(BM_Vco8Voices);

void BM_Lfo(benchmark::State& state, int wave)
{
    LfoCore lfo;
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < block; ++i)
            sum += lfo.process(3.0f, wave, 0.4f, 96000.0f);
        benchmark::DoNotOptimize(sum);
    }
    perSample(state, block);
}
BENCHMARK_CAPTURE(BM_Lfo, triangle, 2);
BENCHMARK_CAPTURE(BM_Lfo, sine, 3);

void BM_Ladder(benchmark::State& state, float rate)
{
    // Input of amplitude 5 with a cutoff that moves every sample; the resonance argument 3.5 stays
    // fixed.
    const std::vector<float> in = noise(block, 5.0f);
    const std::vector<float> fc = movingCutoff(100.0f, 12000.0f);
    LadderFilter<float> f;
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < block; ++i)
            sum += f.process(in[static_cast<size_t>(i)], fc[static_cast<size_t>(i)], 3.5f, rate);
        benchmark::DoNotOptimize(sum);
    }
    perSample(state, block);
}
BENCHMARK_CAPTURE(BM_Ladder, at_96k, 96000.0f);
BENCHMARK_CAPTURE(BM_Ladder, at_192k, 192000.0f);

void BM_Ladder8Voices(benchmark::State& state)
{
    const std::vector<float> in = noise(block, 5.0f);
    const std::vector<float> fc = movingCutoff(100.0f, 12000.0f);
    // Voice v gets the shared cutoff plus v, so the eight filters see cutoffs at most 7 apart.
    LadderFilter<float> f[8];
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < block; ++i)
            for (int v = 0; v < 8; ++v)
                sum += f[v].process(in[static_cast<size_t>(i)], fc[static_cast<size_t>(i)] + v, 3.5f, 192000.0f);
        benchmark::DoNotOptimize(sum);
    }
    perSample(state, block * 8);
}
BENCHMARK(BM_Ladder8Voices);

void BM_Svf(benchmark::State& state, float rate)
{
    const std::vector<float> in = noise(block, 5.0f);
    const std::vector<float> fc = movingCutoff(100.0f, 12000.0f);
    // Same input and sweep as the ladder runs; 0.7 and mode 2 stay fixed for every sample.
    SvfFilter<float> f;
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < block; ++i)
            sum += f.process(in[static_cast<size_t>(i)], fc[static_cast<size_t>(i)], 0.7f, 2, rate);
        benchmark::DoNotOptimize(sum);
    }
    perSample(state, block);
}
BENCHMARK_CAPTURE(BM_Svf, at_96k, 96000.0f);
BENCHMARK_CAPTURE(BM_Svf, at_192k, 192000.0f);

void BM_Svf8Voices(benchmark::State& state)
{
    const std::vector<float> in = noise(block, 5.0f);
    const std::vector<float> fc = movingCutoff(100.0f, 12000.0f);
    SvfFilter<float> f[8];
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < block; ++i)
            for (int v = 0; v < 8; ++v)
                sum += f[v].process(in[static_cast<size_t>(i)], fc[static_cast<size_t>(i)] + v, 0.7f, 2, 192000.0f);
        benchmark::DoNotOptimize(sum);
    }
    perSample(state, block * 8);
}
BENCHMARK(BM_Svf8Voices);

void BM_Reverb(benchmark::State& state)
{
    const std::vector<float> in = noise(block, 3.0f);
    SpringReverb r;
    // Prepared at 96 kHz before timing, so the timed loop only processes.
    r.prepare(96000.0f);
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < block; ++i)
            sum += r.process(in[static_cast<size_t>(i)]);
        benchmark::DoNotOptimize(sum);
    }
    perSample(state, block);
}
BENCHMARK(BM_Reverb);

void BM_Phaser(benchmark::State& state)
{
    const std::vector<float> in = noise(block, 3.0f);
    // The sweep stays in [0, 1] and covers about 3.1 radians over the block, half a cycle,
    // restarting every iteration.
    std::vector<float> sweep(block);
    for (int i = 0; i < block; ++i)
        sweep[static_cast<size_t>(i)] = 0.5f + 0.5f * std::sin(i * 0.003f);
    PhaseShifter p;
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < block; ++i)
            sum += p.process(in[static_cast<size_t>(i)], sweep[static_cast<size_t>(i)], 0.6f, 96000.0f);
        benchmark::DoNotOptimize(sum);
    }
    perSample(state, block);
}
BENCHMARK(BM_Phaser);

// Per host-rate output sample, in chunks of 32 host samples as the engine renders.
void BM_Decimator(benchmark::State& state, int factor)
{
    // Each call turns 32 host samples' worth of oversampled input into 32 output samples.
    constexpr int chunk = 32;
    // The input holds block * factor samples at the oversampled rate: the chunk at i = 32 with
    // factor 4 reads in[128..255] into out[32..63].
    const std::vector<float> in = noise(static_cast<size_t>(block * factor), 5.0f);
    std::vector<float> out(block, 0.0f);
    Oversampler os;
    os.prepare(factor);
    for (auto _ : state) {
        for (int i = 0; i < block; i += chunk)
            os.downsampleAdd(in.data() + static_cast<size_t>(i) * factor, out.data() + i, chunk);
        // DoNotOptimize on the buffer plus ClobberMemory make the writes into out count as used.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // block host-rate outputs per iteration whatever the factor, so per_sample is per output
    // sample.
    perSample(state, block);
}
BENCHMARK_CAPTURE(BM_Decimator, factor_1, 1);
BENCHMARK_CAPTURE(BM_Decimator, factor_2, 2);
BENCHMARK_CAPTURE(BM_Decimator, factor_4, 4);

// The cores on lanes, as the engine runs them: four voices per vector (SSE2)
// and eight (AVX2, where the processor has it). per_sample is per voice: the
// time of one vector call divided by its lanes.
template <typename T> float laneVcos(VcoCore<T>* vco, int n) noexcept
{
    // Each lane gets the same value through splat; only lane 0 is summed, enough to keep the work
    // from being dropped.
    float sum = 0;
    const T hz = dsp::splat<T>(220.0f);
    // The three VCOs run at 220, 440 and 660 Hz.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            vco[k].process(hz * static_cast<float>(k + 1), dsp::splat<T>(0.3f), dsp::splat<T>(0.0f), false, false,
                           96000.0f);
            sum += dsp::getLane(vco[k].saw + vco[k].pulse, 0);
        }
    return sum;
}

template <typename T> float laneLadders(LadderFilter<T>& f, const float* in, const float* fc, int n) noexcept
{
    float sum = 0;
    for (int i = 0; i < n; ++i)
        sum += dsp::getLane(f.process(dsp::splat<T>(in[i]), dsp::splat<T>(fc[i]), dsp::splat<T>(3.5f), 96000.0f), 0);
    return sum;
}

template <typename T> float laneSvfs(SvfFilter<T>& f, const float* in, const float* fc, int n) noexcept
{
    float sum = 0;
    for (int i = 0; i < n; ++i)
        sum += dsp::getLane(f.process(dsp::splat<T>(in[i]), dsp::splat<T>(fc[i]), 0.7f, 2, 96000.0f), 0);
    return sum;
}

// target("avx2") lets this function use AVX2 instructions whatever the rest of the file is built
// for, and flatten inlines the template calls into it so they are built for AVX2 too; call it only
// after haveAvx2 has passed.
__attribute__((target("avx2"), flatten)) float laneVcos8(VcoCore<dsp::F8>* vco, int n) noexcept
{
    return laneVcos(vco, n);
}
__attribute__((target("avx2"), flatten)) float laneLadders8(LadderFilter<dsp::F8>& f, const float* in, const float* fc,
                                                            int n) noexcept
{
    return laneLadders(f, in, fc, n);
}
__attribute__((target("avx2"), flatten)) float laneSvfs8(SvfFilter<dsp::F8>& f, const float* in, const float* fc,
                                                         int n) noexcept
{
    return laneSvfs(f, in, fc, n);
}

bool haveAvx2(benchmark::State& state)
{
    // Asks the running processor, not the build, whether it has AVX2.
    if (__builtin_cpu_supports("avx2"))
        return true;
    // Marks the run as skipped with this message; the caller returns before its loop, and google
    // benchmark reports the error instead of timings.
    state.SkipWithError("no AVX2 on this processor");
    return false;
}

// Three VCOs per voice at 96 kHz, per voice and VCO.
void BM_VcoLanes(benchmark::State& state)
{
    // 1 runs the scalar cores, 4 the four-lane vectors and 8 the eight-lane ones.
    const int lanes = static_cast<int>(state.range(0));
    if (lanes == 8 && !haveAvx2(state))
        return;
    // All three arrays are built whatever the lane count; only the one the ternary picks is
    // stepped.
    VcoCore<float> one[3];
    VcoCore<dsp::F4> four[3];
    VcoCore<dsp::F8> eight[3];
    for (auto _ : state)
        benchmark::DoNotOptimize(lanes == 1   ? laneVcos(one, block)
                                 : lanes == 4 ? laneVcos(four, block)
                                              : laneVcos8(eight, block));
    // Three VCOs times the lanes per sample: 12288 per iteration at 4 lanes, so per_sample is per
    // voice and VCO.
    perSample(state, block * 3 * lanes);
}
BENCHMARK(BM_VcoLanes)->ArgName("lanes")->Arg(1)->Arg(4)->Arg(8);

void BM_LadderLanes(benchmark::State& state)
{
    const int lanes = static_cast<int>(state.range(0));
    if (lanes == 8 && !haveAvx2(state))
        return;
    const std::vector<float> in = noise(block, 5.0f);
    const std::vector<float> fc = movingCutoff(100.0f, 12000.0f);
    LadderFilter<float> one;
    LadderFilter<dsp::F4> four;
    LadderFilter<dsp::F8> eight;
    for (auto _ : state)
        benchmark::DoNotOptimize(lanes == 1   ? laneLadders(one, in.data(), fc.data(), block)
                                 : lanes == 4 ? laneLadders(four, in.data(), fc.data(), block)
                                              : laneLadders8(eight, in.data(), fc.data(), block));
    // One filter per voice, so block * lanes voice samples per iteration.
    perSample(state, block * lanes);
}
BENCHMARK(BM_LadderLanes)->ArgName("lanes")->Arg(1)->Arg(4)->Arg(8);

void BM_SvfLanes(benchmark::State& state)
{
    const int lanes = static_cast<int>(state.range(0));
    if (lanes == 8 && !haveAvx2(state))
        return;
    const std::vector<float> in = noise(block, 5.0f);
    const std::vector<float> fc = movingCutoff(100.0f, 12000.0f);
    SvfFilter<float> one;
    SvfFilter<dsp::F4> four;
    SvfFilter<dsp::F8> eight;
    for (auto _ : state)
        benchmark::DoNotOptimize(lanes == 1   ? laneSvfs(one, in.data(), fc.data(), block)
                                 : lanes == 4 ? laneSvfs(four, in.data(), fc.data(), block)
                                              : laneSvfs8(eight, in.data(), fc.data(), block));
    // As with the ladder, per_sample is one voice's share of one vector call.
    perSample(state, block * lanes);
}
BENCHMARK(BM_SvfLanes)->ArgName("lanes")->Arg(1)->Arg(4)->Arg(8);

} // namespace
