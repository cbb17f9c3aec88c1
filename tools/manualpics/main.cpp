// manualpics: makes the manual's pictures from our own panel art and editor:
// the panel at rest composed from the panel files at their full resolution
// (the canvas itself keeps only a half-size background), patch cords drawn on
// it by the canvas's own cord painting, and the editor window with its top bar
// and Settings page painted into an image. The panel pictures show the lamps
// that are lit once a preset has loaded, as the canvas paints them.
//
//   manualpics PANELDIR OUTDIR [FILE...]
//
// PANELDIR holds the panel files (ui.json, bg.jpg, the sprites). Writes the
// pictures into OUTDIR as JPEG files, all of them or only the FILEs named.
// Run it again whenever the panel or the editor changes (target
// manual_pictures writes into resources/manual/img).

#include "drawing.h"
#include "panel_assets.h"
#include "picture_plan.h"
#include "preview.h"
#include "resample.h"
#include "zq48_editor.h"
#include "zq48_processor.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <limits>

namespace {

using namespace manualpics;

constexpr float canvasScale = 2.0f; // the canvas painted at the background's full size
constexpr float marginMm = 2.0f;    // above and below; modules are cut at their edges

// The cords of the patch-cord picture: outputs into inputs across the console.
const std::pair<const char*, const char*> pictureCords[] = {
    {"vco1_saw", "vcf2_in"},
    {"lfo2_out", "vcf1_cv"},
    {"sh_out", "vco3_ext"},
    {"vco2_pulse", "rm_x"},
};
const char* const cordColours[] = {"red", "yellow", "blue", "green"};

// The millimetre rectangle of a panel by name, or of "cabinet:key".
juce::Rectangle<float> region(const juce::var& layout, const juce::String& name)
{
    auto rect = [](const juce::var& v) {
        auto f = [&](const char* m) { return static_cast<float>(static_cast<double>(v[m])); };
        return juce::Rectangle<float>::leftTopRightBottom(f("x0"), f("y0"), f("x1"), f("y1"));
    };
    if (name.startsWith("cabinet:"))
        return rect(layout["cabinets"][juce::Identifier(name.fromFirstOccurrenceOf(":", false, false))]);
    if (auto* panels = layout["panels"].getArray())
        for (const auto& p : *panels)
            if (p["name"].toString() == name)
                return rect(p);
    std::cerr << "no panel named " << name << "\n";
    return {};
}

// The cords of the canvas drawn over a picture of the panel at `canvasScale`,
// in the canvas's order: shadows, plugs, cords.
void drawCords(juce::Image& picture, zq::PanelView48& canvas)
{
    juce::Graphics g(picture);
    g.addTransform(juce::AffineTransform::scale(canvasScale));
    for (const auto& c : canvas.drawnCables)
        canvas.drawCable(g, c.rope.toPath(), c.colour, true);
    for (const auto& c : canvas.drawnCables) {
        canvas.drawPlug(g, c.src, c.colour);
        canvas.drawPlug(g, c.dst, c.colour);
    }
    for (const auto& c : canvas.drawnCables)
        canvas.drawCable(g, c.rope.toPath(), c.colour, false);
}

// The lamps of `litLamps` drawn lit, as the canvas draws them.
void drawLitLamps(juce::Image& picture, const zq::PanelView48& canvas)
{
    juce::Graphics g(picture);
    g.addTransform(juce::AffineTransform::scale(canvasScale));
    for (const auto& led : canvas.leds)
        for (const char* id : litLamps())
            if (led.id == id)
                canvas.drawLamp(g, led, 1.0f);
}

// The names of `keys` written near the front of their keys, light on a dark
// tag, so that they read as marks on the picture rather than as panel print.
void drawKeyNames(juce::Image& picture, const zq::PanelView48& canvas, const std::vector<int>& keys)
{
    juce::Graphics g(picture);
    g.addTransform(juce::AffineTransform::scale(canvasScale));
    float left = std::numeric_limits<float>::max(); // the keyboard's left edge
    for (const auto& key : canvas.keys)
        left = std::min(left, key.bounds.getX());
    for (const auto& key : canvas.keys) {
        if (std::find(keys.begin(), keys.end(), key.index) == keys.end())
            continue;
        const auto b = key.bounds;
        // The manual shows the keyboard at under half its size, where a key
        // is about 21 pixels wide: the tag is wider than its key, centred on
        // it and kept on the keyboard.
        const float h = b.getWidth() * 0.72f; // text height, canvas pixels
        auto tag = juce::Rectangle<float>(b.getWidth() * 1.3f, h * 1.3f)
                       .withCentre({b.getCentreX(), b.getBottom() - b.getHeight() * 0.17f});
        tag.setX(std::max(tag.getX(), left + b.getWidth() * 0.05f));
        g.setColour(juce::Colour(0xe0202024));
        g.fillRoundedRectangle(tag, h * 0.25f);
        g.setColour(juce::Colours::white);
        g.setFont(zq::makeFont(h, true));
        g.drawText(keyName(key.index), tag, juce::Justification::centred, false);
    }
}

constexpr int gap = 12;                    // output pixels between pieces and between rows
const juce::Colour background(0xff0e0e0f); // the editor's background, behind the gaps

using SourceRows = std::vector<std::vector<juce::Rectangle<double>>>;

double rowWidth(const std::vector<juce::Rectangle<double>>& row)
{
    double w = 0;
    for (const auto& piece : row)
        w += piece.getWidth();
    return w;
}

// The pieces of `source` (its pixels) scaled by `scale` and laid out: each
// row's pieces side by side, top-aligned, the rows one below the other.
juce::Image compose(const juce::Image& source, const SourceRows& rows, double scale)
{
    int width = 0, height = -gap;
    std::vector<int> rowHeights;
    for (const auto& row : rows) {
        int w = -gap, h = 0;
        for (const auto& piece : row) {
            w += juce::roundToInt(piece.getWidth() * scale) + gap;
            h = std::max(h, juce::roundToInt(piece.getHeight() * scale));
        }
        width = std::max(width, w);
        height += h + gap;
        rowHeights.push_back(h);
    }
    juce::Image out(juce::Image::RGB, width, height, true);
    juce::Graphics g(out);
    g.fillAll(background);
    int y = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int x = 0;
        for (const auto& piece : rows[r]) {
            const int w = juce::roundToInt(piece.getWidth() * scale), h = juce::roundToInt(piece.getHeight() * scale);
            g.drawImageAt(resampleArea(source, piece, w, h), x, y);
            x += w + gap;
        }
        y += rowHeights[r] + gap;
    }
    return out;
}

