#pragma once
// Helpers for driving the processor as a host would: prepared instances,
// blocks with MIDI events at given samples, signal measures.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "zq48_processor.h"

namespace testing_support {

inline std::unique_ptr<ZQ48Processor> preparedProcessor(double rate = 48000, int block = 512)
{
    auto p = std::make_unique<ZQ48Processor>();
    p->prepareToPlay(rate, block);
    return p;
}

struct Event {
    int sample;
    juce::MidiMessage message;
};

// Runs one block of n samples on `channels` channels (filled with `fill`
// first) with the given events, and returns the buffer.
inline juce::AudioBuffer<float> runBlock(ZQ48Processor& p, int n, const std::vector<Event>& events = {},
                                         int channels = 2, float fill = 0.0f)
{
    juce::AudioBuffer<float> buffer(channels, n);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), fill, n);
    juce::MidiBuffer midi;
    for (const auto& e : events)
        midi.addEvent(e.message, e.sample);
    p.processBlock(buffer, midi);
    return buffer;
}

inline float peak(const juce::AudioBuffer<float>& b, int channel, int from = 0, int to = -1)
{
    if (to < 0)
        to = b.getNumSamples();
    float m = 0;
    for (int i = from; i < to; ++i)
        m = std::max(m, std::abs(b.getSample(channel, i)));
    return m;
}

inline void setPlain(ZQ48Processor& p, const char* id, float plain)
{
    p.setParameterValue(id, plain);
}

// A prepared processor after one block, so whatever its construction queued
// (the END of loading program 0) has been applied.
inline std::unique_ptr<ZQ48Processor> settledProcessor()
{
    auto p = preparedProcessor();
    runBlock(*p, 32);
    return p;
}

// The largest patch the readers keep, as a preset document: a cord between
// every pair of jacks that may be joined, and every colour (unless `colour`
// names one) and the name as long as a patch keeps them, made of the
// character that takes the most room once written (U+10FFFF: twelve bytes as
// a JSON escape, ten as an XML character reference); `times` lists every
// cord that many times.
inline juce::var largestPatchDocument(int times = 1, const juce::String& colour = {})
{
    const juce::String widest = juce::String::charToString(static_cast<juce::juce_wchar>(0x10ffff));
    const juce::String colourName =
        colour.isNotEmpty() ? colour : juce::String::repeatedString(widest, maxColourLength);
    juce::Array<juce::var> cords;
    for (int round = 0; round < times; ++round)
        for (int src = 0; src < numJacks; ++src)
            for (int dst = 0; dst < numJacks; ++dst)
                if (cordMayJoin(src, dst)) {
                    auto* cord = new juce::DynamicObject();
                    cord->setProperty("src", jackDefs[src].id);
                    cord->setProperty("dst", jackDefs[dst].id);
                    cord->setProperty("color", colourName);
                    cords.add(juce::var(cord));
                }
    auto* document = new juce::DynamicObject();
    document->setProperty("name", juce::String::repeatedString(widest, maxPresetNameLength));
    document->setProperty("cables", cords);
    return juce::var(document);
}

// A state block around the bytes of any XML text: magic, length, text, zero
// byte.
inline juce::MemoryBlock framedBytes(const std::string& xml)
{
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(xml.size()));
    out.write(xml.data(), xml.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

// Whether a keyboard voice plays the note with its gate on.
inline bool sounding(const KeyboardController& kb, int note)
{
    for (const auto& v : kb.voices)
        if (v.note == note && v.gate)
            return true;
    return false;
}

} // namespace testing_support
