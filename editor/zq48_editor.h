#pragma once
// The instrument's editor window. Everything but the manual is laid out once
// in `content` at a base size of 1800 x 1156 and scaled as one picture to the
// window's width; the window keeps that aspect ratio.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "lower_bar.h"
#include "manual_host.h"
#include "panel_port.h"
#include "panel_view.h"
#include "settings_page.h"
#include "top_bar.h"
#include "vblank_repaints.h"

class ZQ48Processor;

class ZQ48Editor : public juce::AudioProcessorEditor {
  public:
    explicit ZQ48Editor(ZQ48Processor& processor);
    ~ZQ48Editor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Moves the viewport to view 0 "sequencer", 1 "console", 2 "keyboard" or
    // 3 "all" (clamped), gliding or at once. A view missing from the layout
    // leaves the viewport where it is.
    void setView(int index, bool animate);
    // Page 0 shows the panel, page 1 the Settings page, any other neither.
    void showPage(int page);
    // The MANUAL button: closes the manual when it is open, else opens it over
    // the whole window.
    void toggleManual();

    // The colours of the manual as this editor shows it.
    static const zq::manual::Theme manualTheme;

    static constexpr const char* viewNames[] = {"sequencer", "console", "keyboard", "all"};

    // Members in construction order; the children are public for tests.
    ZQ48Processor& processor;
    juce::Component content;
    zq::TopBar48 topBar;
    zq::PanelView48 panelView;
    zq::PanelPort48 panelPort;
    zq::ExtView48 extView;
    zq::LowerBar48 lowerBar;
    zq::manual::ManualHost manualHost; // holds the manual's view while it is open
    int baseWidth = 1800;
    int baseHeight = 1156;
    juce::TooltipWindow tooltipWindow{this, 600};
    zq::VBlankRepaints vblankRepaints{*this}; // repaints where the display gives no vertical blank

  private:
    void handlePatchChanged();
    void handleCablesChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZQ48Editor)
};
