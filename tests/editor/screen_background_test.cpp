// The background kept at the screen's pixels: drawn through it, a picture
// looks as if it were resampled afresh for every repaint, whatever the scale
// and the fraction of a pixel by which the canvas is offset.

#include "editor_test_support.h"
#include "screen_background.h"

#include <gtest/gtest.h>

namespace {

constexpr juce::uint32 behindCanvas = 0xff0e0e0f;

// A picture with detail at every pixel, where any misplacement shows.
juce::Image noisePicture(int width, int height)
{
    juce::Image picture(juce::Image::RGB, width, height, false);
    juce::Random random(48);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(random.nextInt()) | 0xff000000u));
    return picture;
}

// Paints into `image` as a canvas under `toScreen` is painted: within `clip`,
// over the viewport's colour, clipped to the canvas.
template <typename Draw>
void paintAsCanvas(juce::Image& image, const juce::Image& picture, juce::AffineTransform toScreen,
                   juce::Rectangle<int> clip, Draw&& draw)
{
    juce::Graphics g(image);
    g.reduceClipRegion(clip);
    g.fillAll(juce::Colour(behindCanvas));
    g.addTransform(toScreen);
    g.reduceClipRegion(picture.getBounds());
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    draw(g);
}

// The picture resampled for this one repaint.
juce::Image drawnDirectly(const juce::Image& picture, juce::AffineTransform toScreen, juce::Rectangle<int> screen)
{
    juce::Image image(juce::Image::RGB, screen.getWidth(), screen.getHeight(), true);
    paintAsCanvas(image, picture, toScreen, screen, [&](juce::Graphics& g) { g.drawImageAt(picture, 0, 0); });
    return image;
}

// The picture drawn through `background`.
void drawKept(juce::Image& image, zq::ScreenBackground& background, const juce::Image& picture,
              juce::AffineTransform toScreen, juce::Rectangle<float> shown, juce::Rectangle<int> clip)
{
    paintAsCanvas(image, picture, toScreen, clip,
                  [&](juce::Graphics& g) { background.draw(g, picture, toScreen, shown); });
}

int largestDifference(const juce::Image& a, const juce::Image& b)
{
    return editor_testing::largestDifference(a, b, a.getBounds());
}

} // namespace

TEST(ScreenBackground, LooksAsIfResampledForEveryRepaint)
{
    const auto picture = noisePicture(300, 220);
    const juce::Rectangle<int> screen(0, 0, 260, 200);
    struct Case {
        float scale, x, y;
    };
    // The window's scales times the viewport's, at whole and fractional offsets.
    const Case cases[] = {{1.0f, 0.0f, -20.0f},     {1.0f, 0.0f, -40.28f},   {0.62f, 0.0f, -375.89f + 400},
                          {0.62f, 13.4f, 28.52f},   {1.3f, -7.75f, -60.5f},  {0.31f, 40.2f, 17.9f},
                          {0.5002f, 49.75f, 0.33f}, {1.6f, -100.1f, -3.99f}, {0.2f, 3.0f, 2.5f}};
    for (const auto& c : cases) {
        const auto toScreen = juce::AffineTransform::scale(c.scale).translated(c.x, c.y);
        const auto shown =
            screen.toFloat().transformedBy(toScreen.inverted()).getIntersection(picture.getBounds().toFloat());
        zq::ScreenBackground background;
        juce::Image kept(juce::Image::RGB, screen.getWidth(), screen.getHeight(), true);
        drawKept(kept, background, picture, toScreen, shown, screen);
        // The renderer steps through the picture in 256ths of a pixel from a
        // start that depends on the whole-pixel offset; on noise that moves a
        // channel by a few levels at most.
        EXPECT_LE(largestDifference(kept, drawnDirectly(picture, toScreen, screen)), 3)
            << "scale " << c.scale << " at " << c.x << ", " << c.y;

        // Small repaints later copy from what was kept and match a whole paint.
        auto again = kept.createCopy();
        for (const auto strip : {juce::Rectangle<int>(0, 37, 260, 9), juce::Rectangle<int>(101, 0, 7, 200),
                                 juce::Rectangle<int>(250, 190, 10, 10)})
            drawKept(again, background, picture, toScreen, shown, strip);
        EXPECT_EQ(largestDifference(kept, again), 0) << "scale " << c.scale;
    }
}

