#pragma once
// The status bar along the bottom of the editor: voice mode, MIDI light,
// sequencer state, step and clock, VCF-1 model, DSP load, name and version.
// It only shows; an 83 ms timer lets the MIDI light decay and repaints the
// bar when anything it shows has changed.

#include <juce_gui_basics/juce_gui_basics.h>

class ZQ48Processor;

namespace zq {

class LowerBar48 : public juce::Component, public juce::Timer {
  public:
    explicit LowerBar48(ZQ48Processor& processor);
    ~LowerBar48() override;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    // The display text of a setting's current value.
    juce::String settingText(const char* id) const;
    // The sequencer field: "RUN  step 5  Host".
    juce::String sequencerText() const;
    // The DSP load field: "CPU 12.3 %".
    juce::String cpuText() const;
    // What the timer repaints: the bar but its top three rows, which hold the
    // line along its top and never change. The editor scales the bar with the
    // panel above it (a row of the window is up to three of the bar's); a
    // repaint of the bar's top edge, rounded out to whole pixels of the window,
    // would reach into the panel and have every cord there painted again at
    // every tick.
    juce::Rectangle<int> tickArea() const;

    // Keeps the right-hand text `pixels` clear of the bar's right end (14
    // without a window resize corner over that end).
    void setRightClearance(int pixels);
    int getRightClearance() const { return rightClearance; }

    // Everything the bar shows that can change: the texts and the light.
    struct Shown {
        juce::String voices, sequencer, model, cpu;
        bool midiLit = false;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const;

    ZQ48Processor& processor;
    int midiFlash = 0; // ticks left with the MIDI light on

  private:
    void drawValue(juce::Graphics& g, int x, const juce::String& text, juce::Colour colour, bool bold, int width);

    Shown lastShown;         // what the last repaint was asked for
    int rightClearance = 14; // pixels at the right end free of text

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LowerBar48)
};

} // namespace zq
