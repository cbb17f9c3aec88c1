#include "keyboard_controller.h"

#include "dsp/primitives.h"

namespace {

constexpr float retriggerTolerance = 0.0001f; // volts: Duo retriggers when the lowest key moves by more

// A trigger is high after tick() while the countdown is above 0, and tick()
// counts down before the control tick reads it: starting one above the length
// keeps it high for exactly triggerLength host samples.
inline int32_t triggerStart(int32_t length) noexcept
{
    return (length > 0 ? length : 0) + 1;
}

inline void setTargets(KeyboardVoice& v, float cv1, float cv2, bool jump) noexcept
{
    v.cv1Target = cv1;
    v.cv2Target = cv2;
    v.cv1TargetExact = cv1;
    v.cv2TargetExact = cv2;
    if (jump) {
        v.cv1 = cv1;
        v.cv2 = cv2;
        v.cv1Exact = cv1;
        v.cv2Exact = cv2;
    }
}

// Takes over a float value written from outside (the shadow no longer rounds to it).
inline void syncShadow(double& exact, float value) noexcept
{
    if (static_cast<float>(exact) != value)
        exact = value;
}

// Moves a released key voltage towards 0 V by step volts, stopping at 0.
inline void droopTowardsZero(double& target, double step) noexcept
{
    if (target > 0.0)
        target = target > step ? target - step : 0.0;
    else if (target < 0.0)
        target = target < -step ? target + step : 0.0;
}

inline void glide(double& cv, double target, float coef) noexcept
{
    if (coef >= 1.0f)
        cv = target;
    else
        cv += (target - cv) * static_cast<double>(coef);
}

// The host rate as the glide and droop use it.
inline float usableRate(float sampleRate) noexcept
{
    return sampleRate > 1.0f ? sampleRate : 1.0f;
}

// The droop step, 4 mV per second, per host sample; 0 without droop.
inline double droopStepFor(bool droop, float rate) noexcept
{
    return droop ? 0.004 / static_cast<double>(rate) : 0.0;
}

inline bool glideSettled(double cv, double target, float coef) noexcept
{
    double next = cv;
    glide(next, target, coef);
    return next == cv;
}

} // namespace

void KeyboardController::noteOn(int note, float velocity) noexcept
{
    if (note < 0 || note > 127)
        return; // not a key; it must not grow the held list either
    if (!(velocity >= 0.0f))
        velocity = 0.0f; // NaN too
    if (velocity > 1.0f)
        velocity = 1.0f;

    bool held = false;
    for (int32_t n : heldNotes)
        held = held || n == note;
    if (!held && heldNotes.size() < static_cast<size_t>(maxHeldNotes))
        heldNotes.push_back(note); // within the reserved room: never allocates
    lastVelocity = velocity;

    if (activeMode() != poly) {
        updateMonoDuo(true);
        return;
    }

    const int count = voiceCount();
    int chosen = -1;
    for (int i = 0; i < count && chosen < 0; ++i)
        if (voices[i].note == note)
            chosen = i; // the voice that holds the note or played it last
    if (chosen < 0) {
        // the released voice idle longest; the strict comparison keeps the lowest index on a tie
        for (int i = 0; i < count; ++i)
            if (!voices[i].gate && (chosen < 0 || voices[i].stamp < voices[chosen].stamp))
                chosen = i;
    }
    if (chosen < 0) {
        chosen = 0; // every voice sounds: steal the oldest
        for (int j = 1; j < count; ++j)
            if (voices[j].stamp < voices[chosen].stamp)
                chosen = j;
    }

    KeyboardVoice& v = voices[chosen];
    v.velocity = velocity;
    v.note = note;
    v.gate = true;
    const float cv = keyVoltage(note);
    setTargets(v, cv, cv, !portaOn);
    v.trigCountdown = triggerStart(triggerLength);
    v.stamp = ++stampCounter;
}

void KeyboardController::noteOff(int note) noexcept
{
    for (size_t i = 0; i < heldNotes.size();) {
        if (heldNotes[i] == note)
            heldNotes.erase(heldNotes.begin() + static_cast<std::ptrdiff_t>(i)); // shifts, never allocates
        else
            ++i;
    }

    if (activeMode() != poly) {
        updateMonoDuo(false);
        return;
    }

    for (KeyboardVoice& v : voices) {
        if (v.note == note && v.gate) {
            v.gate = false;
            v.stamp = ++stampCounter;
        }
    }
}

