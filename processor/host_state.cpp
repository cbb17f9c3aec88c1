// The host state: all 229 parameters, the preset name, the cords and the MIDI
// controller assignments, as the parameter tree in the framework's binary XML
// form with "presetName", "cables" (one line of JSON) and "midiMap" on its
// root. The host stores it with its project, the standalone program in its
// settings file.

#include <cmath>
#include <cstring>
#include <optional>
#include <set>

#include "midi_map.h"
#include "safe_json.h"
#include "state_blob.h"
#include "zq48_processor.h"

namespace {

// The names of the root's own properties, held for the life of the program:
// the framework's reader looks every attribute name up in a shared pool of
// names, which would otherwise come to hold a name in whatever spelling a
// damaged state gave it first.
const juce::Identifier presetNameProperty{statePresetNameAttribute};
const juce::Identifier cablesProperty{stateCablesAttribute};
const juce::Identifier midiMapProperty{stateMidiMapAttribute};
const juce::Identifier programProperty{stateProgramAttribute};

} // namespace

juce::String ZQ48Processor::stateProgram(int index) const
{
    if (index < 0 || index >= static_cast<int>(presets.size()))
        return {};
    const PresetEntry& entry = presets[static_cast<size_t>(index)];
    // The factory presets come first, always in the same order; a user
    // preset is known by its file, whose place in the list may change.
    return entry.factory ? juce::String(index) : juce::File(entry.file).getFileName();
}

int ZQ48Processor::findStateProgram(const juce::String& program, const juce::String& name) const
{
    const int count = static_cast<int>(presets.size());
    // A user preset's file name ends in ".json": it never reads as a number.
    if (program.isNotEmpty())
        for (int i = 0; i < count; ++i)
            if (stateProgram(i) == program)
                return i;
    // A state written before the program was kept, or of a preset gone.
    for (int i = 0; i < count; ++i)
        if (presets[static_cast<size_t>(i)].name == name)
            return i;
    return -1;
}

void ZQ48Processor::getStateInformation(juce::MemoryBlock& destData)
{
    const juce::ScopedLock saving(stateLock);
    juce::ValueTree state = apvts.copyState();
    const juce::var document = Patch::toVar(capturePatch(presetName.get(), {}));
    state.setProperty(presetNameProperty, presetName.get(), nullptr);
    state.setProperty(cablesProperty, juce::JSON::toString(document["cables"], true), nullptr);

    ControllerMap map;
    for (size_t c = 0; c < map.size(); ++c)
        map[c] = ccMap[c].load();
    state.setProperty(midiMapProperty, writeMidiMap(map, paramIds), nullptr);
    state.setProperty(programProperty, stateProgram(currentProgram.load()), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void ZQ48Processor::setStateInformation(const void* data, int sizeInBytes)
{
    // A block that is not a state of this instrument changes nothing at all:
    // not framed as one, cut short, XML the reader must not be given, or a
    // tree of another type. Of a state, only what the instrument understands
    // is kept, so that the state it saves next is the one it saves after that.
    const auto xml = readStateXml(data, sizeInBytes);
    if (xml == nullptr || std::strcmp(xml->getTagName().toRawUTF8(), apvts.state.getType().toString().toRawUTF8()) != 0)
        return; // the exact type, byte for byte
    juce::ValueTree tree = understoodState(*xml, apvts.state.getType(), paramIds);
    const juce::ScopedLock restoring(stateLock);

    hostReports.restoreBegins();
    std::optional<PatchChange> change(std::in_place, *this);
    const juce::String name = boundedPresetName(tree.getProperty(presetNameProperty, "Init").toString());
    presetName.set(name);
    // The program the state was at, so that the top bar shows its category
    // and the previous and next buttons step from it. The preset list changes
    // on the message thread and in the host's own program change; a host
    // restores a state on that same thread, or not while either runs.
    if (const int program = findStateProgram(tree.getProperty(programProperty).toString(), name); program >= 0)
        currentProgram = program;

    auto* document = new juce::DynamicObject();
    document->setProperty("cables", parseJsonSafely(tree.getProperty(cablesProperty, "[]").toString()));
    std::vector<Cable> cords = Patch::fromVar(juce::var(document)).cables;

    // The assignments, under the rules of learning.
    const ControllerMap map = readMidiMap(tree.getProperty(midiMapProperty, {}).toString(), paramIds);
    for (size_t c = 0; c < map.size(); ++c)
        ccMap[c].store(map[c]);

    tree.removeProperty(presetNameProperty, nullptr);
    tree.removeProperty(cablesProperty, nullptr);
    tree.removeProperty(midiMapProperty, nullptr);
    tree.removeProperty(programProperty, nullptr);

    std::set<juce::String> stored;
    for (const auto& child : tree)
        stored.insert(child.getProperty("id").toString());

    // Every parameter gets an entry with a value, its default where the state
    // gives none. The framework would make an entry without a value for a
    // parameter already at its default, and the next save would then depend
    // on what the instrument held before. Entries for parameters the state
    // lacks go last, ordered by id, where the framework would add them.
    const auto defaultOf = [this](const juce::String& id) {
        const auto* parameter = apvts.getParameter(id);
        return juce::var(parameter->convertFrom0to1(parameter->getDefaultValue()));
    };
    for (auto child : tree)
        if (!child.hasProperty("value"))
            child.setProperty("value", defaultOf(child.getProperty("id").toString()), nullptr);
    juce::StringArray missing;
    for (const auto& id : paramIds)
        if (stored.count(id) == 0)
            missing.add(id);
    missing.sort(false);
    for (const auto& id : missing)
        tree.appendChild(juce::ValueTree("PARAM", {{"id", id}, {"value", defaultOf(id)}}), nullptr);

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

    // Every entry holds the value its parameter took (one beyond the range
    // limited, a choice rounded), as the framework writes it once a parameter
    // moves; a parameter that did not move would otherwise keep the entry's
    // text, and the next save would depend on what it held before.
    for (auto entry : apvts.state) {
        const auto* parameter = apvts.getParameter(entry.getProperty("id").toString());
        if (parameter == nullptr)
            continue;
        const float taken = parameter->convertFrom0to1(parameter->getValue());
        if (static_cast<float>(entry.getProperty("value")) != taken)
            entry.setProperty("value", taken, nullptr);
    }

    setCables(std::move(cords));
    change.reset();
    hostReports.restoreEnds();
    notifyUi(patchChanged);
    // Nothing to tell the host, which restored the state itself: nothing to
    // save, and the host hands the state to its controller, which takes the
    // program from getCurrentProgram. A program notice would make the
    // framework tell the host that every value changed whenever its program
    // parameter had not caught up yet, and a host that then reads values its
    // controller has not been given yet would set those old values again.
}
