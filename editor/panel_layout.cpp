/*
 * Turns the parsed panel layout into hit boxes, lamps, meters, key outlines and jack points in
 * canvas pixels. buildLayout reads each layout list in turn and maps panel millimetres, with
 * heights above the face, through CanvasMapping. It appends controls in an order that hit tests
 * rely on. Controls other than buttons look up their control index by id and resolve their
 * parameter only when asked. lampSourceOf maps lamp ids to status sources, and knobFrame turns a
 * knob angle into a sprite frame.
 */
#include "panel_layout.h"

#include "control_lookup.h"
#include "panel_assets.h"
#include "zq48_processor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zq {

namespace {

// Layout members have no defaults of their own: absent reads as 0, "" or false.
float num(const juce::var& entry, const char* member)
{
    return static_cast<float>(static_cast<double>(entry[member]));
}
int integer(const juce::var& entry, const char* member)
{
    return static_cast<int>(entry[member]);
}
juce::String text(const juce::var& entry, const char* member)
{
    return entry[member].toString();
}
bool flag(const juce::var& entry, const char* member)
{
    return static_cast<bool>(entry[member]);
}

// The entries of a list member; none when absent or not an array.
const juce::Array<juce::var>& list(const juce::var& object, const char* member)
{
    // The static empty array lets every call return a reference. A returned array lives inside the
    // layout var, which PanelAssets keeps.
    static const juce::Array<juce::var> none;
    const auto* array = object[member].getArray();
    return array != nullptr ? *array : none;
}

juce::Rectangle<float> edges(float left, float top, float right, float bottom)
{
    return {left, top, right - left, bottom - top};
}

} // namespace

CanvasMapping CanvasMapping::of(const PanelAssets& assets)
{
    // The sixth value is half of pxmm: 2 at the default pxmm of 4.
    return {assets.x0, assets.y0, assets.cosT, assets.sinT, assets.pxmm, assets.pxmm * 0.5f};
}

juce::RangedAudioParameter* PanelLayout::Control::getParameter() const
{
    // A negative or too-large index, or a layout built without a processor, gives null.
    if (param < 0 || param >= numControls || processor == nullptr)
        return nullptr;
    return processor->apvts.getParameter(controlDefs[param].id);
}

