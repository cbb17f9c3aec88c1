// panelgen: makes the panel's layout document and pictures from the panel
// plan and the control and jack tables, and checks them.
//
//   panelgen --out DIR               write ui.json, bg.jpg and the 26 sprites into DIR
//   panelgen --layout DIR            write ui.json only
//   panelgen --check FILE            check a layout document
//   panelgen --legends               list every printed text with its box, mm
//   panelgen --preview DIR OUT.png [plugs]   the canvas at rest, drawn from the files in DIR
//   panelgen --verify DIR TMPDIR     regenerate ui.json into TMPDIR, compare it with
//                                    DIR/ui.json, check it and the legends' sizes and places,
//                                    and check every picture's size
//                                    and that its art stays within its repaint margins

#include "layout_checks.h"
#include "layout_document.h"
#include "legend_checks.h"
#include "legend_layout.h"
#include "paint_background.h"
#include "paint_common.h"
#include "paint_sprites.h"
#include "plan.h"
#include "preview.h"
#include "sprite_checks.h"
#include "sprite_specs.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace {

using namespace panelgen;

int writeLayout(const juce::File& dir, juce::String& text)
{
    text = juce::String(makeLayoutDocument(panelPlan()).dump(3));
    const juce::var doc = juce::JSON::parse(text);
    const auto problems = checkLayoutDocument(doc);
    for (const auto& p : problems)
        std::cerr << "layout: " << p << "\n";
    const auto printing = checkLegends(panelPlan(), doc);
    for (const auto& p : printing)
        std::cerr << "legends: " << p << "\n";
    dir.createDirectory();
    const juce::File file = dir.getChildFile("ui.json");
    if (!file.replaceWithText(text, false, false, "\n")) {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "wrote " << file.getFullPathName() << "\n";
    return problems.empty() && printing.empty() ? 0 : 1;
}

bool writePicture(const juce::File& file, const juce::Image& image)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk())
        return false;
    bool ok;
    if (file.hasFileExtension("jpg")) {
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality(0.88f);
        ok = jpeg.writeImageToStream(image, out);
    } else {
        juce::PNGImageFormat png;
        ok = png.writeImageToStream(image, out);
    }
    std::cout << "wrote " << file.getFullPathName() << "\n";
    return ok;
}

// Expected picture sizes by file name.
std::vector<std::pair<std::string, juce::Point<int>>> expectedPictures()
{
    std::vector<std::pair<std::string, juce::Point<int>>> out;
    out.push_back({ "bg.jpg", { kWidth, kHeight } });
    for (const auto& s : knobSheets())
        out.push_back({ "knob_" + s.key + ".png", { s.size * kKnobCols, s.size * kKnobFrames / kKnobCols } });
    for (const auto& b : buttonSprites())
        out.push_back({ "btn_" + b.key + ".png", { b.size, b.size } });
    out.push_back({ "fader_v.png", { kFaderSize, kFaderSize } });
    out.push_back({ "fader_h.png", { kFaderSize, kFaderSize } });
    out.push_back({ "nub_v.png", { kNubSize, kNubSize } });
    out.push_back({ "nub_h.png", { kNubSize, kNubSize } });
    out.push_back({ "lever.png", { kLeverSize, kLeverSize } });
    for (const char* b : { "up", "mid", "down", "left", "right" })
        out.push_back({ std::string("bat_") + b + ".png", { kBatSize, kBatSize } });
    for (const auto& c : plugColours())
        out.push_back({ "plug_" + c + ".png", { kPlugSize, kPlugSize } });
    return out;
}

