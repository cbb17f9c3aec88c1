#pragma once
// The traffic of a playing session, drawn from a seeded generator: the MIDI a
// host hands to one block, and what the message thread does between blocks
// (screen keys, sequencer buttons, cord edits, parameter changes, MIDI learn,
// reading the state back). Shared by the real-time safety test and the thread
// stress test.

#include <vector>

#include "zq48_processor.h"

namespace workload {

// Controllers that the session learns for parameters, and the parameters.
inline constexpr int learnedControllers[] = {74, 75, 20};
inline constexpr const char* learnedParameters[] = {"vcf1_cutoff", "vco2_pitch", "vcf1_res"};

inline juce::MidiMessage randomMidi(juce::Random& rng)
{
    const int channel = 1 + rng.nextInt(16);
    const int note = rng.nextInt(128);
    switch (rng.nextInt(14)) {
    case 0:
    case 1:
    case 2:
        return juce::MidiMessage::noteOn(channel, 36 + rng.nextInt(49), static_cast<juce::uint8>(1 + rng.nextInt(127)));
    case 3:
        return juce::MidiMessage::noteOn(channel, 36 + rng.nextInt(49), static_cast<juce::uint8>(0));
    case 4:
    case 5:
        return juce::MidiMessage::noteOff(channel, 36 + rng.nextInt(49));
    case 6:
        return juce::MidiMessage::pitchWheel(channel, rng.nextInt(16384));
    case 7:
        return juce::MidiMessage::controllerEvent(channel, 1, rng.nextInt(128));
    case 8:
        return juce::MidiMessage::channelPressureChange(channel, rng.nextInt(128));
    case 9:
        return juce::MidiMessage::aftertouchChange(channel, note, rng.nextInt(128));
    case 10:
    case 11:
        return juce::MidiMessage::controllerEvent(channel, learnedControllers[rng.nextInt(3)], rng.nextInt(128));
    case 12: {
        const int resets[] = {120, 121, 123, 64};
        return juce::MidiMessage::controllerEvent(channel, resets[rng.nextInt(4)], 0);
    }
    default:
        // Any learnable controller: captured when learning is armed.
        return juce::MidiMessage::controllerEvent(channel, rng.nextInt(120), rng.nextInt(128));
    }
}

// Fills `midi` with up to six events at random samples of an n-sample block.
inline void fillBlockMidi(juce::Random& rng, int n, juce::MidiBuffer& midi)
{
    midi.clear();
    const int count = rng.nextInt(7);
    for (int i = 0; i < count; ++i)
        midi.addEvent(randomMidi(rng), rng.nextInt(n));
}

inline std::vector<Cable> randomCords(juce::Random& rng)
{
    std::vector<Cable> cords;
    const char* colours[] = {"red", "blue", "yellow", "green", "white", "black"};
    const int count = rng.nextInt(12);
    while (static_cast<int>(cords.size()) < count) {
        const int src = rng.nextInt(numJacks);
        const int dst = rng.nextInt(numJacks);
        if (src == dst || jackDefs[src].kind == JackKind::input || jackDefs[dst].kind == JackKind::output)
            continue;
        cords.push_back({src, dst, colours[rng.nextInt(6)]});
    }
    return cords;
}

// Arms learning for one of the session's parameters, as the editor does.
inline void armLearning(ZQ48Processor& p, juce::Random& rng)
{
    p.learnTarget.store(p.paramIds.indexOf(learnedParameters[rng.nextInt(3)]));
    p.learnArmed.store(true);
}

// What the message thread does between two blocks; `changeQuality` also lets
// it change the oversampling, which the audio thread takes up at its next
// block. Returns a figure read back from the state, so the reads are not
// optimised away.
inline int messageThreadStep(ZQ48Processor& p, juce::Random& rng, bool changeQuality)
{
    int seen = 0;
    switch (rng.nextInt(12)) {
    case 0:
    case 1: {
        const int k = 36 + rng.nextInt(49);
        p.postToAudio(static_cast<int>(UiMessageType::keyDown), k);
        p.postToAudio(static_cast<int>(UiMessageType::keyUp), rng.nextBool() ? k : 36 + rng.nextInt(49));
        break;
    }
    case 2:
        p.postToAudio(3 + rng.nextInt(6), rng.nextInt(20) - 5); // sequencer buttons, arguments out of range too
        break;
    case 3:
        p.setCables(randomCords(rng));
        break;
    case 4: {
        const int control = rng.nextInt(numControls);
        p.setParameterValue(controlDefs[control].id, rng.nextFloat() * (controlDefs[control].steps > 0 ? 12.0f : 1.0f));
        break;
    }
    case 5: {
        const char* settings[] = {"voices", "droop", "vcf1_model", "vcf1_mode", "drift", "seq_clock", "midi_bend", "output"};
        p.setParameterValue(settings[rng.nextInt(8)], rng.nextFloat() * 4.0f);
        break;
    }
    case 6:
        armLearning(p, rng);
        break;
    case 7:
        if (rng.nextInt(4) == 0)
            p.clearMidiLearn(learnedParameters[rng.nextInt(3)]);
        break;
    case 8:
        for (const auto& cord : p.getCables())
            seen += cord.dst;
        break;
    case 9:
        p.presetName.set(rng.nextBool() ? "Init" : "Session " + juce::String(rng.nextInt(100)));
        seen += p.presetName.get().length();
        break;
    case 10:
        seen += p.status.seqStep.load() + (p.status.keyLit[60].load() ? 1 : 0) + (p.status.midiActivity.exchange(false) ? 1 : 0);
        seen += static_cast<int>(p.status.meterL.load() * 10.0f + p.status.cpuLoad.load());
        for (const auto& cc : p.ccMap)
            seen += cc.load() >= 0 ? 1 : 0;
        break;
    default:
        if (changeQuality && rng.nextInt(8) == 0)
            p.setParameterValue("quality", static_cast<float>(rng.nextInt(3)));
        p.manualGate.store(rng.nextBool());
        break;
    }
    return seen;
}

} // namespace workload
