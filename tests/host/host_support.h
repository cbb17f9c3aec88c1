#pragma once
// Loading the built ZQ48.vst3 through JUCE's VST3 hosting and driving it as a
// host would: the instance, its own parameters, rendering with MIDI.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace host_support {

inline juce::OwnedArray<juce::PluginDescription> findTypes()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, ZQ48_VST3_BUNDLE);
    return types;
}

inline std::unique_ptr<juce::AudioPluginInstance> load(double rate = 48000, int block = 512)
{
    auto types = findTypes();
    if (types.isEmpty())
        return nullptr;
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription(*types[0], rate, block, error);
    EXPECT_TRUE(error.isEmpty()) << error;
    return instance;
}

// The wrapper adds its own parameters after the instrument's: Bypass, Program
// (with more than one program) and hidden MIDI controller parameters.
inline bool isWrapperParameter(const juce::AudioProcessorParameter& p)
{
    const auto name = p.getName(1024);
    return name == "Bypass" || name == "Program" || name.startsWith("MIDI CC ");
}

inline std::vector<juce::AudioProcessorParameter*> ownParameters(juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> own;
    for (auto* p : instance.getParameters()) {
        if (isWrapperParameter(*p))
            break;
        own.push_back(p);
    }
    return own;
}

// Every sample finite and not subnormal; returns the number of bad samples.
inline int badSamples(const juce::AudioBuffer<float>& buffer)
{
    int bad = 0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i) {
            const float v = buffer.getSample(ch, i);
            if (!std::isfinite(v) || std::fpclassify(v) == FP_SUBNORMAL)
                ++bad;
        }
    return bad;
}

inline float peakOf(const juce::AudioBuffer<float>& buffer)
{
    float m = 0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        m = std::max(m, buffer.getMagnitude(ch, 0, buffer.getNumSamples()));
    return m;
}

struct Rendered {
    float peak = 0;
    int bad = 0;
};

// Renders `seconds` in blocks of `block`, with `midi` in the first block.
inline Rendered render(juce::AudioPluginInstance& instance, double rate, int block, double seconds,
                       juce::MidiBuffer midi = {}, bool bypassed = false)
{
    Rendered r;
    const int channels = std::max(1, instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer(channels, block);
    for (int done = 0; done < static_cast<int>(seconds * rate); done += block) {
        buffer.clear();
        if (bypassed)
            instance.processBlockBypassed(buffer, midi);
        else
            instance.processBlock(buffer, midi);
        midi.clear();
        r.peak = std::max(r.peak, peakOf(buffer));
        r.bad += badSamples(buffer);
    }
    return r;
}

inline juce::MidiBuffer chord(std::initializer_list<int> notes, bool on, int sample = 0)
{
    juce::MidiBuffer midi;
    for (int n : notes)
        midi.addEvent(on ? juce::MidiMessage::noteOn(1, n, static_cast<juce::uint8>(100))
                         : juce::MidiMessage::noteOff(1, n),
                      sample);
    return midi;
}

} // namespace host_support
