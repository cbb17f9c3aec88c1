// The cords at rest drawn once into a layer of their own: the window's small
// repaints over many cords (a lamp, a meter, a cord added, taken away or
// swinging, a view scrolled or scaled, a cord in the hand) show what a paint
// that strokes every cord afresh shows.

#include "canvas_mouse.h"
#include "cord_rules.h"
#include "jack_table.h"
#include "patch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <vector>

namespace {

using namespace editor_testing;

// The areas a component asks to have repainted while `act` runs, gathered
// by a cached image installed for that time only: a component with a cached
// image is painted through it.
template <typename Act> juce::RectangleList<int> areasRepaintedBy(juce::Component& component, Act&& act)
{
    struct Areas : juce::CachedComponentImage {
        juce::Component& component;
        juce::RectangleList<int> asked;
        bool listening = false; // not to the repaint that installing it asks for
        explicit Areas(juce::Component& c) : component(c) {}
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override { return invalidate(component.getLocalBounds()); }
        bool invalidate(const juce::Rectangle<int>& area) override
        {
            if (listening)
                asked.add(area);
            return false;
        }
        void releaseResources() override {}
    };
    auto* areas = new Areas(component);
    component.setCachedComponentImage(areas);
    areas->listening = true;
    act();
    const auto asked = areas->asked;
    component.setCachedComponentImage(nullptr);
    return asked;
}

// How far two pictures differ: the largest channel difference, the share of
// pixels that differ at all and the share that differ by more than a few levels.
struct Difference {
    int largest = 0;
    double share = 0, shareBeyondRounding = 0;
};
constexpr int fewLevels = 4;
Difference compare(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    Difference d;
    int differing = 0, beyond = 0;
    const juce::Image::BitmapData pa(a, juce::Image::BitmapData::readOnly), pb(b, juce::Image::BitmapData::readOnly);
    area = area.getIntersection(a.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x) {
            const auto p = pa.getPixelColour(x, y), q = pb.getPixelColour(x, y);
            const int most = std::max({std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                                       std::abs(p.getBlue() - q.getBlue())});
            d.largest = std::max(d.largest, most);
            differing += most > 0 ? 1 : 0;
            beyond += most > fewLevels ? 1 : 0;
        }
    const double pixels = static_cast<double>(area.getWidth()) * area.getHeight();
    d.share = differing / pixels;
    d.shareBeyondRounding = beyond / pixels;
    return d;
}

// Blending the layer's premultiplied pixels once rounds otherwise than
// blending each stroke in turn. Each blend of the framework's renderer
// truncates, so where many translucent shadows overlap the two ways drift
// apart by a level or so per shadow: a few pixels under a dense knot of
// cords differ by up to some 15 levels, the rest by a few at most.
constexpr int roundingOfTheLayer = 20;
constexpr double shareBeyondRounding = 0.01;

struct CordLayerPaint : CanvasTest {
    ZQ48Editor& editor = *f.editor;
    juce::Image picture; // the window as the repaints so far left it
    float density = 1;   // screen pixels per window pixel

    CordLayerPaint() { processor.setCables({}); }
    static int32_t J(const char* id) { return findJackIndex(id); }

    // Every n-th cord of all that may be plugged, from the one numbered `from`: across the whole panel.
    static std::vector<Cable> everyNthCord(int n, int from = 0)
    {
        std::vector<Cable> cords;
        int k = 0;
        for (int src = 0; src < numJacks; ++src)
            for (int dst = 0; dst < numJacks; ++dst)
                if (cordMayJoin(src, dst) && k++ % n == from)
                    cords.push_back({src, dst, zq::cords::colourFor(static_cast<int>(cords.size()))});
        return cords;
    }

