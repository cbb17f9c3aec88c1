// The manual view: its geometry at the editor's base width, the contents and
// the current entry, clicks, keys and the two languages.

#include "manual_test_support.h"

#include "manual_view.h"

#include <gtest/gtest.h>

using namespace zq::manual;
using manual_test::ScopedLocale;

namespace {

// Paragraphs enough to fill a screen or two.
juce::String filler()
{
    juce::String text;
    for (int p = 0; p < 40; ++p)
        text << "A paragraph of running text that fills a line or two of the page. " << p << "\n\n";
    return text;
}

// An H1 and three H2 sections of some length.
juce::String sections(const char* title)
{
    juce::String text;
    text << "# " << title << "\n\nIntro.\n\n";
    for (int s = 1; s <= 3; ++s)
        text << "## Section **" << s << "**\n\n" << filler();
    return text;
}

// Three chapters: sections with subsections, subsections alone, a section.
juce::String chapters()
{
    juce::String text;
    for (const char* h :
         {"# One", "## A", "### A.1", "### A.2", "## B", "# Two", "### Two.1", "### Two.2", "# Three", "## C"})
        text << h << "\n\n" << filler();
    return text;
}

struct ViewFixture : ::testing::Test {
    ScopedLocale locale{"en_US.UTF-8"};
    std::map<juce::String, juce::String> docs{{"en", sections("Manual")}, {"es", sections("Manual ES")}};
    std::unique_ptr<ManualView> view;
    int closes = 0;

    void make(int width = 1800, int height = 1156)
    {
        view = std::make_unique<ManualView>(docs, manual_test::FakePictures().provider(), manual_test::testTheme());
        view->onClose = [this] { ++closes; };
        view->setSize(width, height);
        manual_test::paintOf(*view); // fills the contents rows
    }

    int viewY() const { return view->viewport.getViewPositionY(); }
    int maxY() const { return view->page.getHeight() - view->viewport.getViewHeight(); }
    int top(std::size_t entry) const { return static_cast<int>(view->page.tops[view->toc[entry].block]); }
    bool key(int code, juce::ModifierKeys mods = {}) { return view->keyPressed(juce::KeyPress(code, mods, 0)); }
};

} // namespace

TEST_F(ViewFixture, GeometryAtTheBaseWidth)
{
    make(1800, 1156);
    EXPECT_EQ(view->closeButton.getBounds(), juce::Rectangle<int>(1754, 12, 34, 30));
    EXPECT_EQ(view->spanishButton.getBounds(), juce::Rectangle<int>(1702, 12, 46, 30));
    EXPECT_EQ(view->englishButton.getBounds(), juce::Rectangle<int>(1652, 12, 46, 30));
    EXPECT_EQ(view->viewport.getBounds(), juce::Rectangle<int>(230, 0, 1570, 1156));
    EXPECT_EQ(view->closeButton.getButtonText(), juce::String::charToString(0x00d7));
    // The page takes the viewport's visible width, which leaves out the scroll bar.
    EXPECT_EQ(view->page.getWidth(), view->viewport.getViewWidth());
    EXPECT_LT(view->viewport.getViewWidth(), 1570);
    EXPECT_TRUE(view->viewport.getVerticalScrollBar().isVisible());
}

TEST_F(ViewFixture, NarrowViewKeepsItsSidebarInside)
{
    make(200, 300);
    EXPECT_EQ(view->viewport.getBounds(), juce::Rectangle<int>(200, 0, 0, 300));
}

