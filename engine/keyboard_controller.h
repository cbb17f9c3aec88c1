#pragma once
// The keyboard controller, extended with polyphony: held keys, note
// assignment to up to eight voices (Duo, Mono, Poly 4/6/8), two key voltages
// per voice (1 V/octave), gate, 2 ms trigger, velocity, glide and droop.

#include <cstdint>
#include <vector>

struct KeyboardVoice {
    int32_t note = -1;          // MIDI note the voice plays or last played; -1 never
    float cv1Target = 0;        // key voltages the voice glides to, volts
    float cv2Target = 0;
    float cv1 = 0;              // current key voltages, volts
    float cv2 = 0;
    float velocity = 0;         // 0..1
    bool gate = false;
    int32_t trigCountdown = 0;  // host samples left of the trigger pulse; the trigger is high while > 0
                                // after tick(), so a new trigger starts at triggerLength + 1
    uint32_t stamp = 0;         // stampCounter at the last note-on or release

    // Double shadows of the key voltages: a float one-pole stalls short of its
    // target at long glides near 7 V, and 4 mV/s of droop rounds away in float
    // steps. tick() takes over a float value written from outside.
    double cv1Exact = 0, cv2Exact = 0;
    double cv1TargetExact = 0, cv2TargetExact = 0;
};

struct KeyboardController {
    enum Mode : int32_t { duo = 0, mono = 1, poly = 2 };
    static constexpr int maxVoices = 8;
    static constexpr int lowestNote = 36; // MIDI note of the lowest key, 0 V
    static constexpr int maxHeldNotes = 128; // notes 0..127, each held at most once

    int32_t mode = duo;
    int32_t polyCount = 6;     // voices used in Poly mode: 4, 6 or 8
    float portaTime = 0.3f;    // seconds
    bool portaOn = false;
    bool droop = false;
    float pitchSemitones = 0;  // KEYBOARD PITCH offset, -6..+6 semitones
    float bendVolts = 0;       // added to both key voltages
    float modWheel = 0;        // 0..1
    float aftertouch = 0;      // 0..1
    KeyboardVoice voices[maxVoices];
    std::vector<int32_t> heldNotes; // in the order pressed, each note at most once
    float sampleRate = 48000;  // host rate, Hz
    float lastVelocity = 0.8f; // velocity of the most recent note-on
    int32_t triggerLength = 96; // host samples (2 ms)
    uint32_t stampCounter = 0;
    // The glide coefficient for the portamento time and rate it was computed
    // at; tick() computes it again only when either changes.
    float glideCoefTime = -1, glideCoefRate = 0, glideCoef = 1;

    KeyboardController() { heldNotes.reserve(maxHeldNotes); }

    static float keyVoltage(int note) noexcept { return static_cast<float>(note - lowestNote) * 0.083333336f; }

    void noteOn(int note, float velocity) noexcept; // velocity 0..1
    void noteOff(int note) noexcept;
    void allNotesOff() noexcept;
    void tick() noexcept; // once per host sample
    // After a tick: the next tick changes nothing (no trigger running, every
    // key voltage at its target, nothing drooping), and so would any number
    // of them while no key, setting or key voltage is changed from outside.
    bool settled() const noexcept;
    void updateMonoDuo(bool keyWentDown) noexcept;

    // mode and polyCount as used: a mode outside 0..2 and a voice count outside
    // 1..8 (from a host or a file) are clamped before they index the voices.
    int32_t activeMode() const noexcept { return mode < duo ? duo : (mode > poly ? poly : mode); }
    int32_t voiceCount() const noexcept // voices in use: the Poly count in Poly mode, else 1
    {
        if (activeMode() != poly)
            return 1;
        return polyCount < 1 ? 1 : (polyCount > maxVoices ? maxVoices : polyCount);
    }
};
