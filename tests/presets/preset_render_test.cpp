// The 32 factory presets, read as documents and played as a player meets
// them: each is rendered through zq48-render (48 kHz, 2x oversampling) and the
// output is measured. A held note sounds, a chord of a Poly preset stays out of
// the output clipper, a drum sounds on a short note, a sequence preset plays on
// its own from the internal clock, nothing is silent or non-finite, and no
// sound puts most of its energy below 20 Hz.

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "control_table.h"
#include "jack_table.h"

namespace {

struct FactoryPreset {
    const char* file;
    const char* name;
    const char* category;
    bool run;
};

const FactoryPreset factoryPresets[] = {
    {"00_init.json", "Init", "Basics", false},
    {"01_fat_saw_lead.json", "Fat Saw Lead", "Lead", false},
    {"02_vorrel_brass.json", "Vorrel Brass", "Brass", false},
    {"03_ensemble_strings.json", "Ensemble Strings", "Strings", false},
    {"04_phaser_pad.json", "Phaser Pad", "Pads", false},
    {"05_48_bass.json", "48 Bass", "Bass", false},
    {"06_sheffield_bass.json", "Sheffield Bass", "Bass", false},
    {"07_sub_pulse.json", "Sub Pulse", "Bass", false},
    {"08_sync_sweep.json", "Sync Sweep", "Lead", false},
    {"09_vorrel_whistle.json", "Vorrel Whistle", "Lead", false},
    {"10_flute.json", "Flute", "Lead", false},
    {"11_pwm_lead.json", "PWM Lead", "Lead", false},
    {"12_duophonic_fifths.json", "Duophonic Fifths", "Lead", false},
    {"13_glide_saw.json", "Glide Saw", "Lead", false},
    {"14_ring_bells.json", "Ring Bells", "Bells", false},
    {"15_tine_keys.json", "Tine Keys", "Keys", false},
    {"16_clavi.json", "Clavi", "Keys", false},
    {"17_berlin_twelve.json", "Berlin Twelve", "Sequence", true},
    {"18_transposed_sequence.json", "Transposed Sequence", "Sequence", true},
    {"19_thirty_six_steps.json", "Thirty-Six Steps", "Sequence", true},
    {"20_sequenced_filter.json", "Sequenced Filter", "Sequence", true},
    {"21_gate_patterns.json", "Gate Patterns", "Sequence", true},
    {"22_random_computer.json", "Random Computer", "FX", false},
    {"23_s_h_filter.json", "S&H Filter", "FX", false},
    {"24_surf_and_wind.json", "Surf and Wind", "FX", false},
    {"25_laser_zaps.json", "Laser Zaps", "FX", false},
    {"26_thunder.json", "Thunder", "FX", false},
    {"27_space_drone.json", "Space Drone", "Drone", false},
    {"28_spring_drips.json", "Spring Drips", "FX", false},
    {"29_kick.json", "Kick", "Drums", false},
    {"30_snare.json", "Snare", "Drums", false},
    {"31_hi_hat.json", "Hi-Hat", "Drums", false},
};

// Test names and failure messages show the file name.
void PrintTo(const FactoryPreset& p, std::ostream* os)
{
    *os << p.file;
}

constexpr int rate = 48000;
constexpr float velocity100 = 100.0f / 127.0f;

// The output stage soft-clips from 0.85; a preset may come near it but not
// drive it hard.
constexpr float peakLimit = 0.95f;
// Audible: the loudest 50 ms of the output reach -34 dBFS, and the whole
// rendering is not close to silence.
constexpr float loudestWindowFloor = 0.02f;
constexpr float overallRmsFloor = 0.004f;

juce::File presetFile(const char* file)
{
    return juce::File(ZQ48_PRESET_DIR).getChildFile(file);
}

juce::var readPreset(const char* file)
{
    juce::var doc;
    const juce::Result parsed = juce::JSON::parse(presetFile(file).loadFileAsString(), doc);
    return parsed.wasOk() ? doc : juce::var();
}

bool isPolyphonic(const juce::var& doc)
{
    const juce::var voices = doc["settings"]["voices"];
    return voices.isInt() || voices.isDouble() ? static_cast<int>(voices) >= 2 : false;
}

struct Rendering {
    std::vector<float> left, right;
    std::string failure; // empty when the tool rendered
};

// A note-on and note-off pair for the scenario's event list.
void addNote(juce::Array<juce::var>& events, int note, double on, double off)
{
    auto* down = new juce::DynamicObject();
    down->setProperty("t", on);
    down->setProperty("noteOn", note);
    down->setProperty("velocity", velocity100);
    events.add(juce::var(down));
    auto* up = new juce::DynamicObject();
    up->setProperty("t", off);
    up->setProperty("noteOff", note);
    events.add(juce::var(up));
}

// Renders the preset document with the given events through zq48-render and
// reads back the stereo output of the WAV file it writes.
Rendering render(const juce::var& preset, const juce::Array<juce::var>& events, double seconds, const juce::String& tag)
{
    Rendering out;
    auto* settings = new juce::DynamicObject();
    settings->setProperty("rate", rate);
    settings->setProperty("factor", 2);
    settings->setProperty("seconds", seconds);
    settings->setProperty("events", events);
    juce::var scenario(preset.getDynamicObject()->clone().get());
    scenario.getDynamicObject()->setProperty("render", juce::var(settings));

    const juce::File dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                               .getChildFile("zq48_preset_render_" + juce::String(juce::Time::currentTimeMillis()) +
                                             "_" + juce::String(juce::Random::getSystemRandom().nextInt()));
    dir.createDirectory();
    const juce::File in = dir.getChildFile(tag + ".json");
    const juce::File wav = dir.getChildFile(tag + ".wav");
    in.replaceWithText(juce::JSON::toString(scenario, true));

    juce::ChildProcess tool;
    if (!tool.start(juce::StringArray{ZQ48_RENDER_PATH, in.getFullPathName(), wav.getFullPathName()})) {
        out.failure = "zq48-render did not start";
    } else {
        const juce::String messages = tool.readAllProcessOutput();
        tool.waitForProcessToFinish(60000);
        if (tool.getExitCode() != 0)
            out.failure = ("zq48-render failed: " + messages).toStdString();
    }

    juce::MemoryBlock bytes;
    if (out.failure.empty() && !wav.loadFileAsData(bytes))
        out.failure = "no WAV file";
    if (out.failure.empty()) {
        // RIFF chunks: "fmt " gives the channel count, "data" the 32-bit floats.
        const auto* b = static_cast<const unsigned char*>(bytes.getData());
        const size_t size = bytes.getSize();
        auto u32 = [&](size_t p) {
            return static_cast<uint32_t>(b[p] | b[p + 1] << 8 | b[p + 2] << 16 | b[p + 3] << 24);
        };
        int channels = 0;
        size_t p = 12;
        while (p + 8 <= size) {
            const uint32_t chunk = u32(p + 4);
            if (std::memcmp(b + p, "fmt ", 4) == 0 && p + 10 < size)
                channels = b[p + 10] | b[p + 11] << 8;
            if (std::memcmp(b + p, "data", 4) == 0 && channels >= 2) {
                const size_t frames = std::min<size_t>(chunk, size - p - 8) / (4u * static_cast<size_t>(channels));
                out.left.resize(frames);
                out.right.resize(frames);
                for (size_t i = 0; i < frames; ++i) {
                    const unsigned char* f = b + p + 8 + i * 4u * static_cast<size_t>(channels);
                    std::memcpy(&out.left[i], f, 4);
                    std::memcpy(&out.right[i], f + 4, 4);
                }
            }
            p += 8 + chunk + (chunk & 1u);
        }
        if (out.left.empty())
            out.failure = "the WAV file holds no stereo data";
    }
    dir.deleteRecursively();
    return out;
}

struct Measures {
    bool finite = true;
    float peak = 0;           // largest magnitude of either channel
    float rms = 0;            // over both channels and the whole rendering
    float loudestWindow = 0;  // RMS of the loudest 50 ms of the mid signal
    float quietestWindow = 0; // RMS of the quietest 50 ms within the measured span
};

// Measures the rendering; the window RMS values look only at [from, to) seconds.
Measures measure(const Rendering& r, double from, double to)
{
    Measures m;
    double sum = 0;
    for (size_t i = 0; i < r.left.size(); ++i) {
        const float l = r.left[i], rr = r.right[i];
        if (!std::isfinite(l) || !std::isfinite(rr)) {
            m.finite = false;
            continue;
        }
        m.peak = std::max({m.peak, std::abs(l), std::abs(rr)});
        sum += static_cast<double>(l) * l + static_cast<double>(rr) * rr;
    }
    m.rms = r.left.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / (2.0 * static_cast<double>(r.left.size()))));

    const size_t window = rate / 20;
    const auto first = static_cast<size_t>(from * rate);
    const auto last = std::min(r.left.size(), static_cast<size_t>(to * rate));
    m.quietestWindow = 1e9f;
    for (size_t w = first; w + window <= last; w += window) {
        double s = 0;
        for (size_t i = w; i < w + window; ++i) {
            const double mid = 0.5 * (static_cast<double>(r.left[i]) + r.right[i]);
            s += std::isfinite(mid) ? mid * mid : 0.0;
        }
        const auto wr = static_cast<float>(std::sqrt(s / static_cast<double>(window)));
        m.loudestWindow = std::max(m.loudestWindow, wr);
        m.quietestWindow = std::min(m.quietestWindow, wr);
    }
    return m;
}

