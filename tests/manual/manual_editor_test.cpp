// The manual over the editor window: the MANUAL toggle, covering the window at
// its real size through resizes, and closing the editor with the manual open
// or with a close still on its way.

#include "manual_test_support.h"

#include "zq48_editor.h"
#include "zq48_processor.h"

#include <gtest/gtest.h>

namespace {

void runMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
}

struct EditorWithManual : ::testing::Test {
    manual_test::ScopedLocale locale{"en_US.UTF-8"};
    std::unique_ptr<ZQ48Processor> processor = std::make_unique<ZQ48Processor>();
    std::unique_ptr<ZQ48Editor> editor = std::make_unique<ZQ48Editor>(*processor);
    ~EditorWithManual() override { editor.reset(); }
    zq::manual::ManualView* view() const { return editor->manualHost.view.get(); }
};

} // namespace

TEST_F(EditorWithManual, ToggleOpensOverTheWholeWindowAndCloses)
{
    EXPECT_EQ(view(), nullptr);
    editor->toggleManual();
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->getParentComponent(), editor.get());
    EXPECT_EQ(view()->getBounds(), juce::Rectangle<int>(0, 0, 1116, 716));
    EXPECT_EQ(view()->theme.accent, juce::Colour(0xffe0b341));
    EXPECT_EQ(view()->theme.rule, juce::Colour(0x22ffffff));
    editor->toggleManual();
    EXPECT_EQ(view(), nullptr);
    EXPECT_EQ(editor->getIndexOfChildComponent(&editor->content), 0);
}

// At the window's default size the contents fit whichever chapter is open,
// in both languages, and every heading (each of the first patches among
// them) is reached by a click on its chapter's row and one on its own.
TEST_F(EditorWithManual, EveryHeadingIsTwoClicksAwayAtTheDefaultSize)
{
    editor->toggleManual();
    auto& v = *view();
    ASSERT_EQ(v.getHeight(), 716);
    auto click = [&](std::size_t k) {
        juce::Image sidebar(juce::Image::RGB, zq::manual::ManualView::sidebarWidth, v.getHeight(), true);
        juce::Graphics g(sidebar);
        v.paintEntireComponent(g, false); // the contents only: the page lies outside the picture
        for (const auto& row : v.tocRows)
            EXPECT_LE(row.getBottom(), v.getHeight()) << "a row below the window";
        ASSERT_FALSE(v.tocRows[k].isEmpty()) << "not listed";
        v.mouseDown(manual_test::mouseAt(v, v.tocRows[k].getCentre()));
    };
    for (const char* code : {"en", "es"}) {
        v.setLanguage(code);
        // Every heading of the page has its entry, in order.
        std::size_t headings = 0;
        for (const auto& b : v.page.blocks)
            headings += b.kind == zq::manual::H1 || b.kind == zq::manual::H2 || b.kind == zq::manual::H3;
        ASSERT_EQ(v.toc.size(), headings) << code;
        std::size_t chapter = 0;
        for (std::size_t k = 0; k < v.toc.size(); ++k) {
            SCOPED_TRACE(std::string(code) + ": " + v.toc[k].title.toStdString());
            ASSERT_TRUE(k == 0 || v.toc[k].block > v.toc[k - 1].block);
            if (v.toc[k].kind == zq::manual::H1)
                chapter = k;
            click(chapter);
            click(k);
            const int top = static_cast<int>(v.page.tops[v.toc[k].block]);
            const int y = v.viewport.getViewPositionY();
            EXPECT_GE(top, y);
            EXPECT_LE(top + 40, y + v.viewport.getViewHeight());
            EXPECT_EQ(v.currentEntry(), k) << "the entry clicked is highlighted";
        }
    }
}

TEST_F(EditorWithManual, CoversTheWindowUnscaledThroughResizes)
{
    editor->toggleManual();
    for (auto [w, h] : {std::pair{1800, 1156}, std::pair{600, 385}, std::pair{2340, 1502}}) {
        editor->setSize(w, h);
        EXPECT_EQ(view()->getBounds(), juce::Rectangle<int>(0, 0, w, h)) << w;
        EXPECT_TRUE(view()->getTransform().isIdentity());
    }
}

