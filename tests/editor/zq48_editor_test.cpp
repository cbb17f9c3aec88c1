// The editor window: size, scaling, pages, the four views and the processor's
// callbacks, painted without a display.

#include "editor_test_support.h"
#include "synthetic_events.h"

#include <gtest/gtest.h>

using editor_testing::EditorFixture;

TEST(EditorWindow, OpensAtItsInitialSizeWithTheContentScaledByWidth)
{
    EditorFixture f;
    auto& e = *f.editor;
    EXPECT_EQ(e.getWidth(), 1116);
    EXPECT_EQ(e.getHeight(), 716);
    EXPECT_EQ(e.content.getWidth(), 1800);
    EXPECT_EQ(e.content.getHeight(), 1156);
    EXPECT_NEAR(e.content.getTransform().mat00, 0.62f, 1e-6f);
    EXPECT_EQ(e.topBar.getBounds(), juce::Rectangle<int>(0, 0, 1800, 46));
    EXPECT_EQ(e.panelPort.getBounds(), juce::Rectangle<int>(0, 46, 1800, 1080));
    EXPECT_EQ(e.extView.getBounds(), juce::Rectangle<int>(0, 46, 1800, 1080));
    EXPECT_EQ(e.lowerBar.getBounds(), juce::Rectangle<int>(0, 1126, 1800, 30));
    EXPECT_EQ(f.canvas().getParentComponent(), &e.panelPort);
    EXPECT_TRUE(e.panelPort.isVisible());
    EXPECT_FALSE(e.extView.isVisible());
    EXPECT_TRUE(e.isResizable());
}

TEST(EditorWindow, SizeLimitsAndAspect)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto* c = e.getConstrainer();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getMinimumWidth(), 600);
    EXPECT_EQ(c->getMinimumHeight(), 385);
    EXPECT_EQ(c->getMaximumWidth(), 2340);
    EXPECT_EQ(c->getMaximumHeight(), 1502);
    EXPECT_NEAR(c->getFixedAspectRatio(), 1800.0 / 1156.0, 1e-9);

    struct Case {
        int width, height;
        float scale;
    };
    for (const Case& k : {Case{1800, 1156, 1.0f}, Case{600, 385, 1.0f / 3.0f}, Case{2340, 1502, 1.3f}}) {
        e.setSize(k.width, k.height);
        EXPECT_NEAR(e.content.getTransform().mat00, k.scale, 1e-6f) << k.width;
        EXPECT_NEAR(e.content.getTransform().mat11, k.scale, 1e-6f) << k.width;
    }
}

// The status bar repaints when what it shows changes; at any window size the
// area its tick repaints, rounded out to whole pixels of the window as the
// framework rounds it, stays below the panel, whose cords would otherwise be
// painted again at every tick. The whole bar, so rounded, would reach into
// the panel.
TEST(EditorWindow, TheStatusBarsTickNeverRepaintsThePanelAboveIt)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& bar = e.lowerBar;
    bar.stopTimer(); // the test runs the ticks itself
    auto* counter = new editor_testing::RepaintCounter;
    bar.setCachedComponentImage(counter);
    const auto inEditor = [&](juce::Rectangle<int> area) {
        return e.getLocalArea(&bar, area.toFloat()).getSmallestIntegerContainer();
    };
    const auto panelBottom = [&] {
        return e.getLocalArea(&e.panelPort, e.panelPort.getLocalBounds().toFloat()).getBottom();
    };
    EXPECT_LT(static_cast<float>(inEditor(bar.getLocalBounds()).getY()), panelBottom()) << "at the opening size";
    for (int width = 600; width <= 2340; width += 3) {
        e.setSize(width, width * e.baseHeight / e.baseWidth);
        counter->areas.clear();
        f.processor->status.seqStep = width; // a step the bar shows
        bar.timerCallback();
        ASSERT_EQ(counter->areas.size(), 1u) << width;
        ASSERT_TRUE(counter->areas[0].has_value()) << width << ": the whole bar was repainted";
        // Everything the bar draws but its top line, the bar's top 3 rows.
        EXPECT_EQ(*counter->areas[0], juce::Rectangle<int>(0, 3, 1800, 27)) << width;
        EXPECT_GE(static_cast<float>(inEditor(*counter->areas[0]).getY()), panelBottom()) << width;
    }
    bar.setCachedComponentImage(nullptr);
}

TEST(EditorWindow, ShowPageShowsOnePageOrNone)
{
    EditorFixture f;
    auto& e = *f.editor;
    struct Case {
        int page;
        bool panel, settings;
    };
    for (const Case& k : {Case{1, false, true}, Case{0, true, false}, Case{2, false, false}, Case{-1, false, false}}) {
        e.showPage(k.page);
        EXPECT_EQ(e.panelPort.isVisible(), k.panel) << k.page;
        EXPECT_EQ(e.extView.isVisible(), k.settings) << k.page;
    }
}

