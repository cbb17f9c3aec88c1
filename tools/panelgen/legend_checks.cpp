/*
 * Checks the printed legends that placeLegends derives from the plan against the layout document,
 * gathering every problem as one line instead of stopping at the first. Each legend's picture box
 * is halved into canvas pixels and then compared with the other legends and with the control hit
 * boxes from controlHitBoxes. It is also compared with discs and rectangles for jacks, lamps,
 * screws, horizontal slider caps and meter frames, placed through the document's canvasMapping,
 * and with the module faces. Capital heights are measured on the rendered font. Each toggle,
 * switch and lever needs one non-empty mark per position, and a jack name placed beside its jack
 * needs a lamp under the jack. The checks share only the problems list, so their order sets only
 * the order of the lines.
 */
#include "legend_checks.h"

#include "geometry.h"
#include "jack_table.h"
#include "layout_checks.h"
#include "legend_layout.h"
#include "paint_common.h"

#include <algorithm>
#include <cmath>

namespace panelgen {

namespace {

// The kind's word as used in problem lines. The last return covers a value outside the enum.
const char* kindName(LegendKind k)
{
    switch (k) {
    case LegendKind::title:
        return "title";
    case LegendKind::heading:
        return "heading";
    case LegendKind::name:
        return "name";
    case LegendKind::mark:
        return "mark";
    case LegendKind::fine:
        return "fine print";
    }
    return "";
}

// The smallest capital a kind may show, in mm. Fine print has none, because it is checked as a
// module code instead of by size.
float minimumCap(LegendKind k)
{
    switch (k) {
    case LegendKind::title:
        return kMinTitleCap;
    case LegendKind::heading:
    case LegendKind::name:
        return kMinNameCap;
    case LegendKind::mark:
        return kMinMarkCap;
    case LegendKind::fine:
        return 0.0f;
    }
    return 0.0f;
}

// The ink height of a capital in the legend font at a cap height, mm.
float measuredCap(float cap, bool bold)
{
    // Sets one "H" at the cap converted to picture pixels, turns it into a path and divides the
    // path's height back by kPxmm. The result is the ink actually drawn, so a font whose capitals
    // draw shorter than the nominal cap can fail.
    const float px = cap * static_cast<float>(kPxmm);
    juce::GlyphArrangement ga;
    ga.addLineOfText(legendFont(px, bold), "H", 0, 0);
    juce::Path p;
    ga.createPath(p);
    return p.getBounds().getHeight() / static_cast<float>(kPxmm);
}

std::string describe(const PlacedLegend& l)
{
    return "\"" + l.text + "\" (" + l.owner + ")";
}

} // namespace

std::vector<std::string> checkLegends(const Plan& plan, const juce::var& doc)
{
    std::vector<std::string> problems;
    auto fail = [&](const std::string& s) { problems.push_back(s); };
    // A missing typeface is reported, and the remaining checks still run.
    if (!legendTypefaceInstalled())
        fail(std::string("the legend typeface ") + kLegendTypeface +
             " is not installed (Debian package fonts-liberation)");

    const auto legends = placeLegends(plan);
    const Mapping m = canvasMapping(doc);
    // k is canvas pixels per panel mm, half the mapping's pxmm.
    const float k = m.k();
    // Canvas boxes: the canvas is the picture at half its size.
    std::vector<juce::Rectangle<float>> boxes;
    for (const auto& l : legends) {
        const auto b = legendPictureBox(l);
        // Every coordinate is halved. A picture box at (100, 40), 60 wide and 12 high, becomes a
        // canvas box at (50, 20), 30 by 6.
        boxes.push_back({b.getX() * 0.5f, b.getY() * 0.5f, b.getWidth() * 0.5f, b.getHeight() * 0.5f});
    }

    // Sizes, measured on the font's ink.
    for (const auto& l : legends) {
        // Fine print is not measured. It passes only when its text equals the non-empty code of
        // some module.
        if (l.kind == LegendKind::fine) {
            bool isCode = false;
            for (const auto& mod : plan.modules)
                isCode = isCode || (!mod.code.empty() && mod.code == l.text);
            if (!isCode)
                fail("legend " + describe(l) + " is fine print but not a module code");
            continue;
        }
        const float cap = measuredCap(l.cap, l.bold);
        // The 0.01 mm slack lets a capital measuring 1.995 mm pass a 2.0 mm minimum, so rounding
        // in the path bounds does not fail it.
        if (cap + 0.01f < minimumCap(l.kind))
            fail(std::string(kindName(l.kind)) + " " + describe(l) + ": capitals " +
                 juce::String(cap, 2).toStdString() + " mm tall, want at least " +
                 juce::String(minimumCap(l.kind), 2).toStdString() + " mm");
    }

    // Apart from each other, with a little air.
    const float air = 0.6f * k;
    // Each pair is tested once, with i below j. Only box i grows by air on every side, so two
    // boxes closer than 0.6 mm of panel count as overlapping.
    for (size_t i = 0; i < legends.size(); ++i)
        for (size_t j = i + 1; j < legends.size(); ++j)
            if (boxes[i].expanded(air).intersects(boxes[j]))
                fail("legends " + describe(legends[i]) + " and " + describe(legends[j]) + " overlap");

    // Clear of the controls' hit boxes, which cover everything that moves.
    const auto hits = controlHitBoxes(doc);
    // A round hit box is tested as the circle inscribed in r, using its width as the diameter, and
    // any other box as a plain rectangle. A legend on several hit boxes gives one line per box.
    for (size_t i = 0; i < legends.size(); ++i)
        for (const auto& h : hits) {
            const bool meets =
                h.round ? circleMeetsRect(h.r.getCentreX(), h.r.getCentreY(), h.r.getWidth() * 0.5f, boxes[i])
                        : h.r.intersects(boxes[i]);
            if (meets)
                fail("legend " + describe(legends[i]) + " lies on " + h.kind + " " + h.id);
        }

    // Clear of the fixed furniture: jack sockets, lamps, meters, screws.
    struct Disc {
        std::string what;
        float x, y, r; // canvas pixels
    };
    std::vector<Disc> discs;
    // Jacks are discs of 4.6 mm radius at height 1, lamps 2.6 mm at height 0.7, and screws 1.8 mm
    // at height 0. The height moves the centre up the canvas through Y's sinT term.
    for (int j = 0; j < numJacks; ++j)
        discs.push_back({std::string("jack ") + jackDefs[j].id, m.X(jackDefs[j].x), m.Y(jackDefs[j].y, 1), 4.6f * k});
    for (const auto& l : plan.leds)
        discs.push_back({"lamp " + l.id, m.X(l.x), m.Y(l.y, 0.7f), 2.6f * k});
    for (const auto& mod : plan.modules) {
        // A module has a title band when it has a name, unless it is the blank ZQ48. Its top
        // screws then sit at the band's middle; otherwise they sit 3.2 mm below the top edge, like
        // the bottom screws.
        const bool band = !mod.name.empty() && !(mod.blank && mod.name == "ZQ48");
        const float top = band ? mod.y0 + kTitleBand * 0.5f : mod.y0 + 3.2f;
        // Four screws per module: each of the two x insets paired with each of the two y
        // positions.
        for (float x : {mod.x0 + 3.2f, mod.x1 - 3.2f})
            for (float y : {top, mod.y1 - 3.2f})
                discs.push_back({"a screw of " + mod.name, m.X(x), m.Y(y, 0), 1.8f * k});
    }
    for (size_t i = 0; i < legends.size(); ++i) {
        // Fine print skips these furniture checks but is still held to the face check below.
        if (legends[i].kind == LegendKind::fine)
            continue;
        for (const auto& d : discs)
            if (circleMeetsRect(d.x, d.y, d.r, boxes[i]))
                fail("legend " + describe(legends[i]) + " lies on " + d.what);
        for (const auto& sl : plan.sliders) {
            if (!sl.horiz)
                continue;
            // The cap region reaches 5 mm past each end of the track. It runs from 4.5 mm above
            // the track at cap height 8 down to kHorizontalCapReach below it at height 0, so it
            // covers both the lifted top and the shadow.
            const juce::Rectangle<float> cap(m.X(sl.x0 - 5), m.Y(sl.y - 4.5f, 8), (sl.x1 - sl.x0 + 10) * k,
                                             m.Y(sl.y + kHorizontalCapReach, 0) - m.Y(sl.y - 4.5f, 8));
            if (cap.intersects(boxes[i]))
                fail("legend " + describe(legends[i]) + " lies under the cap of slider " + sl.id);
        }
        for (const auto& mt : plan.meters) {
            // The frame is the meter grown by 2.6 mm on each side. Its height is foreshortened by
            // cosT, matching Y at height 0.
            const juce::Rectangle<float> frame(m.X(mt.x - mt.w / 2 - 2.6f), m.Y(mt.y - mt.h / 2 - 2.6f, 0),
                                               (mt.w + 5.2f) * k, (mt.h + 5.2f) * m.cosT * k);
            if (frame.intersects(boxes[i]))
                fail("legend " + describe(legends[i]) + " lies on meter " + mt.id);
        }
    }

    // On a face: titles in their band, everything else below it.
    for (size_t i = 0; i < legends.size(); ++i) {
        bool inside = false;
        for (const auto& mod : plan.modules) {
            const bool band = !mod.name.empty() && !(mod.blank && mod.name == "ZQ48");
            // A banded module's area for titles lies between 1 mm below its top and 1 mm above the
            // band's lower edge. Other kinds start 0.6 mm below the band and end 0.8 mm above the
            // bottom, and modules without a band start 1 mm below the top. Every area is inset 0.8
            // mm at each side, and a legend passes if any one module's area wholly contains its
            // box.
            const float top = legends[i].kind == LegendKind::title && band ? mod.y0 + 1.0f
                              : band                                       ? mod.y0 + kTitleBand + 0.6f
                                                                           : mod.y0 + 1.0f;
            const float bottom =
                legends[i].kind == LegendKind::title && band ? mod.y0 + kTitleBand - 1.0f : mod.y1 - 0.8f;
            const juce::Rectangle<float> area(m.X(mod.x0 + 0.8f), m.Y(top, 0), (mod.x1 - mod.x0 - 1.6f) * k,
                                              (bottom - top) * m.cosT * k);
            inside = inside || area.contains(boxes[i]);
        }
        if (!inside)
            fail(std::string(kindName(legends[i].kind)) + " " + describe(legends[i]) + " is not within a module face");
    }

    // Every toggle, switch and lever tells each of its positions.
    auto tellsPositions = [&](const char* kind, const std::string& id, int positions,
                              const std::vector<std::string>& marks) {
        // Exactly as many marks as positions, none empty. Three positions with marks "ON", "",
        // "OFF" fail even though the count matches.
        const bool complete = static_cast<int>(marks.size()) == positions &&
                              std::none_of(marks.begin(), marks.end(), [](const auto& t) { return t.empty(); });
        if (!complete)
            fail(std::string(kind) + " " + id + " has " + std::to_string(marks.size()) + " position legends for " +
                 std::to_string(positions) + " positions");
    };
    for (const auto& t : plan.toggles)
        tellsPositions("toggle", t.id, t.positions, t.marks);
    for (const auto& sw : plan.switches)
        tellsPositions("switch", sw.id, sw.positions, sw.marks);
    for (const auto& lv : plan.levers)
        tellsPositions("lever", lv.id, lv.positions, lv.marks);

    // Jack names stand below their jack; only where a lamp sits right under
    // the jack does its name go beside it.
    for (const auto& jl : plan.jackLabels) {
        const int j = findJackIndex(jl.id);
        // An empty name, a jack id not in the table, or a name placed below is not checked
        // further.
        if (jl.text.empty() || j < 0 || jl.side == Side::below)
            continue;
        const bool lampBelow = std::any_of(plan.leds.begin(), plan.leds.end(), [&](const Led& l) {
            // A lamp is under the jack when its x is within 3 mm of the jack's and its y is
            // between 0 and 14 mm greater, since larger y is lower on the canvas.
            return std::abs(l.x - jackDefs[j].x) < 3.0f && l.y > jackDefs[j].y && l.y - jackDefs[j].y < 14.0f;
        });
        if (!lampBelow)
            fail("the name of jack " + jl.id + " is not below it, where jack names stand");
    }
    return problems;
}

} // namespace panelgen