PanelLayout buildLayout(const PanelAssets& assets, ZQ48Processor* processor)
{
    using Kind = PanelLayout::ControlKind;
    PanelLayout out;
    const auto m = CanvasMapping::of(assets);
    const juce::var& L = assets.layout;

    // Buttons skip the control lookup and keep the Control's default param.
    const auto start = [&](Kind kind, const juce::var& e) {
        PanelLayout::Control c;
        c.kind = kind;
        c.id = text(e, "id");
        c.processor = processor;
        if (kind != Kind::button)
            c.param = findControlIndex(c.id);
        return c;
    };

    for (const auto& e : list(L, "knobs")) {
        auto c = start(Kind::knob, e);
        c.x = num(e, "x");
        c.y = num(e, "y");
        c.d = num(e, "d");
        c.steps = integer(e, "steps");
        c.a0 = num(e, "a0");
        c.a1 = num(e, "a1");
        c.size = text(e, "size");
        // The hit radius in canvas pixels is the diameter in mm times pxmm times a quarter, plus a
        // margin of 1 for KF knobs and 3 otherwise. For example, d 20 at pxmm 4 gives 20 + 3 = 23.
        const float r = m.pxmm * c.d * 0.25f + (c.size == "KF" ? 1.0f : 3.0f);
        // Y's second argument, like at's third, is a height in mm above the face, as plugTopZ is;
        // a knob's box is centred at height 6.
        c.box = {m.X(c.x) - r, m.Y(c.y, 6) - r, 2 * r, 2 * r};
        out.controls.push_back(std::move(c));
    }
    // The small fine-tuning knobs stand on the pitch knobs: first, so that they
    // take presses within their own circle.
    std::stable_sort(out.controls.begin(), out.controls.end(),
                     [](const auto& a, const auto& b) { return a.size == "KF" && b.size != "KF"; });

    for (const auto& e : list(L, "sliders")) {
        auto c = start(Kind::slider, e);
        c.horiz = flag(e, "horiz");
        if (c.horiz) {
            c.x0 = num(e, "x0");
            c.x1 = num(e, "x1");
            c.y = num(e, "y");
            // The box extends the travel by 5 mm along the slot and 4 mm across it; its top edge
            // is taken at height 6 and its bottom at the face.
            c.box = edges(m.X(c.x0 - 5), m.Y(c.y - 4, 6), m.X(c.x1 + 5), m.Y(c.y + 4, 0));
        } else {
            c.x = num(e, "x");
            c.y0 = num(e, "y0");
            c.y1 = num(e, "y1");
            c.box = edges(m.X(c.x - 4.6f), m.Y(c.y0 - 4, 6), m.X(c.x + 4.6f), m.Y(c.y1 + 4, 0));
        }
        out.controls.push_back(std::move(c));
    }

    for (const auto& e : list(L, "switches")) {
        auto c = start(Kind::switch_, e);
        c.x = num(e, "x");
        c.y = num(e, "y");
        // steps also holds the position count, as it does for levers and toggles.
        c.positions = c.steps = integer(e, "positions");
        c.length = num(e, "length");
        c.vertical = text(e, "orient") == "v";
        // A vertical switch is 3.4 mm either side across, and half its length plus 1.5 mm along; a
        // horizontal one swaps the two. A length of 10 gives 6.5 mm.
        const float a = c.vertical ? 3.4f : c.length * 0.5f + 1.5f;
        const float b = c.vertical ? c.length * 0.5f + 1.5f : 3.4f;
        c.box = edges(m.X(c.x - a), m.Y(c.y - b, 3), m.X(c.x + a), m.Y(c.y + b, 0));
        out.controls.push_back(std::move(c));
    }

    for (const auto& e : list(L, "levers")) {
        auto c = start(Kind::lever, e);
        c.x = num(e, "x");
        c.y0 = num(e, "y0");
        c.y1 = num(e, "y1");
        c.positions = c.steps = integer(e, "positions");
        c.box = edges(m.X(c.x - 3.6f), m.Y(c.y0 - 4, 6), m.X(c.x + 3.6f), m.Y(c.y1 + 4, 0));
        out.controls.push_back(std::move(c));
    }

    for (const auto& e : list(L, "toggles")) {
        auto c = start(Kind::toggle, e);
        c.x = num(e, "x");
        c.y = num(e, "y");
        c.positions = c.steps = integer(e, "positions");
        c.lposHorizontal = text(e, "lpos") == "horizontal";
        // Toggles get a fixed box of 4 by 4.5 mm, centred on their point at height 4.
        c.box = juce::Rectangle<float>(4 * m.pxmm, 4.5f * m.pxmm).withCentre(m.at(c.x, c.y, 4));
        out.controls.push_back(std::move(c));
    }

    for (const auto& e : list(L, "buttons")) {
        auto c = start(Kind::button, e);
        c.x = num(e, "x");
        c.y = num(e, "y");
        c.shape = text(e, "shape");
        c.colour = text(e, "color");
        const float w = num(e, "w"), h = num(e, "h");
        // The sprite key joins shape, colour and width in tenths of a mm: a round red button 8.5
        // wide gives round_red_85, its key in PanelAssets::buttons.
        c.size = c.shape + "_" + c.colour + "_" + juce::String(std::lround(w * 10.0f));
        // The box adds 1 mm of margin on each side, scaled by k.
        c.box = juce::Rectangle<float>((w + 2) * m.k, (h + 2) * m.k).withCentre(m.at(c.x, c.y, 3));
        out.controls.push_back(std::move(c));
    }

    for (const auto& e : list(L, "leds")) {
        PanelLayout::Led led{text(e, "id"), m.at(num(e, "x"), num(e, "y"), 1.4f),
                             text(e, "color") == "green" ? 0xff3ee020u : 0xffff2a18u};
        led.source = lampSourceOf(led.id, led.number);
        out.leds.push_back(std::move(led));
    }

    for (const auto& e : list(L, "meters")) {
        const auto id = text(e, "id");
        // Only the meter with id vu_l gets the flag set.
        out.meters.push_back({id, num(e, "x"), num(e, "y"), num(e, "w"), num(e, "h"), id == "vu_l"});
    }

    // White keys first, then black keys: hit tests search from the end, so a
    // black key wins where it overlaps its white neighbours.
    const juce::var keysEdge = L["cabinets"]["keys"];
    const float ky0 = num(keysEdge, "y0"), ky1 = num(keysEdge, "y1");
    for (const bool black : {false, true})
        for (const auto& e : list(L, "keylist")) {
            if (flag(e, "black") != black)
                continue;
            const float z = black ? 21.0f : 11.0f;
            // Black keys end 62 % of the way down the keybed, while white keys reach its far edge.
            // Black keys also sit higher: 21 against 11.
            const float yb = black ? ky0 + (ky1 - ky0) * 0.62f : ky1;
            // Each key is inset 0.4 mm on both sides, leaving 0.8 mm between neighbours.
            const float left = m.X(num(e, "x0") + 0.4f), right = m.X(num(e, "x1") - 0.4f);
            const float top = m.Y(ky0, z), bottom = m.Y(yb, z);
            PanelLayout::Key key;
            key.index = integer(e, "i");
            key.black = black;
            key.outline.startNewSubPath(left, top);
            key.outline.lineTo(right, top);
            key.outline.lineTo(right, bottom);
            key.outline.lineTo(left, bottom);
            key.outline.closeSubPath();
            key.bounds = key.outline.getBounds();
            // The first key sets the keyboard bounds, and each later key is united into them.
            out.keyboard = out.keys.empty() ? key.bounds : out.keyboard.getUnion(key.bounds);
            out.keys.push_back(std::move(key));
        }

    // Each jack point pairs a jack's socket at height 3 with its plug top at plugTopZ, in jack
    // order.
    for (int i = 0; i < numJacks; ++i)
        out.jackPoints.push_back(
            {i, m.at(jackDefs[i].x, jackDefs[i].y, 3), m.at(jackDefs[i].x, jackDefs[i].y, assets.plugTopZ)});
    return out;
}

