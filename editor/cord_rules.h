#pragma once
// The rules of patching, as plain code over a cord list: which jacks a cord may
// join and which end feeds the other, the colours new cords cycle through, and
// the list edits of plugging, picking up and pulling cords. The canvas applies
// them to a copy of the processor's list and hands the copy back whole.

#include "cable.h"

#include <vector>

namespace zq::cords {

// Colour name of the new cord number `counter`: red, yellow, blue, green,
// white, black, then red again.
juce::String colourFor(int counter);

// Whether a cord may join jacks a and b; on success src is the end that feeds
// and dst the end that is fed. An output always feeds, an input is always fed;
// a multiple feeds an input and is fed by an output; between two multiples b
// (where the cord is dropped) feeds. No cord joins two jacks of one multiple,
// and once a cord joins the two multiples one way, none may join them the
// other way, so that they never feed each other. `cords` is the current list.
bool connection(int a, int b, const std::vector<Cable>& cords, int& src, int& dst);

// Index of the cord added last among those with an end in `jack`, or -1.
int lastCordAt(const std::vector<Cable>& cords, int jack);

// Whether a press on `jack` starts a new cord rather than picking up the cord
// `found` (an index from lastCordAt): with no cord there, or with Shift on a
// jack that can feed several cords (not an input).
bool startsNewCord(int jack, int found, bool shift);

// Removes every cord with an end in `jack`; the others keep their order.
void removeCordsAt(std::vector<Cable>& cords, int jack);

// Plugs a cord: whatever fed its destination before is removed (a jack is fed
// by one cord), the others keep their order, and the cord goes last.
void plug(std::vector<Cable>& cords, const Cable& cord);

} // namespace zq::cords
