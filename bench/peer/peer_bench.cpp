// ZQ48 side by side with a peer instrument, synthv1 (Debian's synthv1-lv2),
// both loaded as plug-ins through JUCE's hosting, ZQ48 as its VST3 and the
// peer as LV2, and rendered the same way: 48 kHz, host blocks of 512 (or
// the sizes asked for), an eight-note chord held. The peer plays two
// detuned saws into its resonant 24 dB low-pass; ZQ48 plays its chord patch
// (two detuned saws into the ladder, the engine benchmark's patch) in Poly 8.
//
// Runs are interleaved (peer, ZQ48 at each factor, peer, ..., and so for
// each block size) and each reports the CPU seconds its thread spent per
// second of audio; the medians and the per-round ratios close the report.
//
//   peer_bench [--seconds S] [--rounds R]     interleaved rounds (default 2 s, 7 rounds)
//   peer_bench ... --blocks 16,64,256,1024    host block sizes, interleaved within each round (default 512)
//   peer_bench ... --zq48 PATH               another build's ZQ48.vst3 in place of this one's
//   peer_bench --only zq48:F|synthv1 [--seconds S] [--released] [--blocks N]
//                                             one instrument alone for S seconds (in blocks of N)
//                                             after loading and one second of warm-up, for timing
//                                             whole processes; --released: no note, after a note
//                                             has died away

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double rate = 48000;
constexpr int defaultBlock = 512;
int largestBlock = defaultBlock; // what the instruments are prepared for
constexpr int chord[] = {48, 52, 55, 59, 62, 65, 69, 72};
juce::String zq48Bundle = ZQ48_VST3_BUNDLE; // --zq48 PATH measures another build

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& p, const juce::String& name)
{
    for (auto* q : p.getParameters())
        if (q->getName(256) == name)
            return q;
    std::fprintf(stderr, "no parameter \"%s\"\n", name.toRawUTF8());
    return nullptr;
}

// A parameter set by its plain value within [lo, hi].
void setPlain(juce::AudioPluginInstance& p, const juce::String& name, float value, float lo, float hi)
{
    if (auto* q = findParameter(p, name))
        q->setValueNotifyingHost((value - lo) / (hi - lo));
}

struct Instrument {
    std::string label;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioBuffer<float> buffer;

    // Renders `seconds` of audio in host blocks of `block` samples; returns
    // CPU seconds of this thread.
    double render(double seconds, int block, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), block);
        const double start = threadSeconds();
        for (int done = 0; done < static_cast<int>(seconds * rate); done += block) {
            view.clear();
            plugin->processBlock(view, midi);
            midi.clear();
        }
        return threadSeconds() - start;
    }
};

juce::MidiBuffer notes(bool on, int count = 8)
{
    juce::MidiBuffer midi;
    for (int k = 0; k < count; ++k)
        midi.addEvent(on ? juce::MidiMessage::noteOn(1, chord[k], static_cast<juce::uint8>(100))
                         : juce::MidiMessage::noteOff(1, chord[k]),
                      0);
    return midi;
}

std::unique_ptr<juce::AudioPluginInstance> load(juce::AudioPluginFormat& format, const juce::String& id)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, id);
    if (types.isEmpty()) {
        std::fprintf(stderr, "cannot find %s\n", id.toRawUTF8());
        return nullptr;
    }
    juce::String error;
    auto p = format.createInstanceFromDescription(*types[0], rate, largestBlock, error);
    if (p == nullptr)
        std::fprintf(stderr, "cannot load %s: %s\n", id.toRawUTF8(), error.toRawUTF8());
    return p;
}

bool prepare(Instrument& in)
{
    auto& p = *in.plugin;
    p.enableAllBuses();
    p.setPlayConfigDetails(0, 2, rate, largestBlock);
    p.prepareToPlay(rate, largestBlock);
    in.buffer.setSize(std::max(2, p.getTotalNumOutputChannels()), largestBlock);
    return true;
}

std::unique_ptr<Instrument> loadZq48(int factor)
{
    juce::VST3PluginFormat format;
    auto in = std::make_unique<Instrument>();
    in->label = "ZQ48 " + std::to_string(factor) + "x";
    in->plugin = load(format, zq48Bundle);
    if (in->plugin == nullptr)
        return nullptr;
    auto& p = *in->plugin;
    setPlain(p, "Keyboard Voices", 4, 0, 4); // Poly 8
    setPlain(p, "Oversampling", factor == 1 ? 0.0f : factor == 2 ? 1.0f : 2.0f, 0, 2);
    setPlain(p, "VCF1 In VCO1", 0.7f, 0, 1);
    setPlain(p, "VCF1 In VCO2", 0.7f, 0, 1);
    setPlain(p, "VCO2 Fine", 0.53f, 0, 1); // about 9 cents above VCO-1
    setPlain(p, "VCF1 Resonance", 0.6f, 0, 1);
    prepare(*in);
    return in;
}

