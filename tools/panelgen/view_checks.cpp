/*
 * Finds the panel rows each named view shows on the editor's port and checks them against the
 * layout's cabinets. viewSpans frames every view and turns the port's top and bottom edges back
 * into mm. checkViews then walks those spans down the cabinets, sorted by top edge, and reports
 * bare wall.
 */
#include "view_checks.h"

#include "layout_checks.h"
#include "view_framing.h"

#include <algorithm>

namespace panelgen {

namespace {

constexpr float kPortWidth = 1800, kPortHeight = 1080;

} // namespace

std::vector<ViewSpan> viewSpans(const juce::var& doc)
{
    const Mapping m = canvasMapping(doc);
    const zq::CanvasMapping mapping{m.x0, m.y0, m.cosT, m.sinT, m.pxmm, m.k()};
    const juce::var bg = doc["background"];
    // The canvas is half the background picture by integer division, so a width of 3601 gives
    // 1800.
    const float canvasW = static_cast<float>(static_cast<int>(bg["width"]) / 2);
    const float canvasH = static_cast<float>(static_cast<int>(bg["height"]) / 2);
    std::vector<ViewSpan> spans;
    for (const char* name : {"sequencer", "console", "keyboard", "all"}) {
        const auto view = zq::readViewRect(doc["layout"]["views"], name);
        if (!view)
            continue;
        const auto frame = zq::keepOnCanvas(zq::frameView(*view, mapping, kPortWidth, kPortHeight), canvasW, canvasH,
                                            kPortWidth, kPortHeight);
        // Canvas rows on the port, at the panel face.
        const float s = frame.scale;
        // Port row = canvas row * s + frame.y, so port rows 0 and 1080 map back to canvas rows,
        // clamped to the canvas; frame.y -200 and s 0.5 put the top at canvas row 400. Dividing by
        // cosT * k and adding y0 turns a row into mm.
        const float top = std::max(0.0f, -frame.y / s), bottom = std::min(canvasH, (kPortHeight - frame.y) / s);
        spans.push_back({name, top / (m.cosT * m.k()) + m.y0, bottom / (m.cosT * m.k()) + m.y0});
    }
    return spans;
}

std::vector<std::string> checkViews(const juce::var& doc)
{
    std::vector<std::string> problems;
    struct Span {
        float y0, y1;
    };
    std::vector<Span> cabinets;
    if (auto* o = doc["layout"]["cabinets"].getDynamicObject())
        for (const auto& p : o->getProperties())
            if (p.name.toString() != "keys")
                cabinets.push_back({static_cast<float>(static_cast<double>(p.value["y0"])),
                                    static_cast<float>(static_cast<double>(p.value["y1"]))});
    // The keys cabinet takes no part, and sorting lets the walk below meet cabinets in panel
    // order.
    std::sort(cabinets.begin(), cabinets.end(), [](const Span& a, const Span& b) { return a.y0 < b.y0; });

    const auto spans = viewSpans(doc);
    if (spans.size() != 4)
        problems.push_back("the layout does not hold the four views");
    for (const auto& v : spans) {
        const auto mm = [](float y) { return juce::String(y, 1).toStdString(); };
        // Walk down the view: each band of wall between cabinets, and what lies under the lower edge.
        float covered = v.top;
        bool first = true;
        for (const auto& c : cabinets) {
            // Skips cabinets wholly above or below the view, or already inside the covered part;
            // the gap between the view's top and its first cabinet is never measured.
            if (c.y1 <= v.top || c.y0 >= v.bottom || c.y1 <= covered)
                continue;
            if (!first && c.y0 - covered > kMaxWallBand)
                problems.push_back("view " + v.name + " shows " + mm(c.y0 - covered) +
                                   " mm of bare wall between its cabinets (y " + mm(covered) + " to " + mm(c.y0) +
                                   " mm)");
            covered = std::max(covered, c.y1);
            first = false;
        }
        if (first)
            problems.push_back("view " + v.name + " shows no cabinet");
        else if (covered < v.bottom)
            problems.push_back("view " + v.name + " ends in bare wall: its lower edge lies at y " + mm(v.bottom) +
                               " mm, the cabinets end at " + mm(covered) + " mm");
    }
    return problems;
}

} // namespace panelgen
