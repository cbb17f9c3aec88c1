#pragma once
// The one sans-serif face of the instrument's own texts, the editor's and the
// manual's alike: "Helvetica Neue" where it is installed, else "DejaVu Sans"
// where that is, else the system's default sans-serif face. Naming a face the
// system lacks would leave the choice to the platform (on Windows, whatever
// face DirectWrite picks), so only installed faces are named.

#include <juce_graphics/juce_graphics.h>

namespace zq {

// The face, looked up once per process: listing the installed faces is slow.
const juce::String& sansTypefaceName();

// That face at `height` pixels, bold or plain.
juce::Font sansFont(float height, bool bold);

// The face for a system with these faces installed.
juce::String pickSansTypeface(const juce::StringArray& installed);

} // namespace zq
