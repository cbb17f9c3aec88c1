#include "zq48_processor.h"

namespace {
constexpr int maxChunk = 32;
}

ZQ48Processor::ZQ48Processor()
    : AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
}

void ZQ48Processor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    engine.prepare(sampleRate, samplesPerBlock, 2);
}

bool ZQ48Processor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    if (!layouts.getMainInputChannelSet().isDisabled() && layouts.inputBuses.size() > 0)
        return false;
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

void ZQ48Processor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (channels == 0)
        return;
    float scratchR[maxChunk];
    for (int start = 0; start < n; start += maxChunk) {
        const int len = std::min(maxChunk, n - start);
        float* left = buffer.getWritePointer(0, start);
        float* right = channels > 1 ? buffer.getWritePointer(1, start) : scratchR;
        engine.render(left, right, len);
    }
}

juce::AudioProcessorEditor* ZQ48Processor::createEditor()
{
    return new juce::GenericAudioProcessorEditor(*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZQ48Processor();
}
