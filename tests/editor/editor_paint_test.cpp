// The editor's window painted into pictures: every pixel painted at every
// size, view and page, though the editor and the viewport leave the canvas's
// place to the canvas; the panel picture as sharp as when it was resampled for
// every repaint; small repaints of the window matching a whole paint.

#include "editor_test_support.h"
#include "panel_assets.h"
#include "screen_background.h"

#include <gtest/gtest.h>

#include <algorithm>

using editor_testing::EditorFixture;
using editor_testing::largestDifference;

namespace {

constexpr juce::uint32 unpainted = 0xffff00ff;

juce::Image paintOver(ZQ48Editor& editor, juce::Image image, juce::Rectangle<int> area)
{
    juce::Graphics g(image);
    if (g.reduceClipRegion(area))
        editor.paintEntireComponent(g, true);
    return image;
}

juce::Image paintWindow(ZQ48Editor& editor)
{
    juce::Image image(juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);
    image.clear(image.getBounds(), juce::Colour(unpainted));
    return paintOver(editor, image, image.getBounds());
}

int unpaintedPixels(const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y).getARGB() == unpainted ? 1 : 0;
    return count;
}

} // namespace

TEST(EditorPaint, EveryPixelOfTheWindowIsPaintedAtEverySizeViewAndPage)
{
    EditorFixture f;
    auto& e = *f.editor;
    for (int width : {600, 1116, 1117, 1800, 2340}) {
        e.setSize(width, width * e.baseHeight / e.baseWidth);
        for (int view = 0; view < 4; ++view) {
            e.setView(view, false);
            EXPECT_EQ(unpaintedPixels(paintWindow(e)), 0) << width << " " << ZQ48Editor::viewNames[view];
        }
        // Part way through a glide, and on the Settings page and on none.
        e.setView(1, true);
        for (int tick = 0; tick < 4; ++tick)
            e.panelPort.timerCallback();
        EXPECT_EQ(unpaintedPixels(paintWindow(e)), 0) << width << " gliding";
        for (int page : {1, 2}) {
            e.topBar.onPage(page);
            EXPECT_EQ(unpaintedPixels(paintWindow(e)), 0) << width << " page " << page;
        }
        e.topBar.onPage(0);
    }
}

TEST(EditorPaint, ThePanelPictureIsAsSharpAsWhenResampledForEveryRepaint)
{
    EditorFixture f;
    auto& e = *f.editor;
    f.processor->setCables({});
    auto& canvas = f.canvas();
    for (int view : {1, 3}) {
        e.setView(view, false);
        const auto window = paintWindow(e);
        // The panel picture resampled at once from the canvas to the window.
        juce::Image direct(juce::Image::RGB, e.getWidth(), e.getHeight(), true);
        {
            juce::Graphics g(direct);
            const juce::Point<float> a(0, 0), b(1000, 0), c(0, 1000);
            g.addTransform(juce::AffineTransform::fromTargetPoints(
                a, e.getLocalPoint(&canvas, a), b, e.getLocalPoint(&canvas, b), c, e.getLocalPoint(&canvas, c)));
            g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
            g.drawImageAt(zq::halfSizeOf(canvas.assets->background), 0, 0);
        }
        // The left wall of the cabinets, where no control, lamp or cord is drawn.
        const auto wall = e.getLocalArea(&canvas, juce::Rectangle<float>(14, 0, 40, 2159))
                              .getSmallestIntegerContainer()
                              .getIntersection(e.getLocalArea(&e.panelPort, e.panelPort.getLocalBounds()))
                              .reduced(2);
        ASSERT_GT(wall.getWidth(), 5) << ZQ48Editor::viewNames[view];
        for (const auto& c : canvas.controls)
            ASSERT_FALSE(c.box.intersects(juce::Rectangle<float>(14, 0, 40, 2159))) << c.id;
        for (const auto& led : canvas.leds)
            ASSERT_GT(led.pos.x, 54 + 4 * canvas.assets->pxmm) << led.id;
        EXPECT_LE(largestDifference(window, direct, wall), 1) << ZQ48Editor::viewNames[view];
    }
}

TEST(EditorPaint, SmallRepaintsOfTheWindowMatchAWholePaint)
{
    EditorFixture f;
    auto& e = *f.editor;
    for (int width : {1116, 2340}) {
        e.setSize(width, width * e.baseHeight / e.baseWidth);
        const auto whole = paintWindow(e);
        int worst = 0;
        for (int i = 0; i < static_cast<int>(f.canvas().controls.size()); i += 7) {
            const auto area = e.getLocalArea(&f.canvas(), f.canvas().controls[static_cast<size_t>(i)].box.expanded(6))
                                  .getSmallestIntegerContainer()
                                  .getIntersection(e.getLocalBounds());
            if (area.getWidth() < 4 || area.getHeight() < 4)
                continue;
            worst = std::max(worst, largestDifference(whole, paintOver(e, whole.createCopy(), area), area.reduced(1)));
        }
        EXPECT_LE(worst, 2) << width;
    }
}
