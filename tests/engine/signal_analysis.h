#pragma once
// Measuring rendered signals in tests: spectra, the frequency and amplitude of
// a tone, levels in dB. Double precision throughout, so the measurement adds
// no error of its own at the levels the tests look at (-140 dB and above).

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace sig {

inline constexpr double pi = 3.14159265358979323846;

inline double db(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-30)); }

inline double rms(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min(to, x.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

inline double mean(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min(to, x.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += x[i];
    return to > from ? sum / static_cast<double>(to - from) : 0.0;
}

inline double peak(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min(to, x.size());
    double p = 0;
    for (size_t i = from; i < to; ++i)
        p = std::max(p, std::fabs(static_cast<double>(x[i])));
    return p;
}

inline bool allFinite(const std::vector<float>& x)
{
    return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
}

// In-place iterative radix-2 FFT; the size must be a power of two.
inline void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * pi / static_cast<double>(len);
        for (size_t i = 0; i < n; i += len)
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> w = std::polar(1.0, ang * static_cast<double>(k));
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
    }
}

// Four-term Blackman-Harris window: sidelobes below -92 dB, main lobe +-4 bins.
inline double blackmanHarris(size_t i, size_t n)
{
    const double x = 2.0 * pi * static_cast<double>(i) / static_cast<double>(n);
    return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
}

// One-sided amplitude spectrum of the largest power-of-two run of x starting
// at `from`, Blackman-Harris windowed and scaled so that a sine of amplitude A
// reads A at its peak bin (DC reads its value).
struct Spectrum {
    std::vector<double> amp; // bins 0 .. n/2
    double binHz = 0;

    double frequencyOf(size_t bin) const { return static_cast<double>(bin) * binHz; }
    size_t binOf(double hz) const { return static_cast<size_t>(std::lround(hz / binHz)); }

    // The strongest bin between two frequencies.
    size_t peakBin(double loHz, double hiHz) const
    {
        size_t lo = std::max<size_t>(1, binOf(loHz)), hi = std::min(amp.size() - 1, binOf(hiHz));
        size_t best = lo;
        for (size_t b = lo; b <= hi; ++b)
            if (amp[b] > amp[best])
                best = b;
        return best;
    }

    // Frequency of the strongest tone in a band, refined by a parabola through
    // the log magnitudes of the peak bin and its neighbours.
    double toneFrequency(double loHz, double hiHz) const
    {
        const size_t b = peakBin(loHz, hiHz);
        if (b == 0 || b + 1 >= amp.size())
            return frequencyOf(b);
        const double a = std::log(amp[b - 1] + 1e-300), c = std::log(amp[b]), e = std::log(amp[b + 1] + 1e-300);
        const double denom = a - 2 * c + e;
        const double offset = denom != 0 ? 0.5 * (a - e) / denom : 0.0;
        return (static_cast<double>(b) + offset) * binHz;
    }
};

inline Spectrum magnitudeSpectrum(const std::vector<float>& x, double rate, size_t from = 0)
{
    size_t n = 1;
    while (n * 2 <= x.size() - from)
        n *= 2;
    std::vector<std::complex<double>> a(n);
    double wsum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double w = blackmanHarris(i, n);
        wsum += w;
        a[i] = w * static_cast<double>(x[from + i]);
    }
    fft(a);
    Spectrum s;
    s.binHz = rate / static_cast<double>(n);
    s.amp.resize(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k)
        s.amp[k] = std::abs(a[k]) * (k == 0 ? 1.0 : 2.0) / wsum;
    return s;
}

