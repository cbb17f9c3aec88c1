// The host state: all 229 parameters, the preset name, the cords and the MIDI
// controller assignments, as the parameter tree in the framework's binary XML
// form with "presetName", "cables" (one line of JSON) and "midiMap" on its
// root. The host stores it with its project, the standalone program in its
// settings file.

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "midi_controllers.h"
#include "safe_json.h"
#include "state_blob.h"
#include "zq48_processor.h"

namespace {

// The controller number at the start of a "midiMap" piece: blanks, a sign,
// then digits up to the first other character; no digits give 0. Numbers too
// large for a controller saturate instead of wrapping into 0..127.
int leadingInteger(const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';
    juce::int64 value = 0;
    while (*p >= '0' && *p <= '9') {
        value = std::min<juce::int64>(value * 10 + static_cast<int>(p.getAndAdvance() - '0'), 1 << 20);
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

void ZQ48Processor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::ValueTree state = apvts.copyState();
    const juce::var document = Patch::toVar(capturePatch(presetName.get(), {}));
    state.setProperty("presetName", presetName.get(), nullptr);
    state.setProperty("cables", juce::JSON::toString(document["cables"], true), nullptr);

    juce::StringArray pairs;
    for (int c = 0; c < static_cast<int>(ccMap.size()); ++c) {
        const int index = ccMap[static_cast<size_t>(c)].load();
        if (index >= 0 && index < paramIds.size())
            pairs.add(juce::String(c) + "=" + paramIds[index]);
    }
    state.setProperty("midiMap", pairs.joinIntoString(","), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void ZQ48Processor::setStateInformation(const void* data, int sizeInBytes)
{
    // A block that is not a state of this instrument changes nothing at all:
    // not framed as one, cut short, XML the reader must not be given, or a
    // tree of another type.
    const auto xml = readStateXml(data, sizeInBytes);
    if (xml == nullptr || xml->getTagName() != apvts.state.getType().toString()) // the exact type, case included
        return;
    juce::ValueTree tree = juce::ValueTree::fromXml(*xml);
    if (!tree.isValid())
        return;

    presetName.set(tree.getProperty("presetName", "Init").toString());

    auto* document = new juce::DynamicObject();
    document->setProperty("cables", parseJsonSafely(tree.getProperty("cables", "[]").toString()));
    std::vector<Cable> cords = Patch::fromVar(juce::var(document)).cables;

    // The assignments, under the rules of learning: only controllers that
    // learning takes, and one controller per parameter. Of two pieces for one
    // controller or for one parameter, the later one wins.
    for (auto& cc : ccMap)
        cc.store(-1);
    for (const auto& piece : juce::StringArray::fromTokens(tree.getProperty("midiMap", {}).toString(), ",", {})) {
        const int c = leadingInteger(piece.upToFirstOccurrenceOf("=", false, false));
        const int index =
            piece.containsChar('=') ? paramIds.indexOf(piece.fromFirstOccurrenceOf("=", false, false)) : -1;
        if (index < 0 || !isLearnableController(c))
            continue;
        for (auto& cc : ccMap)
            if (cc.load() == index)
                cc.store(-1);
        ccMap[static_cast<size_t>(c)].store(index);
    }

    tree.removeProperty("presetName", nullptr);
    tree.removeProperty("cables", nullptr);
    tree.removeProperty("midiMap", nullptr);

    // A parameter entry whose value is not a number a parameter can hold (not
    // finite, or beyond the range of a float) is dropped here,
    // so that the parameter takes its default below without the audio thread
    // ever reading the bad value.
    for (int i = tree.getNumChildren(); --i >= 0;) {
        const juce::var value = tree.getChild(i).getProperty("value");
        if (!value.isVoid() && !(std::abs(static_cast<double>(value)) <= std::numeric_limits<float>::max()))
            tree.removeChild(i, nullptr);
    }

    std::set<juce::String> stored;
    for (const auto& child : tree)
        if (child.hasProperty("id"))
            stored.insert(child.getProperty("id").toString());

    apvts.replaceState(tree);

    // Parameters that an older or foreign state does not hold take their
    // defaults rather than keeping what they had.
    for (auto* parameter : getParameters()) {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;
        if (!std::isfinite(ranged->getValue()) || stored.count(ranged->getParameterID()) == 0)
            ranged->setValueNotifyingHost(ranged->getDefaultValue());
    }

    setCables(std::move(cords));
    notifyUi(patchChanged);
    // The host restored this state itself: its program shown anew, but
    // nothing to save.
    hostNotices.note(HostNotices::programs);
    hostNotices.deliver();
}
