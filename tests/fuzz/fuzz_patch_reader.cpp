// libFuzzer target: any bytes, read as a preset file is read (decoded as
// text, parsed behind the size and nesting check) and turned into a patch.
// Besides never crashing, a patch read stays within what a patch holds (one
// cord per pair of jacks, no more than maxPatchCords, colours and name no
// longer than their bounds), the reader takes whatever the writer makes of
// it, and what it reads back is the same patch: writing and reading again
// changes nothing more. The check before the framework's reader gives that
// reader's own verdict, the text that reader is given holds no number it
// would misread, and a document's name read alone, as the preset list reads
// it, is the name the whole document gives.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <juce_core/juce_core.h>

#include "patch.h"
#include "safe_json.h"

namespace {

juce::String written(const Patch& patch)
{
    return juce::JSON::toString(Patch::toVar(patch), true);
}

bool samePatch(const Patch& a, const Patch& b)
{
    if (a.name != b.name || a.category != b.category || a.run != b.run || a.panel != b.panel)
        return false;
    if (a.settings.size() != b.settings.size())
        return false;
    for (int i = 0; i < a.settings.size(); ++i)
        if (a.settings.getName(i) != b.settings.getName(i) ||
            juce::JSON::toString(*a.settings.getVarPointerAt(i), true) !=
                juce::JSON::toString(*b.settings.getVarPointerAt(i), true))
            return false;
    if (a.cables.size() != b.cables.size())
        return false;
    for (size_t k = 0; k < a.cables.size(); ++k)
        if (a.cables[k].src != b.cables[k].src || a.cables[k].dst != b.cables[k].dst ||
            a.cables[k].colour != b.cables[k].colour)
            return false;
    return true;
}

bool withinBounds(const Patch& patch)
{
    if (patch.name.length() > maxPresetNameLength || patch.cables.size() > static_cast<size_t>(maxPatchCords))
        return false;
    std::vector<bool> joined(static_cast<size_t>(numJacks * numJacks), false);
    for (const auto& cord : patch.cables) {
        if (!cordMayJoin(cord.src, cord.dst) || cord.colour.length() > maxColourLength)
            return false;
        const auto pair = static_cast<size_t>(cord.src * numJacks + cord.dst);
        if (joined[pair])
            return false;
        joined[pair] = true;
    }
    return true;
}

// Whether the check before the framework's reader lets through exactly what
// that reader takes, the text the reader is given holds no number it would
// misread, and the name read alone is the whole document's.
bool checkAgreesWithTheReader(const juce::String& text)
{
    const JsonCheck check = checkJson(text);
    // The reader is given only texts it cannot nest too deep in: those the
    // check takes or refuses for their syntax, which it follows.
    if (check.refusal != JsonRefusal::none && check.refusal != JsonRefusal::notJson)
        return true;
    const juce::String forReader = jsonTextForReader(text, check);
    if (check.result.wasOk() && !checkJson(forReader).numberEdits.empty())
        return false;
    juce::var framework;
    if (juce::JSON::parse(forReader, framework).wasOk() != check.result.wasOk())
        return false;
    const juce::var listed = parseJsonRootKey(text, "name");
    return listed.isObject() == framework.isObject() &&
           juce::JSON::toString(listed["name"], true) == juce::JSON::toString(framework["name"], true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const juce::String text = decodeTextBytes(juce::MemoryBlock(data, size));
    if (!checkAgreesWithTheReader(text))
        std::abort();
    const Patch first = Patch::fromVar(parseJsonSafely(text));
    if (!withinBounds(first))
        std::abort();

    // The first reading may normalise (values that are no numbers, surrogate
    // escapes); from then on a written patch reads back as it was written.
    juce::var reread;
    if (parseJsonSafely(written(first), reread).failed())
        std::abort();
    const Patch second = Patch::fromVar(reread);
    const Patch third = Patch::fromVar(parseJsonSafely(written(second)));
    if (!samePatch(second, third))
        std::abort();
    return 0;
}
