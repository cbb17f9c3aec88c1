/*
 * Builds the one-line text shown for a preset name. oneLine turns each line-breaking character,
 * noncharacter or caller-picked character into a space and trims the ends, and presetShownName
 * falls back to the file's name when the name comes out blank.
 */
#include "shown_names.h"

#include "preset_files.h"
#include "system_text.h"

namespace {

bool breaksLineOrIsNoCharacter(juce::juce_wchar c) noexcept
{
    // Masking with 0xfffe catches the last two code points of every plane, so 0xfffe, 0xffff and
    // 0x1ffff all match.
    return isControlCharacter(c) || isOutsideUtf8(c) || c == 0x2028 || c == 0x2029 // line and paragraph separators
           || (c >= 0xfdd0 && c <= 0xfdef) || (c & 0xfffe) == 0xfffe;              // noncharacters
}

juce::String oneLine(const juce::String& text, const std::function<bool(juce::juce_wchar)>& alsoBlank)
{
    juce::String shown;
    // Each character is kept or becomes a one-byte space, so the result never needs more bytes
    // than the input.
    shown.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty();) {
        const juce::juce_wchar c = p.getAndAdvance();
        shown += breaksLineOrIsNoCharacter(c) || (alsoBlank && alsoBlank(c)) ? juce::juce_wchar(' ') : c;
    }
    return shown.trim();
}

} // namespace

juce::String presetShownName(const juce::String& name, const juce::String& file,
                             const std::function<bool(juce::juce_wchar)>& alsoBlank)
{
    juce::String shown = oneLine(name, alsoBlank);
    if (shown.isEmpty() && file.isNotEmpty()) {
        shown = oneLine(fileNameWithoutExtension({file, file.toStdString()}), alsoBlank);
        // When the extension-less name is also blank, the file name after the last separator is
        // tried.
        if (shown.isEmpty())
            shown = oneLine(file.fromLastOccurrenceOf(juce::File::getSeparatorString(), false, false), alsoBlank);
    }
    return shown.isEmpty() ? juce::String("Untitled") : shown;
}