TEST_F(EditorWithManual, OpenAndCloseRepeatedly)
{
    for (int i = 0; i < 10; ++i) {
        editor->toggleManual();
        ASSERT_NE(view(), nullptr);
        view()->viewport.setViewPosition(0, 400);
        if (i % 2 == 0) {
            view()->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
            runMessages();
        } else {
            editor->toggleManual();
        }
        EXPECT_EQ(view(), nullptr) << i;
    }
    editor->toggleManual();
    EXPECT_EQ(view()->viewport.getViewPositionY(), 0); // a fresh view at the top
}

TEST_F(EditorWithManual, EditorDeletedWithTheManualOpen)
{
    editor->toggleManual();
    juce::Component::SafePointer<zq::manual::ManualView> open(view());
    ASSERT_NE(open, nullptr);
    open->onClose(); // a close on its way as well
    editor.reset();
    EXPECT_EQ(open, nullptr) << "the view goes with the editor";
    runMessages(); // the close arrives, finds no host and does nothing
    EXPECT_EQ(open, nullptr);
    // The processor lives on without the editor's callbacks.
    EXPECT_FALSE(processor->patchChanged);
    EXPECT_FALSE(processor->cablesChanged);
    processor->loadProgram(1);
}

TEST_F(EditorWithManual, AnOpenManualFollowsTheWindowAsItGrows)
{
    editor->setSize(600, 385);
    editor->toggleManual();
    view()->viewport.setViewPosition(0, 500);
    int lastHeight = view()->page.pageHeight;
    for (auto [w, h] : {std::pair{1116, 716}, std::pair{1800, 1156}, std::pair{2340, 1502}}) {
        editor->setSize(w, h);
        auto& v = *view();
        EXPECT_EQ(v.getBounds(), juce::Rectangle<int>(0, 0, w, h)) << w;
        // The page is laid out again for the viewport's new width, and is
        // shorter for its wider text column (up to the widest column).
        EXPECT_EQ(v.page.getWidth(), v.viewport.getMaximumVisibleWidth()) << w;
        EXPECT_EQ(v.page.tops.size(), v.page.blocks.size()) << w;
        EXPECT_LE(v.page.pageHeight, lastHeight) << w;
        if (w == 1116) {
            EXPECT_LT(v.page.pageHeight, lastHeight) << w;
        }
        lastHeight = v.page.pageHeight;
        // Painted, the manual covers the whole window: the sidebar down the
        // left to the bottom, the page's background at the far right.
        const juce::Image img = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        EXPECT_EQ(img.getPixelAt(5, h - 5), juce::Colour(0xff1d1f24)) << w;
        const auto far = img.getPixelAt(w - 30, h - 5);
        EXPECT_NEAR(far.getRed(), 0x15, 3) << w;
        EXPECT_NEAR(far.getBlue(), 0x1a, 3) << w;
    }
}

TEST_F(EditorWithManual, EditorDeletedRightAfterTheCloseButton)
{
    editor->toggleManual();
    view()->closeButton.triggerClick();
    runMessages(); // the click is delivered and the close it posts too
    EXPECT_EQ(view(), nullptr);
    editor->toggleManual();
    view()->onClose(); // what the click does: post the close
    editor.reset();    // and the editor goes before the close arrives
    runMessages();
}

TEST_F(EditorWithManual, ManualPaintsOverTheEditor)
{
    editor->toggleManual();
    const juce::Image img = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    // The sidebar in `panel` at the left, the page in `bg` beside it.
    EXPECT_EQ(img.getPixelAt(5, 700), juce::Colour(0xff1d1f24));
    const auto page = img.getPixelAt(1060, 300); // right of the text column
    EXPECT_NEAR(page.getRed(), 0x15, 3);
    EXPECT_NEAR(page.getBlue(), 0x1a, 3);
}
