#pragma once
// The manual over the whole editor window: a 230-pixel sidebar with the table
// of contents (every chapter, and the sections of the chapter being read), a
// viewport scrolling the page of the current language, and EN, ES and close
// buttons at the top right. The view never deletes itself: its close button
// and Escape only call `onClose`.

#include "contents.h"
#include "page.h"
#include "theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace zq::manual {

class ManualView : public juce::Component {
  public:
    ManualView(std::map<juce::String, juce::String> docs, Page::ImageProvider images, Theme theme);
    ~ManualView() override;

    // Shows the text of `code` ("en" when the view has no such text): parses
    // it again, rebuilds the contents, lays out and scrolls to the top.
    void setLanguage(const juce::String& code);

    // The contents entry of the section at the top of the viewport, or the
    // entry just clicked while the page stays where the click put it (a
    // heading near the page's end cannot come up to the top).
    std::size_t currentEntry() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed(const juce::KeyPress& key) override;

    static constexpr int sidebarWidth = 230;

    std::function<void()> onClose; // set by the host

    // The viewport tells the view when the visible part of the page moves
    // (wheel, scroll bar, keys), so the contents highlight follows.
    struct PageViewport : juce::Viewport {
        std::function<void()> onScroll;
        void visibleAreaChanged(const juce::Rectangle<int>&) override
        {
            if (onScroll)
                onScroll();
        }
    };

    Theme theme;
    std::map<juce::String, juce::String> docs; // language code to markdown text
    juce::String language = "en";
    PageViewport viewport;
    Page page;
    juce::TextButton englishButton{"EN"};
    juce::TextButton spanishButton{"ES"};
    juce::TextButton closeButton{juce::String::charToString(0x00d7)};
    std::vector<TocEntry> toc;                 // every heading of the page
    std::vector<juce::Rectangle<int>> tocRows; // clickable row of each entry (empty when not listed), written by paint

  private:
    // Any press inside the view, on its buttons and scroll bar too, gives the
    // view the keyboard focus again when it was elsewhere (say, the window
    // came to the front after the manual opened and focused a control behind
    // it), so that Escape and the page keys keep reaching it.
    struct FocusKeeper : juce::MouseListener {
        explicit FocusKeeper(ManualView& v) : view(v) {}
        void mouseDown(const juce::MouseEvent&) override;
        ManualView& view;
    };

    void englishClicked();
    void spanishClicked();
    void closeClicked();
    void scrollTo(int y);
    int blockTop(std::size_t entry) const;
    int sidebar() const;

    std::size_t paintedEntry = 0;                           // the highlighted entry when last painted
    std::size_t chosenEntry = static_cast<std::size_t>(-1); // the entry last clicked, none after a new layout
    int chosenY = 0;                                        // the view position that click gave
    FocusKeeper focusKeeper{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ManualView)
};

} // namespace zq::manual
