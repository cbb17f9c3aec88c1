#pragma once
// The console engine: every value of the modelled system in volts, the
// routing of the patch cords, the keyboard controller, the sequencer, the
// state of every module for up to eight voices, and the resampling and output
// stage. Audio thread only; holds no locks; only prepare() allocates.

#include <cmath>
#include <cstdint>
#include <vector>

#include "control_table.h"
#include "dsp/adsr_core.h"
#include "dsp/ladder_filter.h"
#include "dsp/lanes.h"
#include "dsp/lfo_core.h"
#include "dsp/oversampler.h"
#include "dsp/phase_shifter.h"
#include "dsp/spring_reverb.h"
#include "dsp/svf_filter.h"
#include "dsp/upsampler.h"
#include "dsp/vco_core.h"
#include "engine_status.h"
#include "jack_table.h"
#include "keyboard_controller.h"
#include "sequencer.h"
#include "voltages.h"

inline constexpr int maxVoices = 8;

struct EnvelopeParams {
    int32_t mode = 0;     // 0 Gate+Trig, 1 Gate, 2 Ext Gate
    float attackCoef = 0; // one-pole coefficients at the internal rate
    float decayCoef = 0;
    float sustain = 0; // volts
    float releaseCoef = 0;
    AdsrCoefs coefs; // the same four as the envelopes use them, in double
};

// The per-voice state that runs one voice at a time: follower, integrator
// (double level, see dsp/adsr_core.h) and the drift generator.
struct VoiceState {
    float efLevel = 0;        // envelope follower level, volts
    double intLevel = 0;      // integrator level, volts (double: a 3 s lag must arrive, as the envelopes)
    uint32_t driftRng = 1;    // drift random generator (xorshift)
    int32_t driftCounter = 0; // samples since the last drift target change
};

// The state of the voices' oscillators, filters and drift, one voice per
// lane: T is float for one voice, a lane vector for several. The engine keeps
// all eight voices as one record of eight-lane vectors across samples; the
// narrower forms are lanes of it (dsp::copyLanesOut). Lane vectors only.
template <typename T> struct VoiceLanes {
    VcoCore<T> vco[3];       // VCO-1 .. VCO-3
    LadderFilter<T> ladder;  // VCF-1, ladder model
    SvfFilter<T> svf1, svf2; // VCF-1 state-variable model, VCF-2
    T drift[3]{};            // current pitch drift of each VCO, volts
    T driftTarget[3]{};      // drift values being approached, volts
    // VCF-1 and VCF-2: the cutoff (log2 of Hz) of the last sample and its
    // prewarped gain, reused while the cutoff stands still. NaN: none yet.
    T cutoffOctaves[2]{};
    T cutoffGain[2]{};
};

// How the voice chains run: one voice at a time, four voices per vector
// (SSE2, any x86-64) or eight (AVX2). All three give the same samples.
enum class VoicePath : int32_t { oneVoice = 1, fourLanes = 4, eightLanes = 8 };

struct DcBlocker {
    float x1 = 0, y1 = 0;
    float coef = 0.9995f; // pole: a time constant of 2000 samples
};

struct ZQ48Engine {
    // 1. Panel values by control index: continuous 0..1, stepped the choice index.
    float params[numControls];

    // 2. Settings, written by the processor once per block.
    int32_t vcf1Model = 0;       // 0 ladder (24 dB), 1 state-variable
    int32_t vcf1Mode = 2;        // state-variable model: 0 HP, 1 BP, 2 LP
    float drift = 0.15f;         // VCO drift amount 0..1
    float outputGain = 1;        // linear
    bool hostClock = false;      // the sequencer runs from the host tempo
    bool followTransport = true; // host start and stop start and stop the sequencer

    // 3. Transport, written by the processor.
    double bpm = 120;
    double ppq = 0; // host position of the first sample of the next render call
    bool hostPlaying = false;

    // 4. For each jack, the jack at the other end of its cord, -1 when none.
    int16_t cableSource[numJacks];

    // 5.-6.
    KeyboardController keyboard;
    Sequencer sequencer;

    // 7. Written by the processor before every chunk.
    bool manualGate = false; // MANUAL GATE button held
    float bendInput = 0;     // MIDI pitch bend -1..1

    // 8.
    EngineStatus status;

    // 9. Rates.
    float sampleRate = 48000;   // host rate, Hz
    float internalRate = 96000; // factor x host rate, Hz
    int32_t factor = 2;         // oversampling factor

