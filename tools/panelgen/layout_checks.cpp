/*
 * Checks a parsed panel layout document against fixed expectations and against the control and
 * jack tables. It compares the background geometry, the entry counts and mixes, that each table
 * control is placed once with matching steps, and the exact values of sample entries, and it adds
 * the problems checkViews reports. It then builds hit boxes in canvas pixels through canvasMapping
 * and controlHitBoxes, and checks that they stay on the canvas, do not overlap, keep clear of jack
 * zones, lie on module faces, and take the presses the canvas self-test makes. Problems are
 * gathered as text rather than stopping at the first one; an empty list means the document passed.
 */
#include "layout_checks.h"

#include "control_table.h"
#include "jack_table.h"
#include "plan.h"
#include "view_checks.h"

#include <cmath>
#include <map>
#include <set>

namespace panelgen {

namespace {

float num(const juce::var& v, const char* m) { return static_cast<float>(static_cast<double>(v[m])); }

} // namespace

// Clamping the centre into the rectangle gives the rectangle's nearest point. The shapes meet only
// when that point lies strictly within the radius, so touching at exactly the radius does not
// count. A centre inside the rectangle gives distance 0.
bool circleMeetsRect(float cx, float cy, float radius, juce::Rectangle<float> r)
{
    const float nx = juce::jlimit(r.getX(), r.getRight(), cx);
    const float ny = juce::jlimit(r.getY(), r.getBottom(), cy);
    return (nx - cx) * (nx - cx) + (ny - cy) * (ny - cy) < radius * radius;
}

namespace {

// A round box is treated as a circle whose diameter is its width. Two circles meet when their
// centres are closer than the sum of the radii, a circle and a rectangle go through
// circleMeetsRect, and two rectangles use intersects.
bool boxesMeet(const Box& a, const Box& b)
{
    if (a.round && b.round) {
        const float ra = a.r.getWidth() * 0.5f, rb = b.r.getWidth() * 0.5f;
        const float dx = a.r.getCentreX() - b.r.getCentreX(), dy = a.r.getCentreY() - b.r.getCentreY();
        return dx * dx + dy * dy < (ra + rb) * (ra + rb);
    }
    if (a.round)
        return circleMeetsRect(a.r.getCentreX(), a.r.getCentreY(), a.r.getWidth() * 0.5f, b.r);
    if (b.round)
        return circleMeetsRect(b.r.getCentreX(), b.r.getCentreY(), b.r.getWidth() * 0.5f, a.r);
    return a.r.intersects(b.r);
}

// Same rule as boxesMeet, with the second shape a bare circle.
bool boxMeetsCircle(const Box& a, float cx, float cy, float radius)
{
    if (a.round) {
        const float ra = a.r.getWidth() * 0.5f;
        const float dx = a.r.getCentreX() - cx, dy = a.r.getCentreY() - cy;
        return dx * dx + dy * dy < (ra + radius) * (ra + radius);
    }
    return circleMeetsRect(cx, cy, radius, a.r);
}

} // namespace

// Copies the background's projection fields; every canvas position in this file goes through the
// Mapping made here.
Mapping canvasMapping(const juce::var& doc)
{
    const juce::var bg = doc["background"];
    Mapping m;
    m.x0 = num(bg, "x0");
    m.y0 = num(bg, "y0");
    m.cosT = num(bg, "cosT");
    m.sinT = num(bg, "sinT");
    m.pxmm = num(bg, "pxmm");
    return m;
}

// The second argument of m.Y is a height above the panel: a box's top edge is taken at the
// control's raised height and its bottom at 0, so the box spans what the tilted picture shows of
// the part. Knob radius in canvas pixels is pxmm*d/4 plus a margin of 1 for KF knobs and 3 for all
// others. Example: pxmm 4 and d 25 give 25 + 3 = 28, a 56-pixel square.
std::vector<Box> controlHitBoxes(const juce::var& doc)
{
    const Mapping m = canvasMapping(doc);
    const juce::var L = doc["layout"];
    auto list = [&](const char* name) -> const juce::Array<juce::var>& {
        // The static empty array lets a missing list return a reference that outlives the call;
        // loops over it then see no entries.
        static const juce::Array<juce::var> empty;
        const auto* a = L[name].getArray();
        return a != nullptr ? *a : empty;
    };
    const float k = m.k();
    std::vector<Box> boxes;
    for (const auto& e : list("knobs")) {
        Box b { e["id"].toString().toStdString(), "knob", {}, true, e["size"].toString().toStdString() };
        const float margin = b.sheet == "KF" ? 1.0f : 3.0f;
        const float r = m.pxmm * num(e, "d") * 0.25f + margin;
        b.r = { m.X(num(e, "x")) - r, m.Y(num(e, "y"), 6) - r, 2 * r, 2 * r };
        boxes.push_back(b);
    }
    auto rectBox = [&](const juce::var& e, const char* kind, float l, float t, float r, float btm) {
        boxes.push_back({ e["id"].toString().toStdString(), kind, { l, t, r - l, btm - t } });
    };
    for (const auto& e : list("sliders")) {
        // Horizontal sliders span x0..x1 plus 5 mm each way and y ±4 mm; vertical ones span x ±4.6
        // mm and y0 - 4 to y1 + 4. In both, the top is seen at height 6 and the bottom at 0.
        if (static_cast<bool>(e["horiz"]))
            rectBox(e, "slider", m.X(num(e, "x0") - 5), m.Y(num(e, "y") - 4, 6), m.X(num(e, "x1") + 5),
                    m.Y(num(e, "y") + 4, 0));
        else
            rectBox(e, "slider", m.X(num(e, "x") - 4.6f), m.Y(num(e, "y0") - 4, 6), m.X(num(e, "x") + 4.6f),
                    m.Y(num(e, "y1") + 4, 0));
    }
    for (const auto& e : list("switches")) {
        const bool v = e["orient"].toString() == "v";
        const float len = num(e, "length");
        // a and bb are half-extents in mm across x and y; orient "v" puts the length along y.
        // Example: vertical, length 13: ±3.4 mm in x and ±8 mm in y.
        const float a = v ? 3.4f : len * 0.5f + 1.5f, bb = v ? len * 0.5f + 1.5f : 3.4f;
        rectBox(e, "switch", m.X(num(e, "x") - a), m.Y(num(e, "y") - bb, 3), m.X(num(e, "x") + a),
                m.Y(num(e, "y") + bb, 0));
    }
    for (const auto& e : list("levers"))
        rectBox(e, "lever", m.X(num(e, "x") - 3.6f), m.Y(num(e, "y0") - 4, 6), m.X(num(e, "x") + 3.6f),
                m.Y(num(e, "y1") + 4, 0));
    for (const auto& e : list("toggles")) {
        // Toggles get a size that does not depend on the entry, centred on the toggle seen at
        // height 4.
        const float w = 4 * m.pxmm, h = 4.5f * m.pxmm;
        const float cx = m.X(num(e, "x")), cy = m.Y(num(e, "y"), 4);
        boxes.push_back({ e["id"].toString().toStdString(), "toggle", { cx - w / 2, cy - h / 2, w, h } });
    }
    for (const auto& e : list("buttons")) {
        // Buttons take the layout's w and h plus 2 mm, scaled by m.k(), centred on the point seen
        // at height 3.
        const float w = (num(e, "w") + 2) * k, h = (num(e, "h") + 2) * k;
        const float cx = m.X(num(e, "x")), cy = m.Y(num(e, "y"), 3);
        boxes.push_back({ e["id"].toString().toStdString(), "button", { cx - w / 2, cy - h / 2, w, h } });
    }

    return boxes;
}

std::vector<std::string> checkLayoutDocument(const juce::var& doc)
{
    std::vector<std::string> problems;
    auto fail = [&](const juce::String& s) { problems.push_back(s.toStdString()); };

    const juce::var bg = doc["background"];
    const Mapping m = canvasMapping(doc);
    // These are the values geometry.h fixes for the panel.
    if (static_cast<int>(bg["width"]) != 3600 || static_cast<int>(bg["height"]) != 4318 || m.pxmm != 4.0f
        || m.x0 != 0.0f || m.y0 != 0.0f)
        fail("background geometry is not 3600 x 4318 at 4 px/mm from the origin");
    // The comparison is exact, so the document must carry the very doubles std::cos and std::sin
    // give here.
    if (static_cast<double>(bg["cosT"]) != std::cos(8.0 * M_PI / 180.0)
        || static_cast<double>(bg["sinT"]) != std::sin(8.0 * M_PI / 180.0))
        fail("cosT and sinT are not the cosine and sine of 8 degrees");

    const juce::var L = doc["layout"];
    auto list = [&](const char* name) -> const juce::Array<juce::var>& {
        static const juce::Array<juce::var> empty;
        const auto* a = L[name].getArray();
        return a != nullptr ? *a : empty;
    };

    // Counts.
    auto expectCount = [&](const char* name, int want) {
        if (list(name).size() != want)
            fail(juce::String(name) + ": " + juce::String(list(name).size()) + " entries, want " + juce::String(want));
    };
    expectCount("knobs", 91);
    expectCount("sliders", 68);
    expectCount("switches", 27);
    expectCount("levers", 5);
    expectCount("toggles", 28);
    expectCount("buttons", 20);
    expectCount("leds", 34);
    expectCount("meters", 2);
    expectCount("keylist", 61);

    // The steps value is the key as text, so "0" counts continuous knobs.
    std::map<juce::String, int> sheets, knobSteps;
    for (const auto& k : list("knobs")) {
        ++sheets[k["size"].toString()];
        ++knobSteps[juce::String(static_cast<int>(k["steps"]))];
    }
    const std::map<juce::String, int> wantSheets { { "KQ", 60 }, { "KS", 18 }, { "KM", 4 },
                                                    { "KP", 3 },  { "KF", 3 },  { "KL", 3 } };
    if (sheets != wantSheets)
        fail("knob sheets do not count KQ 60, KS 18, KM 4, KP 3, KF 3, KL 3");
    if (knobSteps != std::map<juce::String, int> { { "0", 74 }, { "6", 16 }, { "12", 1 } })
        fail("knob steps do not count 74 continuous, 16 of 6 steps, 1 of 12");
    int horiz = 0;
    for (const auto& s : list("sliders"))
        horiz += static_cast<bool>(s["horiz"]) ? 1 : 0;
    if (horiz != 6)
        fail("want 6 horizontal sliders, found " + juce::String(horiz));
    int vertical = 0;
    for (const auto& s : list("switches"))
        vertical += s["orient"].toString() == "v" ? 1 : 0;
    if (vertical != 10)
        fail("want 10 vertical switches, found " + juce::String(vertical));
    int threeWay = 0;
    for (const auto& t : list("toggles"))
        threeWay += static_cast<int>(t["positions"]) == 3 ? 1 : 0;
    if (threeWay != 2)
        fail("want 2 toggles of 3 positions, found " + juce::String(threeWay));
    std::map<juce::String, int> buttonKinds;
    for (const auto& b : list("buttons"))
        ++buttonKinds[b["shape"].toString() + "_" + b["color"].toString() + "_"
                      + juce::String(juce::roundToInt(static_cast<double>(b["w"]) * 10.0))];
    if (buttonKinds != std::map<juce::String, int> { { "round_red_85", 15 }, { "round_white_100", 1 },
                                                     { "square_white_165", 2 }, { "square_orange_165", 2 } })
        fail("buttons are not 15 round red 8.5, 1 round white 10, 2 square white and 2 square orange");
    int green = 0;
    for (const auto& l : list("leds"))
        green += l["color"].toString() == "green" ? 1 : 0;
    if (green != 6)
        fail("want 6 green lamps, found " + juce::String(green));
    int whiteKeys = 0;
    for (const auto& k : list("keylist"))
        whiteKeys += static_cast<bool>(k["black"]) ? 0 : 1;
    if (whiteKeys != 36)
        fail("want 36 white keys, found " + juce::String(whiteKeys));

    // Every panel control exactly once, with a kind that agrees with its row.
    std::map<juce::String, int> placed;
    // Counts the placement even for ids the table lacks. Sliders must be continuous. For the other
    // kinds, knobs compare their "steps" with the table's steps and every other kind compares its
    // "positions".
    auto checkRow = [&](const juce::var& e, const char* kind, bool continuous) {
        const juce::String id = e["id"].toString();
        ++placed[id];
        const int row = findControlIndex(std::string_view(id.toRawUTF8()));
        if (row < 0) {
            fail(juce::String(kind) + " " + id + " is not a panel control");
            return;
        }
        const int steps = controlDefs[row].steps;
        if (continuous && steps != 0)
            fail(id + " is stepped but placed on a " + kind);
        if (!continuous && juce::String(kind) == "knob" && static_cast<int>(e["steps"]) != steps)
            fail(id + ": knob steps differ from the table");
        if (!continuous && juce::String(kind) != "knob" && static_cast<int>(e["positions"]) != steps)
            fail(id + ": positions differ from the table's steps");
    };
    for (const auto& k : list("knobs"))
        checkRow(k, "knob", false);
    for (const auto& s : list("sliders"))
        checkRow(s, "slider", true);
    for (const auto& s : list("switches"))
        checkRow(s, "switch", false);
    for (const auto& l : list("levers"))
        checkRow(l, "lever", false);
    for (const auto& t : list("toggles"))
        checkRow(t, "toggle", false);
    // operator[] yields 0 for a table control never placed, so a missing control shows as placed 0
    // times and a repeated one as more than 1.
    for (int i = 0; i < numControls; ++i)
        if (placed[controlDefs[i].id] != 1)
            fail(juce::String(controlDefs[i].id) + " is placed " + juce::String(placed[controlDefs[i].id]) + " times");

    // Telling rows.
    auto find = [&](const char* name, const char* id) -> juce::var {
        // Returns a void var when no entry has the id; expect then reports each member as missing.
        for (const auto& e : list(name))
            if (e["id"].toString() == id)
                return e;
        return {};
    };
    // Strings compare as text and everything else as a double, so true compares as 1. A void
    // member converts to 0, so the isVoid test is what stops a missing member from passing where 0
    // is wanted.
    auto expect = [&](const juce::var& e, const char* what, const char* member, const juce::var& want) {
        const juce::var got = e[member];
        const bool same = want.isString() ? got.toString() == want.toString()
                                          : static_cast<double>(got) == static_cast<double>(want);
        if (!same || got.isVoid())
            fail(juce::String(what) + "." + member + " is " + got.toString() + ", want " + want.toString());
    };
    {
        const auto p = find("knobs", "vco1_pitch");
        expect(p, "vco1_pitch", "x", 93.5); expect(p, "vco1_pitch", "y", 502.5); expect(p, "vco1_pitch", "size", "KP");
        expect(p, "vco1_pitch", "d", 25); expect(p, "vco1_pitch", "steps", 0);
        expect(p, "vco1_pitch", "a0", -150); expect(p, "vco1_pitch", "a1", 150);
        const auto f = find("knobs", "vco1_fine");
        expect(f, "vco1_fine", "x", 93.5); expect(f, "vco1_fine", "y", 502.5); expect(f, "vco1_fine", "size", "KF");
        expect(f, "vco1_fine", "d", 9.5);
        const auto r = find("knobs", "vco1_range");
        expect(r, "vco1_range", "size", "KS"); expect(r, "vco1_range", "d", 12.5); expect(r, "vco1_range", "steps", 6);
        expect(r, "vco1_range", "a0", -100); expect(r, "vco1_range", "a1", 100);
        const auto pwm = find("sliders", "vco1_pwm");
        expect(pwm, "vco1_pwm", "x", 70.5); expect(pwm, "vco1_pwm", "y0", 550); expect(pwm, "vco1_pwm", "y1", 584);
        const auto bend = find("sliders", "kb_bender");
        expect(bend, "kb_bender", "horiz", true); expect(bend, "kb_bender", "x0", 72);
        expect(bend, "kb_bender", "x1", 128); expect(bend, "kb_bender", "y", 980);
        const auto mode = find("switches", "vcf2_mode");
        expect(mode, "vcf2_mode", "x", 429.5); expect(mode, "vcf2_mode", "y", 495);
        expect(mode, "vcf2_mode", "positions", 3); expect(mode, "vcf2_mode", "length", 13);
        expect(mode, "vcf2_mode", "orient", "v");
        const auto wave = find("levers", "vco1_wave");
        expect(wave, "vco1_wave", "x", 108.5); expect(wave, "vco1_wave", "y0", 393); expect(wave, "vco1_wave", "y1", 423.9);
        expect(wave, "vco1_wave", "positions", 4);
        const auto key = find("toggles", "vco1_keycv");
        expect(key, "vco1_keycv", "x", 83.5); expect(key, "vco1_keycv", "y", 577);
        expect(key, "vco1_keycv", "positions", 2); expect(key, "vco1_keycv", "lpos", "vertical");
        const auto start = find("buttons", "seq_start");
        expect(start, "seq_start", "x", 132.4); expect(start, "seq_start", "y", 82.5);
        expect(start, "seq_start", "shape", "square"); expect(start, "seq_start", "color", "white");
        expect(start, "seq_start", "w", 16.5); expect(start, "seq_start", "h", 15);
        const auto step = find("buttons", "step1_manual");
        expect(step, "step1_manual", "x", 246); expect(step, "step1_manual", "y", 253.5);
        expect(step, "step1_manual", "shape", "round"); expect(step, "step1_manual", "color", "red");
        expect(step, "step1_manual", "w", 8.5); expect(step, "step1_manual", "h", 8.5);
        const auto rm = find("leds", "rm_sig");
        expect(rm, "rm_sig", "x", 301.5); expect(rm, "rm_sig", "y", 483); expect(rm, "rm_sig", "color", "green");
        const auto vl = find("meters", "vu_l");
        expect(vl, "vu_l", "x", 688.5); expect(vl, "vu_l", "y", 556); expect(vl, "vu_l", "w", 40); expect(vl, "vu_l", "h", 26);
        const auto vr = find("meters", "vu_r");
        expect(vr, "vu_r", "x", 794); expect(vr, "vu_r", "y", 556); expect(vr, "vu_r", "w", 40); expect(vr, "vu_r", "h", 26);
        const auto& keys = list("keylist");
        // Keys are checked only when at least two exist; a wrong key count was already reported
        // above.
        if (keys.size() >= 2) {
            expect(keys[0], "key 0", "i", 0); expect(keys[0], "key 0", "black", false);
            expect(keys[0], "key 0", "x0", 196); expect(keys[0], "key 0", "x1", 214.61);
            expect(keys[1], "key 1", "i", 1); expect(keys[1], "key 1", "black", true);
            expect(keys[1], "key 1", "x0", 209.21); expect(keys[1], "key 1", "x1", 220.01);
        }
        const auto kk = L["cabinets"]["keys"];
        expect(kk, "keys", "y0", 900); expect(kk, "keys", "y1", 1060);
        // A missing view gives an empty vector, which never equals the four numbers wanted.
        auto view = [&](const char* name, std::initializer_list<double> want) {
            const auto* a = L["views"][name].getArray();
            std::vector<double> got;
            if (a != nullptr)
                for (const auto& v : *a)
                    got.push_back(static_cast<double>(v));
            if (got != std::vector<double>(want))
                fail(juce::String("view ") + name + " differs");
        };
        view("sequencer", { 0, 0, 900, 520 });
        view("console", { 0, 332, 900, 872 });
        view("keyboard", { 0, 560, 900, 1090 });
        view("all", { 0, 0, 900, 1090 });
    }
    for (const auto& p : checkViews(doc))
        fail(p);

    const float k = m.k();
    const std::vector<Box> boxes = controlHitBoxes(doc);

    // Half the 3600 × 4318 background checked above.
    const juce::Rectangle<float> canvas(0, 0, 1800, 2159);
    for (const auto& b : boxes)
        if (!canvas.contains(b.r))
            fail(b.kind + " " + b.id + " reaches outside the canvas");

    // Fine-tuning knobs stand on their pitch knobs by design.
    auto concentric = [](const Box& a, const Box& b) {
        // Exactly one of the pair must be KF, so two KF knobs or two other knobs sharing a centre
        // are still reported.
        return a.round && b.round && (a.sheet == "KF") != (b.sheet == "KF") && a.r.getCentre() == b.r.getCentre();
    };
    // Each pair is tested once.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (boxesMeet(boxes[i], boxes[j]) && !concentric(boxes[i], boxes[j]))
                fail("hit boxes of " + boxes[i].kind + " " + boxes[i].id + " and " + boxes[j].kind + " "
                     + boxes[j].id + " overlap");

    // Jack hit zones: the socket and the top of a standing plug.
    const float plugTopZ = doc["sprites"]["plugs"].hasProperty("topZ") ? num(doc["sprites"]["plugs"], "topZ") : 26.5f;
    for (int j = 0; j < numJacks; ++j) {
        // Each jack has two zones: the socket seen at height 3 with radius 2.7*pxmm, and the top
        // of a standing plug at plugTopZ with radius 1.5*pxmm. A control box meeting either zone
        // is reported.
        const float sx = m.X(jackDefs[j].x), sy = m.Y(jackDefs[j].y, 3), py = m.Y(jackDefs[j].y, plugTopZ);
        for (const auto& b : boxes)
            if (boxMeetsCircle(b, sx, sy, 2.7f * m.pxmm) || boxMeetsCircle(b, sx, py, 1.5f * m.pxmm))
                fail(b.kind + " " + b.id + " meets the hit zone of jack " + jackDefs[j].id);
        for (int o = j + 1; o < numJacks; ++o) {
            const float dx = m.X(jackDefs[o].x) - sx, dy = m.Y(jackDefs[o].y, 3) - sy;
            // Two sockets clash when their centres are closer than twice the socket radius, that
            // is, when their zones overlap.
            if (std::sqrt(dx * dx + dy * dy) < 2 * 2.7f * m.pxmm)
                fail(juce::String("jacks ") + jackDefs[j].id + " and " + jackDefs[o].id + " share hit zones");
        }
    }

    // Every jack on a face of its module.
    const auto* panels = L["panels"].getArray();
    // Compared in panel millimetres: the jack's centre, with 4.5 mm to spare on every side, must
    // lie within one panel whose code is the jack's module.
    for (int j = 0; j < numJacks; ++j) {
        bool inside = false;
        if (panels != nullptr)
            for (const auto& p : *panels)
                if (p["code"].toString() == juce::String(moduleOfJack(j)) && jackDefs[j].x - 4.5f >= num(p, "x0")
                    && jackDefs[j].x + 4.5f <= num(p, "x1") && jackDefs[j].y - 4.5f >= num(p, "y0")
                    && jackDefs[j].y + 4.5f <= num(p, "y1"))
                    inside = true;
        if (!inside)
            fail(juce::String("jack ") + jackDefs[j].id + " is not inside a face of module " + moduleOfJack(j));
    }

    // Every control on some face.
    if (panels != nullptr)
        for (const auto& b : boxes) {
            bool inside = false;
            for (const auto& p : *panels) {
                // Faces are projected at height 0 and grown by 2 canvas pixels. A box must fit
                // inside a single face; a box straddling two touching faces is reported.
                const juce::Rectangle<float> face(m.X(num(p, "x0")), m.Y(num(p, "y0"), 0),
                                                  m.X(num(p, "x1")) - m.X(num(p, "x0")),
                                                  m.Y(num(p, "y1"), 0) - m.Y(num(p, "y0"), 0));
                inside = inside || face.expanded(2).contains(b.r);
            }
            if (!inside)
                fail(b.kind + " " + b.id + " is not on a module face");
        }

    // What the canvas self-test drives.
    auto boxOf = [&](const std::string& id) -> const Box* {
        for (const auto& b : boxes)
            if (b.id == id)
                return &b;
        return nullptr;
    };
    auto controlAt = [&](juce::Point<float> p) -> const Box* {
        // KF knobs come first, then the other knobs, then the rest, as the canvas orders them.
        for (int pass = 0; pass < 3; ++pass)
            for (const auto& b : boxes) {
                // Within a group the first box in list order wins, as in the canvas order this
                // mirrors.
                const int group = b.kind != "knob" ? 2 : b.sheet == "KF" ? 0 : 1;
                if (group != pass || !b.r.contains(p))
                    continue;
                // Only the inscribed circle counts for a round box, so the corners of a knob's
                // square take no press.
                if (b.round && p.getDistanceFrom(b.r.getCentre()) > b.r.getWidth() * 0.5f)
                    continue;
                return &b;
            }
        return nullptr;
    };
    {
        const auto cutoff = find("sliders", "vcf1_cutoff");
        if (cutoff.isVoid() || static_cast<bool>(cutoff["horiz"]))
            fail("vcf1_cutoff is not a vertical slider");
        else {
            const float v = controlDefs[findControlIndex("vcf1_cutoff")].defaultValue;
            const float y1 = num(cutoff, "y1"), y0 = num(cutoff, "y0");
            // The cap sits a fraction v of the travel up from y1 toward y0 and is seen at height
            // 4. Example: y0 550, y1 584, v 0.5 gives 567 mm.
            const juce::Point<float> cap(m.X(num(cutoff, "x")),
                                         (y1 - (y1 - y0) * v - m.y0) * m.cosT * k - 4 * m.pxmm * m.sinT);
            const Box* hit = controlAt(cap);
            if (hit == nullptr || hit->id != "vcf1_cutoff")
                fail("a press on vcf1_cutoff's cap does not take vcf1_cutoff");
            // The self-test needs at least 40 canvas pixels above the cap.
            if (cap.y - 40 < 0)
                fail("vcf1_cutoff has no room for the self-test's drag");
        }
        const auto pw = find("knobs", "vco1_pw");
        const Box* pwBox = boxOf("vco1_pw");
        if (pw.isVoid() || static_cast<int>(pw["steps"]) != 0 || pwBox == nullptr)
            fail("vco1_pw is not a continuous knob");
        else if (controlAt(pwBox->r.getCentre()) != pwBox)
            fail("a press at vco1_pw's centre does not take vco1_pw");
        const auto wave = find("levers", "vco1_wave");
        if (wave.isVoid())
            fail("vco1_wave is not a lever");
        else {
            // Position 0 is the lever's y0, seen at height 0.
            const juce::Point<float> p0(m.X(num(wave, "x")), (num(wave, "y0") - m.y0) * m.cosT * k);
            const Box* hit = controlAt(p0);
            if (hit == nullptr || hit->id != "vco1_wave")
                fail("a press at vco1_wave's position 0 does not take vco1_wave");
        }
        const auto mode = find("switches", "vcf2_mode");
        if (mode.isVoid())
            fail("vcf2_mode is not a switch");
        else {
            const int n = static_cast<int>(mode["positions"]);
            const float travel = num(mode, "length") - 4;
            // d is the spacing between positions over a travel of length - 4 mm, and position 1
            // lies one step from the travel's start. Example: vcf2_mode, length 13 and 3
            // positions, gives travel 9 and d 4.5, so the press lands at y - 4.5 + 4.5, the
            // switch's centre.
            const float d = travel * (n > 1 ? 1.0f / static_cast<float>(n - 1) : 0.0f);
            juce::Point<float> p1;
            if (mode["orient"].toString() == "v")
                p1 = { m.X(num(mode, "x")), (num(mode, "y") - travel / 2 + d - m.y0) * m.cosT * k };
            else
                p1 = { m.X(num(mode, "x") - travel / 2 + d), (num(mode, "y") - m.y0) * m.cosT * k };
            const Box* hit = controlAt(p1);
            if (hit == nullptr || hit->id != "vcf2_mode")
                fail("a press at vcf2_mode's position 1 does not take vcf2_mode");
        }
        bool key24 = false;
        // The self-test uses the key of index 24.
        for (const auto& e : list("keylist"))
            key24 = key24 || static_cast<int>(e["i"]) == 24;
        if (!key24)
            fail("there is no key of index 24");
        // These are the jacks the self-test patches.
        for (const char* id : { "vco1_saw", "vco2_sync", "lfo2_out", "mult2_1", "mult2_3", "vco1_pwm" })
            if (findJackIndex(id) < 0)
                fail(juce::String("the self-test's jack ") + id + " is missing");
    }

    // A press on the fine knob's centre takes the fine knob; 20 px to the right takes the pitch knob.
    for (const char* v : { "vco1", "vco2", "vco3" }) {
        const Box* fine = boxOf(std::string(v) + "_fine");
        const Box* pitch = boxOf(std::string(v) + "_pitch");
        if (fine == nullptr || pitch == nullptr || fine->r.getCentre() != pitch->r.getCentre()) {
            fail(juce::String(v) + ": fine and pitch knobs are not concentric");
            continue;
        }
        // The fine knob wins at the centre because KF knobs are searched first. At pxmm 4, its
        // radius is 9.5 + 1 = 10.5 pixels, so 20 pixels to the right falls outside it but inside
        // the pitch knob's 25 + 3 = 28.
        if (controlAt(fine->r.getCentre()) != fine || controlAt(fine->r.getCentre().translated(20, 0)) != pitch)
            fail(juce::String(v) + ": presses do not reach the fine and pitch knobs");
    }
    return problems;
}

} // namespace panelgen
