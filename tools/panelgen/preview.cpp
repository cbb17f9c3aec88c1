/*
 * Draws a still picture of the panel from the layout document in `dir`. It reads ui.json for the
 * projection constants, the sprite entries and the control positions, and stretches bg.jpg over a
 * canvas of 1800 x 2159 units, which comes out at `scale` times that many pixels. Every laid-out
 * knob, slider, switch, lever and toggle is then drawn at its control-table default, and plugs and
 * pressed buttons follow when `withPlugs` is set. Later sprites cover earlier ones, so fine knobs
 * end up under the other knobs.
 */
#include "preview.h"

#include "control_table.h"
#include "jack_table.h"
#include "panel_assets.h"

#include <cmath>

namespace panelgen {

namespace {

// Loads one picture from `dir` and hands it, with its ui.json entry, to zq::Sprite::load.
zq::Sprite sprite(const juce::File& dir, const juce::String& file, const juce::var& entry)
{
    zq::Sprite s;
    zq::Sprite::load(s, entry, juce::ImageFileFormat::loadFrom(dir.getChildFile(file)));
    return s;
}

// Gives the control table's default for a layout id, or 0 when the id is not in the table.
float defaultOf(const juce::String& id)
{
    const int row = findControlIndex(std::string_view(id.toRawUTF8()));
    return row >= 0 ? controlDefs[row].defaultValue : 0.0f;
}

} // namespace

juce::Image renderPreview(const juce::File& dir, bool withPlugs, float scale)
{
    const juce::var doc = juce::JSON::parse(dir.getChildFile("ui.json").loadFileAsString());
    const juce::var bgv = doc["background"], S = doc["sprites"], L = doc["layout"];
    const float pxmm = static_cast<float>(static_cast<double>(bgv["pxmm"]));
    const float cosT = static_cast<float>(static_cast<double>(bgv["cosT"]));
    const float sinT = static_cast<float>(static_cast<double>(bgv["sinT"]));
    // Gives canvas pixels per mm: the canvas holds half the background's resolution. Y projects a
    // point at panel row y and height z onto the tilted face.
    const float k = pxmm * 0.5f;
    auto X = [&](float x) { return x * k; };
    auto Y = [&](float y, float z) { return (y * cosT - z * sinT) * k; };
    auto f = [](const juce::var& v, const char* m) { return static_cast<float>(static_cast<double>(v[m])); };

    const juce::Image bg = juce::ImageFileFormat::loadFrom(dir.getChildFile("bg.jpg"));
    juce::Image canvas(juce::Image::RGB, juce::roundToInt(1800 * scale), juce::roundToInt(2159 * scale), true);
    juce::Graphics g(canvas);
    g.addTransform(juce::AffineTransform::scale(scale));
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    g.drawImage(bg, 0, 0, 1800, 2159, 0, 0, bg.getWidth(), bg.getHeight());

    std::map<juce::String, zq::Sprite> knobs;
    if (auto* o = S["knobs"].getDynamicObject())
        for (auto& m : o->getProperties())
            knobs[m.name.toString()] = sprite(dir, "knob_" + m.name.toString() + ".png", m.value);
    const auto faderV = sprite(dir, "fader_v.png", S["fader_v"]), faderH = sprite(dir, "fader_h.png", S["fader_h"]);
    const auto nubV = sprite(dir, "nub_v.png", S["nub_v"]), nubH = sprite(dir, "nub_h.png", S["nub_h"]);
    const auto lever = sprite(dir, "lever.png", S["lever"]);
    const auto batUp = sprite(dir, "bat_up.png", S["bat"]), batMid = sprite(dir, "bat_mid.png", S["bat"]);
    const auto batDown = sprite(dir, "bat_down.png", S["bat"]), batLeft = sprite(dir, "bat_left.png", S["bat"]);
    const auto batRight = sprite(dir, "bat_right.png", S["bat"]);

    // Knobs, fine-tuning knobs first as the canvas orders them.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& e : *L["knobs"].getArray()) {
            const juce::String size = e["size"].toString();
            if ((size == "KF") != (pass == 0))
                continue;
            const auto& s = knobs[size];
            const float value = defaultOf(e["id"].toString());
            const int steps = static_cast<int>(e["steps"]);
            // Stepped knobs map their step index onto 0..1, so steps 5 and value 2 give v = 0.5;
            // continuous knobs already hold 0..1.
            const float v = steps > 0 ? juce::jlimit(0.0f, 1.0f, value / static_cast<float>(steps - 1)) : value;
            float angle = f(e, "a0") + (f(e, "a1") - f(e, "a0")) * v;
            // Fine knobs ignore a0/a1 and sweep a fixed 300 degrees, so a value of 0.5 gives angle
            // 0 and frame 0.
            if (size == "KF")
                angle = value * 300.0f - 150.0f;
            // Turns the angle into a frame index; for example, 90 degrees on a 128-frame sheet
            // gives frame 32.
            const int n = static_cast<int>(std::lround(angle / 360.0f * static_cast<float>(s.frames)));
            // Fine knobs stand 7.2 mm up, which shifts them by -7.2 * sinT * k rows.
            zq::drawSprite(g, s, { X(f(e, "x")), Y(f(e, "y"), size == "KF" ? 7.2f : 0.0f) }, n, 1.0f);
        }
    for (const auto& e : *L["sliders"].getArray()) {
        // The bender is always drawn centred, whatever the table holds.
        const float v = e["id"].toString() == "kb_bender" ? 0.5f : defaultOf(e["id"].toString());
        // Horizontal caps run from x0 at 0 to x1 at 1, and vertical caps from y1 at 0 to y0 at 1;
        // y0 10, y1 50 and v 0.25 give row 40 mm. Both kinds sit at height 0.
        if (static_cast<bool>(e["horiz"]))
            zq::drawSprite(g, faderH, { ((f(e, "x1") - f(e, "x0")) * v + f(e, "x0")) * k, f(e, "y") * cosT * k }, 0, 1);
        else
            zq::drawSprite(g, faderV, { f(e, "x") * k, (f(e, "y1") - (f(e, "y1") - f(e, "y0")) * v) * cosT * k }, 0, 1);
    }
    for (const auto& e : *L["switches"].getArray()) {
        const int n = static_cast<int>(e["positions"]);
        const int pos = juce::jlimit(0, n - 1, static_cast<int>(std::lround(defaultOf(e["id"].toString()))));
        // Nubs slide over the slot length less 4 mm, centred on the switch. Length 14 with three
        // positions at pos 2 puts the nub 5 mm past the centre, and a single-position switch sits
        // at the start of the travel.
        const float travel = f(e, "length") - 4, d = travel * (n > 1 ? static_cast<float>(pos) / static_cast<float>(n - 1) : 0.0f);
        const bool vertical = e["orient"].toString() == "v";
        const juce::Point<float> p = vertical ? juce::Point<float>(X(f(e, "x")), (f(e, "y") - travel / 2 + d) * cosT * k)
                                              : juce::Point<float>(X(f(e, "x") - travel / 2 + d), f(e, "y") * cosT * k);
        zq::drawSprite(g, vertical ? nubV : nubH, p, 0, 1);
    }
    for (const auto& e : *L["levers"].getArray()) {
        const int n = static_cast<int>(e["positions"]);
        const int pos = juce::jlimit(0, n - 1, static_cast<int>(std::lround(defaultOf(e["id"].toString()))));
        // Lever rows step evenly from y0 at position 0 to y1 at the last position.
        const float y = (f(e, "y1") - f(e, "y0")) * static_cast<float>(pos) / static_cast<float>(n - 1) + f(e, "y0");
        zq::drawSprite(g, lever, { X(f(e, "x")), y * cosT * k }, 0, 1);
    }
    for (const auto& e : *L["toggles"].getArray()) {
        const int pos = static_cast<int>(std::lround(defaultOf(e["id"].toString())));
        const zq::Sprite* s;
        // Only three-position toggles get a middle bat; with two positions, any default other than
        // 0 picks the down or right bat.
        if (static_cast<int>(e["positions"]) == 3)
            s = pos == 0 ? &batUp : pos == 2 ? &batDown : &batMid;
        else if (e["lpos"].toString() == "horizontal")
            s = pos == 0 ? &batLeft : &batRight;
        else
            s = pos == 0 ? &batUp : &batDown;
        zq::drawSprite(g, *s, { X(f(e, "x")), Y(f(e, "y"), 0) }, 0, 1);
    }
    if (withPlugs) {
        // Every plug colour and every pressed button, to look at them in place.
        const char* colours[] = { "red", "yellow", "blue", "green", "white", "black" };
        // Each colour goes on its own fixed jack, whose position comes from the jack table.
        const char* jacks[] = { "vco1_saw", "vco2_sync", "lfo2_out", "mult2_1", "mult2_3", "vco1_pwm" };
        for (int i = 0; i < 6; ++i) {
            const auto s = sprite(dir, juce::String("plug_") + colours[i] + ".png", S["plugs"]);
            const int j = findJackIndex(jacks[i]);
            zq::drawSprite(g, s, { X(jackDefs[j].x), Y(jackDefs[j].y, 0) }, 0, 1);
        }
        for (const auto& e : *L["buttons"].getArray()) {
            // Builds the key from shape, colour and width times ten, so round, red and 8.5 give
            // round_red_85; the entry under that key names the picture file.
            const juce::String key = e["shape"].toString() + "_" + e["color"].toString() + "_"
                                     + juce::String(juce::roundToInt(static_cast<double>(e["w"]) * 10.0));
            const juce::var entry = S["buttons"][juce::Identifier(key)];
            const auto s = sprite(dir, entry["file"].toString() + ".png", entry);
            zq::drawSprite(g, s, { X(f(e, "x")), Y(f(e, "y"), 0) }, 0, 1);
        }
    }
    return canvas;
}

} // namespace panelgen
