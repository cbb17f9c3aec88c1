#pragma once
// The framework's Windows windows put their repaints on screen only at the
// display's vertical blank, which a thread of the framework waits for. Where
// that wait fails at once (wine answers it as not implemented), no vertical
// blank comes, and every window of the program keeps the picture it first
// showed. This watcher counts the vertical blanks of the window its component
// is on; while they come it does nothing. Once none has come for a while, it
// puts the pending repaints of the program's windows on screen itself, at
// about the display's rate, until they come again.

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq {

class VBlankRepaints : private juce::Timer {
  public:
    // How long without a vertical blank before the watcher repaints, and how
    // often it then does.
    static constexpr juce::uint32 stallMs = 250;
    static constexpr int repaintIntervalMs = 16;

    explicit VBlankRepaints(juce::Component& watched);
    ~VBlankRepaints() override;

    // True while vertical blanks fail to come and the watcher repaints.
    bool isStandingIn() const noexcept { return standingIn; }

  private:
    void timerCallback() override;

    juce::Component& component;
    juce::uint32 lastVBlankMs;
    bool standingIn = false;
    juce::VBlankAttachment vblank; // last: its callback reads the members above
};

} // namespace zq
