#pragma once
// The envelope generator (ADSR-1, ADSR-2), one internal sample: a rising
// gate or a retrigger starts the attack, which aims at 13 V and turns into
// decay at 10 V; the decay approaches the sustain level while the gate is
// held; a falling gate starts the release, which falls towards 0 V and ends
// below 0.1 mV. D is double for one envelope or a lane vector of doubles for
// one envelope per lane (dsp::D4); every lane performs the double operations
// of the one-envelope form in the same order, so the two agree bit for bit.
//
// Levels are doubles, so that a ten-second segment at 4x (a coefficient near
// 1e-6) keeps moving until it arrives instead of stalling short of its target
// when each step falls below half a float step.

#include <cstdint>
#include <cstring>

#include "lanes.h"

// The envelopes of the eight voices as the engine keeps them, one voice per
// element, so that lanes of voices load and store in place.
struct EnvelopeBank {
    enum Stage : int32_t { idle = 0, attack = 1, decay = 2, release = 3 };
    static constexpr int voices = 8;
    double stage[voices]{}; // a Stage, held as a double so that lanes compare it as they compare levels
    double level[voices]{}; // volts
    // The gate at the previous sample as a lane mask: all bits set while high, 0 while low.
    int64_t gateWas[voices]{};

    Stage stageOf(int voice) const noexcept { return static_cast<Stage>(stage[voice]); }
};

// One envelope's rates and sustain, as the parameter mapping gives them.
struct AdsrCoefs {
    double attack = 0; // one-pole coefficients at the internal rate
    double decay = 0;
    double sustain = 0; // volts
    double release = 0;
};

template <typename D> struct AdsrCore {
    using Mask = dsp::MaskOf<D>;
    static constexpr int width = dsp::widthOf<D>;
    static_assert(width == 1 || width == 4, "one envelope, or four lanes");

    static constexpr double attackAim = 13.0;
    static constexpr double attackTop = 10.0;
    static constexpr double releaseFloor = 0.0001; // volts; below it the envelope is idle at 0

    D stage{}; // EnvelopeBank::Stage
    D level{}; // volts
    Mask gateWas{};

    static D stageOf(EnvelopeBank::Stage s) noexcept { return D{} + static_cast<double>(s); }

    // A flag of every lane as a mask.
    static Mask maskOf(bool flag) noexcept
    {
        if constexpr (width == 1)
            return flag;
        else
            return flag ? ~Mask{} : Mask{};
    }

    // Lanes first .. first + width - 1 of per-voice flags as a mask.
    static Mask maskOf(const bool* flags, int first) noexcept
    {
        if constexpr (width == 1) {
            return flags[first];
        } else {
            using Bytes = int8_t __attribute__((vector_size(4)));
            Bytes b;
            std::memcpy(&b, flags + first, sizeof b);
            return -__builtin_convertvector(b, Mask); // a bool is 0 or 1
        }
    }

    // Lanes first .. first + width - 1 of per-voice lane masks (all bits or none).
    static Mask maskOf(const int64_t* masks, int first) noexcept
    {
        if constexpr (width == 1) {
            return masks[first] != 0;
        } else {
            Mask m;
            std::memcpy(&m, masks + first, sizeof m);
            return m;
        }
    }

    void load(const EnvelopeBank& bank, int first) noexcept
    {
        std::memcpy(&stage, bank.stage + first, sizeof stage);
        std::memcpy(&level, bank.level + first, sizeof level);
        gateWas = maskOf(bank.gateWas, first);
    }

    void store(EnvelopeBank& bank, int first) const noexcept
    {
        std::memcpy(bank.stage + first, &stage, sizeof stage);
        std::memcpy(bank.level + first, &level, sizeof level);
        if constexpr (width == 1)
            bank.gateWas[first] = gateWas ? -1 : 0;
        else
            std::memcpy(bank.gateWas + first, &gateWas, sizeof gateWas);
    }

    // The segments' steps.
    static D attackStep(D x, const AdsrCoefs& c) noexcept { return x + (attackAim - x) * c.attack; }
    static D decayStep(D x, const AdsrCoefs& c) noexcept { return x + (c.sustain - x) * c.decay; }
    static D releaseStep(D x, const AdsrCoefs& c) noexcept { return (1.0 - c.release) * x; }

    // One sample with the gate and the retrigger of this sample. One
    // envelope follows its stage; lanes compute every segment's step and
    // keep the one of their stage.
    void process(Mask gate, Mask retrigger, const AdsrCoefs& c) noexcept
    {
        if constexpr (width == 1) {
            if (gate) {
                if (!gateWas || retrigger)
                    stage = EnvelopeBank::attack;
            } else if (gateWas) {
                stage = EnvelopeBank::release;
            }
            gateWas = gate;
            switch (static_cast<EnvelopeBank::Stage>(stage)) {
            case EnvelopeBank::attack:
                level = attackStep(level, c);
                if (level >= attackTop) {
                    level = attackTop;
                    stage = EnvelopeBank::decay;
                }
                break;
            case EnvelopeBank::decay:
                level = decayStep(level, c);
                break;
            case EnvelopeBank::release:
                level = releaseStep(level, c);
                if (level < releaseFloor) {
                    level = 0;
                    stage = EnvelopeBank::idle;
                }
                break;
            default:
                break;
            }
        } else {
            using dsp::select;
            const Mask startAttack = gate & (dsp::maskNot(gateWas) | retrigger);
            const Mask startRelease = dsp::andNot(gateWas, gate);
            stage = select(startAttack, stageOf(EnvelopeBank::attack),
                           select(startRelease, stageOf(EnvelopeBank::release), stage));
            gateWas = gate;

            const D attacked = attackStep(level, c);
            const D released = releaseStep(level, c);
            const Mask inAttack = stage == stageOf(EnvelopeBank::attack);
            const Mask inDecay = stage == stageOf(EnvelopeBank::decay);
            const Mask inRelease = stage == stageOf(EnvelopeBank::release);
            const Mask top = attacked >= attackTop;
            const Mask ended = released < releaseFloor;
            level =
                select(inAttack, select(top, D{} + attackTop, attacked),
                       select(inDecay, decayStep(level, c), select(inRelease, select(ended, D{}, released), level)));
            const Mask toDecay = inAttack & top;
            const Mask toIdle = inRelease & ended;
            stage = select(toDecay, stageOf(EnvelopeBank::decay), select(toIdle, stageOf(EnvelopeBank::idle), stage));
        }
    }
};