PanelLayout::LampSource lampSourceOf(const juce::String& id, int32_t& number)
{
    using S = PanelLayout::LampSource;
    // number is reset first, so ids without a number leave it at 0.
    number = 0;
    static const std::pair<const char*, S> named[] = {
        {"vcf1_over", S::vcf1Over},  {"vcf1_sig", S::vcf1Signal}, {"vcf2_over", S::vcf2Over},
        {"vcf2_sig", S::vcf2Signal}, {"vca1_over", S::vca1Over},  {"vca1_sig", S::vca1Signal},
        {"vca2_over", S::vca2Over},  {"vca2_sig", S::vca2Signal}, {"rm_sig", S::ring},
        {"ef", S::envelopeFollower}, {"lfo1", S::lfo1},           {"lfo2", S::lfo2},
        {"power", S::power},         {"pshaper", S::pulseShaper}, {"seq_clock", S::clock},
        {"seq_start", S::seqStart},  {"seq_stop", S::seqStop},
    };
    for (const auto& [name, source] : named)
        if (id == name)
            return source;
    if (id.startsWith("step")) { // "step5" lights on the fifth step
        // getIntValue gives 0 for a missing or non-numeric suffix.
        number = id.substring(4).getIntValue();
        return S::step;
    }
    if (id.startsWith("ser_")) { // "ser_a" lights on channel 0
        // The last character is used: ser_c gives 2, and a character below 'a' gives a negative
        // number.
        number = static_cast<int32_t>(id.getLastCharacter()) - 'a';
        return S::channel;
    }
    return S::none;
}

int knobFrame(float angleDegrees, int frames)
{
    frames = std::max(frames, 1);
    // The angle is rounded to the nearest frame and wrapped: with 32 frames, 90° gives 8 and -90°
    // gives 24. A frame count below 1 counts as 1.
    const long n = std::lround(angleDegrees / 360.0f * static_cast<float>(frames));
    return static_cast<int>(((n % frames) + frames) % frames);
}

} // namespace zq
