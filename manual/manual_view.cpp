#include "manual_view.h"

#include "manual_fonts.h"
#include "manual_language.h"

namespace zq::manual {

namespace {

constexpr int firstRowY = 64;
constexpr int currentSlack = 40; // a heading this close below the top edge is already current
constexpr int headingSlack = 24; // a chosen heading shows this far below the top edge
constexpr int pageOverlap = 60;  // pixels of the old screen kept on the new one

} // namespace

ManualView::ManualView(std::map<juce::String, juce::String> texts, Page::ImageProvider images, Theme t)
    : theme(t), docs(std::move(texts)), page(t, std::move(images))
{
    viewport.setViewedComponent(&page, false);
    viewport.setScrollBarsShown(true, false);
    // The view keeps the keyboard focus itself, so its own keys always reach it.
    viewport.setWantsKeyboardFocus(false);
    viewport.onScroll = [this] {
        if (currentEntry() != paintedEntry)
            repaint(0, 0, sidebar(), getHeight());
    };
    addAndMakeVisible(viewport);

    juce::TextButton* buttons[] = {&englishButton, &spanishButton, &closeButton};
    for (auto* b : buttons) {
        addAndMakeVisible(*b);
        b->setColour(juce::TextButton::buttonColourId, theme.panel);
        b->setColour(juce::TextButton::buttonOnColourId, theme.accent);
        b->setColour(juce::TextButton::textColourOffId, theme.text);
        b->setColour(juce::TextButton::textColourOnId, theme.bg);
        // A focused button would take Space for itself and click again.
        b->setWantsKeyboardFocus(false);
        b->setMouseClickGrabsKeyboardFocus(false);
    }
    englishButton.onClick = [this] { englishClicked(); };
    spanishButton.onClick = [this] { spanishClicked(); };
    closeButton.onClick = [this] { closeClicked(); };

    setWantsKeyboardFocus(true);
    // First in line when the window picks a component to focus.
    setExplicitFocusOrder(1);
    addMouseListener(&focusKeeper, true);
    setLanguage(startLanguage(systemLanguage(), docs));
}

ManualView::~ManualView()
{
    removeMouseListener(&focusKeeper);
    viewport.onScroll = nullptr;
    viewport.setViewedComponent(nullptr, false);
}

void ManualView::setLanguage(const juce::String& code)
{
    language = docs.count(code) > 0 ? code : juce::String("en");
    englishButton.setToggleState(language == "en", juce::dontSendNotification);
    spanishButton.setToggleState(language == "es", juce::dontSendNotification);

    page.blocks = parseMarkdown(docs[language]);
    page.layoutForWidth(page.getWidth());

    toc = contentsOf(page.blocks);
    resized();
    viewport.setViewPosition(0, 0);
    repaint();
}

int ManualView::sidebar() const
{
    return std::min(getWidth(), sidebarWidth);
}

void ManualView::resized()
{
    const int w = getWidth(), h = getHeight();
    closeButton.setBounds(w - 46, 12, 34, 30);
    spanishButton.setBounds(closeButton.getX() - 52, 12, 46, 30);
    englishButton.setBounds(spanishButton.getX() - 50, 12, 46, 30);

    const int s = sidebar();
    viewport.setBounds(s, 0, w - s, std::max(h, 0));
    // The width the viewport has for the page, without its scroll bar when that
    // shows (its view width proper never exceeds the page's current width).
    // The page keeps its measures until that width changes: the text is laid
    // out when it is set.
    if (viewport.getMaximumVisibleWidth() != page.getWidth())
        page.layoutForWidth(viewport.getMaximumVisibleWidth());
    // The new height may have shown or hidden the scroll bar, which changes the
    // visible width: lay out once more for the width that really shows.
    if (viewport.getMaximumVisibleWidth() != page.getWidth())
        page.layoutForWidth(viewport.getMaximumVisibleWidth());

    tocRows.assign(toc.size(), {});
    chosenEntry = static_cast<std::size_t>(-1);
}

int ManualView::blockTop(std::size_t entry) const
{
    const std::size_t block = toc[entry].block;
    return block < page.tops.size() ? static_cast<int>(page.tops[block]) : 0;
}

std::size_t ManualView::currentEntry() const
{
    const int y = viewport.getViewPositionY();
    if (chosenEntry < toc.size() && y == chosenY)
        return chosenEntry;
    std::size_t current = 0;
    for (std::size_t k = 0; k < toc.size(); ++k)
        if (blockTop(k) <= y + currentSlack)
            current = k;
    return current;
}

void ManualView::paint(juce::Graphics& g)
{
    g.fillAll(theme.bg.withAlpha(static_cast<juce::uint8>(251)));
    g.setColour(theme.panel);
    g.fillRect(0, 0, sidebar(), getHeight());

    paintedEntry = currentEntry();
    layoutContents(toc, paintedEntry, firstRowY, sidebarWidth, tocRows);
    for (std::size_t k = 0; k < toc.size() && k < tocRows.size(); ++k) {
        if (tocRows[k].isEmpty())
            continue;
        const TocEntry& e = toc[k];
        const bool current = k == paintedEntry;
        const ContentsRow look = contentsRowOf(e.kind);
        g.setColour(current ? theme.accent : e.kind == H1 ? theme.text : theme.dim);
        g.setFont(textFont(look.fontHeight, e.kind == H1 || current));
        g.drawFittedText(e.title, look.indent, tocRows[k].getY() + 2, sidebarWidth - 12 - look.indent, look.height,
                         juce::Justification::centredLeft, 1);
    }
}

void ManualView::scrollTo(int y)
{
    viewport.setViewPosition(0, y); // the viewport clamps it to the page
    repaint();
}

void ManualView::mouseDown(const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    for (std::size_t k = 0; k < tocRows.size() && k < toc.size(); ++k)
        if (tocRows[k].contains(at)) {
            scrollTo(std::max(0, blockTop(k) - headingSlack));
            chosenEntry = k;
            chosenY = viewport.getViewPositionY();
            return;
        }
}

void ManualView::FocusKeeper::mouseDown(const juce::MouseEvent&)
{
    if (view.isShowing() && !view.hasKeyboardFocus(true))
        view.grabKeyboardFocus();
}

void ManualView::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel over the sidebar, or one that the viewport passed up because it
    // had no use for it (Ctrl or Alt held, sideways only, a page with nothing
    // to scroll, already at the end). The viewport scrolls when it can; what
    // it cannot use is dropped here: handed to the viewport's own handler, it
    // would come straight back up to this view, for ever.
    if (viewport.useMouseWheelMoveIfNeeded(e.getEventRelativeTo(&viewport), wheel))
        repaint();
}

bool ManualView::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    const int code = key.getKeyCode();
    const int y = viewport.getViewPositionY(), h = viewport.getHeight();
    if (code == juce::KeyPress::escapeKey) {
        if (onClose)
            onClose();
        return true;
    }
    if (code == juce::KeyPress::spaceKey || code == juce::KeyPress::pageDownKey) {
        scrollTo(y + h - pageOverlap);
        return true;
    }
    if (code == juce::KeyPress::pageUpKey) {
        scrollTo(y - h + pageOverlap);
        return true;
    }
    return false;
}

void ManualView::englishClicked()
{
    setLanguage("en");
}

void ManualView::spanishClicked()
{
    setLanguage("es");
}

void ManualView::closeClicked()
{
    if (onClose)
        onClose();
}

} // namespace zq::manual
