// ZQ48 side by side with a peer instrument, synthv1 (Debian's synthv1-lv2),
// both loaded as plug-ins through JUCE's hosting, ZQ48 as its VST3 and the
// peer as LV2, and rendered the same way: 48 kHz, host blocks of 512 (or the
// sizes given), an eight-note chord held. The peer plays two detuned saws
// into its resonant 24 dB low-pass; ZQ48 plays its chord patch (two detuned
// saws into the ladder, the engine benchmark's patch) in Poly 8.
//
// Runs are interleaved (peer, ZQ48 at each factor, peer, ...) and each
// reports the CPU seconds its thread spent per second of audio; the medians
// and the per-round ratios close the report.
//
//   peer_bench [--seconds S] [--rounds R]     interleaved rounds (default 2 s, 7 rounds)
//   peer_bench ... --blocks 16,64,256,1024    each round plays every block size in turn; the report adds
//                                             each instrument's ratio to its own figure at the largest
//   peer_bench ... --idle                     each round also plays the chord, releases it and measures
//                                             the seconds 4 to 7 after the release, against the chord
//   peer_bench ... --zq48 PATH               another build's ZQ48.vst3 in place of this one's
//   peer_bench ... --also PATH               another build's ZQ48.vst3 as well, in the same rounds
//                                             (labelled "also")
//   peer_bench --only zq48:F|synthv1 [--seconds S] [--released] [--blocks N]
//                                             one instrument alone for S seconds (in blocks of N) after loading and
//                                             one second of warm-up, for timing whole processes;
//                                             --released: no note, after a note has died away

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
constexpr int chord[] = {48, 52, 55, 59, 62, 65, 69, 72};
juce::String zq48Bundle = ZQ48_VST3_BUNDLE; // --zq48 PATH measures another build
int largestBlock = 512;                     // what the instruments are prepared for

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
    juce::AudioBuffer<float> buffer; // room for the largest block

    // Renders `seconds` of audio in host blocks of `block` samples; returns CPU seconds of this thread.
    double render(double seconds, juce::MidiBuffer midi = {}, int block = 0)
    {
        block = block > 0 ? std::min(block, buffer.getNumSamples()) : buffer.getNumSamples();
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

std::unique_ptr<Instrument> loadZq48(int factor, const juce::String& bundle = zq48Bundle,
                                     const std::string& name = "ZQ48")
{
    juce::VST3PluginFormat format;
    auto in = std::make_unique<Instrument>();
    in->label = name + " " + std::to_string(factor) + "x";
    in->plugin = load(format, bundle);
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
        in->render(0.5, notes(true, 1));
        in->render(30.0, notes(false, 1)); // the note and every tail have died away
        in->render(seconds, {}, block);
    } else {
        in->render(1.0, notes(true));
        in->render(seconds, {}, block);
    }
    return 0;
}

std::vector<int> parseBlocks(const std::string& list)
{
    std::vector<int> blocks;
    for (size_t pos = 0; pos < list.size();) {
        const size_t comma = std::min(list.find(',', pos), list.size());
        const int b = std::atoi(list.substr(pos, comma - pos).c_str());
        if (b > 0 && b <= 8192)
            blocks.push_back(b);
        pos = comma + 1;
    }
    return blocks;
}