TEST(EditorWindow, TheFourViews)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& port = e.panelPort;
    EXPECT_EQ(f.canvas().getWidth(), 1800);
    EXPECT_EQ(f.canvas().getHeight(), 2159);
    // The editor opens on the console, CONSOLE lit; the glide that the top
    // bar asked for finds its target reached on its first tick.
    EXPECT_NEAR(port.offsetY, -652.28f, 0.01f);
    EXPECT_TRUE(editor_testing::buttonWithText(e.topBar, "CONSOLE")->getToggleState());
    port.timerCallback();
    EXPECT_FALSE(port.isTimerRunning());
    EXPECT_NEAR(port.offsetY, -652.28f, 0.01f);

    struct Case {
        int index;
        float scale, x, y;
    };
    const Case cases[] = {{0, 1.0f, 0, 0},           {1, 1.0f, 0, -652.28f}, {2, 1.0f, 0, -1079},
                          {3, 0.50028f, 449.75f, 0}, {-3, 1.0f, 0, 0},       {9, 0.50028f, 449.75f, 0}};
    for (const auto& k : cases) {
        e.setView(k.index, false);
        EXPECT_FALSE(port.isTimerRunning());
        EXPECT_NEAR(port.scale, k.scale, 1e-4f) << k.index;
        EXPECT_NEAR(port.offsetX, k.x, 0.05f) << k.index;
        EXPECT_NEAR(port.offsetY, k.y, 0.05f) << k.index;
        EXPECT_EQ(port.targetScale, port.scale);
        const auto t = f.canvas().getTransform();
        EXPECT_EQ(t.mat00, port.scale);
        EXPECT_EQ(t.mat02, port.offsetX);
        EXPECT_EQ(t.mat12, port.offsetY);
    }
}

TEST(EditorWindow, AGlideEndsOnTheTickThePortGives)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& port = e.panelPort;
    struct Case {
        int from, to, ticks;
    };
    for (const Case& k : {Case{1, 2, 28}, Case{1, 3, 29}, Case{1, 0, 29}}) {
        e.setView(k.from, false);
        e.setView(k.to, true);
        ASSERT_TRUE(port.isTimerRunning());
        int ticks = 0;
        while (port.isTimerRunning() && ticks < 1000) {
            port.lastTick = juce::Time::getMillisecondCounterHiRes(); // ticks on time: one step each
            port.timerCallback();
            ++ticks;
        }
        EXPECT_EQ(ticks, k.ticks) << k.from << " -> " << k.to;
        EXPECT_EQ(port.scale, port.targetScale);
        EXPECT_EQ(port.offsetX, port.targetX);
        EXPECT_EQ(port.offsetY, port.targetY);
    }
}

// A glide whose frames come slowly, as over thousands of cords, covers in
// each frame what 16 ms steps would have in that time: it ends in about the
// same time as one on time, in fewer frames.
TEST(EditorWindow, AGlideOfSlowFramesEndsInAboutTheSameTime)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& port = e.panelPort;
    for (const double frameMs : {16.0, 50.0, 400.0, 1500.0}) {
        e.setView(1, false);
        e.setView(2, true);
        int frames = 0;
        while (port.isTimerRunning() && frames < 100) {
            port.lastTick = juce::Time::getMillisecondCounterHiRes() - frameMs;
            port.timerCallback();
            ++frames;
        }
        EXPECT_LE(frames * frameMs, 1.1 * 28 * 16 + frameMs) << frameMs << " ms frames"; // 28 ticks on time
        EXPECT_EQ(port.offsetY, port.targetY) << frameMs << " ms frames";
    }
}

TEST(EditorWindow, ScrollingStaysOnTheCanvas)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& port = e.panelPort;
    e.setView(0, false);
    ASSERT_TRUE(f.canvas().onScroll);
    f.canvas().onScroll(50);
    EXPECT_EQ(port.offsetY, 0);
    f.canvas().onScroll(-2000);
    EXPECT_EQ(port.offsetY, -1079);
    // In "all" the canvas is narrower than the port: any horizontal target is centred.
    e.setView(3, false);
    port.targetX = -300;
    port.clampTarget();
    EXPECT_NEAR(port.targetX, 449.75f, 0.05f);
}

TEST(EditorWindow, ResizingThePortDuringAGlideJumpsToTheTarget)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& port = e.panelPort;
    e.setView(2, true);
    port.timerCallback();
    port.setSize(1800, 1000); // the target is clamped again for the new height
    EXPECT_EQ(port.offsetY, port.targetY);
    EXPECT_EQ(port.offsetY, -1079);
    port.timerCallback();
    EXPECT_FALSE(port.isTimerRunning());
}

TEST(EditorWindow, CallbacksLiveAsLongAsTheEditor)
{
    ZQ48Processor processor;
    {
        ZQ48Editor editor(processor);
        EXPECT_TRUE(processor.patchChanged);
        EXPECT_TRUE(processor.cablesChanged);
        processor.setCables({{0, 60, "red"}});
        EXPECT_EQ(editor.panelView.drawnCables.size(), processor.getCables().size());
    }
    EXPECT_FALSE(processor.patchChanged);
    EXPECT_FALSE(processor.cablesChanged);
    // Changes after the editor closed reach no editor and do not fail.
    processor.setCables({});
    processor.loadProgram(1);

    // A new editor on the same processor shows the current cords.
    processor.setCables({{0, 60, "blue"}});
    ZQ48Editor again(processor);
    ASSERT_EQ(again.panelView.drawnCables.size(), 1u);
    EXPECT_EQ(again.panelView.drawnCables[0].colour, "blue");
}

