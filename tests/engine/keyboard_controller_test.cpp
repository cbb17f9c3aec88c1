#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/primitives.h"
#include "keyboard_controller.h"

namespace {

constexpr float semitone = 0.083333336f;
constexpr float tenthCent = 0.1f / 1200.0f; // volts

// A keyboard as the engine prepares it for a host rate.
KeyboardController preparedKeyboard(float rate, int mode = KeyboardController::mono)
{
    KeyboardController kb;
    kb.sampleRate = rate;
    kb.triggerLength = static_cast<int32_t>(std::lround(rate * 0.002f));
    kb.heldNotes.reserve(KeyboardController::maxHeldNotes);
    kb.mode = mode;
    return kb;
}

// What the control tick sees of one voice after a keyboard tick.
struct Frame {
    float cv1, cv2;
    bool gate, trig;
};

// Ticks n host samples and reads voice v the way the control tick does:
// tick first, then the trigger is high while its countdown is above 0.
std::vector<Frame> run(KeyboardController& kb, int n, int v = 0)
{
    std::vector<Frame> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        kb.tick();
        const KeyboardVoice& voice = kb.voices[v];
        out.push_back({voice.cv1, voice.cv2, voice.gate, voice.trigCountdown > 0});
    }
    return out;
}

// Rising trigger edges, given the trigger state before the trace.
int triggerEdges(const std::vector<Frame>& t, bool trigBefore)
{
    int edges = 0;
    bool was = trigBefore;
    for (const Frame& f : t) {
        edges += f.trig && !was;
        was = f.trig;
    }
    return edges;
}

int highSamples(const std::vector<Frame>& t)
{
    int n = 0;
    for (const Frame& f : t)
        n += f.trig;
    return n;
}

} // namespace

TEST(KeyboardController, KeyVoltageIsOneVoltPerOctaveFromTheLowestKey)
{
    EXPECT_EQ(KeyboardController::keyVoltage(36), 0.0f);
    EXPECT_NEAR(KeyboardController::keyVoltage(48), 1.0f, 1e-6f);
    EXPECT_NEAR(KeyboardController::keyVoltage(120), 7.0f, 1e-5f);
    EXPECT_NEAR(KeyboardController::keyVoltage(24), -1.0f, 1e-6f);
}

TEST(KeyboardController, MonoPlaysTheLastKeyAndRetriggersOnEveryChange)
{
    auto kb = preparedKeyboard(48000);
    // Each event is followed by 200 samples, longer than the 96-sample trigger.
    struct Event { bool down; int note; float cv; bool gate; int triggers; };
    const Event script[] = {
        {true, 36, 0.0f, true, 1},           // C
        {true, 40, 4 * semitone, true, 1},   // E, played legato: still a new trigger
        {false, 40, 0.0f, true, 1},          // back to the still-held C: retrigger
        {true, 43, 7 * semitone, true, 1},   // G
        {false, 36, 7 * semitone, true, 0},  // releasing a key that is not sounding changes nothing
        {false, 43, 7 * semitone, false, 0}, // last key up: gate off, the voltage stays
    };
    bool trigBefore = false;
    for (const Event& e : script) {
        if (e.down)
            kb.noteOn(e.note, 0.5f);
        else
            kb.noteOff(e.note);
        const auto t = run(kb, 200);
        EXPECT_FLOAT_EQ(t.back().cv1, e.cv) << e.note;
        EXPECT_FLOAT_EQ(t.back().cv2, e.cv) << e.note;
        EXPECT_EQ(t.back().gate, e.gate) << e.note;
        EXPECT_EQ(triggerEdges(t, trigBefore), e.triggers) << e.note;
        trigBefore = t.back().trig;
    }
    EXPECT_EQ(kb.voices[0].velocity, 0.5f);
}

