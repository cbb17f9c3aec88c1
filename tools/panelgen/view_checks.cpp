#include "view_checks.h"

#include "layout_checks.h"

#include <algorithm>

namespace panelgen {

namespace {

constexpr float kPortWidth = 1800, kPortHeight = 1080;

// Keeps one axis of the target on the canvas, as the viewport does.
float clampAxis(float offset, float canvas, float port)
{
    if (canvas > port)
        return juce::jlimit(port - canvas, 0.0f, offset);
    return (port - canvas) * 0.5f;
}

} // namespace

std::vector<ViewSpan> viewSpans(const juce::var& doc)
{
    const Mapping m = canvasMapping(doc);
    const float k = m.k();
    const juce::var bg = doc["background"];
    const float canvasH = static_cast<float>(static_cast<int>(bg["height"]) / 2);
    std::vector<ViewSpan> spans;
    for (const char* name : {"sequencer", "console", "keyboard", "all"}) {
        const auto* a = doc["layout"]["views"][name].getArray();
        if (a == nullptr || a->size() < 4)
            continue;
        const float x0 = static_cast<float>(static_cast<double>((*a)[0]));
        const float y0 = static_cast<float>(static_cast<double>((*a)[1]));
        const float x1 = static_cast<float>(static_cast<double>((*a)[2]));
        const float y1 = static_cast<float>(static_cast<double>((*a)[3]));
        const float w = (x1 - x0) * k, h = (y1 - y0) * m.cosT * k;
        const float s =
            juce::jlimit(0.2f, 1.6f, std::min(kPortHeight / std::max(h, 1.0f), kPortWidth / std::max(w, 1.0f)));
        const float offY = kPortHeight * 0.5f - ((y0 + y1) * 0.5f - m.y0) * m.cosT * k * s;
        const float oy = clampAxis(offY, canvasH * s, kPortHeight);
        // Canvas rows on the port, at the panel face.
        const float top = std::max(0.0f, -oy / s), bottom = std::min(canvasH, (kPortHeight - oy) / s);
        spans.push_back({name, top / (m.cosT * k) + m.y0, bottom / (m.cosT * k) + m.y0});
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
