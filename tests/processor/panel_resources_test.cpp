// The panel resource set: the 32 factory presets, the panel's 27 pictures
// and its layout, 60 entries in file-name order, each found by the hash of
// its identifier and holding its file unchanged.

#include <gtest/gtest.h>

#include <set>

#include <juce_core/juce_core.h>

#include "panel_resources.h"

namespace {

// Pairs an identifier as the resource set names it with the file it came from.
struct Entry {
    const char* identifier;
    const char* file;
};

// The order must match panelResourceNames index by index: the 32 presets _00 to _31, then the
// pictures, then ui_json.
const Entry entries[] = {
    {"_00_init_json", "00_init.json"},
    {"_01_fat_saw_lead_json", "01_fat_saw_lead.json"},
    {"_02_vorrel_brass_json", "02_vorrel_brass.json"},
    {"_03_ensemble_strings_json", "03_ensemble_strings.json"},
    {"_04_phaser_pad_json", "04_phaser_pad.json"},
    {"_05_48_bass_json", "05_48_bass.json"},
    {"_06_sheffield_bass_json", "06_sheffield_bass.json"},
    {"_07_sub_pulse_json", "07_sub_pulse.json"},
    {"_08_sync_sweep_json", "08_sync_sweep.json"},
    {"_09_vorrel_whistle_json", "09_vorrel_whistle.json"},
    {"_10_flute_json", "10_flute.json"},
    {"_11_pwm_lead_json", "11_pwm_lead.json"},
    {"_12_duophonic_fifths_json", "12_duophonic_fifths.json"},
    {"_13_glide_saw_json", "13_glide_saw.json"},
    {"_14_ring_bells_json", "14_ring_bells.json"},
    {"_15_tine_keys_json", "15_tine_keys.json"},
    {"_16_clavi_json", "16_clavi.json"},
    {"_17_berlin_twelve_json", "17_berlin_twelve.json"},
    {"_18_transposed_sequence_json", "18_transposed_sequence.json"},
    {"_19_thirty_six_steps_json", "19_thirty_six_steps.json"},
    {"_20_sequenced_filter_json", "20_sequenced_filter.json"},
    {"_21_gate_patterns_json", "21_gate_patterns.json"},
    {"_22_random_computer_json", "22_random_computer.json"},
    {"_23_s_h_filter_json", "23_s_h_filter.json"},
    {"_24_surf_and_wind_json", "24_surf_and_wind.json"},
    {"_25_laser_zaps_json", "25_laser_zaps.json"},
    {"_26_thunder_json", "26_thunder.json"},
    {"_27_space_drone_json", "27_space_drone.json"},
    {"_28_spring_drips_json", "28_spring_drips.json"},
    {"_29_kick_json", "29_kick.json"},
    {"_30_snare_json", "30_snare.json"},
    {"_31_hi_hat_json", "31_hi_hat.json"},
    {"bat_down_png", "bat_down.png"},
    {"bat_left_png", "bat_left.png"},
    {"bat_mid_png", "bat_mid.png"},
    {"bat_right_png", "bat_right.png"},
    {"bat_up_png", "bat_up.png"},
    {"bg_jpg", "bg.jpg"},
    {"btn_round_red_85_png", "btn_round_red_85.png"},
    {"btn_round_white_100_png", "btn_round_white_100.png"},
    {"btn_square_orange_165_png", "btn_square_orange_165.png"},
    {"btn_square_white_165_png", "btn_square_white_165.png"},
    {"fader_h_png", "fader_h.png"},
    {"fader_v_png", "fader_v.png"},
    {"knob_KF_png", "knob_KF.png"},
    {"knob_KL_png", "knob_KL.png"},
    {"knob_KM_png", "knob_KM.png"},
    {"knob_KP_png", "knob_KP.png"},
    {"knob_KQ_png", "knob_KQ.png"},
    {"knob_KS_png", "knob_KS.png"},
    {"lever_png", "lever.png"},
    {"nub_h_png", "nub_h.png"},
    {"nub_v_png", "nub_v.png"},
    {"plug_black_png", "plug_black.png"},
    {"plug_blue_png", "plug_blue.png"},
    {"plug_green_png", "plug_green.png"},
    {"plug_red_png", "plug_red.png"},
    {"plug_white_png", "plug_white.png"},
    {"plug_yellow_png", "plug_yellow.png"},
    {"ui_json", "ui.json"},
};

// hash = 31 x hash + byte, the byte taken as signed, wrapping at 32 bits.
uint32_t identifierHash(const char* text)
{
    // Starts from 0, so the empty string hashes to 0.
    uint32_t hash = 0;
    for (; *text != 0; ++text)
        hash = 31u * hash + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*text)));
    return hash;
}

