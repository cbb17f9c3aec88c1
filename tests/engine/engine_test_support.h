#pragma once
// Driving the console engine in tests: a prepared engine off the stack,
// cords, rendering in host-sized chunks, and recording jacks at the host rate.

#include <algorithm>
#include <memory>
#include <vector>

#include "engine_settings.h"
#include "signal_analysis.h"
#include "zq48_engine.h"

namespace engine_test {

inline constexpr int kChunk = 32;

// The engine holds several hundred kB of state: keep it off the stack. Drift
// is off unless a test asks for it, so that pitches are exact.
inline std::unique_ptr<ZQ48Engine> makeEngine(int factor = 2, double rate = 48000, float drift = 0.0f)
{
    auto e = std::make_unique<ZQ48Engine>();
    SettingValues s;
    s.drift = drift;
    applySettings(*e, s);
    e->prepare(rate, 512, factor);
    return e;
}

inline void plug(ZQ48Engine& e, int from, int to)
{
    e.cableSource[to] = static_cast<int16_t>(from);
    e.updatePolyRouting();
}

inline void set(ZQ48Engine& e, int control, float value)
{
    e.params[control] = value;
}

struct Stereo {
    std::vector<float> left, right;
};

// Renders `frames` host samples in chunks of `chunk`.
inline Stereo render(ZQ48Engine& e, size_t frames, int chunk = kChunk)
{
    Stereo out;
    out.left.resize(frames);
    out.right.resize(frames);
    for (size_t pos = 0; pos < frames;) {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(chunk), frames - pos));
        e.render(out.left.data() + pos, out.right.data() + pos, n);
        pos += static_cast<size_t>(n);
    }
    return out;
}

inline Stereo renderSeconds(ZQ48Engine& e, double seconds, int chunk = kChunk)
{
    return render(e, static_cast<size_t>(seconds * e.sampleRate + 0.5), chunk);
}

// Records voice `voice`'s value of some jacks after every host sample.
class JackRecorder {
  public:
    JackRecorder(ZQ48Engine& engine, std::vector<int> jacks, int voice = 0)
        : e(engine), ids(std::move(jacks)), v(voice), traces(ids.size())
    {
        e.sampleTap = &JackRecorder::tap;
        e.sampleTapContext = this;
    }
    ~JackRecorder()
    {
        e.sampleTap = nullptr;
        e.sampleTapContext = nullptr;
    }
    JackRecorder(const JackRecorder&) = delete;
    JackRecorder& operator=(const JackRecorder&) = delete;

    const std::vector<float>& trace(size_t k) const { return traces[k]; }
    void clear()
    {
        for (auto& t : traces)
            t.clear();
    }

  private:
    static void tap(void* context, const ZQ48Engine& engine, int)
    {
        auto* self = static_cast<JackRecorder*>(context);
        for (size_t k = 0; k < self->ids.size(); ++k)
            self->traces[k].push_back(engine.jackValue[self->ids[k]][self->v]);
    }

    ZQ48Engine& e;
    std::vector<int> ids;
    int v;
    std::vector<std::vector<float>> traces;
};

// Amplitude of the partial at `hz` over the whole signal (windowed).
inline double amplitudeAt(const std::vector<float>& x, double hz, double rate)
{
    return sig::toneAmplitude(x, rate, hz, 0, x.size(), true);
}

inline std::vector<float> tail(const std::vector<float>& x, size_t n)
{
    n = std::min(n, x.size());
    return std::vector<float>(x.end() - static_cast<std::ptrdiff_t>(n), x.end());
}

inline std::vector<float> slice(const std::vector<float>& x, size_t from, size_t to)
{
    to = std::min(to, x.size());
    from = std::min(from, to);
    return std::vector<float>(x.begin() + static_cast<std::ptrdiff_t>(from),
                              x.begin() + static_cast<std::ptrdiff_t>(to));
}

} // namespace engine_test
