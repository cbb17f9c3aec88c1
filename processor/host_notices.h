#pragma once
// What the host is told through updateHostDisplay: that the program list or
// the current program changed (program names and number shown anew), and
// that the state changed beyond the parameters (name, cords, controller
// assignments: the project needs saving). Noted from any thread without a
// lock or an allocation, told on the message thread: at once by deliver(),
// else by a timer within a fifth of a second (for what the audio thread
// does, and for what follows a save).

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

class HostNotices : private juce::Timer {
  public:
    enum Change : int { programs = 1, nonParameterState = 2 };

    explicit HostNotices(juce::AudioProcessor& processor);
    ~HostNotices() override;

    void note(int changes) noexcept; // any thread
    void deliver();                  // message thread: tells the host now what is noted

  private:
    void timerCallback() override { deliver(); }

    juce::AudioProcessor& processor;
    std::atomic<int> pending{0};
};