// RMS of the part of x between two frequencies, from the average power
// spectrum of Hann-windowed runs of 4096 samples that overlap by half: the
// level of a noise in a band.
inline double bandRms(const std::vector<float>& x, double rate, double loHz, double hiHz)
{
    constexpr size_t n = 4096;
    std::vector<double> power(n / 2 + 1, 0.0);
    double w2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / static_cast<double>(n));
        w2 += w * w;
    }
    size_t runs = 0;
    std::vector<std::complex<double>> a(n);
    for (size_t from = 0; from + n <= x.size(); from += n / 2, ++runs) {
        for (size_t i = 0; i < n; ++i)
            a[i] = (0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / static_cast<double>(n))) *
                   static_cast<double>(x[from + i]);
        fft(a);
        for (size_t k = 0; k <= n / 2; ++k)
            power[k] += std::norm(a[k]);
    }
    if (runs == 0)
        return 0.0;
    const double binHz = rate / static_cast<double>(n);
    double sum = 0;
    for (size_t k = 1; k < n / 2; ++k) {
        const double hz = static_cast<double>(k) * binHz;
        if (hz >= loHz && hz < hiHz)
            sum += 2.0 * power[k]; // both halves of the spectrum
    }
    return std::sqrt(sum / (static_cast<double>(runs) * w2 * static_cast<double>(n)));
}

// Frequency from the rising zero crossings of the signal with its mean
// removed, interpolated between samples; averaged over all whole cycles.
inline double zeroCrossingFrequency(const std::vector<float>& x, double rate, size_t from = 0)
{
    const double m = mean(x, from);
    double first = -1, last = -1;
    int cycles = -1;
    for (size_t i = from + 1; i < x.size(); ++i) {
        const double a = x[i - 1] - m, b = x[i] - m;
        if (a < 0 && b >= 0) {
            const double t = static_cast<double>(i - 1) + a / (a - b);
            if (first < 0)
                first = t;
            last = t;
            ++cycles;
        }
    }
    return cycles > 0 ? rate * cycles / (last - first) : 0.0;
}

// Amplitude and phase of the component at one frequency, by correlation over
// the run [from, from + n). Exact when the run holds a whole number of cycles
// (rectangular window); otherwise pass windowed = true (Blackman-Harris) and
// many cycles.
inline std::complex<double> toneComponent(const std::vector<float>& x, double rate, double hz, size_t from, size_t n,
                                          bool windowed = false)
{
    std::complex<double> acc = 0;
    double wsum = 0;
    const double step = 2.0 * pi * hz / rate;
    for (size_t i = 0; i < n; ++i) {
        const double w = windowed ? blackmanHarris(i, n) : 1.0;
        wsum += w;
        acc += w * static_cast<double>(x[from + i]) * std::polar(1.0, -step * static_cast<double>(i));
    }
    return acc * (2.0 / wsum);
}

inline double toneAmplitude(const std::vector<float>& x, double rate, double hz, size_t from, size_t n,
                            bool windowed = false)
{
    return std::abs(toneComponent(x, rate, hz, from, n, windowed));
}

// A sine of the given amplitude and frequency, n samples.
inline std::vector<float> sine(double amplitude, double hz, double rate, size_t n, double phase = 0)
{
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * pi * hz * static_cast<double>(i) / rate + phase));
    return x;
}

// The frequency of the partial near `guessHz` (within about rate / n of it),
// from the phase it gains between the two halves of the run [from, from + n):
// far finer than a bin, for measuring pitch to a small fraction of a cent.
inline double phaseFrequency(const std::vector<float>& x, double rate, double guessHz, size_t from = 0,
                             size_t n = SIZE_MAX)
{
    n = std::min(n, x.size() - from);
    const size_t half = n / 2;
    const auto a = toneComponent(x, rate, guessHz, from, half, true);
    const auto b = toneComponent(x, rate, guessHz, from + half, half, true);
    const double seconds = static_cast<double>(half) / rate;
    double d = std::arg(b / a) - std::fmod(2.0 * pi * guessHz * seconds, 2.0 * pi);
    while (d > pi)
        d -= 2.0 * pi;
    while (d < -pi)
        d += 2.0 * pi;
    return guessHz + d / (2.0 * pi * seconds);
}

inline double cents(double hz, double referenceHz) { return 1200.0 * std::log2(hz / referenceHz); }

// Times (in samples, interpolated) at which x crosses `level` going up.
inline std::vector<double> risingCrossings(const std::vector<float>& x, float level)
{
    std::vector<double> t;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < level && x[i] >= level)
            t.push_back(static_cast<double>(i - 1) + (level - x[i - 1]) / (x[i] - x[i - 1]));
    return t;
}

} // namespace sig
