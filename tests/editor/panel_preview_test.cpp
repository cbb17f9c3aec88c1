// Draws the whole canvas at rest from the embedded panel assets, every control
// at its default value, as the canvas paints it, and writes the picture into
// the build folder for a person to look at. It also checks that every
// control's sprite lands on the panel where the layout puts it.

#include "control_table.h"
#include "panel_assets.h"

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
    juce::Point<float> at; // canvas point the sprite was anchored on
    const zq::Sprite* sprite;
};

// Paints every control at its default value onto the half-size background, in
// the canvas's order (fine-tuning knobs first); returns where each went.
std::vector<Drawn> paintAtRest(juce::Graphics& g, const Canvas& c)
{
    std::vector<Drawn> drawn;
    const auto& a = c.a;
    const juce::var L = a.layout;
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    g.drawImage(a.background, 0, 0, a.width / 2, a.height / 2, 0, 0, a.background.getWidth(), a.background.getHeight());

    for (int pass = 0; pass < 2; ++pass)
        for (const auto& e : *L["knobs"].getArray()) {
            const juce::String sheet = e["size"].toString();
            if ((sheet == "KF") != (pass == 0) || a.knobs.count(sheet) == 0)
                continue;
            const auto& s = a.knobs.at(sheet);
            const float value = defaultValue(e);
            const int steps = static_cast<int>(e["steps"]);
            const float v = steps > 0 ? juce::jlimit(0.0f, 1.0f, value / static_cast<float>(steps - 1)) : value;
            const float angle = sheet == "KF" ? value * 300.0f - 150.0f
                                              : member(e, "a0") + (member(e, "a1") - member(e, "a0")) * v;
            const int n = static_cast<int>(std::lround(angle / 360.0f * static_cast<float>(s.frames)));
            const juce::Point<float> p(c.X(member(e, "x")), c.Y(member(e, "y"), sheet == "KF" ? 7.2f : 0.0f));
            zq::drawSprite(g, s, p, n, 1.0f);
            drawn.push_back({ e["id"].toString(), p, &s });
        }
    for (const auto& e : *L["sliders"].getArray()) {
        const float v = e["id"].toString() == "kb_bender" ? 0.5f : defaultValue(e); // bend position 0
        const bool horiz = static_cast<bool>(e["horiz"]);
        const juce::Point<float> p = horiz
            ? juce::Point<float>(((member(e, "x1") - member(e, "x0")) * v + member(e, "x0") - a.x0) * c.k(),
                                 (member(e, "y") - a.y0) * a.cosT * c.k())
            : juce::Point<float>((member(e, "x") - a.x0) * c.k(),
                                 (member(e, "y1") - (member(e, "y1") - member(e, "y0")) * v - a.y0) * a.cosT * c.k());
        zq::drawSprite(g, horiz ? a.faderH : a.faderV, p, 0, 1.0f);
        drawn.push_back({ e["id"].toString(), p, horiz ? &a.faderH : &a.faderV });
    }
    for (const auto& e : *L["switches"].getArray()) {
        const int n = static_cast<int>(e["positions"]);
        const int pos = juce::jlimit(0, n - 1, static_cast<int>(std::lround(defaultValue(e))));
        const float travel = member(e, "length") - 4;
        const float d = travel * (n > 1 ? static_cast<float>(pos) / static_cast<float>(n - 1) : 0.0f);
        const bool vertical = e["orient"].toString() == "v";
        const juce::Point<float> p = vertical
            ? juce::Point<float>(c.X(member(e, "x")), (member(e, "y") - travel / 2 + d - a.y0) * a.cosT * c.k())
            : juce::Point<float>(c.X(member(e, "x") - travel / 2 + d), (member(e, "y") - a.y0) * a.cosT * c.k());
        zq::drawSprite(g, vertical ? a.nubV : a.nubH, p, 0, 1.0f);
        drawn.push_back({ e["id"].toString(), p, vertical ? &a.nubV : &a.nubH });
    }
    for (const auto& e : *L["levers"].getArray()) {
        const int n = static_cast<int>(e["positions"]);
        const int pos = juce::jlimit(0, n - 1, static_cast<int>(std::lround(defaultValue(e))));
        const float y = (member(e, "y1") - member(e, "y0")) * static_cast<float>(pos) / static_cast<float>(n - 1)
                        + member(e, "y0");
        const juce::Point<float> p(c.X(member(e, "x")), (y - a.y0) * a.cosT * c.k());
        zq::drawSprite(g, a.lever, p, 0, 1.0f);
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
        zq::drawSprite(g, *s, p, 0, 1.0f);
        drawn.push_back({ e["id"].toString(), p, s });
    }
    return drawn;
}

} // namespace

TEST(PanelPreview, EveryControlIsDrawnInItsSlot)
{
    Canvas c;
    ASSERT_TRUE(c.a.background.isValid());
    juce::Image canvas(juce::Image::RGB, c.a.width / 2, c.a.height / 2, true);
    std::vector<Drawn> drawn;
    {
        juce::Graphics g(canvas);
        drawn = paintAtRest(g, c);
    }
    EXPECT_EQ(drawn.size(), 219u);

    juce::Image bare(juce::Image::RGB, c.a.width / 2, c.a.height / 2, true);
    {
        juce::Graphics g(bare);
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        g.drawImage(c.a.background, 0, 0, bare.getWidth(), bare.getHeight(), 0, 0, c.a.background.getWidth(),
                    c.a.background.getHeight());
    }
    // Each sprite changed the picture near its anchor: the control is visible
    // where the layout puts it, inside the canvas.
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
