// The manual host: opening over a parent, closing through a posted call, and
// every order in which closes, re-openings and the host's end can meet.

#include "manual_test_support.h"

#include "manual_host.h"

#include <gtest/gtest.h>

using namespace zq::manual;
using manual_test::ScopedLocale;

namespace {

// Runs the message loop for 30 ms so that calls posted to it, such as the host's close, are
// delivered before the test checks the result.
void runMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
}

// The locale is fixed at en_GB so the view's language does not depend on the machine. Members are
// destroyed in reverse order, so `host` goes before `parent` and its view leaves a parent that
// still exists. `host` is held by pointer so a test can reset it, as the editor does when it goes.
struct HostFixture : ::testing::Test {
    ScopedLocale locale{"en_GB.UTF-8"};
    juce::Component parent;
    std::unique_ptr<ManualHost> host = std::make_unique<ManualHost>();
    HostFixture() { parent.setSize(1116, 716); }
    void open() { host->open(parent, manual_test::testTheme()); }
};

} // namespace

TEST_F(HostFixture, OpensOverTheWholeParent)
{
    // Added before the view so the test can check that the view lands on top of an existing child.
    parent.addAndMakeVisible(new juce::Component()); // something already there
    open();
    ASSERT_NE(host->view, nullptr);
    EXPECT_EQ(host->view->getParentComponent(), &parent);
    EXPECT_EQ(parent.getChildComponent(parent.getNumChildComponents() - 1), host->view.get()); // topmost
    EXPECT_EQ(host->view->getBounds(), parent.getLocalBounds());
    EXPECT_TRUE(host->view->isVisible());
    EXPECT_TRUE(host->view->getWantsKeyboardFocus());
    // The host itself wires onClose, and the close tests below go through it.
    EXPECT_TRUE(static_cast<bool>(host->view->onClose));
    // A juce::Component does not delete its children, so the one added first, still at index 0
    // under the view, is deleted by hand.
    delete parent.getChildComponent(0);
}

TEST_F(HostFixture, OpenWhileOpenDoesNothing)
{
    open();
    auto* first = host->view.get();
    open();
    EXPECT_EQ(host->view.get(), first);
    EXPECT_EQ(parent.getNumChildComponents(), 1);
}

TEST_F(HostFixture, CloseRequestClosesAtTheNextTurn)
{
    open();
    host->view->onClose();
    EXPECT_NE(host->view, nullptr); // not from inside the view's own handler
    runMessages();
    EXPECT_EQ(host->view, nullptr);
    EXPECT_EQ(parent.getNumChildComponents(), 0);
}

TEST_F(HostFixture, EscapeAndCloseButtonCloseThroughTheHost)
{
    open();
    EXPECT_TRUE(host->view->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    runMessages();
    EXPECT_EQ(host->view, nullptr);

    open();
    host->view->closeButton.triggerClick();
    runMessages();
    EXPECT_EQ(host->view, nullptr);
}

TEST_F(HostFixture, TwoClosesInQuickSuccession)
{
    open();
    host->view->closeButton.triggerClick();
    // Escape arrives while the button's close is still posted; the two requests must end in one
    // close and leave no child behind.
    host->view->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    runMessages();
    EXPECT_EQ(host->view, nullptr);
    EXPECT_EQ(parent.getNumChildComponents(), 0);
}

TEST_F(HostFixture, HostGoneBeforeThePostedClose)
{
    open();
    // Posts a close, then drops the host before the loop can deliver it.
    host->view->onClose();
    host.reset(); // the editor closes right after the click
    EXPECT_EQ(parent.getNumChildComponents(), 0);
    runMessages(); // the posted close finds its token expired
}

TEST_F(HostFixture, PostedCloseLeavesANewerViewOpen)
{
    open();
    host->view->onClose();
    host->view.reset(); // closed by the MANUAL toggle before the posted close arrives
    open();             // and opened again
    auto* fresh = host->view.get();
    runMessages();
    EXPECT_EQ(host->view.get(), fresh);
    EXPECT_EQ(parent.getNumChildComponents(), 1);
}

TEST_F(HostFixture, ReopeningGivesAFreshViewAtTheTopInTheSystemLanguage)
{
    const ScopedLocale spanish("es_ES.UTF-8");
    open();
    EXPECT_EQ(host->view->language, "es");
    host->view->setLanguage("en");
    host->view->viewport.setViewPosition(0, 500);
    host->view.reset();
    EXPECT_EQ(parent.getNumChildComponents(), 0);
    open();
    EXPECT_EQ(host->view->language, "es");
    EXPECT_EQ(host->view->viewport.getViewPositionY(), 0);
    EXPECT_EQ(host->view->getBounds(), parent.getLocalBounds());
}

// Even turns close through the posted call, odd turns drop the view at once; both must leave no
// view before the next open.
TEST_F(HostFixture, OpenAndCloseManyTimes)
{
    for (int i = 0; i < 20; ++i) {
        open();
        ASSERT_NE(host->view, nullptr);
        if (i % 2 == 0) {
            host->view->onClose();
            runMessages();
        } else {
            host->view.reset();
        }
        EXPECT_EQ(host->view, nullptr) << i;
    }
    // One last open, then the host goes with the manual still open; its view must leave the
    // parent, and the message run afterwards must find nothing to close.
    open();
    host.reset(); // deleted with the manual open
    EXPECT_EQ(parent.getNumChildComponents(), 0);
    runMessages();
}
