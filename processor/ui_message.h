#pragma once
// One editor-to-audio action: a 64-bit word with the type in bits 0..31 and a
// signed 32-bit argument in bits 32..63.

#include <cstdint>

using UiMessage = uint64_t;

enum class UiMessageType : int32_t {
    keyDown = 1, // argument: MIDI note
    keyUp = 2,   // argument: MIDI note
    seqStart = 3,
    seqContinue = 4,
    seqStop = 5,
    seqEnd = 6,
    manualStep = 7,    // argument: step index, 0 for step 1
    manualChannel = 8, // argument: channel, 0 for A
};

inline int32_t uiMessageType(UiMessage m) noexcept
{
    return static_cast<int32_t>(static_cast<uint32_t>(m));
}
inline int32_t uiMessageArgument(UiMessage m) noexcept
{
    return static_cast<int32_t>(static_cast<uint32_t>(m >> 32));
}
inline UiMessage makeUiMessage(int32_t type, int32_t argument) noexcept
{
    return (static_cast<UiMessage>(static_cast<uint32_t>(argument)) << 32) | static_cast<uint32_t>(type);
}