TEST(KeyboardController, DuoPlaysLowestAndHighestAndRetriggersOnlyWhenTheLowestChanges)
{
    auto kb = preparedKeyboard(48000, KeyboardController::duo);
    struct Event { bool down; int note; float cv1, cv2; bool gate; int triggers; };
    const Event script[] = {
        {true, 48, 1.0f, 1.0f, true, 1},    // one key: both voltages on it
        {true, 60, 1.0f, 2.0f, true, 0},    // a higher key: CV2 moves, no retrigger
        {true, 36, 0.0f, 2.0f, true, 1},    // a new lowest key: retrigger
        {true, 55, 0.0f, 2.0f, true, 0},    // a middle key changes nothing
        {false, 60, 0.0f, 19 * semitone, true, 0}, // the highest leaves: CV2 to the next highest
        {false, 36, 1.0f, 19 * semitone, true, 1}, // the lowest leaves: CV1 back to 48, retrigger
        {false, 55, 1.0f, 1.0f, true, 0},
        {false, 48, 1.0f, 1.0f, false, 0},  // all up: gate off, voltages stay
        {true, 48, 1.0f, 1.0f, true, 1},    // the same key again after the gate was off
    };
    bool trigBefore = false;
    for (const Event& e : script) {
        if (e.down)
            kb.noteOn(e.note, 0.8f);
        else
            kb.noteOff(e.note);
        const auto t = run(kb, 200);
        EXPECT_NEAR(t.back().cv1, e.cv1, 1e-6f) << e.note;
        EXPECT_NEAR(t.back().cv2, e.cv2, 1e-6f) << e.note;
        EXPECT_EQ(t.back().gate, e.gate) << e.note;
        EXPECT_EQ(triggerEdges(t, trigBefore), e.triggers) << e.note;
        trigBefore = t.back().trig;
    }
}

