#pragma once
// The editor's test mode: with ZQ48_SNAPSHOT set, the editor sets itself up
// from the environment 800 ms after it was built (preset, view, page, manual,
// held keys, running sequencer, the canvas self-test with a printout on
// standard output) and writes a PNG picture of itself 4500 ms after it was
// built. Each delayed action holds a safe pointer to the editor and does
// nothing once the editor is gone.

#include <juce_gui_basics/juce_gui_basics.h>

#include "snapshot_settings.h"

class ZQ48Editor;
class ZQ48Processor;

namespace zq {

struct SnapshotDelays {
    int applyMs = 800;
    int writeMs = 4500;
};

// Schedules the two delayed actions for the editor.
void startSnapshotMode(ZQ48Editor& editor, const SnapshotSettings& settings, SnapshotDelays delays = {});

// The 800 ms action: preset, view, page, manual, keys, run, self-test.
void applySnapshotSettings(ZQ48Editor& editor, const SnapshotSettings& settings);

// The self-test's printout: the processor's cords, one "src -> dst" line
// each, then the values of vcf1_cutoff, vco1_pw, vco1_wave and vcf2_mode.
juce::String selfTestPrintout(const ZQ48Processor& processor);

// The picture: the whole editor 3600 px wide when the manual is open,
// otherwise `content` at twice its base size (3600 x 2312).
juce::Image snapshotImage(ZQ48Editor& editor);

// The 4500 ms action: the picture written as PNG to `file`, replacing what
// was there; a viewport still gliding is first put where it glides to. A
// file that cannot be written is left alone or removed, never left
// half-written; a directory is never touched.
bool writeSnapshot(ZQ48Editor& editor, const juce::File& file);

// The path as given, relative paths taken from the current directory.
juce::File snapshotFile(const juce::String& path);

} // namespace zq
