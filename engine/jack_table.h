#pragma once
// The 137 patch jacks of the three cabinets. A jack's position in the table is
// its jack index: the engine routes by it, cords carry it, the editor draws by
// it. Presets name jacks by id. The order never changes.

#include <cstdint>
#include <string_view>

enum class JackKind : int32_t { input = 0, output = 1, multiple = 2 };

// normalSource values other than a jack index
inline constexpr int32_t kNormalNone = -1;      // the input reads 0 V without a cord
inline constexpr int32_t kNormalVca1Sum = 1000; // the VCA-1 outputs of all voices in use
inline constexpr int32_t kNormalVca2Sum = 1001; // the same for VCA-2

struct JackDef {
    const char* id;       // lower case with underscores, unique
    JackKind kind;
    int32_t normalSource; // kNormal* or the index of the normalled jack
    int32_t perVoice;     // 1: one value per voice; 0: one shared value
    float x, y;           // socket position on the panel, millimetres
};

inline constexpr int numJacks = 137;
inline constexpr int numJackInputs = 55;
inline constexpr int numJackOutputs = 72;
inline constexpr int numJackMultiples = 10;

extern const JackDef jackDefs[numJacks];

// Index of the jack whose id equals `id` exactly, or -1.
int findJackIndex(std::string_view id) noexcept;

// The multiples form two groups of five (74-78 and 79-83); -1 for any other jack.
inline constexpr int multipleGroup(int jackIndex) noexcept
{
    return (jackIndex >= 74 && jackIndex <= 83) ? (jackIndex - 74) / 5 : -1;
}

// Named indices of the table, so that the modules address their jacks by name.
namespace jack {
enum : int {
    vco1_sine = 0, vco1_tri = 1, vco1_saw = 2, vco1_pulse = 3,
    vco1_pwm = 4, vco1_ext = 5, vco2_sine = 6, vco2_tri = 7,
    vco2_saw = 8, vco2_pulse = 9, vco2_sync = 10, vco2_ext = 11,
    vco3_sine = 12, vco3_tri = 13, vco3_saw = 14, vco3_pulse = 15,
    vco3_sync = 16, vco3_ext = 17, noise_white = 18, noise_pink = 19,
    rm_out = 20, rm_x = 21, rm_y = 22, vcf1_in = 23,
    vcf1_out = 24, vcf1_rescv = 25, vcf1_cv = 26, vcf2_in = 27,
    vcf2_out = 28, vcf2_cv = 29, vca1_in = 30, vca1_out = 31,
    vca1_cv = 32, vca2_in = 33, vca2_out = 34, vca2_cv = 35,
    rev_in = 36, rev_out = 37, pan_in1 = 38, pan_in2 = 39,
    pan_in3 = 40, out_l = 41, out_r = 42, ps_in1 = 43,
    ps_in2 = 44, ps_out = 45, ps_ext = 46, kb_cvout = 47,
    kb_gateout = 48, vp_pos = 49, vp_neg = 50, lfo1_out = 51,
    lfo1_cv = 52, lfo2_out = 53, lfo2_cv = 54, sh_out = 55,
    sh_in = 56, sh_clkout = 57, sh_clkin = 58, amp_in = 59,
    amp_out = 60, ef_in = 61, ef_out = 62, int_in = 63,
    int_out = 64, adsr1_gate = 65, adsr1_out = 66, adsr2_gate = 67,
    adsr2_out = 68, mix_in1 = 69, mix_in2 = 70, mix_in3 = 71,
    mix_inv = 72, mix_out = 73, mult1_1 = 74, mult1_2 = 75,
    mult1_3 = 76, mult1_4 = 77, mult1_5 = 78, mult2_1 = 79,
    mult2_2 = 80, mult2_3 = 81, mult2_4 = 82, mult2_5 = 83,
    ps1_out1 = 84, ps1_out2 = 85, ps1_in = 86, seq_cp_start = 87,
    seq_cp_continue = 88, seq_cp_stop = 89, seq_cp_end = 90, seq_startout = 91,
    seq_endout = 92, clk_cv = 93, clk_ext = 94, clk_out1 = 95,
    clk_out2 = 96, step1_in = 97, step1_gate = 98, step2_in = 99,
    step2_gate = 100, step3_in = 101, step3_gate = 102, step4_in = 103,
    step4_gate = 104, step5_in = 105, step5_gate = 106, step6_in = 107,
    step6_gate = 108, step7_in = 109, step7_gate = 110, step8_in = 111,
    step8_gate = 112, step9_in = 113, step9_gate = 114, step10_in = 115,
    step10_gate = 116, step11_in = 117, step11_gate = 118, step12_in = 119,
    step12_gate = 120, par_a1 = 121, par_a2 = 122, par_b1 = 123,
    par_b2 = 124, par_c1 = 125, par_c2 = 126, ser_out1 = 127,
    ser_out2 = 128, kb_cv1 = 129, kb_cv2 = 130, kb_gate = 131,
    kb_trig = 132, kb_bend = 133, kb_vel = 134, kb_mod = 135,
    kb_at = 136,
};
} // namespace jack