    // Plugs the cords and lets every one swing to rest, as after a while of playing.
    void plugAtRest(const std::vector<Cable>& cords)
    {
        processor.setCables(cords);
        for (auto& c : canvas.drawnCables) {
            const auto a = canvas.jackPoints[static_cast<size_t>(c.src)].plugTop;
            const auto b = canvas.jackPoints[static_cast<size_t>(c.dst)].plugTop;
            for (int i = 0; i < 400 && (i < 2 || !(c.rope.carriedMotion() < zq::CableRope::restingMotion)); ++i)
                c.rope.step(a, b, 0.033f);
            c.rope.motion = 0;
        }
        canvas.restingCordsChanged();
        ASSERT_FALSE(canvas.cordsMoving());
    }
    // One timer tick, `ms` after the last.
    void step(double ms = 33)
    {
        canvas.lastTick = juce::Time::getMillisecondCounterHiRes() - ms;
        canvas.timerCallback();
    }
    // One tick as the window then repaints it.
    void tick(double ms = 33)
    {
        repainting([this, ms] { step(ms); });
    }
    // Ticks until every cord hangs at rest, and one repaint of all they asked for.
    void settle()
    {
        repainting([this] {
            for (int i = 0; i < 200 && (canvas.cordsMoving() || canvas.draggingCable); ++i)
                step();
        });
        ASSERT_FALSE(canvas.cordsMoving());
    }
    // Runs `act` and repaints over `picture` what it asked to have repainted.
    template <typename Act> void repainting(Act&& act) { repaint(areasRepaintedBy(canvas, act)); }
    // The window's repaint of these canvas areas over `picture`, in one paint
    // clipped to them all, as the window paints what was asked since its last
    // frame.
    void repaint(const juce::RectangleList<int>& canvasAreas)
    {
        if (!picture.isValid())
            return; // the window is not yet shown
        juce::RectangleList<int> inWindow;
        for (const auto& r : canvasAreas)
            inWindow.add(editor.getLocalArea(&canvas, r.toFloat()).getSmallestIntegerContainer());
        inWindow.clipTo(editor.getLocalBounds());
        juce::Graphics g(picture);
        g.addTransform(juce::AffineTransform::scale(density));
        if (g.reduceClipRegion(inWindow))
            editor.paintEntireComponent(g, true);
    }
    void repaint(juce::Rectangle<float> canvasArea) { repaint(juce::RectangleList<int>(canvasArea.toNearestInt())); }
    // A canvas area painted over `picture` by the canvas's own paint alone,
    // in the graphics context the window's paint hands it.
    void paintCanvasAlone(juce::Rectangle<int> area)
    {
        juce::Graphics g(picture);
        g.addTransform(juce::AffineTransform::scale(density));
        std::vector<juce::Component*> chain;
        for (juce::Component* c = &canvas; c != &editor; c = c->getParentComponent())
            chain.push_back(c);
        for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
            if ((*c)->isTransformed())
                g.addTransform((*c)->getTransform());
            g.setOrigin((*c)->getPosition());
        }
        if (g.reduceClipRegion(area))
            canvas.paint(g);
    }
    // The whole window, painted as it stands: a new view paints it all.
    void paintWhole() { picture = paintWindow(); }
    juce::Image paintWindow() { return editor.createComponentSnapshot(editor.getLocalBounds(), true, density); }
    // The whole window with every cord stroked afresh.
    juce::Image stroked()
    {
        canvas.layerCords = false;
        auto image = paintWindow();
        canvas.layerCords = true;
        return image;
    }
    // The panel's part of the window, in the picture's pixels.
    juce::Rectangle<int> panelInPicture() const
    {
        return (editor.getLocalArea(&editor.panelPort, editor.panelPort.getLocalBounds().toFloat()) * density)
            .getSmallestIntegerContainer();
    }
    // The panel as the repaints so far left it against a whole paint that strokes every cord.
    void expectAsStroked(const juce::String& what)
    {
        const auto d = compare(picture, stroked(), panelInPicture());
        EXPECT_LE(d.largest, roundingOfTheLayer) << what;
        EXPECT_LE(d.shareBeyondRounding, shareBeyondRounding) << what;
    }
    // Whether any of these cords crosses a canvas area.
    bool crossed(juce::Rectangle<float> area) const
    {
        for (const auto& c : canvas.drawnCables)
            for (const auto& p : c.rope.points)
                if (area.expanded(4).contains(p))
                    return true;
        return false;
    }
};

} // namespace

