/*
 * Lists every control of the instrument once, in a fixed order, and finds a control's row by its
 * id. Each row gives the id, a readable name, a count of choices, a default and, for switches, the
 * choices' labels joined by '|'. Rows with a count of 0 have no labels and defaults from 0 to 1.
 * The others have exactly as many labels as their count and a whole-number default below it. A
 * row's position is the control's index, which findControlIndex returns.
 */
#include "control_table.h"

#include <string_view>

// The array is sized numControls and 219 rows are written, so a smaller count fails to compile and
// a larger one leaves zero-filled rows at the end. The trailing comment on each row is its index:
// inserting, removing or reordering rows shifts every later index and changes what
// findControlIndex reports for an id. Counted from zero into its labels, a switch default reads as
// a choice. For example, vco1_range has 6 labels and default 3.0, which is 8', and ser_steps has
// 12 labels and default 11.0, the last, 12.
const ControlDef controlDefs[numControls] = {
    { "vco1_pw", "VCO1 Pulse Width", 0, 0.5f, "" }, // 0
    { "vco1_range", "VCO1 Range", 6, 3.0f, "LO|32'|16'|8'|4'|2'" }, // 1
    { "vco1_pitch", "VCO1 Pitch", 0, 0.5f, "" }, // 2
    { "vco1_fine", "VCO1 Fine", 0, 0.5f, "" }, // 3
    { "vco2_pw", "VCO2 Pulse Width", 0, 0.5f, "" }, // 4
    { "vco2_range", "VCO2 Range", 6, 3.0f, "LO|32'|16'|8'|4'|2'" }, // 5
    { "vco2_pitch", "VCO2 Pitch", 0, 0.5f, "" }, // 6
    { "vco2_fine", "VCO2 Fine", 0, 0.5f, "" }, // 7
    { "vco3_pw", "VCO3 Pulse Width", 0, 0.5f, "" }, // 8
    { "vco3_range", "VCO3 Range", 6, 3.0f, "LO|32'|16'|8'|4'|2'" }, // 9
    { "vco3_pitch", "VCO3 Pitch", 0, 0.5f, "" }, // 10
    { "vco3_fine", "VCO3 Fine", 0, 0.5f, "" }, // 11
    { "vca1_gain", "VCA1 Gain", 0, 0.0f, "" }, // 12
    { "vca2_gain", "VCA2 Gain", 0, 0.0f, "" }, // 13
    { "std_level", "Standard Osc Level", 0, 0.0f, "" }, // 14
    { "std_freq", "Standard Osc Freq", 6, 2.0f, "110|220|440|880|1760|1KHz" }, // 15
    { "ps_speed", "Phaser Speed", 0, 0.35f, "" }, // 16
    { "ps_int", "Phaser Intensity", 0, 0.6f, "" }, // 17
    { "monitor", "Monitor Level", 0, 0.7f, "" }, // 18
    { "lfo1_delay", "LFO1 Delay Time", 0, 0.0f, "" }, // 19
    { "lfo1_freq", "LFO1 Frequency", 0, 0.55f, "" }, // 20
    { "lfo2_pw", "LFO2 Pulse Width", 0, 0.5f, "" }, // 21
    { "lfo2_freq", "LFO2 Frequency", 0, 0.45f, "" }, // 22
    { "sh_rate", "S&H Clock Rate", 0, 0.45f, "" }, // 23
    { "pshaper_time", "Pulse Shaper Time", 0, 0.3f, "" }, // 24
    { "pshaper_thr", "Pulse Shaper Threshold", 0, 0.5f, "" }, // 25
    { "clk_pw", "Clock Pulse Width", 0, 0.5f, "" }, // 26
    { "clk_rate", "Clock Rate", 0, 0.6f, "" }, // 27
    { "step1_a", "Step 1 CH-A", 0, 0.5f, "" }, // 28
    { "step1_b", "Step 1 CH-B", 0, 0.5f, "" }, // 29
    { "step1_c", "Step 1 CH-C", 0, 0.5f, "" }, // 30
    { "step1_div", "Step 1 Divide", 6, 3.0f, "1/32|1/16|1/8|1/4|1/2|1" }, // 31
    { "step1_fine", "Step 1 Fine", 0, 0.0f, "" }, // 32
    { "step2_a", "Step 2 CH-A", 0, 0.5f, "" }, // 33
    { "step2_b", "Step 2 CH-B", 0, 0.5f, "" }, // 34
    { "step2_c", "Step 2 CH-C", 0, 0.5f, "" }, // 35
    { "step2_div", "Step 2 Divide", 6, 3.0f, "1/32|1/16|1/8|1/4|1/2|1" }, // 36
    { "step2_fine", "Step 2 Fine", 0, 0.0f, "" }, // 37
    { "step3_a", "Step 3 CH-A", 0, 0.5f, "" }, // 38
    { "step3_b", "Step 3 CH-B", 0, 0.5f, "" }, // 39
    { "step3_c", "Step 3 CH-C", 0, 0.5f, "" }, // 40
    { "step3_div", "Step 3 Divide", 6, 3.0f, "1/32|1/16|1/8|1/4|1/2|1" }, // 41
    { "step3_fine", "Step 3 Fine", 0, 0.0f, "" }, // 42
    { "step4_a", "Step 4 CH-A", 0, 0.5f, "" }, // 43
    { "step4_b", "Step 4 CH-B", 0, 0.5f, "" }, // 44
    { "step4_c", "Step 4 CH-C", 0, 0.5f, "" }, // 45
    { "step4_div", "Step 4 Divide", 6, 3.0f, "1/32|1/16|1/8|1/4|1/2|1" }, // 46
    { "step4_fine", "Step 4 Fine", 0, 0.0f, "" }, // 47
    { "step5_a", "Step 5 CH-A", 0, 0.5f, "" }, // 48
    { "step5_b", "Step 5 CH-B", 0, 0.5f, "" }, // 49
    { "step5_c", "Step 5 CH-C", 0, 0.5f, "" }, // 50
    { "step5_div", "Step 5 Divide", 6, 3.0f, "1/32|1/16|1/8|1/4|1/2|1" }, // 51
    { "step5_fine", "Step 5 Fine", 0, 0.0f, "" }, // 52
    { "step6_a", "Step 6 CH-A", 0, 0.5f, "" }, // 53
    { "step6_b", "Step 6 CH-B", 0, 0.5f, "" }, // 54
    { "step6_c", "Step 6 CH-C", 0, 0.5f, "" }, // 55
    { "step6_div", "Step 6 Divide", 6, 3.0f, "1/32|1/16|1/8|1/4|1/2|1" }, // 56
    { "step6_fine", "Step 6 Fine", 0, 0.0f, "" }, // 57
    { "step7_a", "Step 7 CH-A", 0, 0.5f, "" }, // 58
    { "step7_b", "Step 7 CH-B", 0, 0.5f, "" }, // 59
    { "step7_c", "Step 7 CH-C", 0, 0.5f, "" }, // 60
    { "step7_div", "Step 7 Divide", 6, 3.0f, "1/32|1/16|1/8|1/4|1/2|1" }, // 61
    { "step7_fine", "Step 7 Fine", 0, 0.0f, "" }, // 62
    { "step8_a", "Step 8 CH-A", 0, 0.5f, "" }, // 63
    { "step8_b", "Step 8 CH-B", 0, 0.5f, "" }, // 64
    { "step8_c", "Step 8 CH-C", 0, 0.5f, "" }, // 65
    { "step8_div", "Step 8 Divide", 6, 3.0f, "1/32|1/16|1/8|1/4|1/2|1" }, // 66
    { "step8_fine", "Step 8 Fine", 0, 0.0f, "" }, // 67
    { "step9_a", "Step 9 CH-A", 0, 0.5f, "" }, // 68
    { "step9_b", "Step 9 CH-B", 0, 0.5f, "" }, // 69
    { "step9_c", "Step 9 CH-C", 0, 0.5f, "" }, // 70
    { "step9_div", "Step 9 Divide", 6, 3.0f, "1/32|1/16|1/8|1/4|1/2|1" }, // 71
    { "step9_fine", "Step 9 Fine", 0, 0.0f, "" }, // 72
    { "step10_a", "Step 10 CH-A", 0, 0.5f, "" }, // 73
    { "step10_b", "Step 10 CH-B", 0, 0.5f, "" }, // 74
    { "step10_c", "Step 10 CH-C", 0, 0.5f, "" }, // 75
    { "step10_div", "Step 10 Divide", 6, 3.0f, "1/32|1/16|1/8|1/4|1/2|1" }, // 76
    { "step10_fine", "Step 10 Fine", 0, 0.0f, "" }, // 77
    { "step11_a", "Step 11 CH-A", 0, 0.5f, "" }, // 78
    { "step11_b", "Step 11 CH-B", 0, 0.5f, "" }, // 79
    { "step11_c", "Step 11 CH-C", 0, 0.5f, "" }, // 80
    { "step11_div", "Step 11 Divide", 6, 3.0f, "1/32|1/16|1/8|1/4|1/2|1" }, // 81
    { "step11_fine", "Step 11 Fine", 0, 0.0f, "" }, // 82
    { "step12_a", "Step 12 CH-A", 0, 0.5f, "" }, // 83
    { "step12_b", "Step 12 CH-B", 0, 0.5f, "" }, // 84
    { "step12_c", "Step 12 CH-C", 0, 0.5f, "" }, // 85
    { "step12_div", "Step 12 Divide", 6, 3.0f, "1/32|1/16|1/8|1/4|1/2|1" }, // 86
    { "step12_fine", "Step 12 Fine", 0, 0.0f, "" }, // 87
    { "ser_steps", "Step Selector", 12, 11.0f, "1|2|3|4|5|6|7|8|9|10|11|12" }, // 88
    { "kb_pitch", "Keyboard Pitch", 0, 0.5f, "" }, // 89
    { "kb_porta", "Portamento Time", 0, 0.3f, "" }, // 90
    { "vco1_pwm", "VCO1 PWM", 0, 0.0f, "" }, // 91
    { "vco1_mod1", "VCO1 Mod LFO1", 0, 0.0f, "" }, // 92
    { "vco1_mod2", "VCO1 Mod Ext", 0, 0.0f, "" }, // 93
    { "vco2_mod1", "VCO2 Mod LFO1", 0, 0.0f, "" }, // 94
    { "vco2_mod2", "VCO2 Mod ADSR1", 0, 0.0f, "" }, // 95
    { "vco2_mod3", "VCO2 Mod Ext", 0, 0.0f, "" }, // 96
    { "vco3_mod1", "VCO3 Mod LFO1", 0, 0.0f, "" }, // 97
    { "vco3_mod2", "VCO3 Mod S&H", 0, 0.0f, "" }, // 98
    { "vco3_mod3", "VCO3 Mod Ext", 0, 0.0f, "" }, // 99
    { "vcf1_lvl1", "VCF1 In VCO1", 0, 0.8f, "" }, // 100
    { "vcf1_lvl2", "VCF1 In VCO2", 0, 0.0f, "" }, // 101
    { "vcf1_lvl3", "VCF1 In VCO3", 0, 0.0f, "" }, // 102
    { "vcf1_lvl4", "VCF1 In Noise", 0, 0.0f, "" }, // 103
    { "vcf1_lvl5", "VCF1 In Ext", 0, 0.0f, "" }, // 104
    { "vcf1_cutoff", "VCF1 Cutoff", 0, 0.62f, "" }, // 105
    { "vcf1_res", "VCF1 Resonance", 0, 0.0f, "" }, // 106
    { "vcf1_mod1", "VCF1 Mod Key CV", 0, 1.0f, "" }, // 107
    { "vcf1_mod2", "VCF1 Mod ADSR", 0, 0.35f, "" }, // 108
    { "vcf1_mod3", "VCF1 Mod LFO1", 0, 0.0f, "" }, // 109
    { "vcf1_mod4", "VCF1 Mod Ext", 0, 0.0f, "" }, // 110
    { "vcf2_lvl1", "VCF2 In VCO1", 0, 0.0f, "" }, // 111
    { "vcf2_lvl2", "VCF2 In VCO2", 0, 0.0f, "" }, // 112
    { "vcf2_lvl3", "VCF2 In VCO3", 0, 0.0f, "" }, // 113
    { "vcf2_lvl4", "VCF2 In Ring Mod", 0, 0.0f, "" }, // 114
    { "vcf2_lvl5", "VCF2 In Ext", 0, 0.0f, "" }, // 115
    { "vcf2_cutoff", "VCF2 Cutoff", 0, 0.7f, "" }, // 116
    { "vcf2_res", "VCF2 Resonance", 0, 0.0f, "" }, // 117
    { "vcf2_mod1", "VCF2 Mod Key CV", 0, 0.0f, "" }, // 118
    { "vcf2_mod2", "VCF2 Mod ADSR", 0, 0.0f, "" }, // 119
    { "vcf2_mod3", "VCF2 Mod LFO1", 0, 0.0f, "" }, // 120
    { "vcf2_mod4", "VCF2 Mod Ext", 0, 0.0f, "" }, // 121
    { "vca1_lvl1", "VCA1 In VCF1", 0, 0.8f, "" }, // 122
    { "vca1_lvl2", "VCA1 In VCF2", 0, 0.0f, "" }, // 123
    { "vca1_lvl3", "VCA1 In Ext", 0, 0.0f, "" }, // 124
    { "vca1_mod1", "VCA1 Mod ADSR", 0, 1.0f, "" }, // 125
    { "vca1_mod2", "VCA1 Mod Ext", 0, 0.0f, "" }, // 126
    { "vca2_lvl1", "VCA2 In VCF1", 0, 0.0f, "" }, // 127
    { "vca2_lvl2", "VCA2 In VCF2", 0, 0.0f, "" }, // 128
    { "vca2_lvl3", "VCA2 In Ext", 0, 0.0f, "" }, // 129
    { "vca2_mod1", "VCA2 Mod ADSR", 0, 0.0f, "" }, // 130
    { "vca2_mod2", "VCA2 Mod Ext", 0, 0.0f, "" }, // 131
    { "rev_lvl1", "Reverb In VCA1", 0, 0.35f, "" }, // 132
    { "rev_lvl2", "Reverb In VCA2", 0, 0.0f, "" }, // 133
    { "rev_lvl3", "Reverb In Ext", 0, 0.0f, "" }, // 134
    { "pan_lvl1", "Pan Level VCA1", 0, 0.75f, "" }, // 135
    { "pan_lvl2", "Pan Level VCA2", 0, 0.75f, "" }, // 136
    { "pan_lvl3", "Pan Level Rev", 0, 0.5f, "" }, // 137
    { "pan_pos1", "Pan 1", 0, 0.5f, "" }, // 138
    { "pan_pos2", "Pan 2", 0, 0.5f, "" }, // 139
    { "pan_pos3", "Pan 3", 0, 0.5f, "" }, // 140
    { "ps_lvl1", "Phaser In VCA1", 0, 0.0f, "" }, // 141
    { "ps_lvl2", "Phaser In VCA2", 0, 0.0f, "" }, // 142
    { "ps_res", "Phaser Resonance", 0, 0.3f, "" }, // 143
    { "vp_level", "Voltage Processor", 0, 0.5f, "" }, // 144
    { "amp_gain", "Amp Gain", 0, 0.5f, "" }, // 145
    { "int_lag", "Integrator Lag", 0, 0.4f, "" }, // 146
    { "adsr1_a", "ADSR1 Attack", 0, 0.18f, "" }, // 147
    { "adsr1_d", "ADSR1 Decay", 0, 0.55f, "" }, // 148
    { "adsr1_s", "ADSR1 Sustain", 0, 0.6f, "" }, // 149
    { "adsr1_r", "ADSR1 Release", 0, 0.5f, "" }, // 150
    { "adsr2_a", "ADSR2 Attack", 0, 0.2f, "" }, // 151
    { "adsr2_d", "ADSR2 Decay", 0, 0.5f, "" }, // 152
    { "adsr2_s", "ADSR2 Sustain", 0, 0.5f, "" }, // 153
    { "adsr2_r", "ADSR2 Release", 0, 0.5f, "" }, // 154
    { "mix_lvl1", "Mixer In 1", 0, 0.0f, "" }, // 155
    { "mix_lvl2", "Mixer In 2", 0, 0.0f, "" }, // 156
    { "mix_lvl3", "Mixer In 3", 0, 0.0f, "" }, // 157
    { "kb_bender", "Bender", 0, 0.5f, "" }, // 158
    { "vcf2_mode", "VCF2 Mode", 3, 2.0f, "HP|BP|LP" }, // 159
    { "std_dest", "Standard Osc Out", 3, 1.0f, "L|LR|R" }, // 160
    { "ps_auto", "Phaser Auto/Ext", 2, 0.0f, "Auto|Ext" }, // 161
    { "extctl", "Ext Controller", 2, 1.0f, "Console|Off" }, // 162
    { "lfo1_wave", "LFO1 Wave Form", 4, 2.0f, "Square|Saw|Triangle|Sine" }, // 163
    { "lfo2_wave", "LFO2 Wave Form", 4, 2.0f, "Pulse|Saw|Triangle|Sine" }, // 164
    { "sh_mode", "S&H Sample Mode", 3, 1.0f, "LFO1|Noise|Ext" }, // 165
    { "sh_clock", "S&H Clock", 2, 1.0f, "Ext|Int" }, // 166
    { "amp_range", "Amp Gain Range", 3, 2.0f, "x1000|x100|x10" }, // 167
    { "step1_hold", "Step 1 Hold", 2, 0.0f, "Normal|Hold" }, // 168
    { "step2_hold", "Step 2 Hold", 2, 0.0f, "Normal|Hold" }, // 169
    { "step3_hold", "Step 3 Hold", 2, 0.0f, "Normal|Hold" }, // 170
    { "step4_hold", "Step 4 Hold", 2, 0.0f, "Normal|Hold" }, // 171
    { "step5_hold", "Step 5 Hold", 2, 0.0f, "Normal|Hold" }, // 172
    { "step6_hold", "Step 6 Hold", 2, 0.0f, "Normal|Hold" }, // 173
    { "step7_hold", "Step 7 Hold", 2, 0.0f, "Normal|Hold" }, // 174
    { "step8_hold", "Step 8 Hold", 2, 0.0f, "Normal|Hold" }, // 175
    { "step9_hold", "Step 9 Hold", 2, 0.0f, "Normal|Hold" }, // 176
    { "step10_hold", "Step 10 Hold", 2, 0.0f, "Normal|Hold" }, // 177
    { "step11_hold", "Step 11 Hold", 2, 0.0f, "Normal|Hold" }, // 178
    { "step12_hold", "Step 12 Hold", 2, 0.0f, "Normal|Hold" }, // 179
    { "par_range_a", "Parallel Range CH-A", 3, 0.0f, "10V|4V|2V" }, // 180
    { "par_range_b", "Parallel Range CH-B", 3, 0.0f, "10V|4V|2V" }, // 181
    { "par_range_c", "Parallel Range CH-C", 3, 0.0f, "10V|4V|2V" }, // 182
    { "ser_mode", "Series Mode", 4, 0.0f, "A|A-B|A-B-C|Manual" }, // 183
    { "ser_repeat", "Series Stop/Repeat", 2, 1.0f, "Stop|Repeat" }, // 184
    { "kb_bendrange", "Bend Range", 4, 1.0f, "5V|1V|0.1V|Off" }, // 185
    { "vco1_keycv", "VCO1 Key CV", 2, 0.0f, "On|Off" }, // 186
    { "vco1_att1", "VCO1 Mod LFO1 Attenuator", 2, 1.0f, "1/10|1" }, // 187
    { "vco1_att2", "VCO1 Mod Ext Attenuator", 2, 1.0f, "1/10|1" }, // 188
    { "vco2_syncmode", "VCO2 Sync Mode", 2, 0.0f, "Strong|Weak" }, // 189
    { "vco2_keycv", "VCO2 Key CV", 2, 0.0f, "On|Off" }, // 190
    { "vco2_att1", "VCO2 Mod LFO1 Attenuator", 2, 1.0f, "1/10|1" }, // 191
    { "vco2_att2", "VCO2 Mod ADSR1 Attenuator", 2, 1.0f, "1/10|1" }, // 192
    { "vco2_att3", "VCO2 Mod Ext Attenuator", 2, 1.0f, "1/10|1" }, // 193
    { "vco3_syncmode", "VCO3 Sync Mode", 2, 0.0f, "Strong|Weak" }, // 194
    { "vco3_keycv", "VCO3 Key CV", 2, 0.0f, "On|Off" }, // 195
    { "vco3_att1", "VCO3 Mod LFO1 Attenuator", 2, 1.0f, "1/10|1" }, // 196
    { "vco3_att2", "VCO3 Mod S&H Attenuator", 2, 1.0f, "1/10|1" }, // 197
    { "vco3_att3", "VCO3 Mod Ext Attenuator", 2, 1.0f, "1/10|1" }, // 198
    { "vcf1_adsr", "VCF1 ADSR Select", 2, 0.0f, "ADSR1|ADSR2" }, // 199
    { "vcf2_adsr", "VCF2 ADSR Select", 2, 0.0f, "ADSR1|ADSR2" }, // 200
    { "vca1_exp", "VCA1 Lin/Exp", 2, 0.0f, "Lin|Exp" }, // 201
    { "vca1_adsr", "VCA1 ADSR Select", 2, 0.0f, "ADSR1|ADSR2" }, // 202
    { "vca2_exp", "VCA2 Lin/Exp", 2, 0.0f, "Lin|Exp" }, // 203
    { "vca2_adsr", "VCA2 ADSR Select", 2, 0.0f, "ADSR1|ADSR2" }, // 204
    { "lfo1_keytrig", "LFO1 Key Trig", 2, 1.0f, "On|Off" }, // 205
    { "lfo2_keytrig", "LFO2 Key Trig", 2, 1.0f, "On|Off" }, // 206
    { "adsr1_mode", "ADSR1 Mode", 3, 0.0f, "Gate+Trig|Gate|Ext Gate" }, // 207
    { "adsr1_time", "ADSR1 Time Range", 2, 0.0f, "x1|x1/10" }, // 208
    { "adsr2_mode", "ADSR2 Mode", 3, 0.0f, "Gate+Trig|Gate|Ext Gate" }, // 209
    { "adsr2_time", "ADSR2 Time Range", 2, 0.0f, "x1|x1/10" }, // 210
    { "power", "Power", 2, 0.0f, "On|Off" }, // 211
    { "clk_range", "Clock Range", 2, 0.0f, "x10|x1" }, // 212
    { "kb_portaon", "Portamento", 2, 0.0f, "Off|On" }, // 213
    { "vco1_wave", "VCO1 Wave Form", 4, 2.0f, "Sine|Triangle|Sawtooth|Pulse" }, // 214
    { "vco2_wave", "VCO2 Wave Form", 4, 2.0f, "Sine|Triangle|Sawtooth|Pulse" }, // 215
    { "vco3_wave", "VCO3 Wave Form", 4, 3.0f, "Sine|Triangle|Sawtooth|Pulse" }, // 216
    { "rm_x", "Ring Mod X", 4, 0.0f, "VCO1|VCO2|VCO3|Ext" }, // 217
    { "rm_y", "Ring Mod Y", 4, 1.0f, "VCO1|VCO2|Noise|Ext" }, // 218
};

// Finds the row whose id equals `id` by a linear scan from row 0, so at most 219 comparisons; a
// duplicated id would only ever find its first row.
int findControlIndex(std::string_view id) noexcept
{
    // Comparing a string_view with a row's C string compares the characters in full, case and
    // length included: "vco1_range" gives 1, while "VCO1_RANGE" or "vco1_rang" give no match.
    for (int i = 0; i < numControls; ++i)
        if (id == controlDefs[i].id)
            return i;
    // -1 means no such control; it is out of range for controlDefs, so callers must check it
    // before indexing.
    return -1;
}