    // 10.-12.
    VoiceState voices[maxVoices];
    EnvelopeBank env[2]; // ADSR-1 and ADSR-2 of every voice
    // The keyboard triggers: rose at this host sample, and high at the previous one.
    bool trigEdge[maxVoices]{};
    bool trigWas[maxVoices]{};
    // Each voice's key gate in this render call, its keyboard gate or the
    // MANUAL GATE, as a lane mask (all bits set or none); and whether any
    // voice's trigger may rise in it.
    int64_t keyGate[maxVoices]{};
    bool triggersPending = false;
    VoiceLanes<dsp::F8> voiceLanes;         // oscillators, filters and drift of the eight voices
    float jackValue[numJacks][maxVoices]{}; // volts; shared outputs use slot 0
    bool polyJack[numJacks]{};              // the jack carries a different signal per voice

    // 13. Noise generator.
    uint32_t noiseSeed = 28680;
    float pinkState[7]{};
    float whiteNoise = 0; // last white-noise sample, volts
    // White noise is drawn once per host sample and interpolated up to the
    // internal rate, so that its level in the audio band is the same at every
    // factor (drawn per internal sample it would drop 3 dB per doubling).
    // Pink noise keeps its draws per internal sample: its 1/f spectrum has the
    // same level in the band at any rate.
    Upsampler noiseUpsampler;
    float noiseWhite[8]{}; // this host sample's white noise at the internal rate, volts
    int32_t noiseSlot = 0; // the next of them

    // 14.-17.
    LfoCore lfo1, lfo2;
    float shHeld = 0, shSmoothed = 0, shPrevClock = 0; // sample and hold, volts
    // Internal clock phase 0..1. The slow phase accumulators are doubles: a
    // float phase stepping by 1e-5 or less rounds every step and runs the
    // clock fast or slow by up to several per cent, depending on the rate.
    double shPhase = 0;
    SpringReverb reverb;
    PhaseShifter phaser;

    // 18.
    int32_t blockSize = 512; // largest host block announced
    bool prevHostClock = false;
    double expectedPpq = -1e9; // host position at which the next render call should start

    // 19. Pulse shaper.
    float psPrevInput = 0; // volts
    double psTimer = 0;    // seconds of output pulse left (double: counts down 3 s in 5 us steps)

    // 20.-22. Output stage.
    Oversampler oversamplerL, oversamplerR;
    DcBlocker dcL, dcR;
    std::vector<float> bufL, bufR;              // internal-rate samples of the current chunk
    float lastInternalL = 0, lastInternalR = 0; // the last internal-rate sample of each side

    // 23.-26.
    float stdPhase = 0;    // standard oscillator phase 0..1
    double sweepPhase = 0; // phaser sweep phase 0..1 (double: 0.03 Hz at 4x is a step of 1.6e-7)
    double lfo1Fade = 1;   // LFO-1 delay fade 0..1 (double: a 10 s delay must reach full depth)
    float meterL = 0, meterR = 0;
    float powerFade = 1; // 0..1
    bool prevAnyGate = false;
    bool powerOn = true;
    int32_t voicesInUse = 1;

    // 27. Derived values, computed from params by updateParameters at every render call.
    float pitchOffset[3]{}, pwCoef[3]{}, keyOn[3]{};
    float vcoMod[3][3]{}; // per VCO: [0] LFO-1 depth, [1] and [2] its other two depths
    int32_t vcoWave[3]{};
    bool vcoStrongSync[3]{};
    float vcf1Base = 0, vcf2Base = 0; // cutoff as log2 of Hz
    float vcf1LadderRes = 0, vcf1Res = 0, vcf2Res = 0, pwmDepth = 0;
    float vcf1Lvl[5]{}, vcf2Lvl[5]{}, vcf1Mod[4]{}, vcf2Mod[4]{};
    int32_t vcf1EnvSel = 0, vcf2EnvSel = 0, vcf2Mode = 2;
    int32_t rmX = 0, rmY = 1;
    float vca1Lvl[3]{}, vca2Lvl[3]{}, vca1Mod[2]{}, vca2Mod[2]{};
    float vca1Gain = 0, vca2Gain = 0;
    bool vcaExp[2]{};
    int32_t vcaEnvSel[2]{};
    EnvelopeParams envParams[2];
    float lfo1Hz = 0, lfo2Hz = 0, lfo2Pw = 0.5f, lfo1DelayCoef = 1;
    int32_t lfo1Wave = 2, lfo2Wave = 2;
    bool lfo1KeyTrig = false, lfo2KeyTrig = false;
    int32_t shMode = 1;
    bool shInternal = true;
    float shRate = 1, shSmooth = 1;
    float ampGain = 0, efAttack = 0, efRelease = 0, intCoef = 0;
    float mixLvl[3]{}, revLvl[3]{}, panLvl[3]{}, panGainL[3]{}, panGainR[3]{};
    float psLvl1 = 0, psLvl2 = 0, psRes = 0, psSpeed = 0, psInt = 0;
    bool psAuto = true;
    float stdAmp = 0, stdFreq = 440;
    bool stdSine = false;
    int32_t stdDest = 1;
    float vpVolts = 0, monitorGain = 1, psThreshold = 0, psTime = 0, bendPosition = 0;

