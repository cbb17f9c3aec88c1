// Loads the built ZQ48.vst3 through JUCE's VST3 hosting and checks it from
// the outside, as a host would: what it says about itself, its parameters,
// layouts, tail, sound, bypass, and clean output at every rate and block size.

#include <gtest/gtest.h>

#include <random>

#include "control_table.h"
#include "host_support.h"

using namespace host_support;

namespace {

// The ten settings, in the order they follow the control parameters; index s pairs with
// settings[s] in the parameter test.
const char* const settingNames[] = {"Keyboard Voices", "Key CV Droop",    "VCF-1 Model",      "K43A Filter Mode",
                                    "VCO Drift",       "Sequencer Clock", "Follow Transport", "MIDI Pitch Bend",
                                    "Oversampling",    "Output"};

// One output bus of the given set and no input bus, as for an instrument without inputs.
juce::AudioProcessor::BusesLayout outputLayout(const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add(set);
    return layout;
}

} // namespace

TEST(Vst3Host, DescribesItselfAsTheInstrument)
{
    const auto types = findTypes();
    // Exactly one type must come from the bundle; the failure names the bundle's path.
    ASSERT_EQ(types.size(), 1) << "no plug-in found in " << ZQ48_VST3_BUNDLE;
    const auto& d = *types[0];
    EXPECT_EQ(d.name, "ZQ48");
    EXPECT_EQ(d.manufacturerName, "Quellmark");
    EXPECT_EQ(d.version, "1.0.2");
    EXPECT_EQ(d.category, "Instrument|Synth");
    EXPECT_EQ(d.pluginFormatName, "VST3");
    EXPECT_TRUE(d.isInstrument);
    // No input channels and two output channels: an instrument with a stereo output.
    EXPECT_EQ(d.numInputChannels, 0);
    EXPECT_EQ(d.numOutputChannels, 2);

    // The same facts are checked again on a loaded instance, not only in the scanned description.
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getName(), "ZQ48");
    EXPECT_TRUE(instance->acceptsMidi());
    EXPECT_FALSE(instance->producesMidi());
    EXPECT_TRUE(instance->hasEditor());
    EXPECT_EQ(instance->getBusCount(true), 0);
    ASSERT_EQ(instance->getBusCount(false), 1);
    EXPECT_EQ(instance->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(instance->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST(Vst3Host, TwoHundredTwentyNineParametersBeforeTheWrappers)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    const auto own = ownParameters(*instance);
    // Everything after the plug-in's own parameters must be one the hosting wrapper added.
    ASSERT_EQ(own.size(), 229u);
    const auto& all = instance->getParameters();
    for (int i = 229; i < all.size(); ++i)
        EXPECT_TRUE(isWrapperParameter(*all[i])) << all[i]->getName(100);

    // The first numControls parameters follow the control table in order.
    for (int i = 0; i < numControls; ++i) {
        const ControlDef& def = controlDefs[i];
        const auto* p = own[static_cast<size_t>(i)];
        EXPECT_EQ(p->getName(1024), def.name) << i;
        if (def.steps > 0) {
            EXPECT_EQ(p->getNumSteps(), def.steps) << def.id;
            EXPECT_TRUE(p->isDiscrete()) << def.id;
            // A discrete default is stored as a step and reported normalised over steps - 1
            // intervals: default 1 of 3 steps reads as 0.5.
            EXPECT_NEAR(p->getDefaultValue(), def.defaultValue / static_cast<float>(def.steps - 1), 1e-6) << def.id;
        } else {
            EXPECT_EQ(p->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps()) << def.id;
            // A continuous parameter reports JUCE's default step count and keeps its default as a
            // normalised value.
            EXPECT_NEAR(p->getDefaultValue(), def.defaultValue, 1e-6) << def.id;
        }
        EXPECT_TRUE(p->isAutomatable()) << def.id;
    }

    struct Setting {
        int steps; // 0 continuous
        float defaultNormalised;
    };
    // With the settings taking the last ten of 229, they start at index 219: voices at 219, drift
    // at 223, oversampling at 227 and output at 228, as in the value text cases below.
    const Setting settings[] = {{5, 0}, {2, 0}, {2, 0}, {3, 1},    {0, 0.15f},
                                {2, 0}, {2, 1}, {2, 1}, {3, 0.5f}, {0, 0.8f}};
    for (int s = 0; s < 10; ++s) {
        const auto* p = own[static_cast<size_t>(numControls + s)];
        EXPECT_EQ(p->getName(1024), settingNames[s]);
        EXPECT_EQ(p->getNumSteps(),
                  settings[s].steps > 0 ? settings[s].steps : juce::AudioProcessor::getDefaultNumParameterSteps())
            << settingNames[s];
        EXPECT_NEAR(p->getDefaultValue(), settings[s].defaultNormalised, 1e-6) << settingNames[s];
    }
}

TEST(Vst3Host, ValueTextsAsTheHostShowsThem)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    const auto own = ownParameters(*instance);
    ASSERT_EQ(own.size(), 229u);
    struct Case {
        int index;
        float normalised;
        const char* text;
    };
    // Each case turns a normalised value into the host's text; for voices, whose five choices sit
    // a quarter apart, 0.625 lies midway between Poly-level choices at 0.5 and 0.75 and must give
    // the upper one.
    const Case cases[] = {
        {105, 0.0f, "20.0 Hz"}, // vcf1_cutoff
        {105, 1.0f, "30.00 kHz"},
        {20, 0.0f, "0.03 Hz"}, // lfo1_freq
        {147, 0.0f, "2.0 ms"}, // adsr1_a
        {147, 1.0f, "10.00 s"},
        {90, 0.0f, "100 ms"},           // kb_porta
        {2, 0.5f, "+0.0 st"},           // vco1_pitch
        {3, 0.0f, "-100 ct"},           // vco1_fine
        {32, 0.0f, "1.00x"},            // step1_fine
        {89, 1.0f, "+6.0 st"},          // kb_pitch
        {0, 0.5f, "50 %"},              // vco1_pw
        {138, 0.75f, "R50"},            // pan_pos1
        {158, 0.25f, "L50"},            // kb_bender
        {27, 0.0f, "2.0 steps/min"},    // clk_rate
        {144, 0.0f, "+0.00 V"},         // vp_level
        {18, 0.7f, "7.0"},              // monitor
        {214, 2.0f / 3.0f, "Sawtooth"}, // vco1_wave
        {88, 1.0f, "12"},               // ser_steps
        {211, 0.0f, "On"},              // power
        {219, 0.625f, "Poly 6"},        // voices: the middle between two choices is the upper one
        {219, 0.0f, "Duo (original)"},
        {223, 0.15f, "1.5"},    // drift
        {227, 0.5f, "2x"},      // quality
        {228, 1.0f, "+6.0 dB"}, // output
        {228, 0.0f, "-24.0 dB"},
        {228, 0.8f, "+0.0 dB"},
    };
    // The long length limit keeps texts whole; a failure names the parameter and the value.
    for (const auto& c : cases)
        EXPECT_EQ(own[static_cast<size_t>(c.index)]->getText(c.normalised, 1024), juce::String(c.text))
            << own[static_cast<size_t>(c.index)]->getName(100) << " at " << c.normalised;
}

