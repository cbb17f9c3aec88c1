/*
 * Places every printed legend of the panel in panel mm: module titles and codes, free legends from
 * the plan, and the names and position marks of sliders, switches, levers, toggles, buttons,
 * lamps, jacks and knobs. Each placer works out how far its furniture reaches from the control's
 * centre, adding the lift of raised parts and any marks it has already placed. It then hands Out
 * an anchor, a cap height and a justification. Out drops empty texts and keeps the rest in call
 * order. legendPictureBox turns a placed legend into the box its text takes in the picture, and
 * the legend checks compare those boxes.
 */
#include "legend_layout.h"

#include "geometry.h"
#include "jack_table.h"
#include "paint_common.h"

#include <algorithm>
#include <cmath>

namespace panelgen {

namespace {

using J = juce::Justification;
// Picture pixels per mm, as a float for the font calls.
constexpr float S = static_cast<float>(kPxmm);

// How far a raised part reaches up the picture at height z, mm of panel y.
double lift(double z)
{
    // A part raised z mm is drawn z*sinT higher while panel y is scaled by cosT, so in panel y it
    // reaches z*sinT/cosT further up. With sinT 0.139 and cosT 0.99, lift(6) is about 0.84 mm.
    return z * kSinT / kCosT;
}

// Bold width at that cap, measured in picture pixels and converted back to mm.
double widthMm(const std::string& text, float cap)
{
    return legendWidth(juce::String(text), cap * S, true) / S;
}

// A symbol is taller than a capital; this is its half height, mm.
double halfHeightMm(const std::string& text, float cap)
{
    // Half the height of the bold box legendBox gives at the origin, converted from picture pixels
    // to mm.
    return legendBox(juce::String(text), {}, cap * S, true).getHeight() * 0.5 / S;
}

// Collects placed legends in the order they are added; placeLegends returns the vector unchanged.
struct Out {
    std::vector<PlacedLegend> v;

    void add(const std::string& text, double x, double y, float cap, LegendKind kind, const std::string& owner,
             J just = J::centred, bool bold = true, bool light = false)
    {
        // Empty text places nothing, so callers pass optional labels and marks without testing
        // them first.
        if (text.empty())
            return;
        PlacedLegend l;
        l.text = text;
        l.x = x;
        l.y = y;
        l.cap = cap;
        l.just = just;
        l.bold = bold;
        l.light = light;
        l.kind = kind;
        l.owner = owner;
        v.push_back(l);
    }