std::unique_ptr<Instrument> loadPeer()
{
    juce::LV2PluginFormat format;
    auto in = std::make_unique<Instrument>();
    in->label = "synthv1";
    in->plugin = load(format, "http://synthv1.sourceforge.net/lv2");
    if (in->plugin == nullptr)
        return nullptr;
    auto& p = *in->plugin;
    // Synth 1: two saws, detuned, into the 24 dB low-pass at a fair resonance.
    setPlain(p, "DCO1 Wave Shape 1", 1, 0, 4); // saw
    setPlain(p, "DCO1 Wave Shape 2", 1, 0, 4); // saw
    setPlain(p, "DCO1 Detune", 0.1f, 0, 1);
    setPlain(p, "DCF1 Slope", 1, 0, 3); // 24 dB/oct
    setPlain(p, "DCF1 Resonance", 0.6f, 0, 1);
    // Synth 2 silent.
    setPlain(p, "DCA2 Volume", 0, 0, 1);
    setPlain(p, "OUT2 Volume", 0, 0, 1);
    prepare(*in);
    return in;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

int runAlone(const std::string& which, double seconds, bool released, int block)
{
    std::unique_ptr<Instrument> in;
    if (which == "synthv1")
        in = loadPeer();
    else if (which.rfind("zq48:", 0) == 0)
        in = loadZq48(std::atoi(which.c_str() + 5));
    if (in == nullptr)
        return 1;
    if (released) {
        in->render(0.5, defaultBlock, notes(true, 1));
        in->render(30.0, defaultBlock, notes(false, 1)); // the note and every tail have died away
        in->render(seconds, block);
    } else {
        in->render(1.0, defaultBlock, notes(true));
        in->render(seconds, block);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The peer's user interface library wants a display it never gets here.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const juce::ScopedJuceInitialiser_GUI juceInit;

    double seconds = 2.0;
    int rounds = 7;
    std::string only;
    bool released = false;
    std::vector<int> blocks;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            seconds = std::max(0.0, std::atof(argv[++i]));
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--released")
            released = true;
        else if (a == "--blocks" && i + 1 < argc)
            for (const auto& b : juce::StringArray::fromTokens(argv[++i], ",", ""))
                blocks.push_back(juce::jlimit(1, 8192, b.getIntValue()));
        else if (a == "--zq48" && i + 1 < argc)
            zq48Bundle = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: %s [--seconds S] [--rounds R] [--blocks N,N,...] [--zq48 PATH] [--only zq48:F|synthv1 "
                         "[--released]]\n",
                         argv[0]);
            return 2;
        }
    }
    if (blocks.empty())
        blocks.push_back(defaultBlock);
    largestBlock = std::max(defaultBlock, *std::max_element(blocks.begin(), blocks.end()));
    if (!only.empty())
        return runAlone(only, seconds, released, blocks.front());

    std::vector<std::unique_ptr<Instrument>> instruments;
    instruments.push_back(loadPeer());
    for (int factor : {1, 2, 4})
        instruments.push_back(loadZq48(factor));
    for (auto& in : instruments) {
        if (in == nullptr)
            return 1;
        in->render(1.0, defaultBlock, notes(true)); // into the sustain
        std::printf("%-10s plays at %.1f dBFS RMS\n", in->label.c_str(),
                    juce::Decibels::gainToDecibels(in->buffer.getRMSLevel(0, 0, defaultBlock), -200.0f));
    }

    // By instrument and block size: CPU seconds per second of audio, and
    // ZQ48 over the peer, round by round.
    std::map<std::pair<std::string, int>, std::vector<double>> cost, ratio;
    for (int r = 0; r < rounds; ++r) {
        for (int block : blocks) {
            double peer = 0;
            for (auto& in : instruments) {
                const double c = in->render(seconds, block) / seconds;
                cost[{in->label, block}].push_back(c);
                if (in->label == "synthv1")
                    peer = c;
                else
                    ratio[{in->label, block}].push_back(c / peer);
                std::printf("round %d  block %4d  %-10s %.4f CPU s per s\n", r + 1, block, in->label.c_str(), c);
            }
        }
    }
    std::printf(
        "\nmedians over %d rounds of %.1f s (CPU seconds per second of audio; ratio to the peer of the same round)\n",
        rounds, seconds);
    for (int block : blocks) {
        for (auto& in : instruments) {
            const auto& c = cost[{in->label, block}];
            std::printf("block %4d  %-10s %.4f (min %.4f, max %.4f)", block, in->label.c_str(), median(c),
                        *std::min_element(c.begin(), c.end()), *std::max_element(c.begin(), c.end()));
            if (in->label != "synthv1")
                std::printf("  ratio %.2f", median(ratio[{in->label, block}]));
            std::printf("\n");
        }
    }
    return 0;
}