TEST(KeyboardController, PolyReusesTheSameNoteThenTheLongestIdleVoiceThenStealsTheOldest)
{
    auto kb = preparedKeyboard(48000, KeyboardController::poly);
    kb.polyCount = 4;
    auto voiceOf = [&kb](int note) {
        for (int v = 0; v < KeyboardController::maxVoices; ++v)
            if (kb.voices[v].note == note && kb.voices[v].gate)
                return v;
        return -1;
    };

    // Four keys fill voices 0..3 in order, the fifth steals voice 0, the oldest.
    for (int i = 0; i < 4; ++i)
        kb.noteOn(60 + i, 0.5f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(voiceOf(60 + i), i);
    kb.noteOn(70, 0.9f);
    EXPECT_EQ(voiceOf(70), 0);
    EXPECT_EQ(voiceOf(60), -1);
    EXPECT_EQ(kb.voices[0].velocity, 0.9f);
    EXPECT_GT(kb.voices[0].trigCountdown, 0);
    EXPECT_NEAR(kb.voices[0].cv1, KeyboardController::keyVoltage(70), 1e-6f);

    // Releasing and pressing a key again reuses its voice.
    kb.noteOff(62);
    EXPECT_FALSE(kb.voices[2].gate);
    EXPECT_TRUE(kb.voices[1].gate && kb.voices[3].gate);
    kb.noteOn(62, 0.5f);
    EXPECT_EQ(voiceOf(62), 2);

    // Release voices 1, then 3: the free voice released longest ago plays next.
    kb.noteOff(61);
    kb.noteOff(63);
    kb.noteOn(80, 0.5f);
    EXPECT_EQ(voiceOf(80), 1);
    // A released voice keeps its note: that note takes it again even though
    // voice 3 has been idle longer.
    kb.noteOff(80);
    kb.noteOn(80, 0.5f);
    EXPECT_EQ(voiceOf(80), 1);
    kb.noteOn(81, 0.5f);
    EXPECT_EQ(voiceOf(81), 3);

    // Voices beyond the Poly count stay untouched.
    for (int v = 4; v < KeyboardController::maxVoices; ++v) {
        EXPECT_EQ(kb.voices[v].note, -1);
        EXPECT_FALSE(kb.voices[v].gate);
    }
}

TEST(KeyboardController, PolyCountsFourSixEightUseTheirVoicesAndStealVoiceZero)
{
    for (int count : {4, 6, 8}) {
        auto kb = preparedKeyboard(48000, KeyboardController::poly);
        kb.polyCount = count;
        EXPECT_EQ(kb.voiceCount(), count);
        for (int i = 0; i <= count; ++i)
            kb.noteOn(40 + i, 0.5f);
        EXPECT_EQ(kb.voices[0].note, 40 + count) << count;
        for (int v = 1; v < count; ++v)
            EXPECT_EQ(kb.voices[v].note, 40 + v) << count;
        for (int v = count; v < KeyboardController::maxVoices; ++v)
            EXPECT_EQ(kb.voices[v].note, -1) << count;
    }
}

TEST(KeyboardController, TriggerLastsTwoMillisecondsAsTheControlTickReadsIt)
{
    struct Case { float rate; int samples; };
    const Case cases[] = {{44100, 88}, {48000, 96}, {96000, 192}};
    for (const Case& c : cases) {
        for (int mode : {KeyboardController::duo, KeyboardController::mono, KeyboardController::poly}) {
            auto kb = preparedKeyboard(c.rate, mode);
            EXPECT_EQ(kb.triggerLength, c.samples);
            kb.noteOn(60, 0.5f);
            const auto t = run(kb, 400);
            EXPECT_EQ(highSamples(t), c.samples) << c.rate << " mode " << mode;
            EXPECT_TRUE(t.front().trig) << "the pulse starts at the first sample after the key";
            EXPECT_EQ(triggerEdges(t, false), 1);
        }
    }
}

TEST(KeyboardController, GlideFollowsItsTimeConstant)
{
    // portaTime = expMap(kb_porta, 0.1, 10) * 0.5; the glide's time constant is half of it.
    for (float rate : {44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
        for (float porta : {0.0f, 0.3f, 0.7f, 1.0f}) { // up to a 2.5 s time constant
            auto kb = preparedKeyboard(rate);
            kb.noteOn(36, 0.8f); // 0 V, reached at once
            kb.noteOff(36);
            kb.portaOn = true;
            kb.portaTime = dsp::expMap(porta, 0.1f, 10.0f) * 0.5f;
            const double tauSamples = kb.portaTime * 0.5 * rate;
            kb.noteOn(48, 0.8f); // glide to 1 V
            EXPECT_EQ(kb.voices[0].cv1, 0.0f);
            int n = 0;
            while (kb.voices[0].cv1 < 1.0f - std::exp(-1.0f) && n < 100 * rate) {
                kb.tick();
                ++n;
            }
            // Within 1 % at every rate, the longest glide at 192 kHz included.
            EXPECT_NEAR(n, tauSamples, tauSamples * 0.01 + 1) << rate << " porta " << porta;
            if (porta == 1.0f && (rate == 44100.0f || rate == 192000.0f))
                std::printf("glide at %.0f Hz: time constant %.4f s, stated %.4f s\n", rate, n / rate,
                            tauSamples / rate);
        }
    }
    // kb_porta at 0: about 25 ms.
    EXPECT_NEAR(dsp::expMap(0.0f, 0.1f, 10.0f) * 0.25f, 0.025f, 1e-6f);
}

TEST(KeyboardController, GlideArrivesAtItsTargetAtEveryPortamentoSetting)
{
    // Long glides near 7 V are where float steps round to nothing short of the target.
    struct Jump { int from, to; };
    const Jump jumps[] = {{36, 120}, {132, 120}, {120, 114}, {127, 126}};
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (float porta : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            for (const Jump& j : jumps) {
                auto kb = preparedKeyboard(rate);
                kb.noteOn(j.from, 0.8f);
                kb.noteOff(j.from);
                kb.portaOn = true;
                kb.portaTime = dsp::expMap(porta, 0.1f, 10.0f) * 0.5f;
                kb.noteOn(j.to, 0.8f);
                const float target = KeyboardController::keyVoltage(j.to);
                // 14 time constants bring even an 8 V jump within 0.1 cent.
                const int n = static_cast<int>(14.0f * kb.portaTime * 0.5f * rate) + 1;
                float prevDist = std::fabs(kb.voices[0].cv1 - target);
                bool monotonic = true;
                for (int i = 0; i < n; ++i) {
                    kb.tick();
                    const float dist = std::fabs(kb.voices[0].cv1 - target);
                    monotonic = monotonic && dist <= prevDist;
                    prevDist = dist;
                }
                EXPECT_TRUE(monotonic) << "one-pole glide, no overshoot";
                EXPECT_LE(std::fabs(kb.voices[0].cv1 - target), tenthCent)
                    << rate << " Hz, porta " << porta << ", " << j.from << " -> " << j.to;
                EXPECT_LE(std::fabs(kb.voices[0].cv2 - target), tenthCent);
            }
        }
    }
}

TEST(KeyboardController, GlideOffJumpsAtOnce)
{
    auto kb = preparedKeyboard(48000);
    kb.noteOn(48, 0.8f);
    EXPECT_EQ(kb.voices[0].cv1, KeyboardController::keyVoltage(48));
    kb.noteOn(60, 0.8f);
    EXPECT_EQ(kb.voices[0].cv1, KeyboardController::keyVoltage(60));
    kb.tick();
    EXPECT_EQ(kb.voices[0].cv1, KeyboardController::keyVoltage(60));
}

TEST(KeyboardController, DroopFallsFourMillivoltsPerSecondAtEveryRate)
{
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        auto kb = preparedKeyboard(rate);
        kb.droop = true;
        kb.noteOn(48, 0.8f); // 1 V
        run(kb, static_cast<int>(rate)); // held keys do not droop
        EXPECT_NEAR(kb.voices[0].cv1, 1.0f, 1e-6f);
        kb.noteOff(48);
        run(kb, static_cast<int>(rate)); // one second released
        EXPECT_NEAR(kb.voices[0].cv1Target, 0.996f, 2e-6f) << rate;
        EXPECT_NEAR(kb.voices[0].cv1, 0.996f, 2e-6f) << rate;
        EXPECT_NEAR(kb.voices[0].cv2, 0.996f, 2e-6f) << rate;
        run(kb, static_cast<int>(rate)); // and the next second likewise
        EXPECT_NEAR(kb.voices[0].cv1, 0.992f, 2e-6f) << rate;
    }
}

