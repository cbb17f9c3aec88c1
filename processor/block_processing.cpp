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

// The settings the engine mirrors, in the order of engineSettingParam.
struct EngineSetting {
    const char* id;
    float SettingValues::*field;
};
constexpr EngineSetting engineSettings[ZQ48Processor::numEngineSettings] = {
    {"voices", &SettingValues::voices},        {"droop", &SettingValues::droop},
    {"vcf1_model", &SettingValues::vcf1Model}, {"vcf1_mode", &SettingValues::vcf1Mode},
    {"drift", &SettingValues::drift},          {"seq_clock", &SettingValues::seqClock},
    {"seq_follow", &SettingValues::seqFollow}, {"output", &SettingValues::output},
};

// The CPU load is measured on one block per this many samples (on every
// block from this size up): timing a block reads the clock twice, which
// small blocks would otherwise pay again and again.
constexpr int loadSpan = 256;
} // namespace

void ZQ48Processor::resolveSettings() noexcept
{
    const auto& defs = settingDefs();
    const auto find = [&](const char* id) -> std::atomic<float>* {
        for (size_t i = 0; i < defs.size() && i < settingParam.size(); ++i)
            if (std::strcmp(defs[i].id, id) == 0)
                return settingParam[i];
        return nullptr;
    };
    for (size_t k = 0; k < engineSettingParam.size(); ++k)
        engineSettingParam[k] = find(engineSettings[k].id);
    qualityParam = find("quality");
    midiBendParam = find("midi_bend");
}

void ZQ48Processor::takeUpSettings(const std::array<float, numEngineSettings>& raw) noexcept
{
    // Bit for bit, so that a value that is not a number counts as unchanged too.
    if (reuseUnchanged && settingsApplied &&
        std::memcmp(raw.data(), appliedSettings.data(), sizeof(float) * raw.size()) == 0)
        return;
    appliedSettings = raw;
    settingsApplied = true;
    SettingValues settings;
    for (size_t k = 0; k < raw.size(); ++k)
        settings.*engineSettings[k].field = raw[k];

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
}

void ZQ48Processor::smoothPanel() noexcept
{
    // A step that moved no value, towards the same targets, would move none
    // again: the engine already holds the values.
    if (reuseUnchanged && panelStill &&
        std::memcmp(panelTarget.data(), stillTarget.data(), sizeof(float) * panelTarget.size()) == 0)
        return;
    bool moved = false;
    for (int i = 0; i < numControls; ++i) {
        const auto k = static_cast<size_t>(i);
        const float target = panelTarget[k];
        float& value = panelSmoothed[k];
        const float before = value;
        if (controlDefs[i].steps > 0)
            value = target; // switches take their position at once
        else
            value = (target - value) * smoothing + value;
        if (!std::isfinite(value))
            value = std::isfinite(target) ? target : 0.0f;
        moved = moved || std::memcmp(&value, &before, sizeof(float)) != 0;
        engine.params[i] = value;
    }
    panelStill = !moved;
    if (panelStill)
        stillTarget = panelTarget;
}

void ZQ48Processor::publishStatus() noexcept
{
    // The editor reads only the latest value of each, and nothing orders one
    // against another: relaxed stores, plain moves on the audio thread.
    constexpr auto relaxed = std::memory_order_relaxed;
    const EngineStatus& s = engine.status;
    status.vcf1Over.store(s.vcf1Over, relaxed);
    status.vcf2Over.store(s.vcf2Over, relaxed);
    status.vcf1Level.store(s.vcf1Level, relaxed);
    status.vcf2Level.store(s.vcf2Level, relaxed);
    status.vca1Over.store(s.vca1Over, relaxed);
    status.vca2Over.store(s.vca2Over, relaxed);
    status.vca1Level.store(s.vca1Level, relaxed);
    status.vca2Level.store(s.vca2Level, relaxed);
    status.ringLevel.store(s.ringLevel, relaxed);
    status.efLevel.store(s.efLevel, relaxed);
    status.lfo1Lamp.store(s.lfo1Lamp, relaxed);
    status.lfo2Lamp.store(s.lfo2Lamp, relaxed);
    status.meterL.store(s.meterL, relaxed);
    status.meterR.store(s.meterR, relaxed);
    status.pshaperLamp.store(s.pshaperLamp, relaxed);
    status.clockLamp.store(s.clockLamp, relaxed);
    status.bendPosition.store(engine.bendInput, relaxed);
    status.seqStep.store(s.seqStep, relaxed);
    status.seqChannel.store(s.seqChannel, relaxed);
    status.seqRunning.store(s.seqRunning, relaxed);
    status.powerOn.store(s.powerOn, relaxed);
    for (size_t k = 0; k < 128; ++k)
        status.keyLit[k].store(keyDown[k] || keyDown[128 + k], relaxed);
}

void ZQ48Processor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    hostReports.renew();
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;
    // This block is timed for the CPU load when enough samples have passed since the last one timed.
    const bool timed = loadBlocksToSkip <= 0;
    const double startMs = timed ? juce::Time::getMillisecondCounterHiRes() : 0.0;
    bypassReleased = false;

    // Only a host that breaks its announced block size gets here; the engine
    // renders in chunks, so only these two buffers need the room.
    if (bufL.size() < static_cast<size_t>(n)) {
        bufL.resize(static_cast<size_t>(n));
        bufR.resize(static_cast<size_t>(n));
    }

    if (!midi.isEmpty())
        status.midiActivity.store(true, std::memory_order_relaxed);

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
    std::array<float, numEngineSettings> settings;
    for (size_t k = 0; k < settings.size(); ++k)
        settings[k] = engineSettingParam[k] != nullptr ? engineSettingParam[k]->load() : 0.0f;
    const int factor = qualityFactor();
    const bool bendOn = midiBendParam != nullptr && midiBendParam->load() > 0.5f;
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

        takeUpSettings(settings);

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

    if (timed) {
        const double elapsed = (juce::Time::getMillisecondCounterHiRes() - startMs) * 0.001;
        const auto load = static_cast<float>(elapsed / (n / sampleRate));
        status.cpuLoad.store(load * 0.1f + status.cpuLoad.load(std::memory_order_relaxed) * 0.9f,
                             std::memory_order_relaxed);
        loadBlocksToSkip = loadSpan / n;
    }
    --loadBlocksToSkip;
}
