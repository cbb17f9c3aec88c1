/*
 * Copies the state of four scalar voice cores into lane vectors, runs one sample of every core on
 * all four lanes, and copies the state back. For each struct, load gathers the state field by
 * field from four core pointers, process advances one sample on those lane copies only, and store
 * scatters the result back, so load must come before process. Comparisons give per-lane masks, and
 * select blends per lane in place of branches. Tests of any() skip work that no lane needs.
 */
#include "voice_lanes.h"

namespace lanes {

namespace {

// Clamp that sends NaN to the low bound, as the VCO's own.
inline F clampLow(F x, float lo, float hi) noexcept
{
    // x > lo is false for NaN, so a NaN lane takes lo; hi is applied only after that test.
    return select(x > lo, select(x < hi, x, hi), lo);
}

// The ladder's large-signal stage gain tanh(z) / z, 1 for small z.
inline F stageGain(F z) noexcept
{
    // The argument is held within ±8. Below 0.0001 in magnitude the ratio is taken as 1, which
    // avoids 0/0.
    const F c = select(z < -8.0f, -8.0f, select(z > 8.0f, 8.0f, z));
    return select(absf(c) < 0.0001f, 1.0f, padeTanh(c) / c);
}

} // namespace

void Vco::load(VcoCore* const cores[width]) noexcept
{
    for (int l = 0; l < width; ++l) {
        const VcoCore& c = *cores[l];
        phase[l] = c.phase;
        inc[l] = c.inc;
        syncStep[l] = c.syncStep;
    }
}

// Writes the four waveforms as well as the running state. load reads only the state, because
// process overwrites every waveform.
void Vco::store(VcoCore* const cores[width]) const noexcept
{
    for (int l = 0; l < width; ++l) {
        VcoCore& c = *cores[l];
        c.phase = phase[l];
        c.inc = inc[l];
        c.syncStep = syncStep[l];
        c.saw = saw[l];
        c.pulse = pulse[l];
        c.tri = tri[l];
        c.sine = sine[l];
    }
}

void Vco::process(F frequencyHz, F pulseWidth, float rateHz) noexcept
{
    // A NaN ratio clamps to 1e-7. For example, 440 Hz at 96000 Hz gives an increment of about
    // 0.00458.
    inc = clampLow(frequencyHz / rateHz, 1e-7f, 0.45f);
    phase = phase + inc;

    // inc is at most 0.45, so the phase stays below 1.45. Subtracting the whole part brings it
    // back into 0..1: 1.2 becomes 0.2.
    const I wrapped = phase >= 1.0f;
    if (any(wrapped)) {
        // The phase is positive and below 2 here: truncation is the floor.
        const F whole = __builtin_convertvector(__builtin_convertvector(phase, I), F);
        phase = select(wrapped, phase - whole, phase);
        syncStep = select(wrapped, 0.0f, syncStep);
    }

    // Sawtooth, with the scaled correction of a sync reset still pending.
    const F blep = polyBlep(phase, inc);
    F s = phase - 0.5f * blep;
    // A lane with syncStep above 0 scales its blep by syncStep instead of 1 while phase < inc,
    // which is the first step of a cycle. Past that step, syncStep is cleared.
    const I pending = syncStep > 0.0f;
    if (any(pending)) {
        const I early = phase < inc;
        s = select(pending & early, phase - 0.5f * syncStep * blep, s);
        syncStep = select(pending & ~early, 0.0f, syncStep);
    }
    // Away from the wrap, blep is 0, so phase 0.25 gives 2.5.
    saw = 10.0f * s;

    // Pulse.
    const F w = clampLow(pulseWidth, 0.1f, 0.9f);
    // For example, w = 0.3 and phase 0.1 give naive 10 and t2 = 0.8, which is the distance past
    // the falling edge wrapped into 0..1.
    const F naive = select(phase < w, 10.0f, 0.0f);
    F t2 = phase - w;
    t2 = select(t2 < 0.0f, t2 + 1.0f, t2);
    // The rising edge at the wrap gets +5·blep and the falling edge at w gets −5·polyBlep(t2),
    // which matches the 10 V step.
    pulse = (5.0f * blep + naive) - 5.0f * polyBlep(t2, inc);

    // Triangle and the sine shaped from it.
    const I firstHalf = phase < 0.5f;
    // The naive triangle runs from −1 at phase 0 up to 1 at 0.5 and back down; phase 0.75 gives 0.
    const F n = select(firstHalf, 4.0f * phase - 1.0f, 3.0f - 4.0f * phase);
    const F r1 = polyBlamp(phase, inc);
    // polyBlamp rounds the corners at phase 0 and 0.5. The shifted phase moves the corner at 0.5
    // onto the wrap.
    const F r2 = polyBlamp(select(firstHalf, phase + 0.5f, phase - 0.5f), inc);
    const F t = (r1 - r2) * inc * 4.0f + n;
    tri = 5.0f * t;
    const F tt = t * t;
    sine = ((7.6183624f - tt * (3.132924f - tt * 0.38650915f)) + 0.14999999f) * t;
}

void Ladder::load(LadderFilter* const filters[width]) noexcept
{
    for (int l = 0; l < width; ++l) {
        const LadderFilter& f = *filters[l];
        for (int i = 0; i < 4; ++i) {
            s[i][l] = f.s[i];
            inGain[i][l] = f.inGain[i];
            outGain[i][l] = f.outGain[i];
        }
        fbGain[l] = f.fbGain;
    }
}

void Ladder::store(LadderFilter* const filters[width], I finite) const noexcept
{
    for (int l = 0; l < width; ++l) {
        LadderFilter& f = *filters[l];
        // A lane whose mask is 0 resets its filter and copies none of its values.
        if (finite[l] == 0) {
            f.reset();
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            f.s[i] = s[i][l];
            f.inGain[i] = inGain[i][l];
            f.outGain[i] = outGain[i][l];
        }
        f.fbGain = fbGain[l];
    }
}

F Ladder::process(F input, F cutoffHz, F feedback, float rateHz, I& finite) noexcept
{
    // Each stage's gains, tanh(z)/z from the previous sample, fold with g into the linear form y =
    // G·in + S.
    const F g = prewarpedGain(cutoffHz, rateHz);
    F G[4], S[4];
    for (int i = 0; i < 4; ++i) {
        const F d = 1.0f / (g * outGain[i] + 1.0f);
        G[i] = g * inGain[i] * d;
        S[i] = s[i] * d;
    }

    const F k = feedback * fbGain;
    const F x = input * 0.12f;
    // Solves the loop without delay: u = x − k·y3 and y3 = G3(G2(G1(G0·u+S0)+S1)+S2)+S3 give u(1 +
    // k·G0G1G2G3) = x − k·(y3 at u = 0).
    const F u = (x - k * (((G[1] * S[0] + S[1]) * G[2] + S[2]) * G[3] + S[3])) / (G[1] * G[0] * G[2] * G[3] * k + 1.0f);
    const F y0 = u * G[0] + S[0];
    const F y1 = y0 * G[1] + S[1];
    const F y2 = y1 * G[2] + S[2];
    const F y3 = y2 * G[3] + S[3];

    // The trapezoidal update sets each new state to twice the stage output minus the old state.
    // The gains found here serve the next sample.
    s[0] = 2.0f * y0 - s[0];
    inGain[0] = stageGain(u);
    s[1] = 2.0f * (y0 * G[1] + S[1]) - s[1];
    outGain[0] = inGain[1] = stageGain(y0);
    s[2] = 2.0f * (y1 * G[2] + S[2]) - s[2];
    outGain[1] = inGain[2] = stageGain(y1);
    s[3] = 2.0f * (y2 * G[3] + S[3]) - s[3];
    outGain[2] = inGain[3] = stageGain(y2);
    outGain[3] = stageGain(y3);

    finite = isFinite(y3);
    const F c = select(y3 < -8.0f, -8.0f, select(y3 > 8.0f, 8.0f, y3));
    fbGain = stageGain(c * 0.29411763f);
    // Non-finite lanes output 0. The caller passes finite on to store.
    return select(finite, y3 * 8.3f, 0.0f);
}

void Svf::load(SvfFilter* const filters[width]) noexcept
{
    for (int l = 0; l < width; ++l) {
        s1[l] = filters[l]->s1;
        s2[l] = filters[l]->s2;
    }
}

void Svf::store(SvfFilter* const filters[width]) const noexcept
{
    for (int l = 0; l < width; ++l) {
        filters[l]->s1 = s1[l];
        filters[l]->s2 = s2[l];
    }
}

F Svf::process(F input, F cutoffHz, float resonance, int mode, float rateHz) noexcept
{
    const F g = prewarpedGain(cutoffHz, rateHz);
    // The damping d falls as resonance rises: resonance 1 gives d = −0.64. Where d·g is below −0.9
    // it is held at −0.9, so with g = 2, d becomes −0.45.
    F d = splat(2.0f * (1.0f - 1.32f * resonance));
    const I held = d * g < -0.9f;
    if (any(held))
        d = select(held, -0.9f / g, d);
    const F e = d + g;

    const F x = 9.0f * padeTanh(input * 0.11111111f);
    // Zero-delay solution of both integrators. The denominator e·g + 1 equals 1 + d·g + g².
    const F hp = (x - e * s1 - s2) / (e * g + 1.0f);
    const F v = hp * g;
    const F bp = v + s1;
    // The new first state is saturated to ±6.5. The second state, 2·lp − s2, is not saturated.
    const F n1 = 6.5f * padeTanh((bp + v) * 0.15384616f);
    const F u = bp * g;
    const F lp = u + s2;
    const F n2 = lp + u;

    // If either state is non-finite, that lane's states and output become 0.
    const I finite = isFinite(n1) & isFinite(n2);
    s1 = select(finite, n1, 0.0f);
    s2 = select(finite, n2, 0.0f);
    const F out = mode == 0 ? hp : (mode == 1 ? 1.2f * bp : lp);
    return select(finite, out, 0.0f);
}

} // namespace lanes
