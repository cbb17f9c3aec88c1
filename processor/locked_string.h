#pragma once
// A text shared between threads (the current preset name), guarded by a spin
// lock held only for one assignment or one copy. Never used on the audio thread.

#include <juce_core/juce_core.h>

struct LockedString {
    juce::String value;
    juce::SpinLock lock;

    void set(const juce::String& text)
    {
        const juce::SpinLock::ScopedLockType hold(lock);
        value = text;
    }

    juce::String get() const
    {
        const juce::SpinLock::ScopedLockType hold(lock);
        return value;
    }
};