    // A text beside furniture whose half extents are (hw, hh) mm around (x, y).
    // A text of two lines ("KEY\nCV") is stacked, its lines centred.
    void beside(const std::string& text, double x, double y, double hw, double hh, Side side, float cap, double gap,
                LegendKind kind, const std::string& owner)
    {
        // fromLines splits at line breaks; any text of more than one line is stacked.
        const auto lines = juce::StringArray::fromLines(juce::String(text));
        if (lines.size() > 1) {
            // Lines stand 1.5 caps apart, and block is the distance from the first line's centre
            // to the last. For two lines at cap 2, pitch and block are both 3; beside the
            // furniture the lines sit at y - 1.5 and y + 1.5. Above, the last line sits nearest
            // the furniture; below, the first line does.
            const double pitch = cap * 1.5;
            const double block = pitch * (lines.size() - 1);
            for (int i = 0; i < lines.size(); ++i) {
                const std::string line = lines[i].toStdString();
                const double below = pitch * i, above = block - pitch * i;
                switch (side) {
                case Side::above:
                    add(line, x, y - hh - gap - cap * 0.5 - above, cap, kind, owner);
                    break;
                case Side::below:
                    add(line, x, y + hh + gap + cap * 0.5 + below, cap, kind, owner);
                    break;
                case Side::left:
                    add(line, x - hw - gap, y - block * 0.5 + below, cap, kind, owner, J::right);
                    break;
                case Side::right:
                    add(line, x + hw + gap, y - block * 0.5 + below, cap, kind, owner, J::left);
                    break;
                }
            }
            return;
        }
        // One line is offset by its measured half height, so a symbol taller than a capital still
        // clears the furniture by gap. Left and right anchor the text at the furniture's edge and
        // justify it away from that edge, centred on y.
        const double half = halfHeightMm(text, cap);
        switch (side) {
        case Side::above:
            add(text, x, y - hh - gap - half, cap, kind, owner);
            break;
        case Side::below:
            add(text, x, y + hh + gap + half, cap, kind, owner);
            break;
        case Side::left:
            add(text, x - hw - gap, y, cap, kind, owner, J::right);
            break;
        case Side::right:
            add(text, x + hw + gap, y, cap, kind, owner, J::left);
            break;
        }
    }
};

// ---------------------------------------------------------------- module faces

void faceLegends(Out& out, const Module& m)
{
    // The blank ZQ48 face gets fixed legends at set depths below its top. The early return skips
    // both the usual title and the code.
    if (m.blank && m.name == "ZQ48") {
        const double cx = (m.x0 + m.x1) * 0.5;
        out.add("ZQ48", cx, m.y0 + 40, 9.0f, LegendKind::title, m.name);
        out.add("MODULAR", cx, m.y0 + 60, kHeadingCap, LegendKind::heading, m.name);
        out.add("SYNTHESIZER", cx, m.y0 + 67, kHeadingCap, LegendKind::heading, m.name);
        out.add("Quellmark", cx, m.y0 + 100, kHeadingCap, LegendKind::heading, m.name);
        return;
    }
    if (!m.name.empty()) {
        // Between the two band screws, shrunk only when a long name needs it.
        const double room = (m.x1 - m.x0) - 2 * (3.2 + 1.6 + 1.4);
        float cap = kTitleCap;
        // Steps down 0.05 mm at a time until the name fits or the cap is no longer above
        // kMinTitleCap. A name that still does not fit is placed at the last cap tried.
        while (cap > kMinTitleCap && widthMm(m.name, cap) > room)
            cap -= 0.05f;
        out.add(m.name, (m.x0 + m.x1) * 0.5, m.y0 + kTitleBand * 0.5 + 0.2, cap, LegendKind::title, m.code, J::centred,
                true, true);
    }
    // The code goes in fine print at the lower right, right-justified 6 mm in from the edge and
    // not bold.
    if (!m.code.empty())
        out.add(m.code, m.x1 - 6.0, m.y1 - 3.2, kFineCap, LegendKind::fine, m.code, J::right, false);
}

// ---------------------------------------------------------------- knobs

constexpr double kTickOuter = 2.6; // mm beyond the knob's edge: a major tick's end
// Where the step ticks end, in mm beyond the knob's edge; named marks of stepped knobs are set out
// from here.
constexpr double kStepTickOuter = 2.2;

void knobLegends(Out& out, const Knob& k)
{
    // Knobs on the KF sheet get no marks and no name.
    const double R = sheetDiameter(k.sheet) * 0.5;
    if (k.sheet == "KF")
        return;
    // Extents of the scale around the centre: up, down, left, right.
    double up = R + kTickOuter, down = R + 1.2, leftX = R + kTickOuter, rightX = R + kTickOuter;
    // Angles run clockwise from straight up, since x uses sin and y uses minus cos. An end past
    // horizontal has a negative cosine and deepens the downward reach: an end at 225 degrees gives
    // a cosine of about -0.71, so down becomes at least 0.71 of R plus 2.6.
    for (double a : {k.a0, k.a1}) {
        const double c = std::cos(a * M_PI / 180.0);
        if (c < 0)
            down = std::max(down, -(R + kTickOuter) * c);
    }
    struct Mark {
        std::string text;
        double x, y, hw, hh;
    };
    std::vector<Mark> marks;
    const float cap = k.markCap;
    auto place = [&](const std::string& text, double a, double tickOuter) {
        const double w = widthMm(text, cap), h = halfHeightMm(text, cap) * 2;
        const double rad = a * M_PI / 180.0;
        // The centre sits out along the angle until the text clears the tick end by 0.7 mm plus
        // markGap. Half the width counts in proportion to the sine and half the height to the
        // cosine, so at 90 degrees the whole half width is added and at 0 degrees the half height.
        const double rr =
            R + tickOuter + 0.7 + k.markGap + std::abs(std::sin(rad)) * w * 0.5 + std::abs(std::cos(rad)) * h * 0.5;
        const double x = k.x + rr * std::sin(rad), y = k.y - rr * std::cos(rad);
        out.add(text, x, y, cap, LegendKind::mark, k.id);
        marks.push_back({text, x, y, w * 0.5, h * 0.5});
    };
    // Named marks go on evenly spaced step ticks from a0 to a1. With a single mark the divisor is
    // held at 1 and the mark stands at a0.
    const int stepped = static_cast<int>(k.marks.size());
    if (stepped > 0) {
        for (int i = 0; i < stepped; ++i)
            place(k.marks[static_cast<size_t>(i)], k.a0 + (k.a1 - k.a0) * i / std::max(1, stepped - 1), kStepTickOuter);
    } else if (k.numbers) {
        // Small knobs carry the even numbers only; every tick is still there.
        const int every = R < 10 ? 2 : 1;
        for (int i = 0; i <= 10; i += every)
            place(std::to_string(i), k.a0 + (k.a1 - k.a0) * i / 10.0, kTickOuter);
    }
    if (k.label.empty())
        return;
    const double w = widthMm(k.label, kNameCap), half = kNameCap * 0.5, gap = 0.9 + k.labelGap;
    switch (k.labelSide) {
    case Side::above:
    case Side::below: {
        const bool isAbove = k.labelSide == Side::above;
        // Above, the reach starts at the scale's top plus the lift of a 6 mm part. Any mark whose
        // text overlaps the label's span across, with 0.5 mm of play, pushes the reach out to that
        // mark's far edge.
        double reach = isAbove ? up + lift(6) : down;
        for (const auto& m : marks)
            if (std::abs(m.x - k.x) < m.hw + w * 0.5 + 0.5)
                reach = std::max(reach, isAbove ? k.y - (m.y - m.hh) : (m.y + m.hh) - k.y);
        out.add(k.label, k.x, isAbove ? k.y - reach - gap - half : k.y + reach + gap + half, kNameCap, LegendKind::name,
                k.id);
        break;
    }
    case Side::left:
    case Side::right: {
        const bool isLeft = k.labelSide == Side::left;
        double reach = isLeft ? leftX : rightX;
        // Sideways, any mark whose height overlaps the label's half cap, with 0.5 mm of play,
        // pushes the reach out to the mark's outer edge.
        for (const auto& m : marks)
            if (std::abs(m.y - k.y) < m.hh + half + 0.5)
                reach = std::max(reach, isLeft ? k.x - (m.x - m.hw) : (m.x + m.hw) - k.x);
        out.add(k.label, isLeft ? k.x - reach - gap : k.x + reach + gap, k.y, kNameCap, LegendKind::name, k.id,
                isLeft ? J::right : J::left);
        break;
    }
    }
}

// ---------------------------------------------------------------- sliders, switches, levers, toggles

void sliderLegends(Out& out, const Slider& s)
{
    // lo and hi stand 5.6 mm past the track's ends, justified away from it.
    if (s.horiz) {
        // The cap reaches 4 mm to either side of the track, lifted above it.
        out.add(s.lo, s.x0 - 5.6, s.y, kMarkCap, LegendKind::mark, s.id, J::right);
        out.add(s.hi, s.x1 + 5.6, s.y, kMarkCap, LegendKind::mark, s.id, J::left);
        if (s.labelSide == Side::left) {
            // A channel's name ahead of its L .. R scale.
            const double loWidth = s.lo.empty() ? 0.0 : widthMm(s.lo, kMarkCap) + 1.2;
            out.add(s.label, s.x0 - 5.6 - loWidth, s.y, kNameCap, LegendKind::name, s.id, J::right);
            return;
        }
        // The cap is 9 mm deep and casts its shadow downwards: a name below
        // stands clear of both wherever the cap is.
        const double cx = (s.x0 + s.x1) * 0.5;
        // Above, the half height of 4.6 plus lift(8) clears the raised cap. Otherwise
        // kHorizontalCapReach is used, the same reach the checks give the cap below the track.
        if (s.labelSide == Side::above)
            out.beside(s.label, cx, s.y, 0, 4.6 + lift(8), Side::above, kNameCap, 0.6, LegendKind::name, s.id);
        else
            out.beside(s.label, cx, s.y, 0, kHorizontalCapReach, s.labelSide, kNameCap, 0.6, LegendKind::name, s.id);
        return;
    }
    // Vertical sliders set a name above from the y0 end, clearing 4 mm plus lift(6), and a name
    // below from the y1 end, clearing 4 mm. Side names sit 4.6 mm out from the track's middle.
    if (s.labelSide == Side::above)
        out.beside(s.label, s.x, s.y0, 0, 4.0 + lift(6), Side::above, kNameCap, 0.6, LegendKind::name, s.id);
    else if (s.labelSide == Side::below)
        out.beside(s.label, s.x, s.y1, 0, 4.0, Side::below, kNameCap, 0.6, LegendKind::name, s.id);
    else
        out.beside(s.label, s.x, (s.y0 + s.y1) * 0.5, 4.6, 0, s.labelSide, kNameCap, 0.6, LegendKind::name, s.id);
}

void switchLegends(Out& out, const Switch& s)
{
    // Marks spread over the slot less 4 mm. hw and hh are half the slot plus 1.5 mm along it and
    // 3.4 mm across it; top adds the lift of a 3 mm part.
    const double travel = s.length - 4;
    const double hw = s.vertical ? 3.4 : s.length * 0.5 + 1.5, hh = s.vertical ? s.length * 0.5 + 1.5 : 3.4;
    const double top = hh + lift(3);
    for (int i = 0; i < s.positions && i < static_cast<int>(s.marks.size()); ++i) {
        // f runs from 0 to 1 over the positions. A three-position switch of length 20 has a travel
        // of 16, putting its marks at -8, 0 and +8 mm from the centre.
        const double f = s.positions > 1 ? static_cast<double>(i) / (s.positions - 1) : 0.0;
        const double px = s.vertical ? s.x : s.x - travel / 2 + travel * f;
        const double py = s.vertical ? s.y - travel / 2 + travel * f : s.y;
        const std::string& m = s.marks[static_cast<size_t>(i)];
        if (s.vertical) {
            // With marks above or below a vertical switch, only the first mark goes above and
            // every later one below, each centred on x.
            if (s.markSide == Side::above || s.markSide == Side::below)
                out.beside(m, px, s.y, 0, i == 0 ? top : hh, i == 0 ? Side::above : Side::below, kMarkCap, 0.6,
                           LegendKind::mark, s.id);
            else
                // Clear of the tick beside the slot, so the tick does not read as a dash.
                out.beside(m, s.x, py, hw + 1.0, 0, s.markSide, kMarkCap, 0.5, LegendKind::mark, s.id);
        } else {
            // With side marks on a horizontal switch, the first goes left of the slot and every
            // later one right.
            if (s.markSide == Side::left || s.markSide == Side::right)
                out.beside(m, s.x, s.y, hw, 0, i == 0 ? Side::left : Side::right, kMarkCap, 0.6, LegendKind::mark,
                           s.id);
            else
                out.beside(m, px, s.y, 0, s.markSide == Side::above ? top : hh, s.markSide, kMarkCap, 0.6,
                           LegendKind::mark, s.id);
        }
    }
    if (s.label.empty())
        return;
    // Marks sit on the label's side when the two sides match. They also do when a vertical switch
    // has both marks and label above or below, because its marks take both ends.
    const bool marksOnLabelSide =
        !s.marks.empty() &&
        (s.markSide == s.labelSide || (s.vertical && (s.markSide == Side::above || s.markSide == Side::below) &&
                                       (s.labelSide == Side::above || s.labelSide == Side::below)));
    double reach = s.labelSide == Side::above ? top : hh;
    if (s.labelSide == Side::left || s.labelSide == Side::right)
        reach = hw;
    // Above or below, one mark line plus 0.6 mm is added; sideways, the widest mark plus 0.6 mm.
    if (marksOnLabelSide) {
        if (s.labelSide == Side::above || s.labelSide == Side::below)
            reach += kMarkCap + 0.6;
        else {
            double widest = 0;
            for (const auto& m : s.marks)
                widest = std::max(widest, widthMm(m, kMarkCap));
            reach += widest + 0.6;
        }
    }
    if (s.labelSide == Side::above || s.labelSide == Side::below)
        out.beside(s.label, s.x, s.y, hw, reach, s.labelSide, kNameCap, 0.6, LegendKind::name, s.id);
    else
        out.beside(s.label, s.x, s.y, reach, hh, s.labelSide, kNameCap, 0.6, LegendKind::name, s.id);
}

void leverLegends(Out& out, const Lever& l)
{
    // Marks spread evenly from y0 to y1, 4.8 mm out from the lever's line.
    for (int i = 0; i < l.positions && i < static_cast<int>(l.marks.size()); ++i) {
        const double y = l.y0 + (l.y1 - l.y0) * i / std::max(1, l.positions - 1);
        out.beside(l.marks[static_cast<size_t>(i)], l.x, y, 4.8, 0, l.markSide, kMarkCap, 0.4, LegendKind::mark, l.id);
    }
    // The name always goes above the y0 end, clearing 4 mm plus the lift of a 6 mm part.
    out.beside(l.label, l.x, l.y0, 3.6, 4.0 + lift(6), Side::above, kNameCap, 0.6, LegendKind::name, l.id);
}

void toggleLegends(Out& out, const Toggle& t)
{
    // The bat stands up from the bushing: it reaches higher than its hit box.
    constexpr double batUp = 8.5, batDown = 5.0;
    const bool horizontal = t.lpos == "horizontal";
    // Only the first two marks are placed, on one line just above the hit box, right- and
    // left-justified 0.5 mm either side of the centre.
    if (horizontal) {
        // Over the two positions, left and right of the bushing, so that
        // toggles standing close together each carry their own marks.
        constexpr double boxTop = 5.2; // the hit box and the bat's lean, mm above the centre
        if (t.marks.size() >= 2) {
            const double y = t.y - boxTop - 0.3 - kMarkCap * 0.5;
            out.add(t.marks[0], t.x - 0.5, y, kMarkCap, LegendKind::mark, t.id, J::right);
            out.add(t.marks[1], t.x + 0.5, y, kMarkCap, LegendKind::mark, t.id, J::left);
        }
    } else if (t.lpos == "right" || t.lpos == "left") {
        const Side side = t.lpos == "right" ? Side::right : Side::left;
        const double dy = 4.6;
        for (size_t i = 0; i < t.marks.size(); ++i) {
            // Three marks stand 4.6 mm apart, centred on the toggle. Two stand at minus and plus
            // 4.6 mm, leaving the middle empty.
            const double y = t.marks.size() == 3 ? t.y - dy + dy * static_cast<double>(i)
                                                 : t.y - dy + 2 * dy * static_cast<double>(i);
            out.beside(t.marks[i], t.x, y, 4.0, 0, side, kMarkCap, 0.4, LegendKind::mark, t.id);
        }
    } else if (t.marks.size() >= 2) {
        // The first mark goes above the bat's upward reach and the last below its downward reach;
        // marks in between are not placed.
        out.beside(t.marks[0], t.x, t.y, 0, batUp, Side::above, kMarkCap, 0.3, LegendKind::mark, t.id);
        out.beside(t.marks[t.marks.size() - 1], t.x, t.y, 0, batDown, Side::below, kMarkCap, 0.5, LegendKind::mark,
                   t.id);
    }
    const bool marksAbove = !horizontal && t.lpos == "vertical" && !t.marks.empty();
    const bool marksBelow = marksAbove;
    // The default reach is 6 mm. A label above vertical marks clears the bat, the 0.3 mm gap, a
    // mark line and 1.2 mm; below them, the same with 0.5 mm; below with no marks, just the bat
    // plus 0.6 mm.
    double reach = 6.0;
    if (t.labelSide == Side::above && marksAbove)
        reach = batUp + 0.3 + kMarkCap + 1.2;
    if (t.labelSide == Side::below && marksBelow)
        reach = batDown + 0.5 + kMarkCap + 0.5;
    if (t.labelSide == Side::below && !marksBelow)
        reach = batDown + 0.6;
    out.beside(t.label, t.x, t.y, 4.4, reach, t.labelSide, kNameCap, 0.5, LegendKind::name, t.id);
}

} // namespace

// The placers run in a fixed order, faces first and knobs last, which sets the order the legend
// checks report in. Free legends from the plan take the owner "legend".
std::vector<PlacedLegend> placeLegends(const Plan& plan)
{
    Out out;
    for (const auto& m : plan.modules)
        faceLegends(out, m);
    for (const auto& l : plan.legends)
        out.add(l.text, l.x, l.y, l.cap, l.kind, "legend", J::centred, l.bold, l.light);
    for (const auto& s : plan.sliders)
        sliderLegends(out, s);
    for (const auto& s : plan.switches)
        switchLegends(out, s);
    for (const auto& l : plan.levers)
        leverLegends(out, l);
    for (const auto& t : plan.toggles)
        toggleLegends(out, t);
    for (const auto& b : plan.buttons)
        out.beside(b.label, b.x, b.y, b.w * 0.5 + 1.6, b.h * 0.5 + 1.6, b.labelSide, kNameCap, 0.6, LegendKind::name,
                   b.id);
    for (const auto& l : plan.leds)
        out.beside(l.label, l.x, l.y, 2.8, 2.8, l.labelSide, kNameCap, 0.5, LegendKind::name, "lamp " + l.id);
    for (const auto& jl : plan.jackLabels) {
        const int j = findJackIndex(jl.id);
        // A waveform symbol names its jack at the size of the other symbols.
        const bool symbol = !jl.text.empty() && jl.text[0] == '~';
        if (j >= 0)
            out.beside(jl.text, jackDefs[j].x, jackDefs[j].y, 4.8, 4.7, jl.side, symbol ? kMarkCap : kNameCap, 0.5,
                       symbol ? LegendKind::mark : LegendKind::name, "jack " + jl.id);
    }
    for (const auto& k : plan.knobs)
        knobLegends(out, k);
    return out.v;
}

juce::Rectangle<float> legendPictureBox(const PlacedLegend& l)
{
    // picX and picY take the panel-mm anchor to picture pixels, and legendBox builds the box
    // around it with the legend's justification.
    const juce::Point<float> anchor(static_cast<float>(picX(l.x)), static_cast<float>(picY(l.y)));
    return legendBox(juce::String(l.text), anchor, l.cap * S, l.bold, l.just);
}

} // namespace panelgen