namespace {

// The canvas painted alone at its own size, mapped where the viewport shows
// it in the window and drawn over the viewport's background.
juce::Image canvasWhereThePortShowsIt(EditorFixture& f, const juce::Image& canvasAlone)
{
    auto& e = *f.editor;
    auto& canvas = f.canvas();
    juce::Image out(juce::Image::RGB, e.getWidth(), e.getHeight(), false);
    out.clear(out.getBounds(), juce::Colour(0xff0e0e0f));
    juce::Graphics g(out);
    const juce::Point<float> a(0, 0), b(1000, 0), c(0, 1000);
    g.addTransform(juce::AffineTransform::fromTargetPoints(
        a, e.getLocalPoint(&canvas, a), b, e.getLocalPoint(&canvas, b), c, e.getLocalPoint(&canvas, c)));
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    g.drawImageAt(canvasAlone, 0, 0);
    return out;
}

// The mean difference of the colour channels within `area`, 0 to 255.
double meanDifference(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    double sum = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x) {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            sum += std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) +
                   std::abs(p.getBlue() - q.getBlue());
        }
    return sum / (3.0 * area.getWidth() * area.getHeight());
}

// Pixels within `area` brighter than `level` (0 to 1).
int brightPixels(const juce::Image& image, juce::Rectangle<int> area, float level)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt(x, y).getBrightness() > level;
    return n;
}

// A rectangle of the editor's base layout, in the window's pixels.
juce::Rectangle<int> inWindow(ZQ48Editor& e, juce::Rectangle<int> base)
{
    return e.getLocalArea(&e.content, base.toFloat()).getSmallestIntegerContainer();
}

} // namespace

TEST(EditorWindow, PaintsWithoutADisplay)
{
    EditorFixture f;
    auto& e = *f.editor;
    const auto picture = f.paintEditor();
    EXPECT_EQ(picture.getWidth(), 1116);
    EXPECT_EQ(picture.getHeight(), 716);
    editor_testing::writePicture(picture, "editor_default.png");

    // The product label at the top bar's left end, the preset's name on its
    // button, the status bar's texts along the bottom.
    EXPECT_GT(brightPixels(picture, inWindow(e, {18, 0, 80, 46}), 0.8f), 40) << "ZQ48";
    EXPECT_GT(brightPixels(picture, inWindow(e, {250, 12, 300, 22}), 0.5f), 20) << "the preset";
    EXPECT_GT(brightPixels(picture, inWindow(e, {14, 1128, 200, 26}), 0.4f), 20) << "VOICES";
    EXPECT_GT(brightPixels(picture, inWindow(e, {1560, 1128, 200, 26}), 0.3f), 20) << "the version";
    // Between the bars, the canvas on its console view.
    const auto port = inWindow(e, {0, 46, 1800, 1080}).reduced(2);
    EXPECT_LT(meanDifference(picture, canvasWhereThePortShowsIt(f, f.paintCanvas()), port), 6.0);
}

TEST(EditorWindow, PicturesOfTheFourViews)
{
    EditorFixture f;
    auto& e = *f.editor;
    const auto canvasAlone = f.paintCanvas();
    for (int size : {1116, 1800}) {
        e.setSize(size, size * 1156 / 1800);
        const auto port = inWindow(e, {0, 46, 1800, 1080}).reduced(2);
        std::vector<juce::Image> pictures, expected;
        for (int view = 0; view < 4; ++view) {
            e.setView(view, false);
            pictures.push_back(f.paintEditor());
            expected.push_back(canvasWhereThePortShowsIt(f, canvasAlone));
            EXPECT_EQ(pictures.back().getWidth(), size);
            editor_testing::writePicture(pictures.back(), juce::String("view_") + ZQ48Editor::viewNames[view] + "_" +
                                                              juce::String(size) + ".png");
        }
        // Each view shows the canvas where the viewport puts it, and what it
        // shows differs from every other view.
        for (int view = 0; view < 4; ++view) {
            const double own = meanDifference(pictures[view], expected[view], port);
            EXPECT_LT(own, 6.0) << size << " " << ZQ48Editor::viewNames[view];
            for (int other = 0; other < 4; ++other) {
                if (other != view) {
                    EXPECT_GT(meanDifference(pictures[view], expected[other], port), 3 * own)
                        << size << " " << ZQ48Editor::viewNames[view] << " against " << ZQ48Editor::viewNames[other];
                }
            }
        }
        if (size == 1800) {
            // At 1:1 the bars' lines are whole pixels: black under the top
            // bar, the status bar's top line.
            for (int x : {5, 900, 1795}) {
                EXPECT_EQ(pictures[1].getPixelAt(x, 45).getARGB(), 0xff000000u) << x;
                EXPECT_EQ(pictures[1].getPixelAt(x, 1126).getARGB(), 0xff2a2a2eu) << x;
            }
        }
    }
}
