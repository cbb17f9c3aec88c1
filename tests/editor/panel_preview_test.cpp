// Paints the whole canvas at rest, every control at its default value, as an
// open editor shows it, and writes the picture into the build folder for a
// person to look at. It also checks that every control's picture lands on the
// panel where the layout document puts it, by positions worked out here from
// the document alone.

#include "control_table.h"
#include "panel_assets.h"
#include "panel_view.h"
#include "zq48_processor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Canvas {
    const zq::PanelAssets& a = zq::PanelAssets::get();
    float k() const { return a.pxmm * 0.5f; }
    float X(float x) const { return (x - a.x0) * k(); }
    float Y(float y, float z) const { return ((y - a.y0) * a.cosT - z * a.sinT) * k(); }
};

float member(const juce::var& v, const char* m) { return static_cast<float>(static_cast<double>(v[m])); }

float defaultValue(const juce::var& entry)
{
    const int row = findControlIndex(std::string_view(entry["id"].toString().toRawUTF8()));
    return row >= 0 ? controlDefs[row].defaultValue : 0.0f;
}

struct Drawn {
    juce::String id;
    juce::Point<float> at; // canvas point the sprite is anchored on
    const zq::Sprite* sprite;
};

// Where the picture of every control at its default value belongs, from the
// layout document: the canvas point its sprite is anchored on.
std::vector<Drawn> placesAtRest(const Canvas& c)
{
    std::vector<Drawn> drawn;
    const auto& a = c.a;
    const juce::var L = a.layout;

    for (int pass = 0; pass < 2; ++pass)
        for (const auto& e : *L["knobs"].getArray()) {
            const juce::String sheet = e["size"].toString();
            if ((sheet == "KF") != (pass == 0) || a.knobs.count(sheet) == 0)
                continue;
            const auto& s = a.knobs.at(sheet);
            const juce::Point<float> p(c.X(member(e, "x")), c.Y(member(e, "y"), sheet == "KF" ? 7.2f : 0.0f));
            drawn.push_back({ e["id"].toString(), p, &s });
        }
    for (const auto& e : *L["sliders"].getArray()) {
        const float v = e["id"].toString() == "kb_bender" ? 0.5f : defaultValue(e); // bend position 0
        const bool horiz = static_cast<bool>(e["horiz"]);
        const juce::Point<float> p =
            horiz ? juce::Point<float>(((member(e, "x1") - member(e, "x0")) * v + member(e, "x0") - a.x0) * c.k(),
                                       (member(e, "y") - a.y0) * a.cosT * c.k())
                  : juce::Point<float>((member(e, "x") - a.x0) * c.k(),
                                       (member(e, "y1") - (member(e, "y1") - member(e, "y0")) * v - a.y0) * a.cosT *
                                           c.k());
        drawn.push_back({ e["id"].toString(), p, horiz ? &a.faderH : &a.faderV });
    }
    for (const auto& e : *L["switches"].getArray()) {
        const int n = static_cast<int>(e["positions"]);
        const int pos = juce::jlimit(0, n - 1, static_cast<int>(std::lround(defaultValue(e))));
        const float travel = member(e, "length") - 4;
        const float d = travel * (n > 1 ? static_cast<float>(pos) / static_cast<float>(n - 1) : 0.0f);
        const bool vertical = e["orient"].toString() == "v";
        const juce::Point<float> p =
            vertical
                ? juce::Point<float>(c.X(member(e, "x")), (member(e, "y") - travel / 2 + d - a.y0) * a.cosT * c.k())
                : juce::Point<float>(c.X(member(e, "x") - travel / 2 + d), (member(e, "y") - a.y0) * a.cosT * c.k());
        drawn.push_back({ e["id"].toString(), p, vertical ? &a.nubV : &a.nubH });
    }
    for (const auto& e : *L["levers"].getArray()) {
        const int n = static_cast<int>(e["positions"]);
        const int pos = juce::jlimit(0, n - 1, static_cast<int>(std::lround(defaultValue(e))));
        const float y = (member(e, "y1") - member(e, "y0")) * static_cast<float>(pos) / static_cast<float>(n - 1)
                        + member(e, "y0");
        const juce::Point<float> p(c.X(member(e, "x")), (y - a.y0) * a.cosT * c.k());
        drawn.push_back({ e["id"].toString(), p, &a.lever });
    }
    for (const auto& e : *L["toggles"].getArray()) {
        const int pos = static_cast<int>(std::lround(defaultValue(e)));
        const zq::Sprite* s;
        if (static_cast<int>(e["positions"]) == 3)
            s = pos == 0 ? &a.batUp : pos == 2 ? &a.batDown : &a.batMid;
        else if (e["lpos"].toString() == "horizontal")
            s = pos == 0 ? &a.batLeft : &a.batRight;
        else
            s = pos == 0 ? &a.batUp : &a.batDown;
        const juce::Point<float> p(c.X(member(e, "x")), c.Y(member(e, "y"), 0));
        drawn.push_back({ e["id"].toString(), p, s });
    }
    return drawn;
}

} // namespace

TEST(PanelPreview, EveryControlIsDrawnInItsSlot)
{
    Canvas c;
    ASSERT_TRUE(c.a.background.isValid());
    ZQ48Processor processor; // "Init": every control at its table default
    zq::PanelView48 view{processor};
    ASSERT_EQ(view.getWidth(), c.a.width / 2);
    const auto paintCanvas = [&] {
        juce::Image image(juce::Image::RGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g(image);
        view.paint(g);
        return image;
    };
    const auto canvas = paintCanvas();
    // The same canvas without its controls: background, lamps and meters.
    std::vector<zq::PanelView48::Control> controls;
    std::swap(controls, view.controls);
    const auto bare = paintCanvas();
    std::swap(controls, view.controls);

    const auto drawn = placesAtRest(c);
    EXPECT_EQ(drawn.size(), 219u);
    // Each control changed the picture near where the layout puts it.
    for (const auto& d : drawn) {
        const auto area = juce::Rectangle<int>(juce::roundToInt(d.at.x) - 6, juce::roundToInt(d.at.y) - 12, 13, 16);
        ASSERT_TRUE(canvas.getBounds().contains(area)) << d.id;
        int changed = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x) {
                const auto p = canvas.getPixelAt(x, y), q = bare.getPixelAt(x, y);
                changed += std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) > 40 ? 1 : 0;
            }
        EXPECT_GT(changed, 8) << d.id << " is not drawn where the layout puts it";
    }

    const juce::File out(ZQ48_PREVIEW_PNG);
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(stream.openedOk());
    juce::PNGImageFormat png;
    EXPECT_TRUE(png.writeImageToStream(canvas, stream));
    std::cout << "panel preview: " << out.getFullPathName() << "\n";
}