int verify(const juce::File& committed, const juce::File& tmp)
{
    juce::String text;
    int failures = writeLayout(tmp, text);
    juce::MemoryBlock now, before;
    tmp.getChildFile("ui.json").loadFileAsData(now);
    committed.getChildFile("ui.json").loadFileAsData(before);
    if (now != before) {
        std::cerr << "ui.json differs from the one the generator makes: run the panel_assets target\n";
        ++failures;
    }
    const auto pictures = expectedPictures();
    if (pictures.size() != 27) {
        std::cerr << "want 26 sprites and the background\n";
        ++failures;
    }
    for (const auto& [name, size] : pictures) {
        const juce::File f = committed.getChildFile(name);
        const juce::Image img = juce::ImageFileFormat::loadFrom(f);
        if (!img.isValid()) {
            std::cerr << name << ": missing or unreadable\n";
            ++failures;
        } else if (img.getWidth() != size.x || img.getHeight() != size.y) {
            std::cerr << name << ": " << img.getWidth() << " x " << img.getHeight() << ", want " << size.x << " x "
                      << size.y << "\n";
            ++failures;
        }
    }
    for (const auto& p : checkSpriteMargins(committed)) {
        std::cerr << "sprites: " << p << "\n";
        ++failures;
    }
    juce::Array<juce::File> all;
    committed.findChildFiles(all, juce::File::findFiles, false);
    if (all.size() != 28) {
        std::cerr << "resources/panel holds " << all.size() << " files, want 28\n";
        ++failures;
    }
    std::cout << (failures == 0 ? "panel layout and pictures check out\n" : "panel check failed\n");
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args(argv + 1, argc - 1);
    if (args.size() == 3 && args[0] == "--verify")
        return verify(juce::File(args[1]), juce::File(args[2]));
    if ((args.size() == 3 || args.size() == 4) && args[0] == "--preview") {
        const juce::Image img = renderPreview(juce::File(args[1]), args.size() == 4 && args[3] == "plugs");
        return writePicture(juce::File(args[2]), img) ? 0 : 1;
    }
    if (args.size() == 8 && args[0] == "--crop") { // IN OUT x y w h scale: a part of a picture, for looking at it
        const juce::Image in = juce::ImageFileFormat::loadFrom(juce::File(args[1]));
        const juce::Rectangle<int> r(args[3].getIntValue(), args[4].getIntValue(), args[5].getIntValue(), args[6].getIntValue());
        const float sc = args[7].getFloatValue();
        juce::Image out(juce::Image::RGB, juce::roundToInt(r.getWidth() * sc), juce::roundToInt(r.getHeight() * sc), true);
        juce::Graphics g(out);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImage(in, 0, 0, out.getWidth(), out.getHeight(), r.getX(), r.getY(), r.getWidth(), r.getHeight());
        return writePicture(juce::File(args[2]), out) ? 0 : 1;
    }
    if (args.size() == 1 && args[0] == "--legends") { // every printed text with its box, mm
        for (const auto& l : placeLegends(panelPlan())) {
            const auto b = legendPictureBox(l);
            const double s = kPxmm, sy = kPxmm * kCosT;
            std::cout << l.owner << "\t\"" << l.text << "\"\tcap " << l.cap << "\tx " << b.getX() / s << " .. "
                      << b.getRight() / s << "\ty " << b.getY() / sy << " .. " << b.getBottom() / sy << "\n";
        }
        return 0;
    }
    if (args.size() == 2 && args[0] == "--check") {
        const auto problems = checkLayoutDocument(juce::JSON::parse(juce::File(args[1]).loadFileAsString()));
        for (const auto& p : problems)
            std::cerr << "layout: " << p << "\n";
        return problems.empty() ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == "--layout") {
        juce::String text;
        return writeLayout(juce::File(args[1]), text);
    }
    if (args.size() == 2 && args[0] == "--out") {
        if (!legendTypefaceInstalled()) {
            std::cerr << "the legend typeface " << kLegendTypeface
                      << " is not installed (Debian package fonts-liberation)\n";
            return 1;
        }
        const juce::File dir(args[1]);
        juce::String text;
        int result = writeLayout(dir, text);
        for (const auto& [name, image] : paintSprites())
            if (!writePicture(dir.getChildFile(name), image))
                result = 1;
        if (!writePicture(dir.getChildFile("bg.jpg"), paintBackground(panelPlan())))
            result = 1;
        return result;
    }
    std::cerr << "usage: panelgen --out DIR | --layout DIR | --check FILE | --verify DIR TMPDIR\n";
    return 2;
}