juce::File sourceOf(const juce::String& fileName)
{
    // ZQ48_RESOURCE_DIR is a compile-time macro naming the resource folder.
    const juce::File root(ZQ48_RESOURCE_DIR);
    const auto preset = root.getChildFile("presets").getChildFile(fileName);
    // The presets folder is tried first; a name found there is never looked up in panel.
    return preset.existsAsFile() ? preset : root.getChildFile("panel").getChildFile(fileName);
}

} // namespace

TEST(PanelResourceSet, SixtyEntriesInFileNameOrder)
{
    // ASSERT stops the test before the loop reads 60 entries from a set of another size.
    ASSERT_EQ(numPanelResources, 60);
    std::set<uint32_t> hashes;
    for (int i = 0; i < 60; ++i) {
        EXPECT_STREQ(panelResourceNames[i], entries[i].identifier) << i;
        EXPECT_STREQ(panelResourceFilenames[i], entries[i].file) << i;
        hashes.insert(identifierHash(entries[i].identifier));
    }
    // The set drops repeats, so 60 members means no two identifiers share a hash.
    EXPECT_EQ(hashes.size(), 60u) << "every identifier has a hash of its own";
}

TEST(PanelResourceSet, EveryEntryHoldsItsFileUnchanged)
{
    for (const auto& e : entries) {
        // -1 makes any lookup that leaves size unset fail the size comparison.
        int size = -1;
        const char* data = lookupPanelResource(e.identifier, size);
        ASSERT_NE(data, nullptr) << e.identifier;
        juce::MemoryBlock file;
        ASSERT_TRUE(sourceOf(e.file).loadFileAsData(file)) << e.file;
        // The sizes must match before memcmp reads that many bytes from each side.
        ASSERT_EQ(static_cast<size_t>(size), file.getSize()) << e.file;
        EXPECT_EQ(std::memcmp(data, file.getData(), file.getSize()), 0) << e.file;
    }
}

TEST(PanelResourceSet, LookupGoesByTheHashAlone)
{
    // Worked example: ((97·31) + 98)·31 + 99 = 96354.
    EXPECT_EQ(identifierHash("abc"), 96354u);

    int initSize = 0;
    const char* init = lookupPanelResource("_00_init_json", initSize);
    ASSERT_NE(init, nullptr);
    // The Init preset's JSON holds its name in quotes, which shows the right entry came back.
    EXPECT_TRUE(juce::String::fromUTF8(init, initSize).contains("\"Init\""));
    // 31 x 'p' + 'O' equals 31 x 'o' + 'n': another text, the same hash.
    ASSERT_EQ(identifierHash("_00_init_jspO"), identifierHash("_00_init_json"));
    int otherSize = 0;
    // The same pointer and size come back: lookup compares hashes only, never the text.
    EXPECT_EQ(lookupPanelResource("_00_init_jspO", otherSize), init);
    EXPECT_EQ(otherSize, initSize);

    // A file name, a missing leading underscore, upper case, a preset past _31 and the empty
    // string all miss, and a miss sets size to 0.
    for (const char* missing : {"00_init.json", "00_init_json", "_00_INIT_JSON", "_32_none_json", ""}) {
        int size = -1;
        EXPECT_EQ(lookupPanelResource(missing, size), nullptr) << missing;
        EXPECT_EQ(size, 0) << missing;
    }
}