TEST(KeyboardController, DroopStopsAtZeroFromEitherSide)
{
    for (int note : {37, 35}) { // +1 and -1 semitone: 20.8 s to reach 0 V
        auto kb = preparedKeyboard(48000);
        kb.droop = true;
        kb.noteOn(note, 0.8f);
        kb.noteOff(note);
        run(kb, 48000 * 21);
        EXPECT_EQ(kb.voices[0].cv1, 0.0f) << note;
        run(kb, 48000);
        EXPECT_EQ(kb.voices[0].cv1, 0.0f) << note;
        EXPECT_EQ(kb.voices[0].cv1Target, 0.0f) << note;
    }
}

TEST(KeyboardController, WithoutDroopAReleasedKeyVoltageStays)
{
    auto kb = preparedKeyboard(48000);
    kb.noteOn(48, 0.8f);
    kb.noteOff(48);
    run(kb, 48000);
    EXPECT_EQ(kb.voices[0].cv1, KeyboardController::keyVoltage(48));
}

TEST(KeyboardController, DroopActsOnReleasedPolyVoicesOnly)
{
    auto kb = preparedKeyboard(48000, KeyboardController::poly);
    kb.polyCount = 4;
    kb.droop = true;
    kb.noteOn(48, 0.8f);
    kb.noteOn(60, 0.8f);
    kb.noteOff(48);
    run(kb, 48000);
    EXPECT_NEAR(kb.voices[0].cv1, 0.996f, 2e-6f);
    EXPECT_EQ(kb.voices[1].cv1, KeyboardController::keyVoltage(60));
}

