#include "patch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "control_lookup.h"
#include "setting_table.h"

namespace {

// A JSON number as a 32-bit float; numbers beyond the float range become
// infinities instead of an undefined conversion.
float toFloat(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

bool isSettingId(const juce::Identifier& name)
{
    const auto& defs = settingDefs();
    return std::any_of(defs.begin(), defs.end(), [&](const SettingDef& def) {
        return std::strcmp(name.getCharPointer().getAddress(), def.id) == 0;
    });
}

} // namespace

bool cordMayJoin(int src, int dst) noexcept
{
    // Multiples count as either end.
    return src >= 0 && src < numJacks && dst >= 0 && dst < numJacks && src != dst &&
           jackDefs[src].kind != JackKind::input && jackDefs[dst].kind != JackKind::output;
}

juce::String boundedPresetName(const juce::String& name)
{
    return name.substring(0, maxPresetNameLength);
}

Patch::Patch()
{
    for (int i = 0; i < numControls; ++i)
        panel[static_cast<size_t>(i)] = controlDefs[i].defaultValue;
}

std::vector<Cable> readCables(const juce::var& cables)
{
    std::vector<Cable> result;
    const auto* list = cables.getArray();
    if (list == nullptr)
        return result;
    for (const auto& cord : *list) {
        // getProperty gives the default for anything that is not an object.
        const int src = findJackIndex(cord.getProperty("src", {}).toString());
        const int dst = findJackIndex(cord.getProperty("dst", {}).toString());
        if (!cordMayJoin(src, dst))
            continue;
        result.push_back({src, dst, cord.getProperty("color", "red").toString().substring(0, maxColourLength)});
    }

    // From the last cord to the first, each pair of jacks once.
    std::vector<Cable> kept;
    std::vector<bool> joined(static_cast<size_t>(numJacks * numJacks), false);
    for (auto cord = result.rbegin(); cord != result.rend(); ++cord) {
        const auto pair = static_cast<size_t>(cord->src * numJacks + cord->dst);
        if (!joined[pair]) {
            joined[pair] = true;
            kept.push_back(std::move(*cord));
        }
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

juce::var writeCables(const std::vector<Cable>& cables)
{
    juce::Array<juce::var> list;
    for (const auto& cord : cables) {
        if (cord.src < 0 || cord.src >= numJacks || cord.dst < 0 || cord.dst >= numJacks)
            continue; // not a cord between two jacks of the table
        auto* object = new juce::DynamicObject();
        object->setProperty("src", jackDefs[cord.src].id);
        object->setProperty("dst", jackDefs[cord.dst].id);
        object->setProperty("color", cord.colour);
        list.add(juce::var(object));
    }
    return list;
}

Patch Patch::fromVar(const juce::var& document)
{
    Patch patch;
    // getProperty gives the default for a document that is not an object
    // (arrays included), so every key counts as absent there.
    patch.name = boundedPresetName(document.getProperty("name", "Init").toString());
    patch.category = document.getProperty("category", {}).toString();
    patch.run = static_cast<bool>(document.getProperty("run", false));

    if (auto* panel = document.getProperty("panel", {}).getDynamicObject()) {
        for (const auto& property : panel->getProperties()) {
            const int index = findControlIndex(property.name.toString());
            if (index >= 0)
                patch.panel[static_cast<size_t>(index)] = toFloat(static_cast<double>(property.value));
        }
    }

    // Only the ids of the settings table: nothing reads another, and each key
    // kept would be looked for among those kept before it.
    if (auto* settings = document.getProperty("settings", {}).getDynamicObject())
        for (const auto& property : settings->getProperties())
            if (isSettingId(property.name))
                patch.settings.set(property.name, property.value.clone());

    patch.cables = readCables(document.getProperty("cables", {}));
    return patch;
}

juce::var Patch::toVar(const Patch& patch)
{
    auto* panel = new juce::DynamicObject();
    for (int i = 0; i < numControls; ++i)
        panel->setProperty(controlDefs[i].id, static_cast<double>(patch.panel[static_cast<size_t>(i)]));

    auto* settings = new juce::DynamicObject();
    for (const auto& setting : patch.settings)
        settings->setProperty(setting.name, setting.value);

    auto* document = new juce::DynamicObject();
    document->setProperty("name", patch.name);
    document->setProperty("category", patch.category);
    document->setProperty("panel", juce::var(panel));
    document->setProperty("settings", juce::var(settings));
    document->setProperty("cables", writeCables(patch.cables));
    return juce::var(document);
}

void Patch::setPanelValue(Patch& patch, const char* id, float value)
{
    if (id == nullptr)
        return;
    const int index = findControlIndex(std::string_view(id));
    if (index >= 0)
        patch.panel[static_cast<size_t>(index)] = value;
}
