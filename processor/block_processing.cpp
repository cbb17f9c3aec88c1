// The audio callback: learned controller; parameters, settings, routing and
// queued editor actions once per block; host transport; then the block
// rendered in chunks of at most 32 samples that end at every MIDI event, the
// continuous controls gliding 30 % of the remaining way per chunk; last the
// output channels, the status for the editor and the CPU load.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine_settings.h"
#include "zq48_processor.h"

namespace {
constexpr int maxChunk = 32;
constexpr float smoothing = 0.3f; // share of the remaining distance per chunk
} // namespace

float ZQ48Processor::readSetting(const char* id) const noexcept
{
    const auto& defs = settingDefs();
    for (size_t i = 0; i < defs.size() && i < settingParam.size(); ++i)
        if (std::strcmp(defs[i].id, id) == 0)
            return settingParam[i] != nullptr ? settingParam[i]->load() : 0.0f;
    return 0.0f;
}

void ZQ48Processor::smoothPanel() noexcept
{
    for (int i = 0; i < numControls; ++i) {
        const auto k = static_cast<size_t>(i);
        const float target = panelTarget[k];
        float& value = panelSmoothed[k];
        if (controlDefs[i].steps > 0)
            value = target; // switches take their position at once
        else
            value = (target - value) * smoothing + value;
        if (!std::isfinite(value))
            value = std::isfinite(target) ? target : 0.0f;
        engine.params[i] = value;
    }
}

void ZQ48Processor::publishStatus() noexcept
{
    const EngineStatus& s = engine.status;
    status.vcf1Over.store(s.vcf1Over);
    status.vcf2Over.store(s.vcf2Over);
    status.vcf1Level.store(s.vcf1Level);
    status.vcf2Level.store(s.vcf2Level);
    status.vca1Over.store(s.vca1Over);
    status.vca2Over.store(s.vca2Over);
    status.vca1Level.store(s.vca1Level);
    status.vca2Level.store(s.vca2Level);
    status.ringLevel.store(s.ringLevel);
    status.efLevel.store(s.efLevel);
    status.lfo1Lamp.store(s.lfo1Lamp);
    status.lfo2Lamp.store(s.lfo2Lamp);
    status.meterL.store(s.meterL);
    status.meterR.store(s.meterR);
    status.pshaperLamp.store(s.pshaperLamp);
    status.clockLamp.store(s.clockLamp);
    status.bendPosition.store(engine.bendInput);
    status.seqStep.store(s.seqStep);
    status.seqChannel.store(s.seqChannel);
    status.seqRunning.store(s.seqRunning);
    status.powerOn.store(s.powerOn);
    for (size_t k = 0; k < 128; ++k)
        status.keyLit[k].store(keyDown[k] || keyDown[128 + k]);
}

