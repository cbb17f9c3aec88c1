#include "vblank_repaints.h"

namespace zq {
namespace {

// Whether vertical blanks have failed to come: the last came (or the watch
// began) more than stallMs before `nowMs` on the millisecond counter.
bool vblanksStalled(juce::uint32 nowMs, juce::uint32 lastVBlankMs) noexcept
{
    return nowMs - lastVBlankMs > VBlankRepaints::stallMs; // the counter wraps
}

} // namespace

VBlankRepaints::VBlankRepaints(juce::Component& watched)
    : component(watched), lastVBlankMs(juce::Time::getMillisecondCounter()),
      vblank(&watched, [this] { lastVBlankMs = juce::Time::getMillisecondCounter(); })
{
    startTimer(repaintIntervalMs);
}

VBlankRepaints::~VBlankRepaints()
{
    stopTimer();
}

void VBlankRepaints::timerCallback()
{
    standingIn = component.isShowing() && vblanksStalled(juce::Time::getMillisecondCounter(), lastVBlankMs);
    if (!standingIn)
        return;
    // A window that is not opaque is painted whole at each such call, so only
    // opaque ones are: the standalone program's window, the plug-in's in its
    // host, and opaque menus and dialogs.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer(i); peer != nullptr && peer->getComponent().isOpaque())
            peer->performAnyPendingRepaintsNow();
}

} // namespace zq