TEST(Vst3Host, StereoAndMonoOutputOnly)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    // Stereo and mono outputs are accepted, surround and quadraphonic refused.
    EXPECT_TRUE(instance->checkBusesLayoutSupported(outputLayout(juce::AudioChannelSet::stereo())));
    EXPECT_TRUE(instance->checkBusesLayoutSupported(outputLayout(juce::AudioChannelSet::mono())));
    EXPECT_FALSE(instance->checkBusesLayoutSupported(outputLayout(juce::AudioChannelSet::create5point1())));
    EXPECT_FALSE(instance->checkBusesLayoutSupported(outputLayout(juce::AudioChannelSet::quadraphonic())));

    // The layout is set before prepareToPlay, so the plug-in prepares for one output channel.
    ASSERT_TRUE(instance->setBusesLayout(outputLayout(juce::AudioChannelSet::mono())));
    instance->prepareToPlay(48000, 512);
    EXPECT_EQ(instance->getTotalNumOutputChannels(), 1);
    const auto r = render(*instance, 48000, 512, 0.5, chord({48, 55}, true));
    EXPECT_EQ(r.bad, 0);
    EXPECT_GT(r.peak, 0.01f) << "a mono output plays too";
    instance->releaseResources();
}

TEST(Vst3Host, TailOfSixSeconds)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000, 512);
    // The tail is read after prepareToPlay, within a tenth of a millisecond of six seconds.
    EXPECT_NEAR(instance->getTailLengthSeconds(), 6.0, 1e-4);
    instance->releaseResources();
}