juce::Image canvasPicture(const PicturePlan& plan, const juce::Image& canvas)
{
    const auto& a = zq::PanelAssets::get();
    const double k = a.pxmm * 0.5 * canvasScale; // canvas pixels per millimetre
    const juce::Rectangle<double> whole(0, 0, canvas.getWidth(), canvas.getHeight());
    juce::Rectangle<double> area = whole;
    if (!plan.regions.empty()) {
        juce::Rectangle<float> mm = region(a.layout, plan.regions.front());
        for (const char* r : plan.regions)
            mm = mm.getUnion(region(a.layout, r));
        mm = mm.expanded(0, marginMm);
        area = juce::Rectangle<double>::leftTopRightBottom((mm.getX() - a.x0) * k, (mm.getY() - a.y0) * a.cosT * k,
                                                           (mm.getRight() - a.x0) * k,
                                                           (mm.getBottom() - a.y0) * a.cosT * k)
                   .getIntersection(whole);
    }
    SourceRows rows;
    for (const auto& row : plan.pieces) {
        auto& out = rows.emplace_back();
        for (const auto& f : row)
            out.emplace_back(area.getX() + f.getX() * area.getWidth(), area.getY() + f.getY() * area.getHeight(),
                             f.getWidth() * area.getWidth(), f.getHeight() * area.getHeight());
    }
    if (rows.empty())
        rows = {{area}};
    if (rows.size() == 1 && rows.front().size() == 1)
        rows.front().front() = widenedTo(rows.front().front(), minAspect, whole);

    double widest = 0;
    for (const auto& row : rows)
        widest = std::max(widest, rowWidth(row));
    const double widthMm = widest / k;
    return compose(canvas, rows, pixelsPerMm(widthMm, plan.maxWidth) / k);
}