TEST(ScreenBackground, ANewTransformOrPictureIsResampledAfresh)
{
    const auto picture = noisePicture(200, 200), other = noisePicture(200, 201);
    const juce::Rectangle<int> screen(0, 0, 150, 150);
    zq::ScreenBackground background;
    const auto first = juce::AffineTransform::scale(0.62f).translated(0.3f, -10.6f);
    const auto shown = picture.getBounds().toFloat();
    juce::Image image(juce::Image::RGB, 150, 150, true);
    drawKept(image, background, picture, first, shown, screen);

    // A glide step moves the canvas by a fraction of a pixel and scales it.
    const auto moved = juce::AffineTransform::scale(0.64f).translated(0.8f, -11.1f);
    drawKept(image, background, picture, moved, shown, screen);
    EXPECT_LE(largestDifference(image, drawnDirectly(picture, moved, screen)), 3);

    drawKept(image, background, other, moved, shown, screen);
    EXPECT_LE(largestDifference(image, drawnDirectly(other, moved, screen)), 3);
}

TEST(ScreenBackground, APaintThatShowsMoreThanTheViewportIsResampledDirectly)
{
    const auto picture = noisePicture(200, 200);
    const juce::Rectangle<int> screen(0, 0, 180, 180);
    const auto toScreen = juce::AffineTransform::scale(0.8f).translated(5.5f, 2.25f);
    zq::ScreenBackground background;
    // The part kept is the top left quarter; the clip asks for everything.
    juce::Image image(juce::Image::RGB, 180, 180, true);
    drawKept(image, background, picture, toScreen, {0, 0, 100, 100}, screen);
    EXPECT_LE(largestDifference(image, drawnDirectly(picture, toScreen, screen)), 3);
}

TEST(ScreenBackground, ScreenTransformFollowsTheComponentsAsTheFrameworkDoes)
{
    // The editor's tree: a scaled container, the viewport within it, the
    // canvas scrolled by a fraction of a pixel.
    juce::Component window, container, port, canvas;
    window.setSize(1116, 716);
    window.addAndMakeVisible(container);
    container.setBounds(0, 0, 1800, 1156);
    container.setTransform(juce::AffineTransform::scale(0.62f));
    container.addAndMakeVisible(port);
    port.setBounds(0, 46, 1800, 1080);
    port.addAndMakeVisible(canvas);
    canvas.setBounds(0, 0, 1800, 2159);
    canvas.setTransform(juce::AffineTransform(1.0f, 0, 0.0f, 0, 1.0f, -652.28f));

    const auto t = zq::screenTransform(canvas, 0.62f);
    for (const auto p :
         {juce::Point<float>(0, 0), juce::Point<float>(1800, 2159), juce::Point<float>(317.5f, 904.25f)}) {
        const auto expected = window.getLocalPoint(&canvas, p);
        EXPECT_NEAR(p.transformedBy(t).x, expected.x, 1e-3f);
        EXPECT_NEAR(p.transformedBy(t).y, expected.y, 1e-3f);
    }
    // On a screen of twice the density every pixel of the window is two.
    const auto dense = zq::screenTransform(canvas, 1.24f);
    EXPECT_NEAR(dense.mat00, 1.24f, 1e-5f);
    EXPECT_NEAR(dense.mat12, 2 * t.mat12, 1e-3f);
    // A component on its own is painted at its own pixels.
    juce::Component alone;
    EXPECT_TRUE(zq::screenTransform(alone, 1.0f).isIdentity());
}

TEST(ScreenBackground, HalfSizeAveragesBlocksOfFourOncePerPicture)
{
    juce::Image picture(juce::Image::RGB, 4, 2, true);
    picture.setPixelAt(0, 0, juce::Colour(0xff000000));
    picture.setPixelAt(1, 0, juce::Colour(0xff040404));
    picture.setPixelAt(0, 1, juce::Colour(0xff080808));
    picture.setPixelAt(1, 1, juce::Colour(0xff0c0c0c));
    picture.setPixelAt(2, 0, juce::Colour(0xffffffff));
    const auto& half = zq::halfSizeOf(picture);
    ASSERT_EQ(half.getWidth(), 2);
    ASSERT_EQ(half.getHeight(), 1);
    EXPECT_EQ(half.getPixelAt(0, 0).getRed(), 6);
    EXPECT_EQ(half.getPixelAt(1, 0).getRed(), 64);
    EXPECT_EQ(&zq::halfSizeOf(picture), &half);
}