    // Per-chunk values hoisted out of the per-sample code, also from updateParameters.
    float rateInv = 1.0f / 96000; // 1 / internalRate, seconds
    double rateInvD = 1.0 / 96000;
    double shInc = 0;       // sample-and-hold clock phase step per internal sample
    float stdInc = 0;       // standard oscillator phase step
    double sweepInc = 0;    // phaser sweep phase step
    float vcoMaxHz = 43200; // 0.45 x internalRate
    // The LFOs' phase steps per internal sample with nothing in their CV inputs.
    double lfo1IncUnplugged = 0, lfo2IncUnplugged = 0;
    // Per-chunk facts of the routing, so that modules whose outputs nothing
    // uses skip their work.
    bool mixerInUse = true;      // a cord enters the mixer
    int16_t multSources[2][5]{}; // per column of multiples: the jacks plugged into it from outside
    int32_t multSourceCount[2]{};
    bool phaserHeard = true; // a cord leaves the phaser's output
    bool pinkHeard = true;   // a cord leaves the pink noise output
    // A cord ends at a shared module's input (other than the phaser's output
    // into the panning, which quiet chunks look at themselves).
    bool cordIntoShared = true;
    bool cordIntoMultiple = true; // a cord ends at a multiple
    // Every jack plugged into a multiple holds, at the end of a quiet chunk,
    // what its last sample left in it (so not the noise, nor a module that
    // runs after the multiples in the order).
    bool multiplesFollowQuietly = false;
    // A cord ends at the sequencer's clock, clock CV or control pulse inputs;
    // and every such cord comes from a module that follows quietly, or from a multiple.
    bool controlCordsPlugged = true;
    bool controlCordsFollowQuietly = false;
    // Per VCO, the waveforms besides the sawtooth that something reads while a
    // render call runs (VcoCore::Shapes): the one on its bus and those a cord
    // takes from its jacks. The others are shaped at the call's last internal
    // sample only, so that between calls every jack holds what the last
    // sample gives.
    uint32_t vcoShapesRead[3]{};
    bool everyVcoShape = true; // this internal sample shapes every waveform
    bool reverbSilent = false; // the reverb has rung out; checked at every render call
    bool phaserSilent = false; // the phaser holds only zeros; checked at every render call

    // The inputs of the last mapping: a render call with the same panel
    // values (bit for bit), rate, voice mode, bend and cords maps nothing.
    float mappedParams[numControls]{};
    int16_t mappedCables[numJacks]{};
    float mappedRate = 0, mappedBend = 0;
    int32_t mappedMode = -1, mappedPolyCount = -1;
    bool mappingValid = false;

    // 28.
    bool prevHostPlaying = false;

    // Developer tap for the render tool and tests: when set, render calls it
    // after every host sample with the sample's index in the chunk, so that
    // jack values can be recorded at the host rate. Nothing else uses it.
    using SampleTap = void (*)(void* context, const ZQ48Engine& engine, int sample);
    // How the voice chains run: eight lanes where the processor has AVX2, else
    // four. Tests choose the narrower forms, which must give the same samples.
    VoicePath voicePath = fastestVoicePath();
    static VoicePath fastestVoicePath() noexcept;

