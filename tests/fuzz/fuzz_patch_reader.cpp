// libFuzzer target: any bytes, read as a preset file is read (decoded as
// text, parsed behind the size and nesting check) and turned into a patch.
// Besides never crashing, what the writer makes of a patch must read back to
// the same patch: writing and reading again changes nothing more.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const juce::String text = decodeTextBytes(juce::MemoryBlock(data, size));
    const Patch first = Patch::fromVar(parseJsonSafely(text));

    // The first reading may normalise (values that are no numbers, surrogate
    // escapes); from then on a written patch reads back as it was written.
    const Patch second = Patch::fromVar(parseJsonSafely(written(first)));
    const Patch third = Patch::fromVar(parseJsonSafely(written(second)));
    if (!samePatch(second, third))
        std::abort();
    return 0;
}
