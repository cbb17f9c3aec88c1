#pragma once
// The Settings page: the ten settings the modelled console lacks, in four
// titled columns. Stepped settings are lists of options with a lamp beside
// each, drift and output are knobs; each carries a hint and, when a MIDI
// controller is bound to it, a "CC" badge. Every change goes straight to the
// setting's host parameter; the page keeps no copy of the values and repaints
// when a value or a controller binding changed.

#include <atomic>
#include <cstdint>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "closable_menu.h"
#include "setting_table.h"

class ZQ48Processor;

namespace zq {

// One setting on the page; the box is in page pixels, set by layoutRows.
struct SettingRow {
    juce::String id;      // setting id, also the host parameter id
    juce::String label;   // caption shown with the row
    bool isChoice = true; // a list of options, else a knob
    float x = 0, y = 0, w = 0, h = 0;
    int section = 0;   // column 0..3
    juce::String hint; // help text under the row
};

// One titled column.
struct SettingSection {
    juce::String title;
    float x = 0, y = 0, w = 0, h = 0;
};

class ExtView48 : public juce::Component, public juce::Timer {
  public:
    // The page's own texts: its header, the line beside it and the footer.
    static constexpr const char* title = "SETTINGS";
    static constexpr const char* subtitle =
        "What the Series-K does not have. Saved with each preset, except oversampling and output.";
    static constexpr const char* footer =
        "Right-click a control for MIDI Learn. MIDI notes play the K41A keyboard (C2 = the lowest key, 0 V). "
        "Velocity, mod wheel and aftertouch come out of the jacks on the keyboard panel.";

    explicit ExtView48(ZQ48Processor& processor);
    ~ExtView48() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    // Every 50 ms: repaints the page when a value (in steps of 0.001) or a
    // controller binding changed since the last repaint.
    void timerCallback() override;

    // Places the rows and the columns for the page's current size.
    void layoutRows();

    // The right-click menu of a row: MIDI Learn, Clear MIDI CC n (disabled
    // when none is bound), Reset to default.
    juce::PopupMenu buildSettingMenu(const SettingRow& row) const;
    // The menu's result for the row with that id.
    void settingMenuFinished(int result, const juce::String& id);

    const std::vector<SettingRow>& getRows() const { return rows; }
    // The right-click menu's window, while it is open.
    juce::Component* openMenu() const { return settingMenu.window(); }
    const std::vector<SettingSection>& getSections() const { return sections; }

  private:
    void buildRows();
    float valueOf(size_t row) const;    // the setting's current plain value
    int controllerOf(size_t row) const; // the lowest controller bound to it, or -1
    const SettingRow* rowAt(juce::Point<float> p) const;
    void paintChoice(juce::Graphics& g, size_t row) const;
    void paintKnob(juce::Graphics& g, size_t row) const;

    ZQ48Processor& processor;
    std::vector<SettingRow> rows;
    std::vector<SettingSection> sections;
    const SettingRow* dragRow = nullptr; // the knob row being dragged
    float dragStartY = 0;                // mouse y where the drag began
    float dragStartValue = 0;            // the setting's value when the drag began
    uint64_t lastHash = 0;               // state hash of the last repaint
    ClosableMenu settingMenu;            // a row's right-click menu; closed with the page

    // Looked up once: each row's table entry and its index in paramIds.
    std::vector<const SettingDef*> defs;
    std::vector<int> paramIndex;
    std::vector<std::atomic<float>*> values;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ExtView48)
};

} // namespace zq