// A sounding instrument's lamps and meters under some 300 cords at rest:
// each is repainted from the layer, with the cords still over the lamps.
TEST_F(CordLayerPaint, LampsAndMetersRepaintedUnderManyRestingCordsLookAsIfEveryCordWereStroked)
{
    plugAtRest(everyNthCord(40));
    ASSERT_GT(canvas.drawnCables.size(), 120u);
    paintWhole();
    EXPECT_EQ(canvas.cordLayer.timesMade(), 0) << "a new view is painted directly";

    // The first small repaint makes the layer and asks once for the rest of
    // the view, painted with its cords stroked, so that all of it comes from
    // the layer, without a seam of rounding around the lamp.
    const auto shown = canvas.getLocalArea(&editor.panelPort, editor.panelPort.getLocalBounds());
    const auto lamp = std::find_if(canvas.leds.begin(), canvas.leds.end(),
                                   [&](const auto& led) { return shown.reduced(10).contains(led.pos.toInt()); });
    ASSERT_NE(lamp, canvas.leds.end());
    const auto asked = areasRepaintedBy(
        canvas, [&] { paintCanvasAlone(juce::Rectangle<float>(8, 8).withCentre(lamp->pos).toNearestInt()); });
    ASSERT_EQ(canvas.cordLayer.timesMade(), 1);
    EXPECT_TRUE(asked.containsRectangle(shown.getIntersection(canvas.getLocalBounds())));
    repaint(asked);
    EXPECT_EQ(compare(picture, paintWindow(), panelInPicture()).largest, 0);

    auto& s = processor.status;
    int lampsUnderCords = 0;
    for (const auto& led : canvas.leds)
        lampsUnderCords += crossed(juce::Rectangle<float>(8, 8).withCentre(led.pos)) ? 1 : 0;
    ASSERT_GT(lampsUnderCords, 5);
    for (float level : {1.0f, 0.4f, 0.0f}) {
        s.lfo1Lamp = s.lfo2Lamp = s.efLevel = s.pshaperLamp = s.clockLamp = level;
        s.vcf1Level = s.vcf2Level = s.vca1Level = s.vca2Level = s.ringLevel = level;
        s.vcf1Over = s.vca2Over = level;
        s.meterL = level;
        s.meterR = 1.0f - level;
        s.seqStep = static_cast<int>(level * 10);
        tick();
        expectAsStroked("lamps at " + juce::String(level));
    }
    EXPECT_EQ(canvas.cordLayer.timesMade(), 1) << "made once, for the first small repaint";

    // What the layer rounds, for the record: the view now all comes from it.
    const auto d = compare(picture, stroked(), panelInPicture());
    std::cout << canvas.drawnCables.size() << " cords from the layer against stroked: largest channel difference "
              << d.largest << ", " << d.share * 100 << " % of the pixels differ, " << d.shareBeyondRounding * 100
              << " % by more than " << fewLevels << " levels\n";
}

// Cords plugged, pulled out, and cords frozen in the sag they were hung with
// that swing to rest while another cord is in the hand: each time the window
// repaints what it is asked to, and shows no cord where it no longer hangs.
TEST_F(CordLayerPaint, FollowsCordsPluggedPulledOutAndMoving)
{
    auto cords = everyNthCord(40);
    plugAtRest(cords);
    // A few more fresh from loading: each takes its one step and then hangs
    // frozen in its sag until a cord in the hand sets it swinging.
    for (const auto& c : everyNthCord(2000, 20))
        cords.push_back(c);
    processor.setCables(cords);
    settle();
    paintWhole();
    repaint(juce::Rectangle<float>(600, 700, 300, 8));
    ASSERT_EQ(canvas.cordLayer.timesMade(), 1);

    cords.push_back({J("lfo1_out"), J("vcf2_in"), "white"});
    repainting([&] { processor.setCables(cords); });
    settle();
    expectAsStroked("a cord plugged");

    cords.erase(cords.begin() + static_cast<long>(cords.size() / 2));
    repainting([&] { processor.setCables(cords); });
    settle();
    expectAsStroked("a cord pulled out");
    ASSERT_EQ(canvas.cordLayer.timesMade(), 3);

    // A new cord from an output, taken with Shift held, let go on no jack.
    const auto from = canvas.jackPoints[static_cast<size_t>(J("lfo1_out"))].socket;
    const auto to = from + juce::Point<float>(40, 150);
    ASSERT_EQ(canvas.jackAt(to), -1);
    repainting([&] { mouse.press(from, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier); });
    ASSERT_TRUE(canvas.draggingCable);
    for (int i = 1; i <= 4; ++i) {
        repainting([&] { mouse.dragTo(from + (to - from) * (static_cast<float>(i) / 4)); });
        tick();
    }
    repainting([&] { mouse.release(); });
    ASSERT_FALSE(canvas.draggingCable);
    ASSERT_TRUE(canvas.cordsMoving()) << "the cords frozen in their sag swing";
    settle();
    expectAsStroked("cords that swung while another was in the hand");
}

