// The mouse wheel over the open manual, delivered by a real window as the
// mouse makes it (these tests run under Xvfb, see tests/CMakeLists.txt): the
// page scrolls when the wheel can scroll it, and a wheel it cannot use (Ctrl
// or Alt held, sideways only, a page with nothing to scroll, the page's end)
// is dropped by the manual, never passed on to the window behind it.

#include <gtest/gtest.h>

#include "manual_view.h"
#include "synthetic_events.h"

using namespace editor_testing;

namespace {

// A window holding the manual, which counts the wheel events that reach it.
struct Window : juce::Component {
    int wheels = 0;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    void resized() override
    {
        if (auto* view = getChildComponent(0))
            view->setBounds(getLocalBounds());
    }
};

juce::String longText()
{
    juce::String text = "# Manual\n\n";
    for (int s = 1; s <= 3; ++s) {
        text << "## Section " << s << "\n\n";
        for (int p = 0; p < 30; ++p)
            text << "A paragraph of running text that fills a line or two of the page. " << p << "\n\n";
    }
    return text;
}

const zq::manual::Theme theme{juce::Colour(0xff15161a), juce::Colour(0xff1d1f24), juce::Colour(0xffe9e6df),
                              juce::Colour(0xff9a968e), juce::Colour(0xffe0b341), juce::Colour(0x22ffffff)};

class ManualWheelWindows : public ::testing::Test {
  protected:
    Window window;
    std::unique_ptr<zq::manual::ManualView> view;

    void SetUp() override
    {
        if (!displayTestsEnabled())
            GTEST_SKIP() << "needs the display that CTest starts under Xvfb";
        keepRunningOnXErrors();
    }
    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        view.reset();
    }

    void open(const juce::String& text)
    {
        view = std::make_unique<zq::manual::ManualView>(
            std::map<juce::String, juce::String>{{"en", text}}, [](const juce::String&) { return juce::Image(); },
            theme);
        window.addAndMakeVisible(*view);
        window.setBounds(40, 40, 1000, 600);
        window.addToDesktop(0);
        window.setVisible(true);
        pumpFor(20);
    }

    int position() const { return view->viewport.getViewPositionY(); }

    // A turn of the wheel at `at` (in the view) with `mods` held, as the
    // window delivers it: the framework finds the component under the mouse.
    void wheel(juce::Point<int> at, juce::ModifierKeys mods, float dx, float dy)
    {
        juce::ModifierKeys::currentModifiers = mods;
        juce::MouseWheelDetails details{};
        details.deltaX = dx;
        details.deltaY = dy;
        window.getPeer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse,
                                           window.getLocalPoint(view.get(), at).toFloat(),
                                           juce::Time::currentTimeMillis(), details);
        juce::ModifierKeys::currentModifiers = {};
    }
};

struct Case {
    const char* name;
    bool longPage;
    bool overContents; // else over the page
    juce::ModifierKeys mods;
    float dx, dy;
    int startAt; // view position before the turn
    int moves;   // -1 up, 0 not at all, +1 down
};

const Case cases[] = {
    {"the wheel down over the page", true, false, {}, 0, -0.5f, 0, +1},
    {"the wheel down over the contents", true, true, {}, 0, -0.5f, 0, +1},
    {"the wheel up over the page", true, false, {}, 0, 0.5f, 400, -1},
    {"the wheel up over the contents", true, true, {}, 0, 0.5f, 400, -1},
    {"Ctrl and the wheel over the page", true, false, juce::ModifierKeys::ctrlModifier, 0, -0.5f, 400, 0},
    {"Ctrl and the wheel over the contents", true, true, juce::ModifierKeys::ctrlModifier, 0, -0.5f, 400, 0},
    {"Alt and the wheel over the page", true, false, juce::ModifierKeys::altModifier, 0, -0.5f, 400, 0},
    {"Alt and the wheel over the contents", true, true, juce::ModifierKeys::altModifier, 0, -0.5f, 400, 0},
    {"a sideways wheel over the page", true, false, {}, -0.5f, 0, 400, 0},
    {"a sideways wheel over the contents", true, true, {}, -0.5f, 0, 400, 0},
    {"the wheel up at the top of the page", true, false, {}, 0, 0.5f, 0, 0},
    {"the wheel over a short page", false, false, {}, 0, -0.5f, 0, 0},
    {"the wheel over the contents of a short page", false, true, {}, 0, -0.5f, 0, 0},
};

} // namespace

TEST_F(ManualWheelWindows, ThePageScrollsWhenItCanAndNoWheelGoesBeyondTheManual)
{
    open(longText());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.longPage != (view->page.getHeight() > view->viewport.getViewHeight())) {
            view->docs["en"] = c.longPage ? longText() : juce::String("# Short\n\nOne line.");
            view->setLanguage("en");
            pumpFor(10);
        }
        ASSERT_EQ(view->viewport.getVerticalScrollBar().isVisible(), c.longPage);
        view->viewport.setViewPosition(0, c.startAt);
        const int before = position();
        ASSERT_EQ(before, c.startAt);
        window.wheels = 0;

        const juce::Point<int> at =
            c.overContents ? juce::Point<int>(100, 300) : view->viewport.getBounds().getCentre();
        wheel(at, c.mods, c.dx, c.dy);

        EXPECT_EQ(window.wheels, 0) << "handed on beyond the manual";
        if (c.moves > 0)
            EXPECT_GT(position(), before);
        else if (c.moves < 0)
            EXPECT_LT(position(), before);
        else
            EXPECT_EQ(position(), before);
    }
}
