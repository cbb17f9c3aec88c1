#include "midi_map.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "midi_controllers.h"

namespace {

// The controller number at the start of a piece. Numbers too large for a
// controller saturate instead of wrapping into 0..127. A "," or "=" ends the
// number as any other character does, so the piece's end needs no check.
int leadingInteger(juce::CharPointer_UTF8 p)
{
    p = p.findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';
    juce::int64 value = 0;
    while (*p >= '0' && *p <= '9')
        value = std::min<juce::int64>(value * 10 + static_cast<int>(p.getAndAdvance() - '0'), 1 << 20);
    return static_cast<int>(negative ? -value : value);
}

} // namespace

juce::String writeMidiMap(const ControllerMap& map, const juce::StringArray& ids)
{
    juce::StringArray pairs;
    for (int c = 0; c < static_cast<int>(map.size()); ++c) {
        const int index = map[static_cast<size_t>(c)];
        if (index >= 0 && index < ids.size())
            pairs.add(juce::String(c) + "=" + ids[index]);
    }
    return pairs.joinIntoString(",");
}

ControllerMap readMidiMap(const juce::String& text, const juce::StringArray& ids)
{
    // The ids by their bytes: a piece's id is looked up in one step, not
    // compared with every id in turn.
    std::unordered_map<std::string_view, int> indexOf;
    for (int i = 0; i < ids.size(); ++i)
        indexOf.emplace(std::string_view(ids[i].toRawUTF8(), ids[i].getNumBytesAsUTF8()), i);

    ControllerMap map;
    map.fill(-1);
    std::vector<int> controllerOf(static_cast<size_t>(ids.size()), -1);
    // Bytes: "," and "=" never lie inside a character of several bytes.
    const std::string_view all(text.toRawUTF8(), text.getNumBytesAsUTF8());
    for (size_t start = 0; start <= all.size();) {
        const size_t end = std::min(all.find(',', start), all.size());
        const std::string_view piece = all.substr(start, end - start);
        start = end + 1;
        const size_t equals = piece.find('=');
        if (equals == std::string_view::npos)
            continue;
        const int c = leadingInteger(juce::CharPointer_UTF8(piece.data()));
        const auto found = indexOf.find(piece.substr(equals + 1));
        if (found == indexOf.end() || !isLearnableController(c))
            continue;
        const int index = found->second;
        // One controller per parameter and one parameter per controller.
        if (const int previous = controllerOf[static_cast<size_t>(index)]; previous >= 0)
            map[static_cast<size_t>(previous)] = -1;
        if (const int previous = map[static_cast<size_t>(c)]; previous >= 0)
            controllerOf[static_cast<size_t>(previous)] = -1;
        map[static_cast<size_t>(c)] = index;
        controllerOf[static_cast<size_t>(index)] = c;
    }
    return map;
}