juce::Image editorPicture(const PicturePlan& plan, ZQ48Editor& editor)
{
    editor.topBar.setView(plan.view);
    editor.setView(plan.view, false);
    editor.showPage(plan.page);
    const juce::Image window = editor.createComponentSnapshot(editor.getLocalBounds(), true, canvasScale);
    editor.showPage(0);
    editor.topBar.setView(1);
    editor.setView(1, false);

    SourceRows rows;
    for (const auto& row : plan.pieces) {
        auto& out = rows.emplace_back();
        for (const auto& piece : row)
            out.push_back(piece.toDouble() * canvasScale);
    }
    if (rows.empty())
        rows = {{editor.getLocalBounds().toDouble() * canvasScale}};
    double widest = 0;
    for (const auto& row : rows)
        widest = std::max(widest, rowWidth(row) / canvasScale);
    // Pixels per base pixel: as wide as allowed, never more than 1.5.
    const double s = std::min(1.5, static_cast<double>(plan.maxWidth) / widest);
    return compose(window, rows, s / canvasScale);
}

void plugCords(ZQ48Processor& processor, zq::PanelView48& canvas)
{
    std::vector<Cable> cords;
    for (std::size_t i = 0; i < std::size(pictureCords); ++i)
        cords.push_back({findJackIndex(pictureCords[i].first), findJackIndex(pictureCords[i].second), cordColours[i]});
    processor.setCables(cords);
    // Let the ropes come to rest.
    for (int i = 0; i < 600; ++i)
        for (auto& c : canvas.drawnCables)
            c.rope.step(canvas.jackPoints[static_cast<std::size_t>(c.src)].plugTop,
                        canvas.jackPoints[static_cast<std::size_t>(c.dst)].plugTop, 1.0f / 60.0f);
}

bool writeJpeg(const juce::File& file, const juce::Image& img)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(0.9f);
    return out.openedOk() && jpeg.writeImageToStream(img, out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: manualpics PANELDIR OUTDIR [FILE...]\n";
        return 1;
    }
    // A home of its own, so that no saved preset or setting of the user shows.
    const auto home = juce::File::createTempFile("manualpics_home");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);

    int failures = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const juce::StringArray args(argv + 1, argc - 1);
        const juce::File panelDir(args[0]), outDir(args[1]);
        const juce::StringArray only(args.strings.begin() + 2, args.size() - 2);
        outDir.createDirectory();

        auto processor = std::make_unique<ZQ48Processor>();
        auto editor = std::make_unique<ZQ48Editor>(*processor);
        editor->setSize(editor->baseWidth, editor->baseHeight);

        juce::Image canvas = panelgen::renderPreview(panelDir, false, canvasScale);
        drawLitLamps(canvas, editor->panelView);
        juce::Image withCords;

        for (const auto& plan : picturePlans()) {
            if (!only.isEmpty() && !only.contains(plan.file))
                continue;
            juce::Image img;
            if (plan.source == Source::canvas && !plan.namedKeys.empty()) {
                juce::Image marked = canvas.createCopy();
                drawKeyNames(marked, editor->panelView, plan.namedKeys);
                img = canvasPicture(plan, marked);
            } else if (plan.source == Source::canvas) {
                img = canvasPicture(plan, canvas);
            } else if (plan.source == Source::cords) {
                if (!withCords.isValid()) {
                    plugCords(*processor, editor->panelView);
                    withCords = canvas.createCopy();
                    drawCords(withCords, editor->panelView);
                    processor->setCables({});
                }
                img = canvasPicture(plan, withCords);
            } else {
                img = editorPicture(plan, *editor);
            }
            const juce::File file = outDir.getChildFile(plan.file);
            if (!img.isValid() || !writeJpeg(file, img)) {
                std::cerr << plan.file << ": cannot write " << file.getFullPathName() << "\n";
                ++failures;
                continue;
            }
            std::cout << plan.file << " " << img.getWidth() << " x " << img.getHeight() << "\n";
        }
        editor.reset();
        processor.reset();
    }
    home.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
