// MIDI input on every channel alike: notes play the keyboard controller,
// pitch bend feeds the BENDER.

#include "zq48_processor.h"

void ZQ48Processor::handleMidi(const juce::MidiMessage& message)
{
    if (message.isNoteOn()) { // a note-on with velocity 0 counts as a note-off
        const int k = message.getNoteNumber();
        keyDown[static_cast<size_t>(128 + k)] = true;
        engine.keyboard.noteOn(k, static_cast<float>(message.getVelocity()) / 127.0f);
    } else if (message.isNoteOff()) {
        const int k = message.getNoteNumber();
        keyDown[static_cast<size_t>(128 + k)] = false;
        if (!keyDown[static_cast<size_t>(k)]) // a key still held on screen keeps its note
            engine.keyboard.noteOff(k);
    } else if (message.isPitchWheel()) {
        midiBend = static_cast<float>(message.getPitchWheelValue() - 8192) / 8192.0f;
    }
}