TEST_F(CordLayerPaint, FollowsTheViewScrolledScaledAndGliding)
{
    plugAtRest(everyNthCord(40));
    paintWhole();
    auto& s = processor.status;
    const auto lampsChange = [&] {
        s.lfo1Lamp = s.lfo1Lamp.load() > 0.5f ? 0.0f : 1.0f;
        s.meterL = s.lfo1Lamp.load();
    };
    const auto blink = [&] {
        lampsChange();
        tick();
    };
    blink();
    ASSERT_EQ(canvas.cordLayer.timesMade(), 1);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"scrolled", [&] { editor.panelPort.scrollBy(-37.3f); }},
        {"the largest window", [&] { editor.setSize(2340, 2340 * editor.baseHeight / editor.baseWidth); }},
        {"all of the panel", [&] { editor.setView(3, false); }},
        {"a small window", [&] { editor.setSize(700, 700 * editor.baseHeight / editor.baseWidth); }},
        {"a screen of twice the density", [&] { density = 2; }},
    };
    // Every part of the view repainted in strips, each on its own.
    const auto repaintInStrips = [&] {
        const auto shown = canvas.getLocalArea(&editor.panelPort, editor.panelPort.getLocalBounds().toFloat());
        for (float y = shown.getY(); y < shown.getBottom(); y += 40)
            repaint(shown.withY(y).withHeight(40));
    };
    for (const auto& c : cases) {
        const int made = canvas.cordLayer.timesMade();
        c.change();
        paintWhole(); // a new view repaints the window
        blink();
        repaintInStrips();
        expectAsStroked(c.what);
        EXPECT_EQ(canvas.cordLayer.timesMade(), made + 1) << c.what;
    }

    // A glide: every step is a new view, painted whole with the cords
    // stroked; the layer is made once the view stands still.
    const int made = canvas.cordLayer.timesMade();
    editor.setView(1, true);
    while (editor.panelPort.isTimerRunning()) {
        // The lamps' repaint falls into the frame of the glide's step.
        lampsChange();
        canvas.timerCallback();
        editor.panelPort.timerCallback();
        paintWhole();
    }
    EXPECT_EQ(canvas.cordLayer.timesMade(), made) << "not made while the view moves";
    blink();
    repaintInStrips();
    expectAsStroked("after a glide");
    EXPECT_EQ(canvas.cordLayer.timesMade(), made + 1);
}

// A cord picked up from among many resting ones, dragged and plugged again:
// every repaint the timer and the mouse ask for shows the cord in the hand
// at the mouse, over the cords at rest in their order.
TEST_F(CordLayerPaint, ACordInTheHandIsDrawnWhereTheMouseHoldsIt)
{
    auto cords = everyNthCord(40);
    const Cable held{J("lfo2_out"), J("vcf1_cv"), "green"};
    cords.push_back(held);
    plugAtRest(cords);
    paintWhole();
    tick();
    repaint(juce::Rectangle<float>(600, 700, 300, 8));
    ASSERT_TRUE(canvas.cordLayer.holdsPicture());
    const auto resting = picture.createCopy();

    // Picked up at its input, carried down and to the right, then plugged into another input.
    const auto from = canvas.jackPoints[static_cast<size_t>(held.dst)].socket;
    const auto target = canvas.jackPoints[static_cast<size_t>(J("vca1_cv"))].socket;
    const auto to = (from + target) / 2 + juce::Point<float>(0, 60);
    ASSERT_TRUE(canvas.getLocalArea(&editor.panelPort, editor.panelPort.getLocalBounds()).contains(to.toInt()));
    repainting([&] { mouse.press(from); });
    ASSERT_TRUE(canvas.draggingCable);
    ASSERT_EQ(canvas.dragFromJack, held.src);
    for (int i = 1; i <= 8; ++i) {
        repainting([&] { mouse.dragTo(from + (to - from) * (static_cast<float>(i) / 8)); });
        tick();
    }
    expectAsStroked("a cord in the hand");

    // The plug in the hand stands at the mouse, where the panel showed before.
    const auto hand =
        editor.getLocalArea(&canvas, juce::Rectangle<float>(4 * assets.pxmm, 6 * assets.pxmm).withCentre(to))
            .getSmallestIntegerContainer();
    EXPECT_GT(largestDifference(picture, resting, hand), 60) << "no plug at the mouse";

    repainting([&] { mouse.dragTo(target); });
    tick();
    repainting([&] { mouse.release(); });
    ASSERT_FALSE(canvas.draggingCable);
    ASSERT_EQ(processor.getCables().back().dst, J("vca1_cv"));
    settle();
    expectAsStroked("the cord plugged again and settled");
    tick();
    repaint(juce::Rectangle<float>(8, 8).withCentre(target));
    EXPECT_TRUE(canvas.cordLayer.holdsPicture());
    expectAsStroked("a repaint from the layer made afresh");
}