void ZQ48Processor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const double startMs = juce::Time::getMillisecondCounterHiRes();

    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;
    bypassReleased = false;

    // Only a host that breaks its announced block size gets here; the engine
    // renders in chunks, so only these two buffers need the room.
    if (bufL.size() < static_cast<size_t>(n)) {
        bufL.resize(static_cast<size_t>(n));
        bufR.resize(static_cast<size_t>(n));
    }

    if (!midi.isEmpty())
        status.midiActivity.store(true);

    // Bind a controller captured by MIDI learn: it drives its parameter from
    // this block on, and a parameter is driven by one controller at most.
    const int learned = learnedCc.exchange(-1);
    const int target = learnTarget.load();
    if (learned >= 0 && learned < static_cast<int>(ccMap.size()) && target >= 0 && target < paramIds.size()) {
        for (auto& cc : ccMap)
            if (cc.load() == target)
                cc.store(-1);
        ccMap[static_cast<size_t>(learned)].store(target);
        hostNotices.note(HostNotices::nonParameterState); // the assignments are saved with the project
    }

    // What the other threads set is read here, once per block: parameters,
    // settings, routing and the number of queued actions. It is taken up
    // only when no program, RANDOM or restored state was under way while it
    // was read; else this block keeps the previous block's and the next
    // block tries again, so that a program lands whole at one block.
    const int versionBefore = patchVersion.load();
    const bool changingBefore = patchChanging.load() != 0;
    std::array<float, numControls> targets;
    for (size_t k = 0; k < targets.size(); ++k)
        targets[k] = panelParam[k]->load();
    SettingValues settings;
    settings.voices = readSetting("voices");
    settings.droop = readSetting("droop");
    settings.vcf1Model = readSetting("vcf1_model");
    settings.vcf1Mode = readSetting("vcf1_mode");
    settings.drift = readSetting("drift");
    settings.seqClock = readSetting("seq_clock");
    settings.seqFollow = readSetting("seq_follow");
    settings.output = readSetting("output");
    const int factor = qualityFactor();
    const auto* bendParam = apvts.getRawParameterValue("midi_bend");
    const bool bendOn = bendParam != nullptr && bendParam->load() > 0.5f;
    const int version = routingVersion.load();
    if (version != appliedRoutingVersion)
        for (size_t j = 0; j < stagedSource.size(); ++j)
            stagedSource[j] = publishedSource[j].load();
    const int queued = fifo.getNumReady();
    const bool settled = !changingBefore && patchChanging.load() == 0 && patchVersion.load() == versionBefore;

    if (settled) {
        panelTarget = targets;
        midiBendOn = bendOn;

        // A changed oversampling setting takes effect here, without a gap and
        // without allocating: prepareToPlay made room for every factor.
        engine.setFactor(factor);

        KeyboardController& kb = engine.keyboard;
        const int previousMode = kb.mode;
        const int previousVoices = kb.mode == KeyboardController::poly ? kb.polyCount : 1;
        applySettings(engine, settings);
        const int voices = kb.mode == KeyboardController::poly ? kb.polyCount : 1;
        if (kb.mode != previousMode || voices != previousVoices) {
            // A new voice mode starts from silence; the key lamps go dark with this block's publication.
            releaseAllNotes();
            keyDown.fill(false);
        }

        // Routing: copied once per change, whatever number of versions came in between.
        if (version != appliedRoutingVersion) {
            appliedRoutingVersion = version;
            std::copy(stagedSource.begin(), stagedSource.end(), engine.cableSource);
            engine.updatePolyRouting();
        }

        // Editor actions, oldest first, before any sample of the block.
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToRead(queued, start1, size1, start2, size2);
        for (int i = 0; i < size1; ++i)
            applyUiMessage(fifoItems[static_cast<size_t>(start1 + i)]);
        for (int i = 0; i < size2; ++i)
            applyUiMessage(fifoItems[static_cast<size_t>(start2 + i)]);
        fifo.finishedRead(size1 + size2);
    }

    engine.manualGate = manualGate.load();
    auto bendForEngine = [&] { return midiBendOn ? std::clamp(midiBend, -1.0f, 1.0f) : 0.0f; };
    engine.bendInput = bendForEngine();

    // Host transport; the standalone program's play head supplies none of it.
    double bpm = 120.0, ppq = 0.0;
    bool playing = false, hasPosition = false;
    if (auto* head = getPlayHead()) {
        if (const auto position = head->getPosition()) {
            if (const auto b = position->getBpm())
                bpm = *b;
            if (const auto p = position->getPpqPosition()) {
                ppq = *p;
                hasPosition = true;
            }
            playing = position->getIsPlaying();
        }
    }
    engine.bpm = bpm;
    engine.ppq = ppq;
    engine.hostPlaying = playing;

    // Render in chunks that end at the next event, so notes start on their sample.
    auto event = midi.cbegin();
    const auto events = midi.cend();
    for (int pos = 0; pos < n;) {
        int end = std::min(pos + maxChunk, n);
        for (; event != events && (*event).samplePosition <= pos; ++event)
            handleMidi((*event).getMessage());
        if (event != events)
            end = std::min(end, (*event).samplePosition);
        engine.bendInput = bendForEngine();
        smoothPanel();
        if (hasPosition && playing)
            engine.ppq = ppq + pos * bpm / 60.0 / sampleRate; // the position of the chunk's first sample
        engine.render(bufL.data() + pos, bufR.data() + pos, end - pos);
        pos = end;
    }
    for (; event != events; ++event)
        handleMidi((*event).getMessage());
    midi.clear(); // the instrument produces no MIDI

    auto out = getBusBuffer(buffer, false, 0);
    const int outChannels = out.getNumChannels();
    if (outChannels >= 2) {
        out.copyFrom(0, 0, bufL.data(), n);
        out.copyFrom(1, 0, bufR.data(), n);
    } else if (outChannels == 1) {
        float* mono = out.getWritePointer(0);
        for (int i = 0; i < n; ++i)
            mono[i] = 0.5f * bufL[static_cast<size_t>(i)] + 0.5f * bufR[static_cast<size_t>(i)];
    }
    for (int ch = outChannels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear(ch, 0, n);

    publishStatus();

    const double elapsed = (juce::Time::getMillisecondCounterHiRes() - startMs) * 0.001;
    const auto load = static_cast<float>(elapsed / (n / sampleRate));
    status.cpuLoad.store(load * 0.1f + status.cpuLoad.load() * 0.9f);
}
