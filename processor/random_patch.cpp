// RANDOM: a new variation of the current sound. It rolls the controls that
// shape the basic voice (the three oscillators, the two filters, the two
// envelopes, the two LFOs) and keeps every other control, the cords and the
// settings. Message thread.

#include "random_patch.h"
#include "zq48_processor.h"

void ZQ48Processor::randomisePatch()
{
    juce::Random random;
    random.setSeedRandomly();
    Patch patch = capturePatch("Random", {});
    rollVoice(patch, random);
    applyPatch(patch);
}

void rollVoice(Patch& patch, juce::Random& random)
{
    auto set = [&patch](const juce::String& id, float value) { Patch::setPanelValue(patch, id.toRawUTF8(), value); };
    auto fraction = [&random] { return random.nextFloat(); };    // 0 up to but not including 1
    auto below = [&random](int n) { return random.nextInt(n); }; // 0 .. n - 1

    constexpr float semitone = 1.0f / 24.0f; // one semitone of the pitch knob, 0.041666668
    for (int i = 1; i <= 3; ++i) {
        const juce::String vco = "vco" + juce::String(i) + "_";
        set(vco + "wave", static_cast<float>(below(4)));      // Sine, Triangle, Sawtooth, Pulse
        set(vco + "range", static_cast<float>(below(5) + 1)); // 32' to 2', never LO
        const float u = fraction();
        const int k = below(25);
        // Two times in five a whole number of semitones, -12 to +12, off the centre.
        set(vco + "pitch", u >= 0.6f ? 0.5f + static_cast<float>(k - 12) * semitone : 0.5f);
        set(vco + "pw", fraction());
        set(vco + "mod1", fraction() < 0.3f ? 0.3f * fraction() : 0.0f);
    }
    for (int c = 1; c <= 2; ++c) {
        const juce::String vcf = "vcf" + juce::String(c) + "_";
        set(vcf + "cutoff", 0.3f + 0.6f * fraction());
        set(vcf + "res", 0.8f * fraction());
        set(vcf + "mod2", 0.6f * fraction());
        for (int l = 1; l <= 3; ++l)
            set(vcf + "lvl" + juce::String(l), fraction() < 0.5f ? fraction() : 0.0f);
    }
    for (int e = 1; e <= 2; ++e) {
        const juce::String adsr = "adsr" + juce::String(e) + "_";
        set(adsr + "a", 0.6f * fraction());
        set(adsr + "d", fraction());
        set(adsr + "s", fraction());
        set(adsr + "r", fraction());
    }
    set("lfo1_freq", fraction());
    set("lfo2_freq", fraction());
    set("lfo1_wave", static_cast<float>(below(4)));
    set("lfo2_wave", static_cast<float>(below(4)));
}