// The largest patch the readers keep, fresh from loading, and a cord carried
// across it on a busy machine's uneven ticks, dropped, the pointer gone. Only
// the cords the gesture woke and the cord in the hand are stepped and
// stroked; the others come from the layer all along, and once all rest every
// cord does, without the pointer moving again.
TEST_F(CordLayerPaint, AGestureOverTheLargestPatchStrokesFewCordsAndEndsInTheLayer)
{
    processor.setCables(everyNthCord(1));
    ASSERT_EQ(canvas.drawnCables.size(), static_cast<size_t>(maxPatchCords));
    paintWhole();
    tick(200); // loading took long: the time of three steps, yet each fresh rope takes its one step
    EXPECT_FALSE(canvas.cordsMoving());
    repaint(juce::Rectangle<float>(600, 700, 300, 8));
    ASSERT_EQ(canvas.cordLayer.timesMade(), 1);
    EXPECT_EQ(canvas.cordsStroked, 0);

    const double gaps[] = {33, 36, 50, 34, 41, 200, 33, 47};
    size_t g = 0;
    const auto unevenTick = [&](int most) {
        tick(gaps[g++ % std::size(gaps)]);
        EXPECT_LE(canvas.ropesStepped, most);
        EXPECT_LE(canvas.cordsStroked, most) << "stroked over the layer";
    };
    const auto from = canvas.jackPoints[static_cast<size_t>(J("vcf1_in"))].socket;
    repainting([&] { mouse.press(from); });
    ASSERT_TRUE(canvas.draggingCable);
    for (int i = 1; i <= 15; ++i) {
        repainting([&] { mouse.dragTo(from + juce::Point<float>(18.0f * i, 20.0f * i)); });
        unevenTick(zq::PanelView48::maxWokenCords + 1);
    }
    repainting([&] { mouse.release(); });
    canvas.mouseExit(mouse.event({-10, -10}, {}, false, 0));
    ASSERT_FALSE(canvas.draggingCable);

    int ticks = 0;
    for (; canvas.cordsMoving() && ticks < 400; ++ticks)
        unevenTick(zq::PanelView48::maxWokenCords + 1);
    EXPECT_FALSE(canvas.cordsMoving()) << "still swinging after " << ticks << " ticks";
    EXPECT_TRUE(
        std::all_of(canvas.drawnCables.begin(), canvas.drawnCables.end(), [](const auto& c) { return c.inLayer; }));

    // Made three times: after loading, without the cord taken up, and with every cord once all rest.
    EXPECT_EQ(canvas.cordLayer.timesMade(), 3);
    repaint(juce::Rectangle<float>(600, 700, 300, 8));
    EXPECT_EQ(canvas.cordsStroked, 0) << "every cord from the layer";
    EXPECT_EQ(canvas.cordLayer.timesMade(), 3);
    // Thousands of shadows blended at once round farther from those stroked
    // one by one than the other tests allow; what matters here is that no
    // repaint was left out: the window shows what a whole paint shows, but
    // for the rounding of the parts last painted with their cords stroked.
    EXPECT_LE(compare(picture, paintWindow(), panelInPicture()).largest, fewLevels);
}