void KeyboardController::allNotesOff() noexcept
{
    heldNotes.clear();
    for (KeyboardVoice& v : voices)
        v.gate = false;
}

void KeyboardController::updateMonoDuo(bool keyWentDown) noexcept
{
    KeyboardVoice& v = voices[0];
    if (heldNotes.empty()) {
        v.gate = false; // the key voltages stay where they are
        return;
    }

    if (activeMode() == duo) {
        int32_t lo = heldNotes.front();
        int32_t hi = lo;
        for (int32_t n : heldNotes) {
            lo = n < lo ? n : lo;
            hi = n > hi ? n : hi;
        }
        const float loCv = keyVoltage(lo);
        const float moved = loCv - v.cv1Target;
        if (!v.gate || moved > retriggerTolerance || moved < -retriggerTolerance)
            v.trigCountdown = triggerStart(triggerLength);
        setTargets(v, loCv, keyVoltage(hi), !portaOn);
        v.note = lo;
    } else {
        const int32_t last = heldNotes.back();
        if (keyWentDown || last != v.note)
            v.trigCountdown = triggerStart(triggerLength); // every new key, and a return to a held one
        const float cv = keyVoltage(last);
        setTargets(v, cv, cv, !portaOn);
        v.note = last;
    }
    v.velocity = lastVelocity;
    v.gate = true;
}

void KeyboardController::tick() noexcept
{
    const float rate = usableRate(sampleRate);
    // One-pole glide with time constant portaTime / 2, run in double so that it
    // arrives instead of stalling where the float step rounds to nothing.
    if (portaTime != glideCoefTime || rate != glideCoefRate) {
        glideCoefTime = portaTime;
        glideCoefRate = rate;
        glideCoef = dsp::onePoleCoeff(portaTime * 0.5f, rate);
    }
    const float coef = portaOn ? glideCoef : 1.0f;
    const double droopStep = droopStepFor(droop, rate);

    const int count = voiceCount();
    for (int i = 0; i < count; ++i) {
        KeyboardVoice& v = voices[i];
        syncShadow(v.cv1TargetExact, v.cv1Target);
        syncShadow(v.cv2TargetExact, v.cv2Target);
        syncShadow(v.cv1Exact, v.cv1);
        syncShadow(v.cv2Exact, v.cv2);

        if (droopStep > 0.0 && !v.gate) {
            droopTowardsZero(v.cv1TargetExact, droopStep);
            droopTowardsZero(v.cv2TargetExact, droopStep);
            v.cv1Target = static_cast<float>(v.cv1TargetExact);
            v.cv2Target = static_cast<float>(v.cv2TargetExact);
        }

        glide(v.cv1Exact, v.cv1TargetExact, coef);
        glide(v.cv2Exact, v.cv2TargetExact, coef);
        v.cv1 = static_cast<float>(v.cv1Exact);
        v.cv2 = static_cast<float>(v.cv2Exact);

        if (v.trigCountdown > 0)
            --v.trigCountdown;
    }
}

bool KeyboardController::settled() const noexcept
{
    const float rate = usableRate(sampleRate);
    if (portaTime != glideCoefTime || rate != glideCoefRate)
        return false;
    const float coef = portaOn ? glideCoef : 1.0f;
    const bool drooping = droopStepFor(droop, rate) > 0.0;
    const int count = voiceCount();
    for (int i = 0; i < count; ++i) {
        const KeyboardVoice& v = voices[i];
        if (v.trigCountdown > 0 || static_cast<float>(v.cv1TargetExact) != v.cv1Target ||
            static_cast<float>(v.cv2TargetExact) != v.cv2Target || static_cast<float>(v.cv1Exact) != v.cv1 ||
            static_cast<float>(v.cv2Exact) != v.cv2)
            return false;
        if (drooping && !v.gate && (v.cv1TargetExact != 0.0 || v.cv2TargetExact != 0.0))
            return false;
        if (!glideSettled(v.cv1Exact, v.cv1TargetExact, coef) || !glideSettled(v.cv2Exact, v.cv2TargetExact, coef))
            return false;
    }
    return true;
}