// The key of one measurement: instrument and block size.
std::string key(const Instrument& in, int block)
{
    return in.label + " @" + std::to_string(block);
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
    juce::String also;
    bool released = false;
    bool idle = false;
    std::vector<int> blocks{512};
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
        else if (a == "--idle")
            idle = true;
        else if (a == "--blocks" && i + 1 < argc && !parseBlocks(argv[i + 1]).empty())
            blocks = parseBlocks(argv[++i]);
        else if (a == "--zq48" && i + 1 < argc)
            zq48Bundle = argv[++i];
        else if (a == "--also" && i + 1 < argc)
            also = argv[++i];
        else {
            std::fprintf(
                stderr,
                "usage: %s [--seconds S] [--rounds R] [--blocks B,B,...] [--idle] [--zq48 PATH] [--also PATH]\n"
                "       %s --only zq48:F|synthv1 [--seconds S] [--released] [--blocks N]\n",
                argv[0], argv[0]);
            return 2;
        }
    }
    largestBlock = *std::max_element(blocks.begin(), blocks.end());
    if (!only.empty())
        return runAlone(only, seconds, released, blocks.front());

    std::vector<std::unique_ptr<Instrument>> instruments;
    instruments.push_back(loadPeer());
    for (int factor : {1, 2, 4}) {
        instruments.push_back(loadZq48(factor));
        if (also.isNotEmpty())
            instruments.push_back(loadZq48(factor, also, "also"));
    }
    for (auto& in : instruments) {
        if (in == nullptr)
            return 1;
        in->render(1.0, notes(true)); // into the sustain
        std::printf("%-10s plays at %.1f dBFS RMS\n", in->label.c_str(),
                    juce::Decibels::gainToDecibels(in->buffer.getRMSLevel(0, 0, largestBlock), -200.0f));
    }

    std::map<std::string, std::vector<double>> cost;    // CPU seconds per second of audio
    std::map<std::string, std::vector<double>> ratio;   // ZQ48 over the peer, round by round
    std::map<std::string, std::vector<double>> ownRate; // over the same instrument at the largest block
    for (int r = 0; r < rounds; ++r) {
        std::map<std::string, double> round;
        for (int block : blocks) {
            for (auto& in : instruments) {
                const double c = in->render(seconds, {}, block) / seconds;
                round[key(*in, block)] = c;
                std::printf("round %d  %-10s block %4d  %.4f CPU s per s\n", r + 1, in->label.c_str(), block, c);
            }
        }
        for (int block : blocks) {
            const double peer = round[key(*instruments[0], block)];
            for (auto& in : instruments) {
                const double c = round[key(*in, block)];
                cost[key(*in, block)].push_back(c);
                ratio[key(*in, block)].push_back(c / peer);
                ownRate[key(*in, block)].push_back(c / round[key(*in, largestBlock)]);
            }
        }
        if (idle) {
            // The chord released: the seconds 4 to 7 after the release.
            for (auto& in : instruments) {
                in->render(0.5, notes(true));
                in->render(4.0, notes(false));
                const double c = in->render(3.0) / 3.0;
                cost[in->label + " idle"].push_back(c);
                ratio[in->label + " idle"].push_back(c / round[key(*in, largestBlock)]);
                std::printf("round %d  %-10s idle 4-7 s after release  %.4f CPU s per s\n", r + 1, in->label.c_str(),
                            c);
                in->render(1.0, notes(true)); // back into the sustain
            }
        }
    }
    std::printf("\nmedians over %d rounds of %.1f s (CPU seconds per second of audio; ratio to the peer of the same "
                "round and block; ratio to the same instrument at block %d)\n",
                rounds, seconds, largestBlock);
    for (int block : blocks) {
        for (auto& in : instruments) {
            const auto& c = cost[key(*in, block)];
            std::printf("%-10s block %4d  %.4f (min %.4f, max %.4f)", in->label.c_str(), block, median(c),
                        *std::min_element(c.begin(), c.end()), *std::max_element(c.begin(), c.end()));
            if (in != instruments[0])
                std::printf("  ratio %.2f", median(ratio[key(*in, block)]));
            if (blocks.size() > 1)
                std::printf("  to block %d: %.2f", largestBlock, median(ownRate[key(*in, block)]));
            std::printf("\n");
        }
    }
    if (idle) {
        std::printf("\nidle, the seconds 4 to 7 after the chord's release (ratio to the chord at block %d)\n",
                    largestBlock);
        for (auto& in : instruments)
            std::printf("%-10s idle  %.4f  ratio %.3f\n", in->label.c_str(), median(cost[in->label + " idle"]),
                        median(ratio[in->label + " idle"]));
    }
    return 0;
}
