/*
 * Draws and drives a page of settings laid out in four titled columns, each row either a column of
 * lamp-lit options or a knob. buildRows fills rows together with three vectors, defs, paramIndex
 * and values, all indexed by row position, so the row list must not change afterwards. layoutRows
 * gives each row its box from the component's size, and paint, rowAt and the mouse handlers all
 * read those boxes. Mouse input writes through processor.setParameterValue, and a right click
 * opens a menu whose choice comes back through settingMenuFinished. A 50 ms timer hashes every
 * value and MIDI controller and repaints only when the hash moves, which is how changes made
 * elsewhere appear.
 */
#include "settings_page.h"

#include <algorithm>
#include <cmath>

#include "drawing.h"
#include "midi_learn.h"
#include "panel_assets.h"
#include "setting_lookup.h"
#include "zq48_processor.h"

namespace zq {

namespace {

const juce::Colour ink(0xffe9e7e0);

constexpr float choicePitch = 20; // pixels per option
constexpr float knobBox = 64;     // edge of a knob row's box
constexpr int knobFrames = 128;   // frames of the "KL" knob sheet: one full turn

// The largest box inside (x, y, w, h) with sizes not below 0.
juce::Rectangle<float> box(float x, float y, float w, float h)
{
    return {x, y, std::max(w, 0.0f), std::max(h, 0.0f)};
}

// Sets the font afresh on each call, then draws one line clipped to the area, ending in an
// ellipsis when it does not fit.
void text(juce::Graphics& g, const juce::String& s, juce::Rectangle<float> area, float height, bool bold,
          juce::Justification justification = juce::Justification::centredLeft)
{
    g.setFont(makeFont(height, bold));
    g.drawText(s, area, justification, true);
}

} // namespace

ExtView48::ExtView48(ZQ48Processor& p) : processor(p)
{
    // Rows first: the timer's callback walks rows and the vectors built beside them, so they must
    // exist before the first tick.
    buildRows();
    startTimer(50);
}

ExtView48::~ExtView48()
{
    // Stopped before anything else goes, so no tick runs while the page is being torn down.
    stopTimer();
    // An open menu closes with the page; its result finds no page and does nothing.
    settingMenu.close();
}

void ExtView48::buildRows()
{
    sections = {{"VOICES"}, {"CHARACTER"}, {"SEQUENCER"}, {"MIDI AND SYSTEM"}};
    // Appends one row; its section number picks the column in layoutRows, and only sections 0 to 3
    // are ever laid out.
    auto row = [this](const char* id, const char* label, bool isChoice, int section, const char* hint) {
        SettingRow r;
        r.id = id;
        r.label = label;
        r.isChoice = isChoice;
        r.section = section;
        r.hint = hint;
        rows.push_back(r);
    };
    row("voices", "KEYBOARD (K41A)", true, 0,
        "Duo is the original: KEY CV1 follows the lowest key, KEY CV2 the highest. Poly duplicates the voice modules "
        "of the console for every key.");
    row("droop", "KEY CV DROOP", true, 0,
        "The held key voltage slowly drifts down after release, as the K41A sample and hold leaks.");
    row("vcf1_model", "VCF-1", true, 1,
        "Known consoles carry the K43E 24 dB low-pass; the 1976 manual shows the K43A 12 dB multimode.");
    row("vcf1_mode", "K43A MODE", true, 1, "Filter mode of VCF-1 when it is the K43A.");
    row("drift", "VCO DRIFT", false, 1,
        "Slow random pitch drift. The heated uA726 kept the original within a few cents.");
    row("seq_clock", "CLOCK", true, 2,
        "Host: one whole note of your DAW is DIVIDE 1, so 1/16 steps land on sixteenths.");
    row("seq_follow", "TRANSPORT", true, 2, "With the host clock, START and STOP follow the DAW transport.");
    row("midi_bend", "PITCH BEND", true, 3,
        "MIDI pitch bend moves the BENDER lever; its range is the 5V / 1V / 0.1V switch.");
    row("quality", "OVERSAMPLING", true, 3, "2x is the default; 4x for heavy sync and ring modulation.");
    row("output", "OUTPUT", false, 3, "Final level after the MONITOR knob.");

    // The three vectors are built in the same order as rows, so index r of each belongs to
    // rows[r]. paramIndex is negative when the id is not among the processor's parameter ids, and
    // values holds null when the tree has no such parameter.
    for (const auto& r : rows) {
        defs.push_back(findSettingDef(r.id));
        jassert(defs.back() != nullptr); // every row is a setting
        paramIndex.push_back(processor.paramIds.indexOf(r.id));
        values.push_back(processor.apvts.getRawParameterValue(r.id));
    }
}

float ExtView48::valueOf(size_t row) const
{
    // A row whose parameter the tree lacks reads as 0.
    return values[row] != nullptr ? values[row]->load() : 0.0f;
}

int ExtView48::controllerOf(size_t row) const
{
    return boundController(processor, paramIndex[row]);
}

void ExtView48::resized()
{
    layoutRows();
}

void ExtView48::layoutRows()
{
    const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    // With W = 1000, C = (920 - 72) / 4 = 212 and P = 236, so the four columns start 40 px in and
    // leave 24 px between them. L comes to H - 144 for any H of at least 144.
    const float C = (std::max(W - 80, 0.0f) - 72) / 4;                                // column width
    const float P = C + 24;                                                           // column pitch
    const float L = std::max(std::max(std::max(H - 80, 0.0f) - 24, 0.0f) - 40, 0.0f); // height limit

    for (int i = 0; i < 4; ++i) {
        const float column = static_cast<float>(i) * P;
        // Rows of a section are stacked from 134 down, in the order buildRows gave them. A choice
        // takes 20 px per option plus 92 for its label and hint, and a knob takes 176 in all. A
        // three-option choice followed by a knob puts the knob's box at 290 and leaves y at 462.
        float y = 134;
        for (size_t r = 0; r < rows.size(); ++r) {
            auto& row = rows[r];
            if (row.section != i)
                continue;
            if (row.isChoice) {
                row.x = column + 64;
                row.y = y;
                row.w = C - 48;
                row.h = choicePitch * static_cast<float>(defs[r] != nullptr ? defs[r]->steps : 0);
                y += row.h + 92;
            } else {
                // Centres the 64 px knob box in the section's width.
                row.x = column + 40 + C / 2 - knobBox / 2;
                row.y = y + 4;
                row.w = knobBox;
                row.h = knobBox;
                y += 176;
            }
        }
        // Each section box starts at 64 and ends 20 px below its last row's slot (462 - 84 = 378
        // tall in the example), but never taller than the height limit.
        auto& s = sections[static_cast<size_t>(i)];
        s.x = column + 40;
        s.y = 64;
        s.w = C;
        s.h = std::min(y - 84, L);
    }
}

void ExtView48::paint(juce::Graphics& g)
{
    const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    g.fillAll(juce::Colour(0xff0e0e0f));
    g.setColour(juce::Colour(0xff141416));
    g.fillRoundedRectangle(box(12, 10, W - 24, H - 20), 4);

    g.setColour(ink);
    text(g, title, {40, 16, 400, 24}, 22, true);
    g.setColour(ink.withAlpha(0.5f));
    text(g, subtitle, {180, 16, 900, 24}, 12, false);

    for (const auto& s : sections) {
        g.setColour(ink);
        g.drawRoundedRectangle(s.x, s.y, s.w, s.h, 4, 1);
        text(g, s.title, box(s.x + 12, s.y, s.w - 24, 30), 15, true);
    }

    for (size_t r = 0; r < rows.size(); ++r) {
        if (defs[r] == nullptr)
            continue;
        g.setColour(ink);
        if (rows[r].isChoice)
            paintChoice(g, r);
        else
            paintKnob(g, r);

        const auto& row = rows[r];
        // The bound controller's number stands right-aligned just above the row's top-right
        // corner.
        const int cc = controllerOf(r);
        if (cc >= 0) {
            g.setColour(juce::Colour(0xffd8352b));
            text(g, "CC" + juce::String(cc), {row.x + row.w - 30, row.y - 18, 30, 12}, 9, true,
                 juce::Justification::centredRight);
        }
    }

    g.setColour(ink.withAlpha(0.55f));
    const float footerHeight = std::min(H, 40.0f);
    text(g, footer, box(30, H - footerHeight + 8, W - 60, footerHeight - 16), 12, false, juce::Justification::centred);
}

void ExtView48::paintChoice(juce::Graphics& g, size_t r) const
{
    const auto& row = rows[r];
    const auto options = splitChoices(*defs[r]);
    const int n = options.size();
    // Options share the row's height at no more than 20 px each, so a def listing more options
    // than steps squeezes them to fit.
    const float t = n > 0 ? std::min(row.h / static_cast<float>(n), choicePitch) : choicePitch;
    const long chosen = std::lround(valueOf(r)); // not clamped: a value outside the options lights none
    for (int j = 0; j < n; ++j) {
        const float top = row.y + static_cast<float>(j) * t;
        const float cy = top + t / 2;
        const bool on = j == chosen;
        if (on) {
            g.setColour(juce::Colour(0x55ff3020));
            g.fillEllipse(row.x - 0.5f, cy - 6.5f, 13, 13);
        }
        g.setColour(juce::Colour(on ? 0xffff3a24 : 0xff4a2020));
        g.fillEllipse(row.x + 2.75f, cy - 3.25f, 6.5f, 6.5f);
        g.setColour(on ? ink : ink.withAlpha(0.5f));
        text(g, options[j], box(row.x + 16, top, row.w - 16, t), 12, on);
    }
    g.setColour(ink);
    text(g, row.label, {row.x, row.y - 20, row.w, 14}, 11.5f, true);

    g.setColour(ink.withAlpha(0.5f));
    g.setFont(makeFont(11, false));
    // The hint takes up to four lines in a 56 px box below the options.
    g.drawFittedText(row.hint, juce::Rectangle<float>(row.x, row.y + row.h + 6, row.w, 56).toNearestInt(),
                     juce::Justification::topLeft, 4, 1.0f);
}

void ExtView48::paintKnob(juce::Graphics& g, size_t r) const
{
    const auto& row = rows[r];
    const SettingDef& def = *defs[r];
    const float v = valueOf(r);
    const float cx = row.x + row.w / 2, cy = row.y + row.h / 2;
    // The value's place in the setting's range: 0 at min, 1 at max.
    const float f = (v - def.min) / (def.max - def.min);

    juce::Path arc;
    arc.addCentredArc(cx, cy, 30, 30, 0, juce::degreesToRadians(-150.0f), juce::degreesToRadians(150.0f), true);
    g.setColour(ink);
    g.strokePath(arc, juce::PathStrokeType(1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const auto& knobs = PanelAssets::get().knobs;
    if (const auto sheet = knobs.find("KL"); sheet != knobs.end()) {
        // The panel knobs' angle-to-frame mapping for -150 .. +150 degrees.
        const long n = std::lround(f * 106.66667f - 53.333336f);
        // 106.67 frames over 300 degrees makes 128 frames per full turn, with frame 0 at the
        // centre of the arc. So f = 0.5 gives frame 0, f = 1 gives 53, and f = 0 gives -53, which
        // the double modulo wraps to 75.
        drawSprite(g, sheet->second, {cx, cy}, static_cast<int>(((n % knobFrames) + knobFrames) % knobFrames), 1.1f);
    }

    g.setColour(ink);
    text(g, row.label, {row.x - 20, row.y + row.h + 6, row.w + 40, 14}, 11.5f, true, juce::Justification::centred);
    g.setColour(ink.withAlpha(0.6f));
    text(g, settingValueToText(def, v), {row.x - 20, row.y + row.h + 20, row.w + 40, 13}, 10.5f, false,
         juce::Justification::centred);

    g.setColour(ink.withAlpha(0.5f));
    g.setFont(makeFont(11, false));
    g.drawFittedText(row.hint, juce::Rectangle<float>(cx - 140, row.y + row.h + 38, 280, 56).toNearestInt(),
                     juce::Justification::centredTop, 4, 1.0f);
}

const SettingRow* ExtView48::rowAt(juce::Point<float> p) const
{
    // The hit box reaches 8 px past each side and 20 px above and below, so it takes in the choice
    // label above the row. Rows are tried in order and the first hit wins.
    for (const auto& row : rows)
        if (box(row.x - 8, row.y - 20, row.w + 16, row.h + 40).contains(p))
            return &row;
    return nullptr;
}

juce::PopupMenu ExtView48::buildSettingMenu(const SettingRow& row) const
{
    // The row's index comes from its place in rows and is checked against the size; a failed check
    // gives a menu with no controller.
    const auto r = static_cast<size_t>(&row - rows.data());
    const int cc = r < rows.size() ? controllerOf(r) : -1;
    juce::PopupMenu menu;
    // Item ids 1 to 3 are the results settingMenuFinished tells apart. A dismissed menu gives none
    // of them and changes nothing.
    menu.addItem(1, "MIDI Learn");
    if (cc >= 0)
        menu.addItem(2, "Clear MIDI CC " + juce::String(cc));
    else
        menu.addItem(2, "No MIDI CC assigned", false);
    menu.addItem(3, "Reset to default");
    return menu;
}

void ExtView48::mouseDown(const juce::MouseEvent& e)
{
    const SettingRow* row = rowAt(e.position);
    if (row == nullptr)
        return;
    // Looked up again by id rather than through defs, so a row with no table entry ignores the
    // press.
    const SettingDef* def = findSettingDef(row->id);
    if (def == nullptr)
        return;

    if (e.mods.isPopupMenu()) {
        // At the mouse; its result reaches the page only while the page exists.
        const auto at = juce::Rectangle<int>(1, 1).withPosition(e.getScreenPosition());
        settingMenu.show(buildSettingMenu(*row),
                         juce::PopupMenu::Options().withTargetComponent(this).withTargetScreenArea(at),
                         [page = juce::Component::SafePointer<ExtView48>(this), id = row->id](int result) {
                             if (page != nullptr)
                                 page->settingMenuFinished(result, id);
                         });
        return;
    }

    if (row->isChoice) {
        // Finds the option under the press. With h = 60 and 3 steps the pitch is 20, so a press 45
        // px below the row's top picks option 2. Presses in the margins that rowAt allows are
        // clamped to the first or last option.
        const float pitch = std::min(row->h / static_cast<float>(def->steps), choicePitch);
        const int k = juce::jlimit(0, def->steps - 1, static_cast<int>((e.position.y - row->y) / pitch));
        // A choice's value is its option index.
        processor.setParameterValue(row->id, static_cast<float>(k));
    } else {
        // A knob press only records where the drag began. mouseDrag measures from this point and
        // value rather than from the last event, so the knob follows the mouse without small steps
        // adding up.
        dragRow = row;
        dragStartY = e.position.y;
        dragStartValue = processor.apvts.getRawParameterValue(row->id)->load();
    }
    repaint();
}

void ExtView48::mouseDrag(const juce::MouseEvent& e)
{
    if (dragRow == nullptr)
        return;
    const SettingDef* def = findSettingDef(dragRow->id);
    if (def == nullptr)
        return;
    const float s = e.mods.isShiftDown() ? 0.00075f : 0.005f; // 200 pixels cover the range, about 1333 with Shift
    // Pixels moved upward, scaled, are added to the starting fraction. From a quarter of the
    // range, 50 px up gives 0.25 + 0.25 = 0.5, and the result is clamped to the range.
    const float f = (dragStartY - e.position.y) * s + (dragStartValue - def->min) / (def->max - def->min);
    processor.setParameterValue(dragRow->id, def->min + (def->max - def->min) * juce::jlimit(0.0f, 1.0f, f));
    repaint();
}

void ExtView48::mouseUp(const juce::MouseEvent&)
{
    // Ends a knob drag; presses on choice rows never set dragRow.
    dragRow = nullptr;
}

void ExtView48::mouseDoubleClick(const juce::MouseEvent& e)
{
    // Knobs only; the timer shows the change.
    for (const auto& row : rows)
        if (!row.isChoice && juce::Rectangle<float>(row.x, row.y, row.w, row.h).contains(e.position))
            if (const SettingDef* def = findSettingDef(row.id))
                processor.setParameterValue(row.id, def->defaultValue);
}

void ExtView48::settingMenuFinished(int result, const juce::String& id)
{
    if (result == 1) {
        // Learning is armed for the parameter's index, and only when the id is among the
        // processor's parameters.
        if (const int index = processor.paramIds.indexOf(id); index >= 0)
            armMidiLearn(processor, index);
    } else if (result == 2) {
        processor.clearMidiLearn(id);
    } else if (result == 3) {
        if (const SettingDef* def = findSettingDef(id))
            processor.setParameterValue(id, def->defaultValue);
    }
}

void ExtView48::timerCallback()
{
    uint64_t h = 0x14650fb0739d0383ull;
    // Every row's value and controller feed one running hash, so a change to either, made by this
    // page or from anywhere else, brings a repaint on the next tick.
    for (size_t r = 0; r < rows.size(); ++r) {
        // Whole steps of 0.001; the offset keeps output levels down to -24 positive.
        const auto q = static_cast<uint64_t>(std::max(static_cast<double>(valueOf(r)) * 1000.0 + 50000.0, 0.0));
        const auto b = static_cast<uint64_t>(static_cast<int64_t>(controllerOf(r) + 2));
        h = ((h ^ q) ^ b) * 0x100000001b3ull;
    }
    // With an unchanged hash nothing is repainted, so an idle page costs only this loop.
    if (h != lastHash) {
        lastHash = h;
        repaint();
    }
}

} // namespace zq
