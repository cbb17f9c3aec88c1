/*
 * Builds the layout document the editor reads, as a tree of Json objects in three blocks. The
 * background block holds the canvas size and the scale and tilt of the panel-to-canvas mapping.
 * The sprites block sizes each sprite from the sprite tables. The layout block lists the plan's
 * controls, cabinets, keys, fixed views, the jacks and the module faces. Floats from the plan and
 * tables pass through numf so they print as their shortest decimal text. makeLayoutDocument reads
 * only the plan and the tables and keeps no state between calls.
 */
#include "layout_document.h"

#include "control_table.h"
#include "geometry.h"
#include "jack_table.h"
#include "sprite_specs.h"

#include <charconv>
#include <cstdlib>

namespace panelgen {

namespace {

// A float from the plan or the tables, written as its shortest decimal text
// (423.9f is "423.9", not the double nearest the float).
Json numf(float v)
{
    // With a float argument, to_chars writes the shortest text that reads back to the same float.
    // One byte is held back from the buffer so the terminator written next always fits.
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof(buffer) - 1, v);
    *r.ptr = 0;
    // strtod reads that text back as the double nearest the decimal, so a float stored as
    // 423.899993896484375 is handed on as the double 423.9.
    return Json::num(std::strtod(buffer, nullptr));
}

// A rectangle as an object with keys x0, y0, x1, y1, each value passed through numf.
Json rect(float x0, float y0, float x1, float y1)
{
    Json r;
    r.set("x0", numf(x0)).set("y0", numf(y0)).set("x1", numf(x1)).set("y1", numf(y1));
    return r;
}

// A square sprite: w and h both equal size, anchorX is half the size and anchorY is given. For
// example, size 40 gives w 40, h 40 and anchorX 20.
Json spriteEntry(int size, double anchorY)
{
    Json e;
    e.set("size", Json::num(size)).set("w", Json::num(size)).set("h", Json::num(size));
    e.set("anchorX", Json::num(size * 0.5)).set("anchorY", Json::num(anchorY));
    return e;
}

} // namespace

