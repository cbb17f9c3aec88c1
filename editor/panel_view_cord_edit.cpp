// Patch cord editing on the canvas: a press on a jack starts a cord, picks up
// the cord plugged there last or pulls every cord out of it; the release
// plugs the cord in the hand where the rules allow. The canvas edits a copy
// of the processor's list and hands it back whole; the processor's cord
// callback then rebuilds the drawn cords.

#include "panel_view.h"

#include "cord_rules.h"
#include "jack_table.h"
#include "zq48_processor.h"

namespace zq {

namespace {
std::vector<Cable> copyOfCords(const ZQ48Processor& processor)
{
    const juce::SpinLock::ScopedLockType hold(processor.cableLock);
    return processor.cables;
}
} // namespace

bool PanelView48::isValidConnection(int a, int b, int& src, int& dst) const
{
    // Only a cord between the two multiples needs the current list.
    const bool betweenMultiples = multipleGroup(a) >= 0 && multipleGroup(b) >= 0;
    return cords::connection(a, b, betweenMultiples ? processor.getCables() : std::vector<Cable>{}, src, dst);
}

void PanelView48::cableMouseDown(int jack, const juce::MouseEvent& e)
{
    if (jack < 0 || static_cast<size_t>(jack) >= jackPoints.size())
        return;
    auto list = copyOfCords(processor);

    if (e.mods.isAltDown() || e.mods.isRightButtonDown()) {
        const size_t before = list.size();
        cords::removeCordsAt(list, jack);
        if (list.size() < before)
            processor.editCables(std::move(list));
        else
            processor.setCables(std::move(list)); // republished, but nothing for the project to save
        return;
    }

    const int found = cords::lastCordAt(list, jack);
    const auto fixedEnd = [this](int j) { return jackPoints[static_cast<size_t>(j)].plugTop; };

    if (cords::startsNewCord(jack, found, e.mods.isShiftDown())) {
        draggingCable = true;
        dragFromJack = jack;
        dragColour = cords::colourFor(colourCounter++);
        dragPos = e.position;
        dragRope.init(fixedEnd(jack), e.position, 1.0f, 40.0f);
        wakeFrozenCords();
        return; // the cord lives only in the hand until it is dropped
    }

    const Cable taken = list[static_cast<size_t>(found)];
    const bool bySource = taken.src == jack;
    draggingCable = true;
    dragFromJack = bySource ? taken.dst : taken.src;
    dragColour = taken.colour;
    dragPos = e.position;

    // The cord leaves the panel with the shape it had, its fixed end first.
    bool haveRope = false;
    for (const auto& drawn : drawnCables)
        if (drawn.src == taken.src && drawn.dst == taken.dst) {
            dragRope = drawn.rope;
            haveRope = true;
        }
    if (haveRope && bySource)
        dragRope.reverse();
    if (!haveRope && dragFromJack >= 0 && static_cast<size_t>(dragFromJack) < jackPoints.size())
        dragRope.init(fixedEnd(dragFromJack), e.position, 1.0f, 40.0f);

    // While in the hand the cord connects nothing.
    list.erase(list.begin() + found);
    processor.editCables(std::move(list));
    wakeFrozenCords();
}

void PanelView48::cableMouseUp(juce::Point<float> p)
{
    const int target = jackAt(p);
    auto list = copyOfCords(processor);

    int src = -1, dst = -1;
    if (isValidConnection(dragFromJack, target, src, dst)) {
        cords::plug(list, {src, dst, dragColour});

        // The rope keeps the shape it had in the hand and settles to the
        // length a cord of this span gets.
        CableRope rope = dragRope;
        const auto from = jackPoints[static_cast<size_t>(src)].plugTop;
        const auto to = jackPoints[static_cast<size_t>(dst)].plugTop;
        rope.length = from.getDistanceFrom(to) * 1.16f + 46.0f;
        if (dragFromJack != src)
            rope.reverse();

        draggingCable = false;
        hoverTarget = -1;
        processor.editCables(std::move(list)); // the cord callback rebuilds drawnCables

        for (auto& drawn : drawnCables)
            if (drawn.src == src && drawn.dst == dst) {
                drawn.rope = rope;
                drawn.rope.motion = 1.0f;
                drawn.rope.settling = true; // moving until it hangs at its new length
                if (drawn.inLayer) {        // a pair the list already held takes the new shape too
                    drawn.inLayer = false;
                    cordLayer.invalidate();
                }
            }
        restingCordsChanged();
    } else {
        // Dropped nowhere: a new cord vanishes, a picked-up one stays removed.
        draggingCable = false;
        hoverTarget = -1;
    }
    repaint();
}

} // namespace zq