TEST(KeyboardController, ATargetWrittenFromOutsideIsTakenOver)
{
    // The engine and tests may set the float fields directly; glide and droop start from them.
    auto kb = preparedKeyboard(48000);
    kb.droop = true;
    kb.voices[0].cv1Target = 2.0f;
    kb.voices[0].cv1 = 2.0f;
    run(kb, 48000);
    EXPECT_NEAR(kb.voices[0].cv1, 1.996f, 2e-6f);
}

TEST(KeyboardController, AllNotesOffReleasesEverythingAndNothingElse)
{
    auto kb = preparedKeyboard(48000, KeyboardController::poly);
    kb.polyCount = 8;
    for (int i = 0; i < 5; ++i)
        kb.noteOn(50 + i, 0.5f);
    run(kb, 10);
    const uint32_t stamps = kb.stampCounter;
    const int32_t countdown = kb.voices[0].trigCountdown;
    kb.allNotesOff();
    EXPECT_TRUE(kb.heldNotes.empty());
    for (const KeyboardVoice& v : kb.voices)
        EXPECT_FALSE(v.gate);
    EXPECT_EQ(kb.stampCounter, stamps);
    EXPECT_EQ(kb.voices[0].trigCountdown, countdown);

    // Releasing a key that was down does nothing further.
    kb.noteOff(52);
    EXPECT_EQ(kb.stampCounter, stamps);
    EXPECT_EQ(kb.voices[2].cv1, KeyboardController::keyVoltage(52));

    for (int mode : {KeyboardController::duo, KeyboardController::mono}) {
        auto mono = preparedKeyboard(48000, mode);
        mono.noteOn(48, 0.5f);
        mono.noteOn(60, 0.5f);
        run(mono, 200);
        mono.allNotesOff();
        mono.noteOff(60);
        const auto t = run(mono, 200);
        EXPECT_FALSE(t.back().gate);
        EXPECT_EQ(triggerEdges(t, false), 0);
        EXPECT_EQ(mono.voices[0].cv2, KeyboardController::keyVoltage(60));
    }
}

TEST(KeyboardController, NoteOffForAKeyNotHeldChangesNothing)
{
    for (int mode : {KeyboardController::duo, KeyboardController::mono}) {
        auto kb = preparedKeyboard(48000, mode);
        kb.noteOn(48, 0.5f);
        kb.noteOn(55, 0.6f);
        run(kb, 200);
        const KeyboardVoice before = kb.voices[0];
        kb.noteOff(70);
        EXPECT_EQ(kb.voices[0].cv1Target, before.cv1Target);
        EXPECT_EQ(kb.voices[0].cv2Target, before.cv2Target);
        EXPECT_EQ(kb.voices[0].trigCountdown, before.trigCountdown);
        EXPECT_EQ(kb.voices[0].note, before.note);
        EXPECT_TRUE(kb.voices[0].gate);
    }
}

TEST(KeyboardController, NotesOutsideTheMidiRangeAreIgnored)
{
    auto kb = preparedKeyboard(48000, KeyboardController::poly);
    const int32_t* room = kb.heldNotes.data();
    for (int note : {-1, 128, 1000, std::numeric_limits<int>::min()}) {
        kb.noteOn(note, 0.5f);
        kb.noteOff(note);
    }
    EXPECT_TRUE(kb.heldNotes.empty());
    for (const KeyboardVoice& v : kb.voices)
        EXPECT_EQ(v.note, -1);

    // Every key down twice: the list holds each once and never leaves its reserved room.
    for (int pass = 0; pass < 2; ++pass)
        for (int note = 0; note < 128; ++note)
            kb.noteOn(note, 0.5f);
    EXPECT_EQ(kb.heldNotes.size(), 128u);
    EXPECT_EQ(kb.heldNotes.data(), room);
}

