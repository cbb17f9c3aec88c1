#include "panel_view.h"

#include "control_lookup.h"
#include "panel_assets.h"
#include "system_text.h"
#include "zq48_processor.h"

#include <algorithm>
#include <cmath>

namespace zq {

PanelView48::PanelView48(ZQ48Processor& p) : processor(p), assets(&PanelAssets::get())
{
    debugPaint = environmentText("ZQ48_DEBUGPAINT") == "1";
    setSize(std::max(0, assets->width / 2), std::max(0, assets->height / 2));
    buildLayout();
    syncCables();
    lastTick = juce::Time::getMillisecondCounterHiRes();
    startTimer(33);
}

PanelView48::~PanelView48() = default;

void PanelView48::buildLayout()
{
    auto built = zq::buildLayout(*assets, &processor);
    controls = std::move(built.controls);
    leds = std::move(built.leds);
    meters = std::move(built.meters);
    keys = std::move(built.keys);
    jackPoints = std::move(built.jackPoints);
    keyboard = built.keyboard;
    // The list never changes again, so the lever is looked up here once, not per tick.
    const auto lever =
        std::find_if(controls.begin(), controls.end(), [](const Control& c) { return c.id == "kb_bender"; });
    bender = lever != controls.end() ? &*lever : nullptr;
}

PanelView48::Control* PanelView48::controlAt(juce::Point<float> p)
{
    for (auto& c : controls) {
        const auto& b = c.box;
        if (!(p.x >= b.getX() && p.y >= b.getY() && p.x < b.getRight() && p.y < b.getBottom()))
            continue;
        // A knob takes presses only within the circle inscribed in its box.
        if (c.kind == ControlKind::knob && p.getDistanceFrom(b.getCentre()) > b.getWidth() / 2)
            continue;
        return &c;
    }
    return nullptr;
}

int PanelView48::jackAt(juce::Point<float> p) const
{
    const float pxmm = assets->pxmm;
    for (const auto& j : jackPoints)
        if (p.getDistanceFrom(j.socket) < 2.7f * pxmm || p.getDistanceFrom(j.plugTop) < 1.5f * pxmm)
            return j.jack;
    return -1;
}

int PanelView48::keyAt(juce::Point<float> p) const
{
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        if (k->outline.contains(p))
            return k->index;
    return -1;
}

float PanelView48::controlValue(const Control& c) const
{
    if (c.param < 0 || c.param >= numControls)
        return 0.0f;
    return processor.panelParam[static_cast<size_t>(c.param)]->load(std::memory_order_relaxed);
}

void PanelView48::setControlValue(const Control& c, float plainValue)
{
    auto* parameter = c.getParameter();
    if (parameter == nullptr || !std::isfinite(plainValue))
        return;
    const auto& range = parameter->getNormalisableRange();
    parameter->setValueNotifyingHost(range.convertTo0to1(range.snapToLegalValue(plainValue)));
}

juce::Point<float> PanelView48::sliderCapPosition(const Control& s, float v) const
{
    const auto& a = *assets;
    const float h = a.pxmm / 2;
    if (s.horiz)
        return {((s.x1 - s.x0) * v + s.x0 - a.x0) * h, (s.y - a.y0) * a.cosT * h};
    return {(s.x - a.x0) * h, (s.y1 - (s.y1 - s.y0) * v - a.y0) * a.cosT * h};
}

juce::Rectangle<float> PanelView48::sliderCapBounds(const Control& s) const
{
    const auto& a = *assets;
    const auto p = sliderCapPosition(s, controlValue(s));
    const float w = (s.horiz ? 2.5f : 4.5f) * a.pxmm;
    const float g = (s.horiz ? 4.5f : 2.5f) * a.pxmm;
    return {p.x - w / 2, p.y - 4 * a.pxmm * a.sinT - g / 2, w, g};
}

juce::Point<float> PanelView48::positionPoint(const Control& c, int k) const
{
    const auto& a = *assets;
    const float h = a.pxmm / 2;
    const int n = c.positions;
    // A control of fewer than two positions has its one position at the start.
    const float f = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
    if (c.kind == ControlKind::lever)
        return {(c.x - a.x0) * h, ((c.y1 - c.y0) * f + c.y0 - a.y0) * a.cosT * h};
    const float travel = c.length - 4;
    const float d = travel * f;
    if (c.vertical)
        return {(c.x - a.x0) * h, (c.y - travel / 2 + d - a.y0) * a.cosT * h};
    return {(c.x - travel / 2 + d - a.x0) * h, (c.y - a.y0) * a.cosT * h};
}

int PanelView48::positionAt(const Control& c, juce::Point<float> p) const
{
    int best = 0;
    float bestDistance = 1e9f;
    for (int k = 0; k < c.positions; ++k) {
        const float distance = p.getDistanceFrom(positionPoint(c, k));
        if (distance < bestDistance) { // a NaN never wins
            bestDistance = distance;
            best = k;
        }
    }
    return best;
}

void PanelView48::syncCables()
{
    std::vector<Cable> cords;
    {
        const juce::SpinLock::ScopedLockType lock(processor.cableLock);
        cords = processor.cables;
    }
    // The first drawn cord of each pair of jacks, looked up by the pair, so
    // that matching takes one pass over each list however many cords there are.
    const auto valid = [](int32_t src, int32_t dst) {
        return src >= 0 && src < numJacks && dst >= 0 && dst < numJacks;
    };
    const auto pair = [](int32_t src, int32_t dst) { return static_cast<size_t>(src * numJacks + dst); };
    std::vector<int> firstDrawn(static_cast<size_t>(numJacks * numJacks), -1);
    for (size_t i = drawnCables.size(); i-- > 0;)
        if (valid(drawnCables[i].src, drawnCables[i].dst))
            firstDrawn[pair(drawnCables[i].src, drawnCables[i].dst)] = static_cast<int>(i);

    std::vector<DrawnCable> drawn;
    drawn.reserve(cords.size());
    for (const auto& cord : cords) {
        if (!valid(cord.src, cord.dst))
            continue; // the processor keeps valid jacks; never index outside the table
        DrawnCable d{cord.src, cord.dst, cord.colour, {}};
        if (const int kept = firstDrawn[pair(cord.src, cord.dst)]; kept >= 0) {
            const auto& before = drawnCables[static_cast<size_t>(kept)];
            d.rope = before.rope; // an unchanged cord keeps its shape and swing
            d.inLayer = before.inLayer;
            d.woken = before.woken;
        } else
            d.rope.init(jackPoints[static_cast<size_t>(cord.src)].plugTop,
                        jackPoints[static_cast<size_t>(cord.dst)].plugTop, 1.16f, 46.0f);
        drawn.push_back(std::move(d));
    }
    // The layer stands as it is when the cords it holds are the same, in the
    // same order: a cord plugged or dropped joins the list outside it.
    const auto sameLayer = [](const std::vector<DrawnCable>& a, const std::vector<DrawnCable>& b) {
        auto i = a.begin(), j = b.begin();
        for (;; ++i, ++j) {
            i = std::find_if(i, a.end(), [](const DrawnCable& c) { return c.inLayer; });
            j = std::find_if(j, b.end(), [](const DrawnCable& c) { return c.inLayer; });
            if (i == a.end() || j == b.end())
                return i == a.end() && j == b.end();
            if (i->src != j->src || i->dst != j->dst || i->colour != j->colour || i->rope.points != j->rope.points)
                return false;
        }
    };
    if (!sameLayer(drawnCables, drawn))
        cordLayer.invalidate();
    drawnCables = std::move(drawn);
    restingCordsChanged();
    repaint();
}

void PanelView48::restingCordsChanged()
{
    if (drawnCables.empty())
        cordLayer.release();
    else if (!draggingCable && !cordsMoving())
        layAllCords(nullptr);
}

bool PanelView48::cordsMoving() const
{
    return std::any_of(drawnCables.begin(), drawnCables.end(), [this](const DrawnCable& c) { return ropeMoves(c); });
}

bool PanelView48::ropeMoves(const DrawnCable& cable) const
{
    const auto& rope = cable.rope;
    return rope.motion >= CableRope::restingMotion ||
           (draggingCable && cable.woken && !(rope.carriedMotion() < CableRope::restingMotion));
}

void PanelView48::layAllCords(juce::RectangleList<int>* dirty)
{
    bool changed = false;
    for (auto& cable : drawnCables) {
        cable.woken = false;
        if (cable.inLayer)
            continue;
        cable.inLayer = true;
        changed = true;
        if (dirty != nullptr) // it was stroked over the layer: under the cords after it, as it now lies
            dirty->add(cableBounds(cable.rope));
    }
    if (changed)
        cordLayer.invalidate();
}

void PanelView48::wakeFrozenCords()
{
    // The cords hung fresh from a list take one step and hang frozen in the
    // sag they were hung with; a cord in the hand sets them swinging so that
    // they settle. Only a bounded number in each gesture: each leaves the
    // layer and is stroked at every paint while it moves, and a large patch
    // must not hold the hand up.
    int woken = static_cast<int>(
        std::count_if(drawnCables.begin(), drawnCables.end(), [](const DrawnCable& c) { return c.woken; }));
    for (auto& cable : drawnCables) {
        if (woken >= maxWokenCords)
            break;
        if (cable.woken || cable.rope.carriedMotion() < CableRope::restingMotion)
            continue;
        cable.woken = true;
        ++woken;
        if (cable.inLayer) {
            cable.inLayer = false;
            cordLayer.invalidate();
        }
    }
}

} // namespace zq
