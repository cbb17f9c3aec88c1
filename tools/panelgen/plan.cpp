/*
 * Builds the one panel plan from hand-written calls and answers two lookups on it. A Builder holds
 * a Plan and has one method per kind of part; each method appends a record to the matching vector.
 * knob, stepped, vslider and hslider return a reference to the new element so that a caller can
 * set more fields in the same statement. build adds the cabinets and then calls sequencer, console
 * and keyboard in that order, which fixes the order of every vector; panelPlan builds the plan
 * only once. moduleOfJack maps a jack index to a module code, and sheetDiameter maps a knob sheet
 * name to a diameter.
 */
#include "plan.h"

#include <cmath>

namespace panelgen {

namespace {

// Short names for the four sides, so that the plan calls can pass left or below without writing
// Side:: each time.
constexpr Side above = Side::above, below = Side::below, left = Side::left, right = Side::right;

// Collects the plan. The references its methods return point into a std::vector, so they stay
// valid only until the next push onto that same vector; set extra fields before adding the next
// part of the same kind.
struct Builder {
    Plan p;

    // The braces fill Module in its declared field order (code, name, rectangle, blank), so
    // reordering Module's fields would silently swap these values.
    void module(const std::string& code, const std::string& name, float x0, float y0, float x1, float y1,
                bool blank = false)
    {
        p.modules.push_back({ code, name, x0, y0, x1, y1, blank });
    }
    // Leaves the Knob defaults in place: a sweep from -150 to 150 degrees and a numbered scale.
    // Only the position, the sheet and the label are set here.
    Knob& knob(const std::string& id, const std::string& sheet, float x, float y, const std::string& label,
               Side side = above)
    {
        Knob k;
        k.id = id;
        k.sheet = sheet;
        k.x = x;
        k.y = y;
        k.label = label;
        k.labelSide = side;
        p.knobs.push_back(k);
        return p.knobs.back();
    }
    // A knob with named steps. It takes its own sweep, one mark per step and no number scale, and
    // its label stands below by default where a plain knob's stands above.
    Knob& stepped(const std::string& id, const std::string& sheet, float x, float y, float a0, float a1,
                  std::vector<std::string> marks, const std::string& label, Side side = below)
    {
        Knob& k = knob(id, sheet, x, y, label, side);
        k.a0 = a0;
        k.a1 = a1;
        k.marks = std::move(marks);
        k.numbers = false;
        return k;
    }
    // Fills only the vertical track fields (x, y0, y1); horiz stays false, so the horizontal
    // fields keep their zero defaults.
    Slider& vslider(const std::string& id, float x, float y0, float y1, const std::string& label,
                    Side side = above)
    {
        Slider s;
        s.id = id;
        s.x = x;
        s.y0 = y0;
        s.y1 = y1;
        s.label = label;
        s.labelSide = side;
        p.sliders.push_back(s);
        return p.sliders.back();
    }
    // Sets horiz and the horizontal track fields. lo and hi are the end texts, and the label
    // defaults to below, unlike the vertical slider's above.
    Slider& hslider(const std::string& id, float x0, float x1, float y, const std::string& label,
                    const std::string& lo = {}, const std::string& hi = {}, Side side = below)
    {
        Slider s;
        s.id = id;
        s.horiz = true;
        s.x0 = x0;
        s.x1 = x1;
        s.y = y;
        s.label = label;
        s.labelSide = side;
        s.lo = lo;
        s.hi = hi;
        p.sliders.push_back(s);
        return p.sliders.back();
    }
    // The brace list follows Switch's field order, from id through labelSide, so positions must
    // come before length and vertical before the marks.
    void sw(const std::string& id, float x, float y, int positions, float length, bool vertical,
            std::vector<std::string> marks, Side markSide, const std::string& label = {}, Side labelSide = above)
    {
        p.switches.push_back({ id, x, y, positions, length, vertical, std::move(marks), markSide, label, labelSide });
    }
    // Every lever gets four positions here, whatever number of marks is passed in; each call in
    // this file passes four.
    void lever(const std::string& id, float x, float y0, float y1, std::vector<std::string> marks, Side markSide,
               const std::string& label)
    {
        p.levers.push_back({ id, x, y0, y1, 4, std::move(marks), markSide, label });
    }
    // lpos is stored as given. The callers here use "vertical", "horizontal" and "right".
    void toggle(const std::string& id, float x, float y, int positions, const std::string& lpos,
                std::vector<std::string> marks, const std::string& label = {}, Side labelSide = above)
    {
        p.toggles.push_back({ id, x, y, positions, lpos, std::move(marks), label, labelSide });
    }
    void button(const std::string& id, float x, float y, const std::string& shape, const std::string& colour,
                float w, float h, const std::string& label = {}, Side side = above)
    {
        p.buttons.push_back({ id, x, y, shape, colour, w, h, label, side });
    }
    // The label of a lamp stands to its left unless another side is given, and a lamp with no
    // label text gets the empty string.
    void led(const std::string& id, float x, float y, const std::string& colour, const std::string& label = {},
             Side side = left)
    {
        p.leds.push_back({ id, x, y, colour, label, side });
    }
    // Jack names stand below their jack; only the ring modulator's output,
    // whose signal lamp sits right under it, has its name to the left.
    void jack(const std::string& id, const std::string& text, Side side = below)
    {
        // Records only the text and the side for a jack id; where the jack sits is not part of the
        // plan.
        p.jackLabels.push_back({ id, text, side });
    }
    // A section heading.
    void text(float x, float y, const std::string& s, bool bold = true)
    {
        // A heading is printed in dark ink (light is false). Passing bold as false gives the plain
        // weight used for the filter slope texts.
        p.legends.push_back({ x, y, s, kHeadingCap, LegendKind::heading, bold, false });
    }
    // A name printed beside a row or column of controls.
    void name(float x, float y, const std::string& s)
    {
        // Row and column names are always bold and use the smaller kNameCap height.
        p.legends.push_back({ x, y, s, kNameCap, LegendKind::name, true, false });
    }
};

// One text per position of the four-position wave levers on the three oscillators.
const std::vector<std::string> kWaves { "~sine", "~tri", "~saw", "~pulse" };
// A step lasts 1/32 .. 1 of the clock's count; the skirt prints the divisor.
const std::vector<std::string> kDivide { "32", "16", "8", "4", "2", "1" };

// Adds the console faces left to right: the upper row runs from x 55 to 851 between y 344 and 624,
// and the lower row from y 632 to 768. Each face begins where the one before it ends.
void console(Builder& b)
{
    // Upper row: the three oscillators, noise and ring modulator, the two
    // filters, the two amplifiers and the output module.
    const char* vcoCodes[] = { "K42A", "K42B", "K42C" };
    for (int n = 0; n < 3; ++n) {
        // The oscillator faces are 65 mm wide, so they sit at offsets 0, 65 and 130. VCO-3 spans
        // 185 to 250, where the noise face begins.
        const float ox = 65.0f * static_cast<float>(n);
        const std::string v = "vco" + std::to_string(n + 1);
        b.module(vcoCodes[n], "VCO-" + std::to_string(n + 1), 55 + ox, 344, 120 + ox, 624);
        b.text(74 + ox, 373, "OUTPUTS");
        b.jack(v + "_sine", "~sine");
        b.jack(v + "_tri", "~tri");
        b.jack(v + "_saw", "~saw");
        b.jack(v + "_pulse", "~pulse");
        b.lever(v + "_wave", 108.5f + ox, 393, 423.9f, kWaves, left, "WAVE");
        b.stepped(v + "_range", "KS", 72.5f + ox, 458, -100, 100, { "LO", "32'", "16'", "8'", "4'", "2'" }, "RANGE");
        // Sets numbers on the reference that knob returns, before any other knob is added, which
        // keeps that reference valid.
        b.knob(v + "_pw", "KQ", 109 + ox, 458, "PW", below).numbers = false;
        // The pitch knob and the fine knob share one centre. With the KP sheet at 25 mm and KF at
        // 9.5 mm, the fine knob lies within the pitch knob's circle.
        b.knob(v + "_pitch", "KP", 93.5f + ox, 502.5f, "FREQUENCY");
        b.knob(v + "_fine", "KF", 93.5f + ox, 502.5f, "").numbers = false;
        b.toggle(v + "_keycv", 83.5f + ox, 577, 2, "vertical", { "ON", "OFF" }, "KEY\nCV");
        // Only the first oscillator has a PWM slider and a PWM input, and only it lacks a sync
        // switch. The others get three modulation sliders whose second source depends on n.
        if (n == 0) {
            b.vslider("vco1_pwm", 70.5f, 550, 584, "PWM");
            b.vslider("vco1_mod1", 99.5f, 550, 584, "LFO1");
            b.vslider("vco1_mod2", 113, 550, 584, "EXT");
            b.toggle("vco1_att1", 99.5f, 533, 2, "horizontal", { "1/10", "1" });
            b.toggle("vco1_att2", 113, 533, 2, "horizontal", {"1/10", "1"});
            b.jack("vco1_pwm", "PWM IN");
            b.jack("vco1_ext", "EXT");
        } else {
            // VCO-2's second modulation slider is labelled ADSR1 and VCO-3's is labelled S&H.
            const char* mod2 = n == 1 ? "ADSR1" : "S&H";
            b.vslider(v + "_mod1", 70.5f + ox, 550, 584, "LFO1");
            b.vslider(v + "_mod2", 99.5f + ox, 550, 584, mod2);
            b.vslider(v + "_mod3", 114 + ox, 550, 584, "EXT");
            b.toggle(v + "_att1", 70.5f + ox, 533, 2, "horizontal", {"1/10", "1"});
            b.toggle(v + "_att2", 99.5f + ox, 533, 2, "horizontal", { "1/10", "1" });
            b.toggle(v + "_att3", 114 + ox, 533, 2, "horizontal", {"1/10", "1"});
            b.sw(v + "_syncmode", 68.5f + ox, 486, 2, 9, true, { "STR", "WEAK" }, above);
            b.jack(v + "_sync", "SYNC");
            b.jack(v + "_ext", "EXT");
        }
    }

    // Noise generator and ring modulator.
    b.module("K48A", "NOISE / RING MOD", 250, 344, 315, 624);
    // The heading x of 282.5 is the middle of the noise face, which spans 250 to 315.
    b.text(282.5f, 373, "NOISE");
    b.jack("noise_white", "WHITE");
    b.jack("noise_pink", "PINK");
    b.text(282.5f, 452, "RING MODULATOR");
    b.jack("rm_out", "OUT", left);
    b.led("rm_sig", 301.5f, 483, "green", "SIGNAL");
    b.lever("rm_x", 261, 535, 570, { "VCO1", "VCO2", "VCO3", "EXT" }, right, "X");
    b.lever("rm_y", 288, 535, 570, { "VCO1", "VCO2", "NOISE", "EXT" }, right, "Y");
    b.jack("rm_x", "X IN");
    b.jack("rm_y", "Y IN");

    // The two filters share one arrangement.
    for (int n = 0; n < 2; ++n) {
        // The filter faces are 98 mm wide: 315 to 413 and 413 to 511. The first VCA face starts at
        // 511.
        const float ox = 98.0f * static_cast<float>(n);
        const std::string f = "vcf" + std::to_string(n + 1);
        b.module(n == 0 ? "K43E" : "K43B", n == 0 ? "VCF-1  LOW PASS" : "VCF-2  MULTIMODE", 315 + ox, 344,
                 413 + ox, 624);
        const char* in4 = n == 0 ? "NOISE" : "R.MOD";
        const char* ins[] = { "VCO1", "VCO2", "VCO3", in4, "EXT" };
        // The five input sliders stand 17 mm apart at 323, 340, 357, 374 and 391 plus the offset.
        // Their ids are numbered from 1.
        for (int i = 0; i < 5; ++i)
            b.vslider(f + "_lvl" + std::to_string(i + 1), 323 + ox + 17.0f * static_cast<float>(i), 380, 418,
                      ins[i]);
        b.jack(f + "_in", "IN");
        b.led(f + "_over", 401 + ox, 428, "red", "OVER");
        b.led(f + "_sig", 401 + ox, 439, "green", "SIG");
        b.jack(f + "_out", "OUT");
        b.text(364 + ox, 460, n == 0 ? "24 dB / OCT" : "12 dB / OCT", false);
        const char* row2[] = { "CUTOFF", "RES", "KEY", "ADSR", "LFO1", "EXT" };
        const char* ids[] = { "_cutoff", "_res", "_mod1", "_mod2", "_mod3", "_mod4" };
        const float row2X[] = { 326, 344, 359, 374, 389.5f, 404 }; // CUTOFF needs the most room
        for (int i = 0; i < 6; ++i)
            b.vslider(f + ids[i], row2X[i] + ox, 512, 576, row2[i], below);
        b.sw(f + "_adsr", 380 + ox, 496, 2, 9, false, { "1", "2" }, left, "ADSR");
        b.jack(f + "_cv", "CV IN");
        // The low-pass filter gets a resonance CV jack label. The multimode filter gets a
        // three-way mode switch instead, at an absolute x of 429.5.
        if (n == 0)
            b.jack("vcf1_rescv", "RES CV");
        else
            b.sw("vcf2_mode", 429.5f, 495, 3, 13, true, { "HP", "BP", "LP" }, left, "MODE");
    }

    // The two amplifiers.
    for (int n = 0; n < 2; ++n) {
        // The amplifier faces are 65 mm wide: 511 to 576 and 576 to 641. The output face starts at
        // 641.
        const float ox = 65.0f * static_cast<float>(n);
        const std::string a = "vca" + std::to_string(n + 1);
        b.module(n == 0 ? "K44A" : "K44B", "VCA-" + std::to_string(n + 1), 511 + ox, 344, 576 + ox, 624);
        const char* ins[] = { "VCF1", "VCF2", "EXT" };
        // Input sliders stand 16.5 mm apart: 519, 535.5 and 552 on VCA-1.
        for (int i = 0; i < 3; ++i)
            b.vslider(a + "_lvl" + std::to_string(i + 1), 519 + ox + 16.5f * static_cast<float>(i), 380, 418, ins[i]);
        b.jack(a + "_in", "IN");
        b.led(a + "_over", 560 + ox, 428, "red", "OVER");
        b.led(a + "_sig", 560 + ox, 439, "green", "SIG");
        b.jack(a + "_out", "OUT");
        b.knob(a + "_gain", "KQ", 530 + ox, 455, "GAIN", above).numbers = false;
        // This switch has no label, only its LIN and EXP marks to the left.
        b.sw(a + "_exp", 530 + ox, 496, 2, 9, false, { "LIN", "EXP" }, left);
        b.sw(a + "_adsr", 561 + ox, 496, 2, 9, false, { "1", "2" }, left, "ADSR");
        b.vslider(a + "_mod1", 530 + ox, 512, 576, "ADSR", below);
        b.vslider(a + "_mod2", 555.5f + ox, 512, 576, "EXT", below);
        b.jack(a + "_cv", "CV IN");
    }

    // Output module: reverb, panning, phaser, test oscillator, meters.
    b.module("K51A", "OUTPUT", 641, 344, 851, 624);
    b.text(669, 366, "REVERB");
    const char* revIns[] = { "VCA1", "VCA2", "EXT" };
    // Reverb input sliders stand at 648.5, 665 and 681.5.
    for (int i = 0; i < 3; ++i)
        b.vslider("rev_lvl" + std::to_string(i + 1), 648.5f + 16.5f * static_cast<float>(i), 386, 424, revIns[i]);
    b.jack("rev_in", "IN");
    b.jack("rev_out", "OUT");
    b.text(733.5f, 366, "PAN");
    for (int i = 0; i < 3; ++i) {
        // The three pan level sliders are placed by hand, with gaps of 15.9 and 16.4 mm rather
        // than one fixed step.
        const float x = i == 0 ? 717.3f : i == 1 ? 733.2f : 749.6f;
        b.vslider("pan_lvl" + std::to_string(i + 1), x, 405, 440, "");
    }
    b.jack("pan_in1", "VCA1");
    b.jack("pan_in2", "VCA2");
    b.jack("pan_in3", "REV");
    const char* panNames[] = {"VCA1", "VCA2", "REV"};
    // Three horizontal pan tracks from 719 to 748 stand on rows 13 mm apart (457, 470, 483). Each
    // has L and R end texts and its name to the left.
    for (int i = 0; i < 3; ++i)
        b.hslider("pan_pos" + std::to_string(i + 1), 719, 748, 457 + 13.0f * static_cast<float>(i), panNames[i], "L",
                  "R", left);
    b.text(810, 366, "PHASER");
    b.vslider("ps_lvl1", 782.9f, 405, 440, "");
    b.vslider("ps_lvl2", 798.5f, 405, 440, "");
    b.jack("ps_in1", "VCA1");
    b.jack("ps_in2", "VCA2");
    b.vslider("ps_res", 820, 405, 440, "RES");
    b.knob("ps_speed", "KQ", 782, 471, "SPEED", below).numbers = false;
    b.knob("ps_int", "KQ", 802, 471, "DEPTH", below).numbers = false;
    b.jack("ps_out", "OUT");
    b.sw("ps_auto", 822, 507, 2, 9, false, { "AUTO", "EXT" }, left);
    b.jack("ps_ext", "EXT");
    // Meters have no Builder method and are pushed straight onto the plan. The fields are id, x,
    // y, w, h.
    b.p.meters.push_back({ "vu_l", 688.5f, 556, 40, 26 });
    b.p.meters.push_back({ "vu_r", 794, 556, 40, 26 });
    b.jack("out_l", "OUT L");
    b.jack("out_r", "OUT R");
    b.text(741, 508, "TEST OSC");
    b.stepped("std_freq", "KS", 724, 528, -135, 135, { "110", "220", "440", "880", "1760", "1K" }, "FREQ");
    b.knob("std_level", "KS", 760, 528, "LEVEL", below).numbers = false;
    b.sw("std_dest", 741.5f, 577, 3, 18, false, { "L", "LR", "R" }, above, "OUT", below);

    // Lower row.
    b.module("", "ZQ48", 55, 632, 120, 768, true);
    // The face before this one is blank: it has an empty code and the name ZQ48, so no code is
    // printed on it.
    b.module("K52A", "MONITOR", 120, 632, 190, 768);
    b.knob("monitor", "KL", 145, 673, "MONITOR");
    b.vslider("vp_level", 140.7f, 706, 729, "V.PROC");
    b.jack("kb_cvout", "KB CV");
    b.jack("kb_gateout", "GATE");
    b.jack("vp_pos", "+");
    b.jack("vp_neg", "-");

    // The LFO faces are 65 mm wide: 190 to 255 and 255 to 320, where the sample and hold face
    // begins.
    for (int n = 0; n < 2; ++n) {
        const float ox = 65.0f * static_cast<float>(n);
        const std::string l = "lfo" + std::to_string(n + 1);
        b.module(n == 0 ? "K46A" : "K46B", "LFO-" + std::to_string(n + 1), 190 + ox, 632, 255 + ox, 768);
        b.knob(l + "_freq", "KM", 210 + ox, 673, "FREQ");
        b.jack(l + "_out", "OUT");
        b.led(l, 236 + ox, 683, "red");
        // LFO-1's lower knob is DELAY and LFO-2's is PW, both at x 236 plus the offset.
        if (n == 0)
            b.knob("lfo1_delay", "KQ", 236, 702, "DELAY", left).numbers = false;
        else
            b.knob("lfo2_pw", "KQ", 301, 702, "PW", left).numbers = false;
        b.jack(l + "_cv", "CV IN");
        b.sw(l + "_keytrig", 236 + ox, 728, 2, 9, false, { "ON", "OFF" }, left, "KEY TRIG");
        // The two wave switches differ only in their first mark.
        if (n == 0)
            b.sw("lfo1_wave", 222, 753, 4, 40, false, { "~square", "~saw", "~tri", "~sine" }, above);
        else
            b.sw("lfo2_wave", 287, 753, 4, 40, false, { "~pulse", "~saw", "~tri", "~sine" }, above);
    }

    b.module("K49A", "SAMPLE & HOLD", 320, 632, 385, 768);
    b.sw("sh_mode", 338, 663, 3, 14, true, { "LFO1", "NOISE", "EXT" }, right);
    b.jack("sh_out", "OUT");
    b.jack("sh_in", "IN");
    b.jack("sh_clkout", "CLK OUT");
    b.knob("sh_rate", "KM", 352, 717, "RATE").numbers = false;
    b.jack("sh_clkin", "CLK IN");
    b.sw("sh_clock", 365, 746, 2, 9, false, { "EXT", "INT" }, left, "CLOCK");

    b.module("K47A", "AMP / FOLLOWER / INTEGRATOR", 385, 632, 515, 768);
    b.text(448, 655, "AMPLIFIER");
    b.jack("amp_in", "IN");
    b.hslider("amp_gain", 411, 449, 668.5f, "GAIN", "", "", below);
    b.sw("amp_range", 472, 668.5f, 3, 14, true, { "x1000", "x100", "x10" }, right);
    b.jack("amp_out", "OUT");
    b.text(448, 700, "ENVELOPE FOLLOWER");
    b.led("ef", 448, 709, "red");
    b.jack("ef_in", "IN");
    b.jack("ef_out", "OUT");
    b.text(448, 733, "INTEGRATOR");
    b.hslider("int_lag", 411, 480, 745, "LAG", "", "", below);
    b.jack("int_in", "IN");
    b.jack("int_out", "OUT");

    b.module("K45A", "DUAL ENVELOPE", 515, 632, 645, 768);
    // The second envelope repeats the first one 53 mm lower, with its sliders at 725 to 749 in
    // place of 672 to 696.
    for (int n = 0; n < 2; ++n) {
        const float oy = n == 0 ? 0.0f : 53.0f;
        const std::string e = "adsr" + std::to_string(n + 1);
        const char* names[] = { "_a", "_d", "_s", "_r" };
        const char* texts[] = { "A", "D", "S", "R" };
        // The A, D, S and R sliders stand 14 mm apart at 548, 562, 576 and 590.
        for (int i = 0; i < 4; ++i)
            b.vslider(e + names[i], 548 + 14.0f * static_cast<float>(i), 672 + oy, 696 + oy, texts[i]);
        b.jack(e + "_gate", "GATE");
        b.jack(e + "_out", "OUT");
        b.toggle(e + "_mode", 606, 684 + oy, 3, "right", { "G+T", "GATE", "EXT" });
        b.sw(e + "_time", 624, 669 + oy, 2, 14, false, { "x1", "x.1" }, above);
    }
    // One manual button serves the face, placed after both envelope rows.
    b.button("adsr_manual", 529.5f, 715, "round", "white", 10, 10, "MANUAL", below);

    b.module("K56A", "MIXER", 645, 632, 712, 768);
    b.jack("mix_in1", "1");
    b.jack("mix_in2", "2");
    b.jack("mix_in3", "3");
    b.vslider("mix_lvl1", 661.9f, 678, 712, "");
    b.vslider("mix_lvl2", 679.6f, 678, 712, "");
    b.vslider("mix_lvl3", 697.1f, 678, 712, "");
    b.jack("mix_inv", "INV");
    b.jack("mix_out", "OUT");

    b.module("K50A", "MULTIPLES", 712, 632, 770, 768);
    // Ten jack labels with empty text, mult1_1 to mult1_5 and mult2_1 to mult2_5, so the multiples
    // carry no printed names.
    for (int i = 1; i <= 5; ++i) {
        b.jack("mult1_" + std::to_string(i), "");
        b.jack("mult2_" + std::to_string(i), "");
    }

    b.module("", "POWER", 770, 632, 851, 768, true);
    // The id power is also used by lamps on the sequencer and the keyboard, and by the toggle
    // below. An id alone therefore matches more than one part across the plan.
    b.led("power", 790, 668, "red");
    b.toggle("power", 790, 702, 2, "vertical", { "ON", "OFF" }, "POWER");
    b.sw("extctl", 827, 702, 2, 10, false, { "CONS", "OFF" }, left, "EXT CONTROL");
}

// Adds the sequencer cabinet's faces from x 55 to 851 between y 28 and 292. All five faces carry
// the code K57A.
void sequencer(Builder& b)
{
    b.module("K57A", "PULSE SHAPER", 55, 28, 120, 292);
    b.jack("ps1_out1", "OUT 1");
    b.jack("ps1_out2", "OUT 2");
    b.led("pshaper", 91, 98, "red", "PULSE");
    b.knob("pshaper_time", "KQ", 91, 130, "TIME");
    b.knob("pshaper_thr", "KQ", 91, 176, "THRESHOLD");
    b.jack("ps1_in", "IN");
    b.led("power", 91, 262, "red", "POWER", above);

    b.module("K57A", "CONTROL", 120, 28, 206, 292);
    // The four buttons stand 19.13 mm apart, and each lamp below shares its x with the button it
    // belongs to.
    b.button("seq_start", 132.4f, 82.5f, "square", "white", 16.5f, 15, "START");
    b.button("seq_continue", 151.53f, 82.5f, "square", "white", 16.5f, 15, "CONT");
    b.button("seq_stop", 170.66f, 82.5f, "square", "orange", 16.5f, 15, "STOP");
    b.button("seq_end", 189.79f, 82.5f, "square", "orange", 16.5f, 15, "END");
    b.led("seq_start", 132.4f, 58, "green");
    b.led("seq_stop", 170.66f, 58, "red");
    b.text(161, 97, "CONTROL INPUTS");
    b.jack("seq_cp_start", "");
    b.jack("seq_cp_continue", "");
    b.jack("seq_cp_stop", "");
    b.jack("seq_cp_end", "");
    b.jack("seq_startout", "START\nOUT");
    b.jack("seq_endout", "END\nOUT");
    b.text(163, 150, "CLOCK");
    b.knob("clk_rate", "KL", 149, 181, "RATE");
    b.knob("clk_pw", "KQ", 191.5f, 181, "PW").numbers = false;
    b.toggle("clk_range", 142, 222, 2, "vertical", {"x10", "x1"}, "RANGE");
    b.led("seq_clock", 165, 222, "red", "CLOCK", above);
    b.jack("clk_cv", "CV IN");
    b.jack("clk_ext", "EXT");
    b.jack("clk_out1", "OUT");
    b.jack("clk_out2", "OUT");

    b.module("K57A", "SEQUENCER", 206, 28, 736, 292);
    // The row names use the same y values that the step columns below use for each row's controls.
    const char* rows[] = { "A", "B", "C", "DIV", "FINE", "HOLD" };
    const float rowY[] = { 65, 96.5f, 128, 160, 190, 216 };
    for (int r = 0; r < 6; ++r)
        b.name(215.5f, rowY[r], rows[r]);
    b.name(215.5f, 276, "IN");
    b.name(215.5f, 253.5f, "MAN");
    for (int k = 1; k <= 12; ++k) {
        // Twelve columns 42.25 mm apart. Step 1 is at 246 and step 12 at 246 + 11 × 42.25 =
        // 710.75.
        const float cx = 246 + 42.25f * static_cast<float>(k - 1);
        const std::string s = "step" + std::to_string(k);
        b.text(cx, 45, std::to_string(k));
        b.knob(s + "_a", "KQ", cx, 65, "").numbers = false;
        b.knob(s + "_b", "KQ", cx, 96.5f, "").numbers = false;
        b.knob(s + "_c", "KQ", cx, 128, "").numbers = false;
        // A divide knob with six marks over -100 to 100 degrees, one mark per divisor in kDivide.
        b.stepped(s + "_div", "KS", cx, 160, -100, 100, kDivide, "");
        b.knob(s + "_fine", "KQ", cx, 190, "").numbers = false;
        b.toggle(s + "_hold", cx, 216, 2, "vertical", {"OFF", "ON"});
        b.led(s, cx, 236, "red");
        b.button(s + "_manual", cx, 253.5f, "round", "red", 8.5f, 8.5f);
        b.jack(s + "_in", "IN");
        b.jack(s + "_gate", "GATE");
    }

    b.module("K57A", "OUTPUTS", 736, 28, 851, 292);
    b.text(793.5f, 47, "PARALLEL");
    const char* chans[] = { "A", "B", "C" };
    const float parY[] = { 65, 96.5f, 128 };
    for (int c = 0; c < 3; ++c) {
        b.name(746, parY[c], chans[c]);
        // Adding a character to 'a' gives the suffixes a, b and c for the three range switches.
        b.sw(std::string("par_range_") + static_cast<char>('a' + c), 772, parY[c], 3, 16, true,
             { "10V", "4V", "2V" }, left);
    }
    b.jack("par_a1", "");
    b.jack("par_a2", "");
    b.jack("par_b1", "");
    b.jack("par_b2", "");
    b.jack("par_c1", "");
    b.jack("par_c2", "");
    b.text(793.5f, 152, "SERIES");
    // The reference is used right away and no knob is added in between, so it still points at
    // ser_steps. The twelve step marks are spread over a 300 degree sweep.
    Knob& steps = b.stepped("ser_steps", "KS", 762, 183, -150, 150,
                            {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, "STEPS");
    steps.markGap = 2;
    steps.markCap = kMarkCap; // twelve numbers close around a small knob
    b.sw("ser_mode", 800, 183, 4, 22, true, { "A", "A-B", "A-B-C", "MAN" }, right, "MODE");
    b.sw("ser_repeat", 840, 183, 2, 9, true, { "STOP", "REPEAT" }, above);
    for (int c = 0; c < 3; ++c) {
        // The three lamps and manual buttons stand 18 mm apart at 758, 776 and 794.
        const float x = 758 + 18.0f * static_cast<float>(c);
        b.led(std::string("ser_") + static_cast<char>('a' + c), x, 223, "red", chans[c], above);
        b.button(std::string("ser_manual_") + static_cast<char>('a' + c), x, 238, "round", "red", 8.5f, 8.5f);
    }
    b.jack("ser_out1", "OUT 1");
    b.jack("ser_out2", "OUT 2");
}

// Adds the keyboard controller face and then builds the key list. The list is kept in key order,
// and each key's edges come from a running count of white keys.
void keyboard(Builder& b)
{
    b.module("K41A", "KEYBOARD CONTROLLER", 36, 888, 190, 1064);
    b.knob("kb_pitch", "KL", 58, 930, "PITCH", below);
    b.knob("kb_porta", "KM", 98, 930, "GLIDE", below);
    b.toggle("kb_portaon", 125, 930, 2, "vertical", { "OFF", "ON" });
    b.sw("kb_bendrange", 164, 932, 4, 34, false, { "5V", "1V", ".1V", "OFF" }, above, "BEND RANGE", below);
    b.hslider("kb_bender", 72, 128, 980, "BENDER", "", "", below);
    b.led("power", 170, 970, "red", "POWER", above);
    b.jack("kb_cv1", "CV1");
    b.jack("kb_cv2", "CV2");
    b.jack("kb_gate", "GATE");
    b.jack("kb_trig", "TRIG");
    b.jack("kb_bend", "BEND");
    b.jack("kb_vel", "VEL");
    b.jack("kb_mod", "MOD");
    b.jack("kb_at", "A.T.");

    // 61 keys from MIDI note 36; a white key is 18.61 mm wide and a black key
    // 10.8 mm, centred on the joint of its two white neighbours.
    b.p.keysX0 = 196;
    b.p.keysY0 = 900;
    b.p.keysY1 = 1060;
    constexpr double white = 18.61, black = 10.8;
    // Rounds to hundredths to drop floating-point leftovers. For example 196 + 18.61 × 3 gives
    // 251.83 after rounding.
    auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    int whiteCount = 0;
    // Within each octave, counted from index 0, the steps 1, 3, 6, 8 and 10 are black keys.
    // Key.index stores i, the position from 0 to 60, not the note number.
    for (int i = 0; i < 61; ++i) {
        const int pc = i % 12;
        const bool isBlack = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
        if (isBlack) {
            // The joint is the right edge of the last white key placed. For i = 1, whiteCount is
            // 1, so the joint is 214.61 and the black key spans 209.21 to 220.01.
            const double joint = 196.0 + white * whiteCount;
            b.p.keys.push_back({ i, true, round2(joint - black / 2), round2(joint + black / 2) });
        } else {
            const double x0 = 196.0 + white * whiteCount;
            b.p.keys.push_back({ i, false, round2(x0), round2(x0 + white) });
            ++whiteCount;
        }
    }
    // The 61 keys include 36 white ones, so the key bed ends at 196 + 36 × 18.61 = 865.96.
    b.p.keysX1 = static_cast<float>(round2(196.0 + white * whiteCount));
}

// Adds the cabinets first, then the sequencer, console and keyboard. Every vector in the plan
// keeps this order.
Plan build()
{
    Builder b;
    // The console's cord tray reaches down behind the keyboard, and the
    // keyboard's front rail below the picture's edge, so that every view
    // shows instrument down to its lower edge.
    b.p.cabinets.push_back({ "seq", 36, 14, 870, 306, 18, 14 });
    // The fields in order are key, outer rectangle, cheek, rail, foot and foot height. The
    // sequencer cabinet above uses the defaults: no foot and a height of zero.
    b.p.cabinets.push_back({"console", 36, 330, 870, 878, 18, 14, Foot::cordTray, 96});
    b.p.cabinets.push_back({"keyboard", 18, 872, 882, 1094, 18, 16, Foot::woodRail, 10});
    sequencer(b);
    console(b);
    keyboard(b);
    return b.p;
}

} // namespace

const Plan& panelPlan()
{
    // A function-local static is built on the first call only, and that start-up is thread-safe
    // under C++11. Every caller shares this one plan for the rest of the program.
    static const Plan plan = build();
    return plan;
}

// The upper bounds are inclusive and tested in rising order, so the first bound not below j wins.
// For example, j = 23 passes 22 and gives K43E. Any j of 5 or less, negatives included, gives
// K42A, and any j above 128 gives K41A.
std::string moduleOfJack(int j)
{
    if (j <= 5) return "K42A";
    if (j <= 11) return "K42B";
    if (j <= 17) return "K42C";
    if (j <= 22) return "K48A";
    if (j <= 26) return "K43E";
    if (j <= 29) return "K43B";
    if (j <= 32) return "K44A";
    if (j <= 35) return "K44B";
    if (j <= 46) return "K51A";
    if (j <= 50) return "K52A";
    if (j <= 52) return "K46A";
    if (j <= 54) return "K46B";
    if (j <= 58) return "K49A";
    if (j <= 64) return "K47A";
    if (j <= 68) return "K45A";
    if (j <= 73) return "K56A";
    if (j <= 83) return "K50A";
    if (j <= 128) return "K57A";
    return "K41A";
}

// Any sheet name not listed here gets 12.5 mm, including names that are not real sheets.
float sheetDiameter(const std::string& sheet)
{
    if (sheet == "KF") return 9.5f;
    if (sheet == "KL") return 21.0f;
    if (sheet == "KM") return 15.0f;
    if (sheet == "KP") return 25.0f;
    return 12.5f; // KQ, KS
}

} // namespace panelgen
