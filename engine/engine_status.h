#pragma once
// The engine's lamp, meter and sequencer values after each render, from which
// the processor fills what it publishes for the editor.

#include <cstdint>

struct EngineStatus {
    float vcf1Over = 0, vcf2Over = 0;   // filter input overload lamps 0..1
    float vcf1Level = 0, vcf2Level = 0; // filter output level lamps
    float vca1Over = 0, vca2Over = 0;   // VCA input overload lamps 0..1
    float vca1Level = 0, vca2Level = 0; // VCA output level lamps
    float ringLevel = 0;                // ring modulator lamp
    float efLevel = 0;                  // envelope follower lamp 0..1
    float lfo1Lamp = 0, lfo2Lamp = 0;   // 0..1
    float meterL = 0, meterR = 0;       // output meters
    float pshaperLamp = 0;              // 1 while the pulse shaper's pulse lasts
    float clockLamp = 0;                // 1 while the sequencer clock output is above 1 V
    int32_t seqStep = 0;                // 0..11
    int32_t seqChannel = 0;             // channel shown, 0..2
    bool seqRunning = false;
    bool powerOn = true;
};
