#pragma once
// The editor's side of MIDI learn: which controller a parameter answers to,
// and arming the processor to bind the next controller that arrives.

class ZQ48Processor;

namespace zq {

// The lowest MIDI controller (0..127) bound to the parameter at `paramIndex`
// (its position in ZQ48Processor::paramIds), or -1 when none is. The map is
// read without a lock: the audio thread may bind a controller meanwhile.
int boundController(const ZQ48Processor& processor, int paramIndex);

// The next controller that arrives is bound to the parameter at `paramIndex`:
// the target is stored first, then the flag, so the audio thread never sees
// the flag with an older target.
void armMidiLearn(ZQ48Processor& processor, int paramIndex);

} // namespace zq