TEST(Vst3Host, NoteSoundsAndStops)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000, 512);
    const auto before = render(*instance, 48000, 512, 0.2);
    EXPECT_LT(before.peak, 1e-4f) << "silent before any note";
    const auto held = render(*instance, 48000, 512, 0.5, chord({60}, true));
    EXPECT_GT(held.peak, 0.01f) << "a note played through MIDI sounds";
    // Six seconds after the release match the tail, so the later half second must be close to
    // silent.
    const auto released = render(*instance, 48000, 512, 6.0, chord({60}, false));
    const auto after = render(*instance, 48000, 512, 0.5);
    EXPECT_LT(after.peak, 1e-3f) << "the note stops within the tail";
    EXPECT_EQ(held.bad + released.bad + after.bad, 0);
    instance->releaseResources();
}

TEST(Vst3Host, BypassGivesExactSilence)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000, 512);
    const auto playing = render(*instance, 48000, 512, 0.3, chord({48, 52, 55}, true));
    EXPECT_GT(playing.peak, 0.01f);
    // The last argument renders bypassed; the peak must be exactly zero, not merely small, even
    // with a new note arriving.
    const auto bypassed = render(*instance, 48000, 512, 0.5, chord({60}, true), true);
    EXPECT_EQ(bypassed.peak, 0.0f);
    EXPECT_EQ(bypassed.bad, 0);
    // The notes held when the bypass began were released: nothing hangs after it.
    const auto resumed = render(*instance, 48000, 512, 6.0);
    const auto after = render(*instance, 48000, 512, 0.5);
    EXPECT_LT(after.peak, 1e-3f);
    EXPECT_EQ(resumed.bad + after.bad, 0);
    instance->releaseResources();
}

TEST(Vst3Host, CleanAtEveryRateAndBlockSize)
{
    // Block sizes from 1 to the announced 2048 and 0, changing from block to
    // block, with notes arriving inside blocks. A VST3 host never sends more
    // than it announced (JUCE's wrapper copies through buffers of that size);
    // blocks longer than announced are a processor test.
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    // Each of the six rounds plays all 29 sizes, 0 twice and the announced 2048 twice.
    const int sizes[] = {1,   2,   3,    7,    31,   32,   33,   64,   100, 127, 128,  255, 256, 0,  511,
                         512, 513, 1000, 1023, 1024, 1025, 2047, 2048, 0,   17,  2048, 1,   5,   600};
    // A fixed seed plays the same notes at the same offsets on every run.
    std::mt19937 random(48);
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        instance->prepareToPlay(rate, 2048);
        // Allocated once at the announced size; each block below refers to its first n samples of
        // the same channels.
        juce::AudioBuffer<float> buffer(2, 2048);
        int bad = 0;
        float peak = 0;
        int played = 0;
        for (int round = 0; round < 6; ++round) {
            for (int n : sizes) {
                juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), 2, n);
                block.clear();
                juce::MidiBuffer midi;
                // About one block in three with samples gets a note: on at a sample in [0, n) and
                // off half a block later, held to the last sample; for n 7 and on at 5, off falls
                // at 6, and for n 1 both fall at 0.
                if (n > 0 && random() % 3 == 0) {
                    const int note = 36 + static_cast<int>(random() % 48);
                    const int at = static_cast<int>(random() % static_cast<unsigned>(n));
                    midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(90)), at);
                    midi.addEvent(juce::MidiMessage::noteOff(1, note), std::min(n - 1, at + n / 2));
                    // Only the first note block also starts note 60, which is never released.
                    if (played++ == 0) // one note held through the rest of the run
                        midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), at);
                }
                instance->processBlock(block, midi);
                bad += badSamples(block);
                // A zero-length block is left out of the peak.
                peak = std::max(peak, n > 0 ? peakOf(block) : 0.0f);
            }
        }
        EXPECT_EQ(bad, 0) << rate << " Hz";
        EXPECT_GT(peak, 0.01f) << rate << " Hz";
        // No sample may go past full scale.
        EXPECT_LE(peak, 1.0f) << rate << " Hz";
        // Released before the next rate prepares the same instance again.
        instance->releaseResources();
    }
}