TEST_F(ViewFixture, ContentsOfH1AndH2)
{
    make();
    ASSERT_EQ(view->toc.size(), 4u);
    EXPECT_EQ(view->toc[0].title, "Manual");
    EXPECT_EQ(view->toc[0].kind, H1);
    EXPECT_EQ(view->toc[1].title, "Section 1"); // markers gone
    EXPECT_EQ(view->toc[1].kind, H2);
    EXPECT_EQ(view->page.blocks[view->toc[2].block].kind, H2);
    // Rows at 64, 100, 128, 156: 28 high, 230 wide, 2 above their text.
    const juce::Rectangle<int> rows[] = {{0, 62, 230, 28}, {0, 98, 230, 28}, {0, 126, 230, 28}, {0, 154, 230, 28}};
    ASSERT_EQ(view->tocRows.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(view->tocRows[k], rows[k]) << k;
}

// Every chapter is listed; the chapter being read also lists its sections
// and, indented, their subsections (24 high, 22 of text), so every heading is
// two clicks away.
TEST_F(ViewFixture, ContentsOpenTheChapterBeingRead)
{
    docs = {{"en", chapters()}};
    make(1800, 700);
    ASSERT_EQ(view->toc.size(), 10u);
    EXPECT_EQ(view->toc[2].title, "A.1");
    EXPECT_EQ(view->toc[2].kind, H3);
    struct Case {
        std::size_t reading; // the entry at the top of the page
        const int rowY[10];  // each entry's row top, -1 where it is not listed
    };
    const Case cases[] = {
        {0, {62, 98, 126, 150, 174, 202, -1, -1, 238, -1}},
        {3, {62, 98, 126, 150, 174, 202, -1, -1, 238, -1}},
        {6, {62, -1, -1, -1, -1, 98, 134, 158, 182, -1}},
        {9, {62, -1, -1, -1, -1, 98, -1, -1, 134, 170}},
    };
    for (const auto& c : cases) {
        view->viewport.setViewPosition(0, top(c.reading));
        manual_test::paintOf(*view);
        ASSERT_EQ(view->currentEntry(), c.reading);
        for (std::size_t k = 0; k < 10; ++k) {
            const auto row = view->tocRows[k];
            if (c.rowY[k] < 0) {
                EXPECT_TRUE(row.isEmpty()) << c.reading << " " << k;
                continue;
            }
            const int height = view->toc[k].kind == H3 ? 24 : 28;
            EXPECT_EQ(row, juce::Rectangle<int>(0, c.rowY[k], 230, height)) << c.reading << " " << k;
        }
    }
    // A subsection's title is drawn indented, in `dim`: no grey left of x 32.
    view->viewport.setViewPosition(0, 0);
    const juce::Image img = manual_test::paintOf(*view);
    auto greyFrom = [&](const juce::Rectangle<int>& row) {
        for (int x = 0; x < 230; ++x)
            for (int y = row.getY(); y < row.getBottom(); ++y)
                if (img.getPixelAt(x, y).getRed() > 0x60)
                    return x;
        return -1;
    };
    EXPECT_LT(greyFrom(view->tocRows[1]), 24);
    EXPECT_GE(greyFrom(view->tocRows[2]), 32);
}

TEST_F(ViewFixture, ClickingAChapterOpensIt)
{
    docs = {{"en", chapters()}};
    make(1800, 700);
    EXPECT_TRUE(view->tocRows[6].isEmpty()); // Two.1, in a closed chapter
    view->mouseDown(manual_test::mouseAt(*view, view->tocRows[5].getCentre()));
    EXPECT_EQ(viewY(), top(5) - 24);
    manual_test::paintOf(*view);
    ASSERT_FALSE(view->tocRows[6].isEmpty());
    view->mouseDown(manual_test::mouseAt(*view, view->tocRows[6].getCentre()));
    EXPECT_EQ(viewY(), top(6) - 24);
    EXPECT_EQ(view->currentEntry(), 6u);
    manual_test::paintOf(*view);
    EXPECT_TRUE(view->tocRows[1].isEmpty()) << "chapter One closed";
}

TEST_F(ViewFixture, RowsEmptyAfterResizeUntilPainted)
{
    make();
    view->setSize(1500, 900);
    ASSERT_EQ(view->tocRows.size(), 4u);
    for (const auto& r : view->tocRows)
        EXPECT_TRUE(r.isEmpty());
    view->mouseDown(manual_test::mouseAt(*view, {50, 110})); // nothing to hit yet
    EXPECT_EQ(viewY(), 0);
}

TEST_F(ViewFixture, CurrentEntryFollowsTheScroll)
{
    make(1800, 700);
    EXPECT_EQ(view->currentEntry(), 0u);
    // The next listed heading becomes current once its top is within 40 pixels of the top edge.
    for (std::size_t k = 1; k < 4; ++k) {
        view->viewport.setViewPosition(0, top(k) - 41);
        EXPECT_EQ(view->currentEntry(), k - 1) << k;
        view->viewport.setViewPosition(0, top(k) - 40);
        EXPECT_EQ(view->currentEntry(), k) << k;
    }
    // The highlight is painted in `accent`: the current row has red text, the others none.
    view->viewport.setViewPosition(0, top(2));
    const juce::Image img = manual_test::paintOf(*view);
    auto redIn = [&](const juce::Rectangle<int>& row) {
        int n = 0;
        for (int y = row.getY(); y < row.getBottom(); ++y)
            for (int x = 18; x < 218; ++x)
                n += img.getPixelAt(x, y).getRed() > 150 && img.getPixelAt(x, y).getGreen() < 80;
        return n;
    };
    EXPECT_EQ(redIn(view->tocRows[1]), 0);
    EXPECT_GT(redIn(view->tocRows[2]), 20);
    EXPECT_EQ(redIn(view->tocRows[3]), 0);
}

TEST_F(ViewFixture, ClickingAnEntryShowsItsHeading24PixelsDown)
{
    make(1800, 700);
    view->mouseDown(manual_test::mouseAt(*view, {100, 130})); // the row of entry 2
    EXPECT_EQ(viewY(), top(2) - 24);
    EXPECT_EQ(view->currentEntry(), 2u);
    // Heading tops of 10 and 1000 (set by hand) give 0 and 976.
    view->page.tops[view->toc[1].block] = 10.0f;
    view->mouseDown(manual_test::mouseAt(*view, {5, 98}));
    EXPECT_EQ(viewY(), 0);
    view->page.tops[view->toc[1].block] = 1000.0f;
    view->mouseDown(manual_test::mouseAt(*view, {229, 125})); // the row's last pixel
    EXPECT_EQ(viewY(), 976);
    // Outside every row: nothing moves.
    view->mouseDown(manual_test::mouseAt(*view, {100, 40}));
    view->mouseDown(manual_test::mouseAt(*view, {100, 182})); // just below the last row
    EXPECT_EQ(viewY(), 976);
}

TEST_F(ViewFixture, ClickNearTheEndIsClampedToThePage)
{
    make(1800, 700);
    view->page.tops[view->toc[3].block] = 1.0e6f;
    view->mouseDown(manual_test::mouseAt(*view, {100, 160}));
    EXPECT_EQ(viewY(), maxY());
    // The heading cannot come up to the top, yet the entry clicked is the
    // current one until the page moves.
    EXPECT_EQ(view->currentEntry(), 3u);
    EXPECT_TRUE(key(juce::KeyPress::pageUpKey));
    EXPECT_EQ(view->currentEntry(), 2u);
}

TEST_F(ViewFixture, RowsBelowTheBottomAreOutOfReach)
{
    make(1800, 120); // room for the first two rows only
    ASSERT_EQ(view->tocRows.size(), 4u);
    EXPECT_GE(view->tocRows[3].getY(), view->getHeight());
}

TEST_F(ViewFixture, PageKeys)
{
    make(1800, 700);
    const int h = view->viewport.getHeight();
    EXPECT_TRUE(key(juce::KeyPress::pageUpKey));
    EXPECT_EQ(viewY(), 0); // stays at the top
    EXPECT_TRUE(key(juce::KeyPress::spaceKey));
    EXPECT_EQ(viewY(), h - 60);
    EXPECT_TRUE(key(juce::KeyPress::pageDownKey));
    EXPECT_EQ(viewY(), 2 * (h - 60));
    EXPECT_TRUE(key(juce::KeyPress::pageUpKey));
    EXPECT_EQ(viewY(), h - 60);
    for (int i = 0; i < 100; ++i)
        key(juce::KeyPress::spaceKey);
    EXPECT_EQ(viewY(), maxY()); // the page's end
    EXPECT_TRUE(key(juce::KeyPress::spaceKey));
    EXPECT_EQ(viewY(), maxY());
    EXPECT_EQ(closes, 0);
}

TEST_F(ViewFixture, EscapeAsksToClose)
{
    make();
    EXPECT_TRUE(key(juce::KeyPress::escapeKey));
    EXPECT_EQ(closes, 1);
    view->onClose = nullptr;
    EXPECT_TRUE(key(juce::KeyPress::escapeKey)); // consumed without effect
}

TEST_F(ViewFixture, ModifiersLeaveKeysUnhandled)
{
    make(1800, 700);
    view->viewport.setViewPosition(0, 500);
    struct Case {
        int code;
        juce::ModifierKeys mods;
    };
    const Case cases[] = {
        {juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier},
        {juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier},
        {juce::KeyPress::pageUpKey, juce::ModifierKeys::altModifier},
        {juce::KeyPress::pageDownKey, juce::ModifierKeys::shiftModifier},
        {'a', {}},
        {juce::KeyPress::downKey, {}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(key(c.code, c.mods)) << c.code;
    EXPECT_EQ(viewY(), 500);
    EXPECT_EQ(closes, 0);
}

TEST_F(ViewFixture, CloseButtonAsksToClose)
{
    make();
    view->closeButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20); // buttons click asynchronously
    EXPECT_EQ(closes, 1);
    view->onClose = nullptr;
    view->closeButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(closes, 1);
}

TEST_F(ViewFixture, SwitchingLanguageParsesAgainAndGoesToTheTop)
{
    make(1800, 700);
    EXPECT_EQ(view->language, "en");
    EXPECT_TRUE(view->englishButton.getToggleState());
    EXPECT_FALSE(view->spanishButton.getToggleState());

    view->viewport.setViewPosition(0, 800);
    view->spanishButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(view->language, "es");
    EXPECT_EQ(view->toc[0].title, "Manual ES");
    EXPECT_TRUE(view->spanishButton.getToggleState());
    EXPECT_FALSE(view->englishButton.getToggleState());
    EXPECT_EQ(viewY(), 0);

    view->viewport.setViewPosition(0, 800);
    view->englishButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(view->toc[0].title, "Manual");
    EXPECT_EQ(viewY(), 0);
    EXPECT_EQ(view->page.tops.size(), view->page.blocks.size());
}

TEST_F(ViewFixture, ThePageIsMeasuredAgainOnlyForANewWidthOrLanguage)
{
    // A picture at the end of each text: the provider sees every measuring,
    // and, scrolled to the top, no drawing.
    for (auto& [code, text] : docs)
        text << "\n\n![Caption.](w400x300.jpg)";
    manual_test::FakePictures pictures;
    view = std::make_unique<ManualView>(docs, pictures.provider(), manual_test::testTheme());
    view->setSize(1800, 700);
    const auto asked = [&] { return (*pictures.asked)["w400x300.jpg"]; };
    const int laidOut = asked();
    EXPECT_GE(laidOut, 1);

    // Painting, whole or a strip along the bottom (as when something beneath
    // the manual repaints), scrolling and the same bounds again measure nothing.
    for (int i = 0; i < 3; ++i) {
        manual_test::paintOf(*view);
        juce::Image strip(juce::Image::RGB, 1800, 700, true);
        juce::Graphics g(strip);
        g.reduceClipRegion(0, 680, 1800, 20);
        view->paintEntireComponent(g, false);
    }
    view->viewport.setViewPosition(0, 300);
    manual_test::paintOf(*view);
    view->setBounds(view->getBounds());
    EXPECT_EQ(asked(), laidOut);

    view->setSize(1500, 700);
    EXPECT_GT(asked(), laidOut) << "a new width";
    const int wider = asked();
    view->setSize(1500, 600); // the height alone
    manual_test::paintOf(*view);
    EXPECT_EQ(asked(), wider);
    view->setLanguage("es");
    EXPECT_GT(asked(), wider) << "a new language";
}

TEST_F(ViewFixture, UnknownLanguageFallsBackToEnglish)
{
    make();
    view->setLanguage("fr");
    EXPECT_EQ(view->language, "en");
    EXPECT_EQ(view->toc[0].title, "Manual");
}

TEST_F(ViewFixture, NoEnglishTextGivesAnEmptyPage)
{
    docs = {{"es", sections("Solo")}};
    make();
    EXPECT_EQ(view->language, "en");
    EXPECT_TRUE(view->page.blocks.empty());
    EXPECT_TRUE(view->toc.empty());
    manual_test::paintOf(*view);
}

TEST(ManualViewStart, LanguageFromTheSystem)
{
    const std::map<juce::String, juce::String> both = {{"en", "# English"}, {"es", "# Spanish"}};
    const std::map<juce::String, juce::String> englishOnly = {{"en", "# English"}};
    struct Case {
        const char* lang;
        const std::map<juce::String, juce::String>* docs;
        const char* language;
    };
    const Case cases[] = {{"es_ES.UTF-8", &both, "es"},
                          {"ES", &both, "es"},
                          {"fr_FR.UTF-8", &both, "en"},
                          {"es_ES.UTF-8", &englishOnly, "en"},
                          {"", &both, "en"}};
    for (const auto& c : cases) {
        const ScopedLocale locale(c.lang);
        ManualView view(*c.docs, {}, manual_test::testTheme());
        EXPECT_EQ(view.language, c.language) << c.lang;
        EXPECT_EQ(view.spanishButton.getToggleState(), juce::String(c.language) == "es") << c.lang;
        EXPECT_EQ(view.englishButton.getToggleState(), juce::String(c.language) == "en") << c.lang;
    }
}

TEST_F(ViewFixture, WheelOverTheSidebarScrollsThePage)
{
    make(1800, 700);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -1.0f;
    view->mouseWheelMove(manual_test::mouseAt(*view, {100, 400}), wheel);
    EXPECT_GT(viewY(), 0);
}
