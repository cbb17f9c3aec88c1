#pragma once
// The 219 panel controls of the three cabinets. A row's index is the index of
// its value in the engine's parameter array, in a Patch and in the host
// parameter order, so the order of the rows never changes.

#include <cstdint>
#include <string_view>

struct ControlDef {
    const char* id;       // lower-case id with underscores, unique
    const char* name;     // host parameter name in words
    int32_t steps;        // 0 = continuous; n > 0 = n positions
    float defaultValue;   // continuous: 0..1; stepped: choice index
    const char* choices;  // stepped: the n position texts joined by "|"
};

inline constexpr int numControls = 219;

extern const ControlDef controlDefs[numControls];

// Index of the row whose id equals `id` exactly (case-sensitive, no trimming), or -1.
int findControlIndex(std::string_view id) noexcept;

// Named indices of the table, so that the engine reads its controls by name.
namespace ctl {
enum : int {
    vco1_pw = 0, vco1_range = 1, vco1_pitch = 2, vco1_fine = 3,
    vco2_pw = 4, vco2_range = 5, vco2_pitch = 6, vco2_fine = 7,
    vco3_pw = 8, vco3_range = 9, vco3_pitch = 10, vco3_fine = 11,
    vca1_gain = 12, vca2_gain = 13, std_level = 14, std_freq = 15,
    ps_speed = 16, ps_int = 17, monitor = 18, lfo1_delay = 19,
    lfo1_freq = 20, lfo2_pw = 21, lfo2_freq = 22, sh_rate = 23,
    pshaper_time = 24, pshaper_thr = 25, clk_pw = 26, clk_rate = 27,
    step1_a = 28, step1_b = 29, step1_c = 30, step1_div = 31,
    step1_fine = 32, step2_a = 33, step2_b = 34, step2_c = 35,
    step2_div = 36, step2_fine = 37, step3_a = 38, step3_b = 39,
    step3_c = 40, step3_div = 41, step3_fine = 42, step4_a = 43,
    step4_b = 44, step4_c = 45, step4_div = 46, step4_fine = 47,
    step5_a = 48, step5_b = 49, step5_c = 50, step5_div = 51,
    step5_fine = 52, step6_a = 53, step6_b = 54, step6_c = 55,
    step6_div = 56, step6_fine = 57, step7_a = 58, step7_b = 59,
    step7_c = 60, step7_div = 61, step7_fine = 62, step8_a = 63,
    step8_b = 64, step8_c = 65, step8_div = 66, step8_fine = 67,
    step9_a = 68, step9_b = 69, step9_c = 70, step9_div = 71,
    step9_fine = 72, step10_a = 73, step10_b = 74, step10_c = 75,
    step10_div = 76, step10_fine = 77, step11_a = 78, step11_b = 79,
    step11_c = 80, step11_div = 81, step11_fine = 82, step12_a = 83,
    step12_b = 84, step12_c = 85, step12_div = 86, step12_fine = 87,
    ser_steps = 88, kb_pitch = 89, kb_porta = 90, vco1_pwm = 91,
    vco1_mod1 = 92, vco1_mod2 = 93, vco2_mod1 = 94, vco2_mod2 = 95,
    vco2_mod3 = 96, vco3_mod1 = 97, vco3_mod2 = 98, vco3_mod3 = 99,
    vcf1_lvl1 = 100, vcf1_lvl2 = 101, vcf1_lvl3 = 102, vcf1_lvl4 = 103,
    vcf1_lvl5 = 104, vcf1_cutoff = 105, vcf1_res = 106, vcf1_mod1 = 107,
    vcf1_mod2 = 108, vcf1_mod3 = 109, vcf1_mod4 = 110, vcf2_lvl1 = 111,
    vcf2_lvl2 = 112, vcf2_lvl3 = 113, vcf2_lvl4 = 114, vcf2_lvl5 = 115,
    vcf2_cutoff = 116, vcf2_res = 117, vcf2_mod1 = 118, vcf2_mod2 = 119,
    vcf2_mod3 = 120, vcf2_mod4 = 121, vca1_lvl1 = 122, vca1_lvl2 = 123,
    vca1_lvl3 = 124, vca1_mod1 = 125, vca1_mod2 = 126, vca2_lvl1 = 127,
    vca2_lvl2 = 128, vca2_lvl3 = 129, vca2_mod1 = 130, vca2_mod2 = 131,
    rev_lvl1 = 132, rev_lvl2 = 133, rev_lvl3 = 134, pan_lvl1 = 135,
    pan_lvl2 = 136, pan_lvl3 = 137, pan_pos1 = 138, pan_pos2 = 139,
    pan_pos3 = 140, ps_lvl1 = 141, ps_lvl2 = 142, ps_res = 143,
    vp_level = 144, amp_gain = 145, int_lag = 146, adsr1_a = 147,
    adsr1_d = 148, adsr1_s = 149, adsr1_r = 150, adsr2_a = 151,
    adsr2_d = 152, adsr2_s = 153, adsr2_r = 154, mix_lvl1 = 155,
    mix_lvl2 = 156, mix_lvl3 = 157, kb_bender = 158, vcf2_mode = 159,
    std_dest = 160, ps_auto = 161, extctl = 162, lfo1_wave = 163,
    lfo2_wave = 164, sh_mode = 165, sh_clock = 166, amp_range = 167,
    step1_hold = 168, step2_hold = 169, step3_hold = 170, step4_hold = 171,
    step5_hold = 172, step6_hold = 173, step7_hold = 174, step8_hold = 175,
    step9_hold = 176, step10_hold = 177, step11_hold = 178, step12_hold = 179,
    par_range_a = 180, par_range_b = 181, par_range_c = 182, ser_mode = 183,
    ser_repeat = 184, kb_bendrange = 185, vco1_keycv = 186, vco1_att1 = 187,
    vco1_att2 = 188, vco2_syncmode = 189, vco2_keycv = 190, vco2_att1 = 191,
    vco2_att2 = 192, vco2_att3 = 193, vco3_syncmode = 194, vco3_keycv = 195,
    vco3_att1 = 196, vco3_att2 = 197, vco3_att3 = 198, vcf1_adsr = 199,
    vcf2_adsr = 200, vca1_exp = 201, vca1_adsr = 202, vca2_exp = 203,
    vca2_adsr = 204, lfo1_keytrig = 205, lfo2_keytrig = 206, adsr1_mode = 207,
    adsr1_time = 208, adsr2_mode = 209, adsr2_time = 210, power = 211,
    clk_range = 212, kb_portaon = 213, vco1_wave = 214, vco2_wave = 215,
    vco3_wave = 216, rm_x = 217, rm_y = 218,
};
} // namespace ctl
