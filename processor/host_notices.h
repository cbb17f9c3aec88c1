#pragma once
// What the host is told through updateHostDisplay: that the program list or
// the current program changed (program names and number shown anew), and
// that the state changed beyond the parameters (name, cords, controller
// assignments: the project needs saving). Noted from any thread without a
// lock or an allocation, and told on the message thread, never from inside
// a call of the host's own: a host may hold a lock around its program change
// or state restore that its restartComponent takes again, and would wait
// for itself for good. post() has it told as soon as the message loop runs
// again, after the call that changed the program has returned; what note()
// alone records, the timer tells within a fifth of a second (for what the
// audio thread does, and for what follows a save).

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

class HostNotices : private juce::Timer, private juce::AsyncUpdater {
  public:
    enum Change : int { programs = 1, nonParameterState = 2 };

    explicit HostNotices(juce::AudioProcessor& processor);
    ~HostNotices() override;

    void note(int changes) noexcept; // any thread
    void post(int changes);          // any thread but the audio thread: notes, and tells from the message loop
    void deliver();                  // message loop only: tells the host now what is noted

  private:
    void timerCallback() override { deliver(); }
    void handleAsyncUpdate() override { deliver(); }

    juce::AudioProcessor& processor;
    std::atomic<int> pending{0};
};
