// Editor actions applied on the audio thread before the block renders.

#include "zq48_processor.h"

void ZQ48Processor::applyUiMessage(UiMessage message)
{
    const auto type = static_cast<UiMessageType>(uiMessageType(message));
    const auto k = static_cast<size_t>(uiMessageArgument(message) & 127);
    if (type == UiMessageType::keyDown) {
        keyDown[k] = true;
        engine.keyboard.noteOn(static_cast<int>(k), 0.8f); // screen keys always play at velocity 0.8
    } else if (type == UiMessageType::keyUp) {
        keyDown[k] = false;
        if (!keyDown[128 + k]) // a note MIDI still holds keeps sounding
            engine.keyboard.noteOff(static_cast<int>(k));
    }
}