Json makeLayoutDocument(const Plan& plan)
{
    Json doc;

    Json bg;
    // x0 and y0 are written as 0, so the canvas mapping X = (x - x0) * k starts at panel mm 0.
    bg.set("width", Json::num(kWidth)).set("height", Json::num(kHeight)).set("pxmm", Json::num(kPxmm));
    bg.set("x0", Json::num(0)).set("y0", Json::num(0));
    bg.set("theta", Json::num(kTheta)).set("cosT", Json::num(kCosT)).set("sinT", Json::num(kSinT));
    doc.set("background", bg);

    Json sprites;
    Json knobs;
    // One entry per knob sheet, keyed by the sheet's key. frames and cols are the same for every
    // sheet, while size, anchor and d come from the sheet.
    for (const auto& s : knobSheets()) {
        Json e;
        e.set("size", Json::num(s.size)).set("frames", Json::num(kKnobFrames)).set("cols", Json::num(kKnobCols));
        e.set("w", Json::num(s.size)).set("h", Json::num(s.size));
        e.set("anchorX", Json::num(s.size * 0.5)).set("anchorY", Json::num(knobAnchorY(s.size)));
        e.set("d", Json::num(s.d));
        knobs.set(s.key, e);
    }
    sprites.set("knobs", knobs);
    Json buttons;
    for (const auto& b : buttonSprites()) {
        Json e = spriteEntry(b.size, b.size * 0.5);
        // The file member is inserted at the front of members rather than added with set, so it
        // comes ahead of the size and anchor fields that spriteEntry already wrote.
        e.members.insert(e.members.begin(), { "file", Json::str("btn_" + b.key) });
        buttons.set(b.key, e);
    }
    sprites.set("buttons", buttons);
    // Both fader orientations share one sprite size and anchor, and so do both nub orientations.
    sprites.set("fader_v", spriteEntry(kFaderSize, kFaderAnchorY));
    sprites.set("fader_h", spriteEntry(kFaderSize, kFaderAnchorY));
    sprites.set("nub_v", spriteEntry(kNubSize, kNubAnchorY));
    sprites.set("nub_h", spriteEntry(kNubSize, kNubAnchorY));
    sprites.set("lever", spriteEntry(kLeverSize, kLeverAnchorY));
    sprites.set("bat", spriteEntry(kBatSize, kBatAnchorY));
    // Plugs carry topZ on top of the usual square sprite fields.
    Json plugs = spriteEntry(kPlugSize, kPlugAnchorY);
    plugs.set("topZ", Json::num(kPlugTopZ));
    sprites.set("plugs", plugs);
    doc.set("sprites", sprites);

    Json layout;

    Json knobList = Json::array();
    for (const auto& k : plan.knobs) {
        // A negative row means the id is not in the control table. The knob is still written, with
        // steps 0.
        const int row = findControlIndex(k.id);
        Json e;
        e.set("id", Json::str(k.id)).set("x", numf(k.x)).set("y", numf(k.y));
        // d is taken from the knob's sheet, not from the plan, so every knob on one sheet gets the
        // same d.
        e.set("d", Json::num(sheetDiameter(k.sheet)));
        e.set("steps", Json::num(row >= 0 ? controlDefs[row].steps : 0));
        e.set("a0", numf(k.a0)).set("a1", numf(k.a1)).set("size", Json::str(k.sheet));
        knobList.push(e);
    }
    layout.set("knobs", knobList);

    Json sliderList = Json::array();
    for (const auto& s : plan.sliders) {
        Json e;
        e.set("id", Json::str(s.id)).set("horiz", Json::boolean(s.horiz));
        // A horizontal slider keeps its x span and one y, and a vertical slider keeps one x and
        // its y span. The other pair of plan fields is not written.
        if (s.horiz)
            e.set("x0", numf(s.x0)).set("x1", numf(s.x1)).set("y", numf(s.y));
        else
            e.set("x", numf(s.x)).set("y0", numf(s.y0)).set("y1", numf(s.y1));
        sliderList.push(e);
    }
    layout.set("sliders", sliderList);

    Json switchList = Json::array();
    for (const auto& s : plan.switches) {
        Json e;
        e.set("id", Json::str(s.id)).set("x", numf(s.x)).set("y", numf(s.y));
        e.set("positions", Json::num(s.positions)).set("length", numf(s.length));
        // vertical becomes orient "v", anything else "h".
        e.set("orient", Json::str(s.vertical ? "v" : "h"));
        switchList.push(e);
    }
    layout.set("switches", switchList);

    Json leverList = Json::array();
    for (const auto& l : plan.levers) {
        Json e;
        e.set("id", Json::str(l.id)).set("x", numf(l.x)).set("y0", numf(l.y0)).set("y1", numf(l.y1));
        e.set("positions", Json::num(l.positions));
        leverList.push(e);
    }
    layout.set("levers", leverList);

    Json toggleList = Json::array();
    for (const auto& t : plan.toggles) {
        Json e;
        e.set("id", Json::str(t.id)).set("x", numf(t.x)).set("y", numf(t.y));
        e.set("positions", Json::num(t.positions)).set("lpos", Json::str(t.lpos));
        toggleList.push(e);
    }
    layout.set("toggles", toggleList);

    Json buttonList = Json::array();
    for (const auto& b : plan.buttons) {
        Json e;
        e.set("id", Json::str(b.id)).set("x", numf(b.x)).set("y", numf(b.y));
        e.set("shape", Json::str(b.shape)).set("color", Json::str(b.colour));
        e.set("w", numf(b.w)).set("h", numf(b.h));
        buttonList.push(e);
    }
    layout.set("buttons", buttonList);

    Json ledList = Json::array();
    for (const auto& l : plan.leds) {
        Json e;
        e.set("id", Json::str(l.id)).set("x", numf(l.x)).set("y", numf(l.y)).set("color", Json::str(l.colour));
        ledList.push(e);
    }
    layout.set("leds", ledList);

    Json meterList = Json::array();
    for (const auto& m : plan.meters) {
        Json e;
        e.set("id", Json::str(m.id)).set("x", numf(m.x)).set("y", numf(m.y)).set("w", numf(m.w)).set("h", numf(m.h));
        meterList.push(e);
    }
    layout.set("meters", meterList);

    Json cabinets;
    for (const auto& c : plan.cabinets)
        cabinets.set(c.key, rect(c.x0, c.y0, c.x1, c.y1));
    Json keys;
    keys.set("x0", numf(plan.keysX0)).set("x1", numf(plan.keysX1));
    keys.set("y0", numf(plan.keysY0)).set("y1", numf(plan.keysY1));
    // n is the count of keys in the plan, the same as the length of keylist written below.
    keys.set("n", Json::num(static_cast<double>(plan.keys.size())));
    cabinets.set("keys", keys);
    layout.set("cabinets", cabinets);

    Json keyList = Json::array();
    for (const auto& k : plan.keys) {
        Json e;
        e.set("i", Json::num(k.index)).set("black", Json::boolean(k.black));
        e.set("x0", Json::num(k.x0)).set("x1", Json::num(k.x1));
        keyList.push(e);
    }
    layout.set("keylist", keyList);

    Json views;
    // A view is a four-number array x0, y0, x1, y1, fixed here rather than taken from the plan.
    auto view = [](double x0, double y0, double x1, double y1) {
        Json a = Json::array();
        a.push(Json::num(x0)).push(Json::num(y0)).push(Json::num(x1)).push(Json::num(y1));
        return a;
    };
    // The views overlap: console runs from 332 to 872, past the end of sequencer at 520 and the
    // start of keyboard at 560. all spans 0 to 1090, covering the other three.
    views.set("sequencer", view(0, 0, 900, 520));
    views.set("console", view(0, 332, 900, 872));
    views.set("keyboard", view(0, 560, 900, 1090));
    views.set("all", view(0, 0, 900, 1090));
    layout.set("views", views);

    // Informative only: the jack table's positions with each jack's module,
    // and the module faces.
    Json jackList = Json::array();
    // Jacks come from the jack table, one for each index below numJacks, not from the plan.
    // moduleOfJack supplies each jack's module name.
    for (int j = 0; j < numJacks; ++j) {
        Json e;
        e.set("id", Json::str(jackDefs[j].id)).set("x", numf(jackDefs[j].x)).set("y", numf(jackDefs[j].y));
        e.set("module", Json::str(moduleOfJack(j)));
        jackList.push(e);
    }
    layout.set("jacks", jackList);
    Json panelList = Json::array();
    // Module faces with code, name and corner rectangle in panel mm. The legend checks read these
    // same plan fields to build screw positions and face areas.
    for (const auto& m : plan.modules) {
        Json e;
        e.set("code", Json::str(m.code)).set("name", Json::str(m.name));
        e.set("x0", numf(m.x0)).set("y0", numf(m.y0)).set("x1", numf(m.x1)).set("y1", numf(m.y1));
        panelList.push(e);
    }
    layout.set("panels", panelList);

    doc.set("layout", layout);
    return doc;
}

} // namespace panelgen