TEST(KeyboardController, VelocityIsHeldWithinZeroToOne)
{
    struct Case { float in, out; };
    const Case cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        auto kb = preparedKeyboard(48000);
        kb.noteOn(60, c.in);
        EXPECT_EQ(kb.voices[0].velocity, c.out) << c.in;
    }
}

TEST(KeyboardController, ModeAndVoiceCountFromOutsideAreClamped)
{
    struct Case { int mode, polyCount, activeMode, voices; };
    const Case cases[] = {
        {KeyboardController::poly, 3, KeyboardController::poly, 3},
        {KeyboardController::poly, 100, KeyboardController::poly, 8},
        {KeyboardController::poly, 0, KeyboardController::poly, 1},
        {KeyboardController::poly, -5, KeyboardController::poly, 1},
        {7, 6, KeyboardController::poly, 6},
        {-1, 6, KeyboardController::duo, 1},
        {KeyboardController::mono, 100, KeyboardController::mono, 1},
    };
    for (const Case& c : cases) {
        auto kb = preparedKeyboard(48000, c.mode);
        kb.polyCount = c.polyCount;
        EXPECT_EQ(kb.activeMode(), c.activeMode) << c.mode << "/" << c.polyCount;
        EXPECT_EQ(kb.voiceCount(), c.voices) << c.mode << "/" << c.polyCount;
        // Play more keys than any count: every note lands on a voice in use.
        for (int i = 0; i < 12; ++i) {
            kb.noteOn(40 + i, 0.5f);
            kb.tick();
        }
        for (int v = c.voices; v < KeyboardController::maxVoices; ++v)
            EXPECT_EQ(kb.voices[v].note, -1) << c.mode << "/" << c.polyCount << " voice " << v;
        for (int i = 0; i < 12; ++i)
            kb.noteOff(40 + i);
        for (const KeyboardVoice& v : kb.voices)
            EXPECT_FALSE(v.gate);
    }
}

// settled() promises that the next tick changes nothing: checked at every
// tick through triggers, glides, droop and a poly chord; and it is kept only
// once all of them have come to rest.
TEST(KeyboardController, SettledOnlyWhenTheNextTickChangesNothing)
{
    auto same = [](const KeyboardController& a, const KeyboardController& b) {
        return std::memcmp(a.voices, b.voices, sizeof a.voices) == 0;
    };
    struct Case {
        const char* name;
        int mode;
        bool glide, droop;
    };
    const Case cases[] = {{"mono", KeyboardController::mono, false, false},
                          {"mono with glide", KeyboardController::mono, true, false},
                          {"duo with droop", KeyboardController::duo, false, true},
                          {"poly with glide", KeyboardController::poly, true, false}};
    for (const Case& c : cases) {
        KeyboardController kb = preparedKeyboard(48000.0f, c.mode);
        kb.polyCount = 4;
        kb.portaOn = c.glide;
        kb.portaTime = 0.01f;
        kb.droop = c.droop;
        int settledTicks = 0;
        auto run = [&](int ticks) {
            settledTicks = 0;
            for (int t = 0; t < ticks; ++t) {
                kb.tick();
                if (kb.settled()) {
                    ++settledTicks;
                    KeyboardController next = kb;
                    next.tick();
                    ASSERT_TRUE(same(kb, next)) << c.name << ", tick " << t;
                }
            }
        };
        kb.noteOn(60, 0.8f);
        kb.noteOn(67, 0.8f);
        run(48000);
        EXPECT_GT(settledTicks, 40000) << c.name << ": a held chord comes to rest";
        kb.noteOff(60);
        kb.noteOff(67);
        run(48000);
        if (c.droop)
            EXPECT_EQ(settledTicks, 0) << c.name << ": released keys droop for a long time";
        else
            EXPECT_GT(settledTicks, 40000) << c.name;
    }
}