// The share of the mid signal's energy below 20 Hz: what is left after a
// fourth-order Butterworth low-pass at 20 Hz, over what went in. Below 20 Hz
// is headroom spent on what no speaker plays; a quarter allows a rumble.
constexpr double subsonicShareLimit = 0.25;

double subsonicShare(const Rendering& r)
{
    struct Section {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double run(double x)
        {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    auto lowPass = [](double q) {
        const double w = 2.0 * 3.14159265358979323846 * 20.0 / rate;
        const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1.0 + alpha;
        return Section{(1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
    };
    Section first = lowPass(0.5412), second = lowPass(1.3066); // the Butterworth pair of fourth order
    double all = 0, below = 0;
    for (size_t i = 0; i < r.left.size(); ++i) {
        const double mid = 0.5 * (static_cast<double>(r.left[i]) + r.right[i]);
        if (!std::isfinite(mid))
            continue;
        const double low = second.run(first.run(mid));
        all += mid * mid;
        below += low * low;
    }
    return all > 0 ? below / all : 0.0;
}

void expectSafeAndAudible(const Rendering& r, double from, double to, const std::string& what)
{
    ASSERT_TRUE(r.failure.empty()) << what << ": " << r.failure;
    const Measures m = measure(r, from, to);
    EXPECT_TRUE(m.finite) << what;
    EXPECT_LE(m.peak, peakLimit) << what << " drives the output clipper";
    EXPECT_GE(m.loudestWindow, loudestWindowFloor) << what << " is not audible (loudest 50 ms RMS)";
    EXPECT_GE(m.rms, overallRmsFloor) << what << " is near silence";
}

class FactoryPresetTest : public ::testing::TestWithParam<FactoryPreset> {};

// The document: the name, category and run flag of the factory list, settings
// that a sound may carry, known controls with legal values, cords that join an
// output to an input in the six cord colours, and notes for the player.
TEST_P(FactoryPresetTest, DocumentIsAFactoryPreset)
{
    const FactoryPreset& fp = GetParam();
    ASSERT_TRUE(presetFile(fp.file).existsAsFile()) << fp.file;
    const juce::var doc = readPreset(fp.file);
    ASSERT_TRUE(doc.getDynamicObject() != nullptr && !doc.isArray()) << fp.file << " is not a JSON object";

    EXPECT_EQ(doc["name"].toString(), juce::String(fp.name));
    EXPECT_EQ(doc["category"].toString(), juce::String(fp.category));
    EXPECT_EQ(doc.hasProperty("run") && static_cast<bool>(doc["run"]), fp.run) << fp.file;
    EXPECT_TRUE(doc["demoNotes"].isString() && doc["demoNotes"].toString().length() > 40)
        << fp.file << " needs notes that tell a player how to play it";

    static const std::set<juce::String> knownKeys{"name",  "category", "run",      "settings",
                                                  "panel", "cables",   "demoNotes"};
    for (const auto& p : doc.getDynamicObject()->getProperties())
        EXPECT_TRUE(knownKeys.count(p.name.toString()) == 1) << fp.file << ": unexpected key " << p.name.toString();

    if (auto* settings = doc["settings"].getDynamicObject()) {
        struct Allowed {
            const char* id;
            int steps;
        };
        const Allowed allowed[] = {{"voices", 5}, {"vcf1_model", 2}, {"vcf1_mode", 3}};
        for (const auto& p : settings->getProperties()) {
            const auto* a = std::find_if(std::begin(allowed), std::end(allowed),
                                         [&](const Allowed& x) { return p.name.toString() == x.id; });
            ASSERT_NE(a, std::end(allowed)) << fp.file << ": a factory preset carries no setting " << p.name.toString();
            const double v = p.value;
            EXPECT_TRUE(v == std::floor(v) && v >= 0 && v < a->steps) << fp.file << ": " << a->id << " = " << v;
        }
    }

    auto* panel = doc["panel"].getDynamicObject();
    ASSERT_NE(panel, nullptr) << fp.file;
    for (const auto& p : panel->getProperties()) {
        const int index = findControlIndex(p.name.toString().toStdString());
        ASSERT_GE(index, 0) << fp.file << ": unknown control " << p.name.toString();
        ASSERT_TRUE(p.value.isInt() || p.value.isDouble()) << fp.file << ": " << p.name.toString();
        const double v = p.value;
        const ControlDef& def = controlDefs[index];
        if (def.steps > 0)
            EXPECT_TRUE(v == std::floor(v) && v >= 0 && v < def.steps) << fp.file << ": " << def.id << " = " << v;
        else
            EXPECT_TRUE(v >= 0 && v <= 1) << fp.file << ": " << def.id << " = " << v;
    }

    static const std::set<juce::String> colours{"red", "yellow", "blue", "green", "white", "black"};
    std::set<int> destinations;
    if (doc.hasProperty("cables")) {
        ASSERT_TRUE(doc["cables"].isArray()) << fp.file;
        for (const auto& cord : *doc["cables"].getArray()) {
            const int src = findJackIndex(cord["src"].toString().toStdString());
            const int dst = findJackIndex(cord["dst"].toString().toStdString());
            ASSERT_GE(src, 0) << fp.file << ": unknown jack " << cord["src"].toString();
            ASSERT_GE(dst, 0) << fp.file << ": unknown jack " << cord["dst"].toString();
            EXPECT_NE(jackDefs[src].kind, JackKind::input) << fp.file << ": " << jackDefs[src].id;
            EXPECT_NE(jackDefs[dst].kind, JackKind::output) << fp.file << ": " << jackDefs[dst].id;
            EXPECT_NE(src, dst) << fp.file;
            EXPECT_TRUE(destinations.insert(dst).second) << fp.file << ": two cords end in " << jackDefs[dst].id;
            EXPECT_EQ(colours.count(cord["color"].toString()), 1u)
                << fp.file << ": colour " << cord["color"].toString();
        }
    }
}

// Played as its category asks, at velocity 100.
TEST_P(FactoryPresetTest, SoundsWhenPlayedAndStaysOutOfTheClipper)
{
    const FactoryPreset& fp = GetParam();
    const juce::var doc = readPreset(fp.file);
    ASSERT_TRUE(doc.getDynamicObject() != nullptr) << fp.file;
    const std::string name = fp.name;

    if (fp.run) {
        // No notes: the internal clock plays the sequence, which rises and
        // falls step by step rather than droning.
        const Rendering r = render(doc, {}, 4.0, "run");
        expectSafeAndAudible(r, 0.5, 4.0, name + " running on its own");
        EXPECT_LT(subsonicShare(r), subsonicShareLimit) << name << " running on its own is mostly below 20 Hz";
        const Measures m = measure(r, 0.5, 4.0);
        EXPECT_GT(m.loudestWindow, 2.0f * m.quietestWindow) << name << " does not step";
        return;
    }

    if (std::string(fp.category) == "Drums") {
        // A short note, 80 ms, on the drum's home key.
        juce::Array<juce::var> events;
        addNote(events, 36, 0.0, 0.08);
        expectSafeAndAudible(render(doc, events, 1.0, "short"), 0.0, 1.0, name + " on a short note");
    }

    // A held note at the bottom, the middle and the top of the keyboard.
    for (const int note : {36, 60, 96}) {
        juce::Array<juce::var> events;
        addNote(events, note, 0.0, 2.0);
        const Rendering r = render(doc, events, 2.5, "held" + juce::String(note));
        expectSafeAndAudible(r, 0.0, 2.0, name + " holding note " + std::to_string(note));
        // The low C is where a sound's energy sinks below 20 Hz if it ever does.
        if (note == 36 && r.failure.empty()) {
            EXPECT_LT(subsonicShare(r), subsonicShareLimit) << name << " on a low C is mostly below 20 Hz";
        }
    }

    if (isPolyphonic(doc)) {
        // Poly voices add up: a four-note chord must stay out of the clipper too.
        juce::Array<juce::var> events;
        for (const int note : {48, 60, 64, 67})
            addNote(events, note, 0.0, 2.0);
        expectSafeAndAudible(render(doc, events, 2.5, "chord"), 0.0, 2.0, name + " holding a four-note chord");
    }
}

std::string testName(const ::testing::TestParamInfo<FactoryPreset>& info)
{
    return juce::File::createLegalFileName(juce::String(info.param.file).upToFirstOccurrenceOf(".", false, false))
        .replaceCharacter('-', '_')
        .toStdString();
}

INSTANTIATE_TEST_SUITE_P(All, FactoryPresetTest, ::testing::ValuesIn(factoryPresets), testName);

// The folder holds exactly the 32 factory presets.
TEST(FactoryPresetFolder, HoldsExactlyTheFactoryList)
{
    const juce::Array<juce::File> files =
        juce::File(ZQ48_PRESET_DIR).findChildFiles(juce::File::findFiles, false, "*.json");
    EXPECT_EQ(files.size(), static_cast<int>(std::size(factoryPresets)));
    for (const auto& f : files) {
        const auto* match = std::find_if(std::begin(factoryPresets), std::end(factoryPresets),
                                         [&](const FactoryPreset& p) { return f.getFileName() == p.file; });
        EXPECT_NE(match, std::end(factoryPresets)) << f.getFileName();
    }
}

// The factory "Init" is the pre-wired console with the monitor a little up.
TEST(FactoryPresetFolder, InitSetsOnlyTheMonitor)
{
    const juce::var doc = readPreset("00_init.json");
    auto* panel = doc["panel"].getDynamicObject();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getProperties().size(), 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(panel->getProperty("monitor")), 0.809);
    EXPECT_FALSE(doc.hasProperty("settings"));
    EXPECT_FALSE(doc.hasProperty("cables"));
    EXPECT_FALSE(doc.hasProperty("run") && static_cast<bool>(doc["run"]));
}

} // namespace
