// One-shot editor actions (screen keys, the sequencer's buttons) carried to
// the audio thread through a lock-free queue of 256 slots, one writer on the
// message thread and one reader on the audio thread, and applied there before
// the block renders. The framework's queue keeps one slot free, so at most 255
// actions wait; a full queue drops the new one.

#include <algorithm>

#include "zq48_processor.h"

void ZQ48Processor::postToAudio(int type, int argument)
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToWrite(1, start1, size1, start2, size2);
    const int granted = size1 + size2;
    if (granted == 0)
        return; // full: the action is lost
    const int slot = size1 > 0 ? start1 : start2;
    // The slot is written before finishedWrite publishes it to the reader.
    fifoItems[static_cast<size_t>(slot)] = makeUiMessage(type, argument);
    fifo.finishedWrite(granted);
}

void ZQ48Processor::applyUiMessage(UiMessage message)
{
    const int32_t a = uiMessageArgument(message);
    const auto k = static_cast<size_t>(a & 127); // note numbers fold into 0..127
    Sequencer& seq = engine.sequencer;

    switch (static_cast<UiMessageType>(uiMessageType(message))) {
    case UiMessageType::keyDown:
        keyDown[k] = true;
        engine.keyboard.noteOn(static_cast<int>(k), 0.8f); // screen keys always play at velocity 0.8
        break;
    case UiMessageType::keyUp:
        keyDown[k] = false;
        if (!keyDown[128 + k]) // a note MIDI still holds keeps sounding
            engine.keyboard.noteOff(static_cast<int>(k));
        break;
    case UiMessageType::seqStart:
        seq.start();
        break;
    case UiMessageType::seqContinue:
        seq.resume();
        break;
    case UiMessageType::seqStop:
        seq.stop();
        break;
    case UiMessageType::seqEnd:
        seq.end();
        break;
    case UiMessageType::manualStep:
        seq.jumpToStep(std::clamp(a, 0, 11));
        break;
    case UiMessageType::manualChannel:
        seq.selectChannel(std::clamp(a, 0, 2));
        break;
    default: // an unknown type does nothing
        break;
    }
}
