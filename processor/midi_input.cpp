// MIDI input on every channel alike: notes play the keyboard controller,
// pitch bend feeds the BENDER, controller 1 is the mod wheel, channel and
// polyphonic aftertouch are one pressure value, controllers 120, 121 and 123
// reset, and any other controller can be learned for a host parameter.

#include <algorithm>

#include "midi_controllers.h"
#include "zq48_processor.h"

namespace {
constexpr int allSoundOff = 120;
constexpr int resetAllControllers = 121;
constexpr int allNotesOff = 123;
constexpr int modWheelController = 1;
} // namespace

void ZQ48Processor::handleMidi(const juce::MidiMessage& message)
{
    KeyboardController& kb = engine.keyboard;

    if (message.isNoteOn()) { // velocity above 0 only; velocity 0 is a note-off below
        const int k = message.getNoteNumber();
        keyDown[static_cast<size_t>(128 + k)] = true;
        kb.noteOn(k, static_cast<float>(message.getVelocity()) / 127.0f);
    } else if (message.isNoteOff()) {
        const int k = message.getNoteNumber();
        keyDown[static_cast<size_t>(128 + k)] = false;
        if (!keyDown[static_cast<size_t>(k)]) // a key still held on screen keeps its note
            kb.noteOff(k);
    } else if (message.isPitchWheel()) {
        midiBend = static_cast<float>(message.getPitchWheelValue() - 8192) / 8192.0f;
    } else if (message.isChannelPressure()) {
        kb.aftertouch = static_cast<float>(message.getChannelPressureValue()) / 127.0f;
    } else if (message.isAftertouch()) { // polyphonic: any note sets the one pressure value
        kb.aftertouch = static_cast<float>(message.getAfterTouchValue()) / 127.0f;
    } else if (message.isController()) {
        const int c = message.getControllerNumber();
        const int v = message.getControllerValue();
        if (c == allSoundOff || c == allNotesOff) {
            // MIDI's notes only: keys held on the screen keyboard keep their marks.
            kb.allNotesOff();
            std::fill(keyDown.begin() + 128, keyDown.end(), false);
            return;
        }
        if (c == resetAllControllers) {
            midiBend = 0.0f;
            kb.modWheel = 0.0f;
            kb.aftertouch = 0.0f;
            return;
        }
        if (isLearnableController(c) && learnArmed.load()) {
            // Captured for learning; bound at the next block and has no other effect.
            learnedCc.store(c);
            learnArmed.store(false);
            return;
        }
        const int index = ccMap[static_cast<size_t>(c)].load();
        if (index >= 0 && index < paramIds.size()) {
            if (auto* parameter = apvts.getParameter(paramIds[index])) {
                // The framework takes its listener locks inside this call to
                // tell the host and the parameter's listeners: the one lock on
                // the audio thread, and the framework's own.
                parameter->setValueNotifyingHost(static_cast<float>(v) / 127.0f);
                // A panel control follows from this event's sample on, not
                // from the next block.
                if (index < numControls)
                    panelTarget[static_cast<size_t>(index)] = panelParam[static_cast<size_t>(index)]->load();
            }
            return;
        }
        if (c == modWheelController)
            kb.modWheel = static_cast<float>(v) / 127.0f;
    }
}

void ZQ48Processor::clearMidiLearn(const juce::String& id)
{
    const int index = paramIds.indexOf(id); // exact, case-sensitive
    if (index < 0)
        return;
    // Compare and exchange, so that a controller the audio thread binds to
    // another parameter at this moment keeps its new assignment.
    for (auto& cc : ccMap) {
        int expected = index;
        cc.compare_exchange_strong(expected, -1);
    }
    hostNotices.post(HostNotices::nonParameterState); // the assignments are saved with the project
}
