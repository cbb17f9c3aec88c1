#pragma once
// Edits the instrument hands to its VST3 host itself, through the host's
// component handler. The framework's VST3 layer passes that handler on to
// the processor, but sends a parameter change to the host as an edit only
// when the change is made on its own message thread, which on Linux is a
// thread of the plug-in's own until the plug-in's window is attached to the
// host's run loop: a program the host chooses from another thread reaches
// the host only with the processor's next block, after the host has already
// shown and kept what it held before.

#include <atomic>
#include <cstdint>

#include <juce_core/juce_core.h>

namespace Steinberg {
class FUnknown;
}

class HostEditChannel {
  public:
    HostEditChannel() = default;
    ~HostEditChannel();
    HostEditChannel(const HostEditChannel&) = delete;
    HostEditChannel& operator=(const HostEditChannel&) = delete;

    // The host's component handler, or null; any earlier one is let go.
    void attach(Steinberg::FUnknown* handler);
    bool attached() const noexcept { return handler.load() != nullptr; }

    // The id under which the framework's VST3 layer shows the host the
    // parameter of `parameterId`: the text's hash, with the sign bit cleared
    // (the framework's default, for hosts that ignore negative ids).
    static std::uint32_t vst3ParameterId(const juce::String& parameterId);

    // Tells the host that the parameter of that id now has that normalised
    // value. Only ever called inside a call of the host's own, on its thread.
    void edit(std::uint32_t vst3Id, double normalised) const;

  private:
    std::atomic<void*> handler{nullptr}; // the host's IComponentHandler, one reference held
};