    // Sleeping voices, decided at the start of every render call: a voice in
    // use whose envelopes are idle, whose VCAs are closed and whose jacks feed
    // nothing but its own chain is silent and stays so for the whole chunk.
    // Voices run in lane groups; a group where every voice in use sleeps is
    // not computed at all, and its voices keep their state.
    bool sleepingVoices = true; // test hook: false keeps every voice in use awake
    bool voiceAwake[maxVoices]{};
    bool voiceComputed[maxVoices]{};    // the voice's chain runs in this chunk (its group runs)
    bool utilitiesSettled[maxVoices]{}; // amplifier, follower, integrator and mixer hold 0 V this chunk
    uint32_t utilitiesRunning = 0;      // bit v: voice v is computed and its utilities are not settled
    // No computed voice's drift generator draws in this call: the counters
    // move on by driftStepsLeft at its end instead of sample by sample.
    bool driftCountersWait = false;
    int32_t driftStepsLeft = 0;
    int32_t groupWidth = 8;            // voices per lane group in this chunk
    uint32_t groupsRunning = 0;        // bit g: lane group g runs in this chunk
    bool voiceJacksFeedShared = false; // a cord takes a voice's signal to a shared module
    bool utilitiesPatched = false;     // a cord enters the amplifier, follower or integrator
    // Lanes computed with a running group beyond the voices in use, kept as they were.
    int32_t unusedLanesFrom = 0, unusedLanesTo = 0;
    static constexpr int numChainOutputs = 19;
    static constexpr int16_t chainOutputs[numChainOutputs] = {
        jack::adsr1_out,  jack::adsr2_out, jack::vco1_sine, jack::vco1_tri,   jack::vco1_saw,
        jack::vco1_pulse, jack::vco2_sine, jack::vco2_tri,  jack::vco2_saw,   jack::vco2_pulse,
        jack::vco3_sine,  jack::vco3_tri,  jack::vco3_saw,  jack::vco3_pulse, jack::rm_out,
        jack::vcf1_out,   jack::vcf2_out,  jack::vca1_out,  jack::vca2_out}; // the jacks the lanes write
    VoiceLanes<dsp::F8> savedLanes;
    // Groups narrower than eight lanes run on their own copies of their
    // lanes through a render call: copied out by planVoices, put back by
    // putBackGroupLanes.
    VoiceLanes<dsp::F4> groupLanes4[2];
    VoiceLanes<float> groupLanes1[maxVoices];
    EnvelopeBank savedEnv[2];
    float savedSlots[numChainOutputs][maxVoices]{};
    SampleTap sampleTap = nullptr;
    void* sampleTapContext = nullptr;

    // Quiet chunks, decided at the start of every render call after the
    // voices: no voice group runs, no cord reaches a shared module (but the
    // phaser's output the panning, and cords into the multiples and the
    // sequencer from modules that follow quietly), the reverb and the phaser
    // have rung out and the standard oscillator is off. Then the shared
    // modules keep only their running state, sample by sample exactly as they
    // would (LFO and sweep phases, the LFO-1 fade, the noise generator, sample
    // and hold, pulse shaper), and write their jacks at the end of the chunk
    // (at every host sample while the sequencer reads them); the output is a
    // constant. In every chunk, quiet or not, the keyboard and a stopped
    // sequencer are ticked only until they stand still.
    // Test hook: false maps, ticks and runs everything at every sample, the
    // reverb and phaser included, as the reference the shortcuts must match.
    bool idleShortcuts = true;
    bool quietChunk = false;
    float quietLeft = 0, quietRight = 0; // the output module's signals through a quiet chunk

    ZQ48Engine();

    static constexpr int largestFactor = 8;

    // Readies the engine for a host rate, the largest block and an oversampling
    // factor (1, 2, 4 or 8; others are taken as the power of two below them),
    // with room for every factor up to largestFactor. Allocates. Keeps
    // envelopes, keyboard, sequencer, LFOs and other running state.
    void prepare(double sampleRate, int blockSize, int factor);

    // Changes the oversampling factor of a prepared engine without allocating
    // and without a gap: oscillators, filters, envelopes, the keyboard, the
    // sequencer, the jacks and the reverb's tail carry on at the new rate.
    void setFactor(int factor) noexcept;
    // The filters' prewarped gains depend on the rate: computed afresh after a change.
    void forgetFilterGains() noexcept;

    // Recomputes polyJack from cableSource.
    void updatePolyRouting() noexcept;

    // Voltage at an input (or multiple) for one voice: 0 without a cord,
    // non-finite readings give 0, held within +-15 V. Inline: the voices read
    // two dozen inputs per internal sample.
    float readInput(int jack, int voice) const noexcept
    {
        const int s = cableSource[jack];
        if (s < 0)
            return 0.0f; // unplugged; normals are applied by the reading module
        return heldReading(jackValue[s][jackDefs[s].perVoice == 1 ? voice : 0]);
    }

    // Voltage at an input of a shared module: a per-voice source is summed over the voices in use.
    float readInputSummed(int jack) const noexcept
    {
        const int s = cableSource[jack];
        if (s < 0)
            return 0.0f;
        if (jackDefs[s].perVoice == 1 && polyJack[s]) {
            float sum = 0.0f;
            for (int v = 0; v < voicesInUse; ++v)
                sum += jackValue[s][v];
            return heldReading(sum);
        }
        return heldReading(jackValue[s][0]);
    }

