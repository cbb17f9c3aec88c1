/*
 * Applies the patching rules to a plain cord list: jack checks through the jack table, the
 * direction a cord takes, the choice between starting and picking up a cord, and the list edits.
 * No state is kept between calls.
 */
#include "cord_rules.h"

#include "jack_table.h"

#include <algorithm>
#include <array>

namespace zq::cords {

namespace {
const std::array<const char*, 6> colourCycle{"red", "yellow", "blue", "green", "white", "black"};

bool isJack(int j)
{
    return j >= 0 && j < numJacks;
}
JackKind kindOf(int j)
{
    return jackDefs[j].kind;
}
bool touches(const Cable& c, int jack)
{
    return c.src == jack || c.dst == jack;
}
} // namespace

juce::String colourFor(int counter)
{
    // The cast to unsigned keeps a negative counter from giving a negative index; counter 7 gives
    // 7 % 6 = 1, yellow.
    return colourCycle[static_cast<unsigned>(counter) % colourCycle.size()];
}

bool connection(int a, int b, const std::vector<Cable>& cords, int& src, int& dst)
{
    if (!isJack(a) || !isJack(b) || a == b)
        return false;

    switch (kindOf(a)) {
    case JackKind::output:
        if (kindOf(b) == JackKind::output)
            return false;
        src = a, dst = b;
        break;
    case JackKind::input:
        if (kindOf(b) == JackKind::input)
            return false;
        src = b, dst = a;
        break;
    // A multiple feeds only when b is an input; against an output or another multiple, b feeds, so
    // between two multiples the dropped end is the source.
    case JackKind::multiple:
        if (kindOf(b) == JackKind::input)
            src = a, dst = b;
        else
            src = b, dst = a;
        break;
    }

    // A source with a negative group allows the cord, ends in the same group refuse it, and a fed
    // end with a negative group allows it.
    const int from = multipleGroup(src), to = multipleGroup(dst);
    if (from < 0)
        return true;
    if (to == from)
        return false;
    if (to < 0)
        return true;
    // Both ends are multiples of different groups: refuse the direction
    // opposite to a cord that already joins them.
    return std::none_of(cords.begin(), cords.end(),
                        [&](const Cable& c) { return multipleGroup(c.src) == to && multipleGroup(c.dst) == from; });
}

int lastCordAt(const std::vector<Cable>& cords, int jack)
{
    for (int i = static_cast<int>(cords.size()) - 1; i >= 0; --i)
        if (touches(cords[static_cast<size_t>(i)], jack))
            return i;
    return -1;
}

bool startsNewCord(int jack, int found, bool shift)
{
    // Shift starts a second cord only from a valid jack that is not an input, because an input is
    // fed by one cord.
    return found < 0 || (shift && isJack(jack) && kindOf(jack) != JackKind::input);
}

void removeCordsAt(std::vector<Cable>& cords, int jack)
{
    std::erase_if(cords, [jack](const Cable& c) { return touches(c, jack); });
}

void plug(std::vector<Cable>& cords, const Cable& cord)
{
    // Erasing by destination first leaves exactly one cord feeding the destination after the push.
    std::erase_if(cords, [&](const Cable& c) { return c.dst == cord.dst; });
    cords.push_back(cord);
}

} // namespace zq::cords
