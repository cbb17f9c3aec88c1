// zq48-render: renders a scenario (a preset document plus timed notes,
// sequencer actions and control changes) through the console engine into a
// 32-bit float WAV file, so that sounds can be checked and presets designed
// without a host.
//
//   zq48-render SCENARIO.json OUT.wav
//
// The engine is driven as the instrument drives it: chunks of at most 32
// samples that end where the next event lies, continuous controls moving 30 %
// of the remaining distance per chunk, stepped ones at once.

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "engine_settings.h"
#include "jack_table.h"
#include "scenario.h"
#include "system_text.h"
#include "wav_writer.h"
#include "zq48_engine.h"

namespace {

constexpr int maxChunk = 32;

// Records, after every host sample, voice 0's value of each probed jack: an
// output or a multiple shows what it carries, an input what its cord brings.
struct ProbeRecorder {
    const std::vector<int>* jacks = nullptr;
    std::vector<float> values; // probe-major within the chunk: [probe][sample]
    int stride = maxChunk;

    static void tap(void* context, const ZQ48Engine& engine, int sample)
    {
        auto* self = static_cast<ProbeRecorder*>(context);
        for (size_t k = 0; k < self->jacks->size(); ++k) {
            const int j = (*self->jacks)[k];
            const float v = jackDefs[j].kind == JackKind::input ? engine.readInput(j, 0) : engine.jackValue[j][0];
            self->values[k * static_cast<size_t>(self->stride) + static_cast<size_t>(sample)] = v;
        }
    }
};

int fail(const juce::String& message)
{
    std::fprintf(stderr, "zq48-render: %s\n", message.toRawUTF8());
    return 1;
}

int run(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zq48-render SCENARIO.json OUT.wav\n");
        return 2;
    }
    // A path becomes text only when it is UTF-8: the framework's string would
    // take other bytes on trust and could write past its buffer.
    for (int i = 1; i < 3; ++i)
        if (!isStrictUtf8(argv[i]))
            return fail("the path of argument " + juce::String(i) + " is not UTF-8");
    const juce::File cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File scenarioFile = cwd.getChildFile(juce::String::fromUTF8(argv[1]));
    const juce::File outFile = cwd.getChildFile(juce::String::fromUTF8(argv[2]));

    if (!scenarioFile.existsAsFile())
        return fail("cannot read " + scenarioFile.getFullPathName());
    if (scenarioFile.getSize() > 4 * 1024 * 1024)
        return fail("the scenario is larger than 4 MB");
    juce::MemoryBlock bytes;
    if (!scenarioFile.loadFileAsData(bytes))
        return fail("cannot read " + scenarioFile.getFullPathName());
    if (!juce::CharPointer_UTF8::isValidString(static_cast<const char*>(bytes.getData()),
                                               static_cast<int>(bytes.getSize())))
        return fail("the scenario is not UTF-8 text");
    const juce::String text =
        juce::String::fromUTF8(static_cast<const char*>(bytes.getData()), static_cast<int>(bytes.getSize()));

    Scenario sc;
    juce::String error;
    juce::StringArray warnings;
    if (!parseScenario(text, sc, error, warnings))
        return fail(scenarioFile.getFileName() + ": " + error);
    for (const auto& w : warnings)
        std::fprintf(stderr, "zq48-render: warning: %s\n", w.toRawUTF8());

    // The engine, loaded as a preset is applied: panel, settings, cords, then
    // END and START for a preset that runs the sequencer.
    auto engine = std::make_unique<ZQ48Engine>();
    ZQ48Engine& e = *engine;
    std::vector<float> target(sc.panel.begin(), sc.panel.end()); // the host parameters
    std::copy(sc.panel.begin(), sc.panel.end(), e.params);
    applySettings(e, sc.settings);
    for (const auto& cord : sc.cables)
        e.cableSource[cord.dst] = static_cast<int16_t>(cord.src); // the last cord into a jack routes
    e.prepare(sc.rate, maxChunk, sc.factor);
    e.sequencer.end();
    if (sc.run)
        e.sequencer.start();

    const auto frames = static_cast<uint64_t>(std::llround(sc.seconds * sc.rate));
    const int channels = 2 + static_cast<int>(sc.probes.size());
    WavWriter wav;
    if (!wav.open(outFile.getFullPathName().toStdString(), channels, sc.rate, frames))
        return fail(
            "cannot write " + outFile.getFullPathName() +
            (frames * static_cast<uint64_t>(channels) * 4u > 0xFFFF0000ull ? " (longer than a WAV file holds)" : ""));

    ProbeRecorder probes;
    probes.jacks = &sc.probes;
    probes.values.assign(sc.probes.size() * maxChunk, 0.0f);
    if (!sc.probes.empty()) {
        e.sampleTap = &ProbeRecorder::tap;
        e.sampleTapContext = &probes;
    }

    float left[maxChunk];
    float right[maxChunk];
    std::vector<float> interleaved(static_cast<size_t>(maxChunk * channels));
    size_t nextEvent = 0;
    auto eventSample = [&](const ScenarioEvent& ev) { return static_cast<uint64_t>(std::llround(ev.time * sc.rate)); };

    uint64_t pos = 0;
    while (pos < frames) {
        // Events due at or before this sample, in time order.
        while (nextEvent < sc.events.size() && eventSample(sc.events[nextEvent]) <= pos) {
            const ScenarioEvent& ev = sc.events[nextEvent++];
            switch (ev.kind) {
            case ScenarioEvent::Kind::noteOn:
                e.keyboard.noteOn(ev.note, ev.velocity);
                break;
            case ScenarioEvent::Kind::noteOff:
                e.keyboard.noteOff(ev.note);
                break;
            case ScenarioEvent::Kind::seq:
                switch (ev.seq) {
                case ScenarioEvent::SeqAction::start:
                    e.sequencer.start();
                    break;
                case ScenarioEvent::SeqAction::resume:
                    e.sequencer.resume();
                    break;
                case ScenarioEvent::SeqAction::stop:
                    e.sequencer.stop();
                    break;
                case ScenarioEvent::SeqAction::end:
                    e.sequencer.end();
                    break;
                }
                break;
            case ScenarioEvent::Kind::set:
                for (const auto& [index, value] : ev.sets)
                    target[static_cast<size_t>(index)] = value;
                break;
            }
        }
        uint64_t end = std::min<uint64_t>(pos + maxChunk, frames);
        if (nextEvent < sc.events.size())
            end = std::min(end, std::max(pos + 1, eventSample(sc.events[nextEvent])));
        const int n = static_cast<int>(end - pos);

        // Continuous controls glide 30 % of the way per chunk; stepped ones jump.
        for (int i = 0; i < numControls; ++i) {
            const float t = target[static_cast<size_t>(i)];
            e.params[i] = controlDefs[i].steps > 0 ? t : (t - e.params[i]) * 0.3f + e.params[i];
        }

        e.render(left, right, n);

        const auto ch = static_cast<size_t>(channels);
        for (int i = 0; i < n; ++i) {
            float* frame = &interleaved[static_cast<size_t>(i) * ch];
            frame[0] = left[i];
            frame[1] = right[i];
            for (size_t k = 0; k < sc.probes.size(); ++k)
                frame[2 + k] = probes.values[k * maxChunk + static_cast<size_t>(i)];
        }
        if (!wav.write(interleaved.data(), static_cast<size_t>(n)))
            return fail("cannot write " + outFile.getFullPathName());
        pos = end;
    }
    if (!wav.close())
        return fail("cannot write " + outFile.getFullPathName());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "zq48-render: %s\n", ex.what());
        return 1;
    }
}
