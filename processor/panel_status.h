#pragma once
// What the processor publishes for the editor after every block: lamps and
// meters, bend position, sequencer step, channel and run state, power, key
// lamps, CPU load and MIDI activity. Every member is its own atomic, stored
// relaxed once per block; readers accept values of two consecutive blocks mixed.

#include <array>
#include <atomic>
#include <cstdint>

struct PanelStatus {
    std::atomic<float> vcf1Over{0}, vcf2Over{0};   // filter input overload lamps
    std::atomic<float> vcf1Level{0}, vcf2Level{0}; // filter output lamps
    std::atomic<float> vca1Over{0}, vca2Over{0};   // VCA input overload lamps
    std::atomic<float> vca1Level{0}, vca2Level{0}; // VCA output lamps
    std::atomic<float> ringLevel{0};
    std::atomic<float> efLevel{0};
    std::atomic<float> lfo1Lamp{0}, lfo2Lamp{0};
    std::atomic<float> meterL{0}, meterR{0};
    std::atomic<float> pshaperLamp{0};
    std::atomic<float> clockLamp{0};
    std::atomic<float> bendPosition{0}; // -1..1, the bend handed to the engine in the block's last chunk
    std::atomic<int32_t> seqStep{0};    // 0..11
    std::atomic<int32_t> seqChannel{0}; // 0..2
    std::atomic<bool> seqRunning{false};
    std::atomic<bool> powerOn{true};
    std::array<std::atomic<bool>, 128> keyLit{}; // per MIDI note: held on screen or by MIDI
    std::atomic<float> cpuLoad{0};               // smoothed share of a block's duration spent in processBlock,
                                                 // measured on one block per 256 samples
    std::atomic<bool> midiActivity{false};       // set by every block that carries MIDI; the status bar clears it
};