    bool hasCord(int jack) const noexcept { return cableSource[jack] >= 0; }

    // Renders n host samples of stereo output, overwriting left and right.
    void render(float* left, float* right, int n) noexcept;

    // Maps the panel values to the derived values, the keyboard's glide,
    // pitch and bend and the sequencer's step and clock fields. At every
    // render call; the mapping itself runs only when its inputs changed.
    void updateParameters() noexcept;
    bool mappingHolds() const noexcept; // the last mapping's inputs are today's
    void mapParameters() noexcept;

    // One host sample of the keyboard-rate modules: keyboard, phrase start,
    // transport follow, sequencer. bps: host beats per host sample, negative
    // when the sequencer does not follow the host clock.
    void tickControl(float dt, double bps) noexcept;
    void tickKeyboard() noexcept;                      // its keyboard part
    void tickSequencer(float dt, double bps) noexcept; // the rest: transport follow and sequencer
    // After a control tick: further ticks of the sequencer part change
    // nothing but the sequencer's edge timer until the next render call.
    bool sequencerStandsStill() const noexcept;
    // Which parts of the control tick stand still in this piece of a render call.
    struct ControlStill {
        bool keyboard = false;
        bool sequencer = false;
    };
    // The control tick of one host sample, leaving out the parts that stand
    // still: the keyboard once it has settled, and a stopped sequencer with
    // nothing plugged into its clock and control pulse inputs, which is told
    // at once of the `remaining` host samples of the piece after this one.
    // Returns whether the keyboard part ran.
    bool tickControlUnlessStill(float dt, double bps, int remaining, ControlStill& still) noexcept;

    // Decides whether this render call is a quiet chunk.
    void planQuiet() noexcept;
    // n host samples of a quiet chunk; the output is quietLeft and quietRight throughout.
    void tickQuiet(int n, float dt, double bps) noexcept;
    // The module lamps of a sleeping voice 0 fade; returns whether any is still lit.
    bool fadeVoiceLamps() noexcept;

    // One internal sample of the whole console; first marks the first of the
    // factor internal samples of a host sample. Returns the output module's signals.
    void tickAudio(bool first, float& left, float& right) noexcept;

    // The same for every voice in use, as the voice path runs them.
    void tickVoices(bool first, float lfo1) noexcept;

    // Whether voice v sounds or may start sounding within this chunk.
    bool voiceMaySound(int v) const noexcept;
    // Decides which voices sleep and which lane groups run in a render call
    // of n host samples.
    void planVoices(int n) noexcept;
    // After the call: the drift counters of the voices that ran move on at once.
    void finishDriftCounters() noexcept;
    // After the chunk: the running groups' lanes back into voiceLanes, then
    // the lanes beyond the voices in use as they were.
    void putBackGroupLanes() noexcept;
    void restoreUnusedLanes() noexcept;

    // After a non-finite chunk: prepare again, and reset every piece of state
    // that prepare keeps and that holds a non-finite value.
    void recoverFromNonFinite() noexcept;

    // The parts of the voice chain that run one voice at a time.
    void voiceDriftTargets(int voice, float targets[3]) noexcept; // volts
    void voiceUtilities(int voice) noexcept;
    void lfoLamps() noexcept;

    // An LFO's phase step per internal sample for a voltage at its CV input:
    // one octave per volt.
    static double lfoIncrement(float cv, float hz, float rate) noexcept
    {
        const float f = dsp::fastExp2(dsp::clampf(cv, -10.0f, 10.0f)) * hz;
        return static_cast<double>(f) / static_cast<double>(rate);
    }

    // A lamp's peak follower: holds the larger of the new value and the decayed
    // previous one. A NaN never enters (the comparison fails and the decay wins).
    static float lampPeak(float previous, float value) noexcept
    {
        const float decayed = previous * 0.9995f;
        return value > decayed ? value : decayed;
    }

    // The overload lamp (input beyond 6.5 V) and the signal lamp of a filter or VCA.
    static void moduleLamps(float& over, float& level, float input, float out) noexcept
    {
        over = lampPeak(over, std::fabs(input) > 6.5f ? 1.0f : 0.0f);
        level = lampPeak(level, std::fabs(out) * 0.25f);
    }

    static float heldReading(float v) noexcept
    {
        if (!std::isfinite(v))
            return 0.0f;
        return v < -volts::inputLimit ? -volts::inputLimit : (v > volts::inputLimit ? volts::inputLimit : v);
    }
};
