#include "zq48_processor.h"

#include <algorithm>
#include <cmath>

ZQ48Processor::ZQ48Processor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "ZQ48", createLayout())
{
    for (int i = 0; i < numControls; ++i) {
        panelParam[static_cast<size_t>(i)] = apvts.getRawParameterValue(controlDefs[i].id);
        paramIds.add(controlDefs[i].id);
    }
    for (const auto& def : settingDefs()) {
        settingParam.push_back(apvts.getRawParameterValue(def.id));
        paramIds.add(def.id);
    }
    resolveSettings();
    for (auto& source : publishedSource)
        source.store(-1);
    for (auto& cc : ccMap)
        cc.store(-1);
    // The weak-reference master is made here, once, so that notifications
    // posted from several threads only ever copy it.
    masterReference.getSharedPointer(this);

    // The preset list, then program 0 ("Init"): its END (and START for a
    // sequence) waits in the action queue for the first block.
    loadFactoryPresets();
    rescanUserPresets();
    if (!presets.empty())
        loadProgram(0, ChangeBy::construction);
    hostProgramCount = static_cast<int>(presets.size());
    hostReports.listen();
}

ZQ48Processor::~ZQ48Processor() = default;

bool ZQ48Processor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

int ZQ48Processor::qualityFactor() const noexcept
{
    const float value = qualityParam != nullptr ? qualityParam->load() : 0.0f;
    // Truncated toward zero and clamped to 0..2; a non-finite value counts as 0.
    const int q = std::isfinite(value) ? static_cast<int>(std::clamp(value, 0.0f, 2.0f)) : 0;
    return 1 << q;
}

void ZQ48Processor::prepareToPlay(double newSampleRate, int samplesPerBlock)
{
    sampleRate = newSampleRate;
    blockSize = std::max(64, samplesPerBlock);
    engine.prepare(sampleRate, blockSize, qualityFactor());
    // No control glides after a prepare.
    for (int i = 0; i < numControls; ++i)
        panelTarget[static_cast<size_t>(i)] = panelSmoothed[static_cast<size_t>(i)] =
            panelParam[static_cast<size_t>(i)]->load();
    bufL.assign(static_cast<size_t>(blockSize + 64), 0.0f);
    bufR.assign(static_cast<size_t>(blockSize + 64), 0.0f);
    appliedRoutingVersion = -1; // the next block copies the routing into the freshly prepared engine
    panelStill = false;         // the next chunk hands the values to the engine
    loadBlocksToSkip = 0;
}

void ZQ48Processor::releaseAllNotes() noexcept
{
    engine.keyboard.allNotesOff();
}

void ZQ48Processor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    hostReports.renew();
    buffer.clear();
    if (!bypassReleased) {
        // Notes held when the bypass began must not hang once it ends; the
        // screen keyboard's marks stay, it still holds its keys.
        releaseAllNotes();
        std::fill(keyDown.begin() + 128, keyDown.end(), false);
        bypassReleased = true;
    }
    midi.clear();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZQ48Processor();
}
