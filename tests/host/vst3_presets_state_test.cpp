// The preset list and the host state through JUCE's VST3 hosting, as a host
// meets them: the programs (the factory presets, then the user presets found
// in the user preset folder), program changes, sequences that play by
// themselves, and the state a host saves with its project and gives back,
// whole or damaged.

#include <gtest/gtest.h>

#include <random>

#include "control_table.h"
#include "host_support.h"
#include "jack_table.h"

using namespace host_support;

namespace {

const char* const factoryNames[] = {
    "Init",
    "Fat Saw Lead",
    "Vorrel Brass",
    "Ensemble Strings",
    "Phaser Pad",
    "48 Bass",
    "Sheffield Bass",
    "Sub Pulse",
    "Sync Sweep",
    "Vorrel Whistle",
    "Flute",
    "PWM Lead",
    "Duophonic Fifths",
    "Glide Saw",
    "Ring Bells",
    "Tine Keys",
    "Clavi",
    "Berlin Twelve",
    "Transposed Sequence",
    "Thirty-Six Steps",
    "Sequenced Filter",
    "Gate Patterns",
    "Random Computer",
    "S&H Filter",
    "Surf and Wind",
    "Laser Zaps",
    "Thunder",
    "Space Drone",
    "Spring Drips",
    "Kick",
    "Snare",
    "Hi-Hat",
};

// Where the plug-in looks for user presets: under the user's application
// data folder (this test program's own home, host_environment.cpp).
juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Quellmark/ZQ48/Presets");
}

// The user preset folder holds exactly these files while it lives.
class UserPresetFiles {
  public:
    UserPresetFiles()
    {
        userPresetFolder().deleteRecursively();
        userPresetFolder().createDirectory();
    }
    ~UserPresetFiles() { userPresetFolder().deleteRecursively(); }

    void text(const char* name, const juce::String& content)
    {
        EXPECT_TRUE(userPresetFolder().getChildFile(name).replaceWithText(content, false, false, nullptr));
    }
    void bytes(const char* name, const void* data, size_t size)
    {
        EXPECT_TRUE(userPresetFolder().getChildFile(name).replaceWithData(data, size));
    }
};

// The instrument's own state inside the host's: the IComponent stream of the
// host's state, up to the end of the instrument's block (the plug-in wrapper
// appends data of its own after it).
juce::MemoryBlock instrumentState(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    auto head = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    if (head == nullptr || head->getChildByName("IComponent") == nullptr)
        return {};
    juce::MemoryBlock stream;
    stream.fromBase64Encoding(head->getChildByName("IComponent")->getAllSubText());
    if (stream.getSize() < 9)
        return {};
    const auto length = juce::ByteOrder::littleEndianInt(stream.getData()) == 0x21324356
                            ? juce::ByteOrder::littleEndianInt(static_cast<const char*>(stream.getData()) + 4)
                            : 0u;
    return juce::MemoryBlock(stream.getData(), std::min<size_t>(stream.getSize(), 9 + length));
}

// Hands `bytes` to the instrument as its state, through the host's state as
// a host would give it back (the edit controller's part as the host saved it).
void giveInstrumentState(juce::AudioPluginInstance& instance, const juce::MemoryBlock& bytes)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    auto head = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    ASSERT_NE(head, nullptr);
    auto* component = head->getChildByName("IComponent");
    ASSERT_NE(component, nullptr);
    component->deleteAllChildElements();
    component->addTextElement(bytes.toBase64Encoding());
    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary(*head, changed);
    instance.setStateInformation(changed.getData(), static_cast<int>(changed.getSize()));
}

std::unique_ptr<juce::XmlElement> instrumentXml(const juce::MemoryBlock& state)
{
    return juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
}

std::vector<float> ownValues(juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* p : ownParameters(instance))
        values.push_back(p->getValue());
    return values;
}

// JUCE's host hands parameter changes, the program among them, to the
// plug-in's controller in batches; saving the state hands over what waits.
// The plug-in runs its own message thread here, so the parameter changes a
// program makes travel back to the host with the next processed block, and
// the host's own copies of the values follow only a restored state; the
// instrument's values are read from its state.
void settle(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock unused;
    instance.getStateInformation(unused);
}

void changeProgram(juce::AudioPluginInstance& instance, int program)
{
    instance.setCurrentProgram(program);
    settle(instance);
    // Let the changes the program made go out and come back before anything else moves.
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    instance.processBlock(buffer, midi);
    settle(instance);
}

// The plain value of a parameter as the instrument holds it.
double instrumentValue(juce::AudioPluginInstance& instance, const char* id)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    auto head = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    juce::MemoryBlock stream;
    stream.fromBase64Encoding(head->getChildByName("IComponent")->getAllSubText());
    auto xml = juce::AudioProcessor::getXmlFromBinary(stream.getData(), static_cast<int>(stream.getSize()));
    if (xml == nullptr || xml->getChildByAttribute("id", id) == nullptr)
        return -1000;
    return xml->getChildByAttribute("id", id)->getDoubleAttribute("value");
}

// Sets every one of the instrument's parameters through the host to a value
// drawn from `random`, and plays a block so that they arrive.
void moveEveryParameter(juce::AudioPluginInstance& instance, std::mt19937& random)
{
    for (auto* p : ownParameters(instance))
        p->setValue(static_cast<float>(random() % 1001) / 1000.0f);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    instance.processBlock(buffer, midi);
    settle(instance);
}

// The host's copies of the values, brought in line with the instrument by
// giving it back its own state, as a host reloading its project does.
std::vector<float> valuesAfterReload(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    instance.setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
    return ownValues(instance);
}

constexpr size_t driftIndex = numControls + 4; // the fifth setting

} // namespace

TEST(Vst3Presets, FactoryProgramsThenUserProgramsSortedByPath)
{
    UserPresetFiles files;
    files.text("b.json", R"({"name": "Bee", "category": "Mine", "panel": {"vcf1_cutoff": 0.2}})");
    files.text("A.json", R"({"panel": {"vcf1_cutoff": 0.3}})"); // no name: listed under its file name
    files.text("c.json", R"([{"name": "inside an array"}])");   // an array: its file name, loads as Init
    files.text("invalid.json", R"({"name": "Broken", )");
    files.text("number.json", "48");
    files.text("empty.json", "");
    files.text("deep.json", juce::String::repeatedString("[", 200000));
    files.text("deeper.json", juce::String::repeatedString("{\"a\": [", 100000));
    const unsigned char noise[] = {0x7b, 0x22, 0x00, 0xff, 0xfe, 0x80, 0x5b, 0x5b, 0xc3, 0x28, 0x00, 0x01};
    files.bytes("binary.json", noise, sizeof(noise));
    files.text(".hidden_temp1234.json", R"({"name": "Half written"})");
    files.text("notes.txt", R"({"name": "Not a preset"})");

    auto instance = load();
    ASSERT_NE(instance, nullptr);
    const juce::StringArray user = {"A", "Bee", "c"};
    ASSERT_EQ(instance->getNumPrograms(), 32 + user.size());
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(instance->getProgramName(i), factoryNames[i]) << i;
    for (int i = 0; i < user.size(); ++i)
        EXPECT_EQ(instance->getProgramName(32 + i), user[i]) << i;

    // The user programs load as presets do.
    changeProgram(*instance, 33);
    EXPECT_NEAR(instrumentValue(*instance, "vcf1_cutoff"), 0.2, 1e-6);
    EXPECT_EQ(instrumentXml(instrumentState(*instance))->getStringAttribute("presetName"), "Bee");
    changeProgram(*instance, 34);
    EXPECT_EQ(instrumentXml(instrumentState(*instance))->getStringAttribute("presetName"), "Init");
    EXPECT_NEAR(instrumentValue(*instance, "vcf1_cutoff"), controlDefs[ctl::vcf1_cutoff].defaultValue, 1e-6);
}

TEST(Vst3Presets, WithoutUserPresetsThereAreTheThirtyTwoFactoryPrograms)
{
    UserPresetFiles files;
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getNumPrograms(), 32);
    EXPECT_EQ(instance->getCurrentProgram(), 0);
    EXPECT_EQ(instrumentXml(instrumentState(*instance))->getStringAttribute("presetName"), "Init");
}

TEST(Vst3Presets, ProgramChangeSetsParametersAndCords)
{
    UserPresetFiles files;
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    const auto init = instrumentXml(instrumentState(*instance));
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->getStringAttribute("cables"), "[]");

    changeProgram(*instance, 17); // Berlin Twelve: a sequence with cords
    EXPECT_EQ(instance->getCurrentProgram(), 17);
    const auto berlin = instrumentXml(instrumentState(*instance));
    ASSERT_NE(berlin, nullptr);
    int changed = 0;
    for (auto* param : init->getChildIterator())
        changed += berlin->getChildByAttribute("id", param->getStringAttribute("id"))->getDoubleAttribute("value") !=
                           param->getDoubleAttribute("value")
                       ? 1
                       : 0;
    EXPECT_GT(changed, 5);
    EXPECT_EQ(berlin->getStringAttribute("presetName"), "Berlin Twelve");
    const auto cords = juce::JSON::parse(berlin->getStringAttribute("cables"));
    ASSERT_TRUE(cords.isArray());
    EXPECT_GT(cords.size(), 0);
    EXPECT_TRUE(cords[0]["src"].isString());
    EXPECT_TRUE(cords[0]["color"].isString());
    // The host hears of the new values too.
    EXPECT_NEAR(valuesAfterReload(*instance)[ctl::vco1_pitch],
                berlin->getChildByAttribute("id", "vco1_pitch")->getDoubleAttribute("value"), 1e-6);

    changeProgram(*instance, 0);
    EXPECT_TRUE(instrumentXml(instrumentState(*instance))->isEquivalentTo(init.get(), false));
}

TEST(Vst3Presets, SequencePresetsPlayWithoutMidi)
{
    UserPresetFiles files;
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    for (int program = 17; program <= 21; ++program) {
        changeProgram(*instance, program);
        instance->prepareToPlay(48000, 512);
        const auto r = render(*instance, 48000, 512, 6.0); // no MIDI at all
        EXPECT_GT(r.peak, 0.01f) << instance->getProgramName(program);
        EXPECT_LE(r.peak, 1.0f) << instance->getProgramName(program);
        EXPECT_EQ(r.bad, 0) << instance->getProgramName(program);
        instance->releaseResources();
    }
    // A preset that does not run the sequencer stays silent without notes.
    changeProgram(*instance, 1);
    instance->prepareToPlay(48000, 512);
    render(*instance, 48000, 512, 7.0); // the last sequence's tail dies away
    EXPECT_LT(render(*instance, 48000, 512, 1.0).peak, 1e-4f);
    instance->releaseResources();
}

TEST(Vst3State, RoundTripIntoAFreshInstance)
{
    UserPresetFiles files;
    auto a = load();
    ASSERT_NE(a, nullptr);
    a->prepareToPlay(48000, 512);
    changeProgram(*a, 18); // Transposed Sequence: a name and cords with colours
    std::mt19937 random(229);
    moveEveryParameter(*a, random); // the global ones included

    // Controller assignments come from MIDI learn in the editor; here they
    // arrive with a state, as a project saved earlier would bring them.
    auto xml = instrumentXml(instrumentState(*a));
    ASSERT_NE(xml, nullptr);
    xml->setAttribute("midiMap", "1=vcf1_cutoff,74=drift,119=output");
    juce::MemoryBlock withMap;
    juce::AudioProcessor::copyXmlToBinary(*xml, withMap);
    giveInstrumentState(*a, withMap);

    const auto savedXml = instrumentXml(instrumentState(*a));
    ASSERT_NE(savedXml, nullptr);
    EXPECT_EQ(savedXml->getStringAttribute("presetName"), "Transposed Sequence");
    EXPECT_EQ(savedXml->getStringAttribute("midiMap"), "1=vcf1_cutoff,74=drift,119=output");
    EXPECT_EQ(savedXml->getNumChildElements(), 229);
    EXPECT_GT(juce::JSON::parse(savedXml->getStringAttribute("cables")).size(), 1);
    // Every parameter holds the value the host gave it (choices at their nearest step).
    const auto own = ownParameters(*a);
    const auto values = valuesAfterReload(*a);
    std::mt19937 again(229);
    for (size_t i = 0; i < own.size(); ++i) {
        const float given = static_cast<float>(again() % 1001) / 1000.0f;
        const int steps = own[i]->getNumSteps();
        const float tolerance = own[i]->isDiscrete() ? 0.5f / static_cast<float>(steps - 1) + 1e-6f : 1e-6f;
        EXPECT_NEAR(values[i], given, tolerance) << own[i]->getName(100);
    }

    juce::MemoryBlock hostState;
    a->getStateInformation(hostState);
    a->releaseResources();

    auto b = load();
    ASSERT_NE(b, nullptr);
    b->setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
    const auto restoredXml = instrumentXml(instrumentState(*b));
    ASSERT_NE(restoredXml, nullptr);
    EXPECT_TRUE(restoredXml->isEquivalentTo(savedXml.get(), false))
        << "all parameters, the name, the cords in order with their colours, the controllers";
    EXPECT_EQ(ownValues(*b), values);

    // The restored assignment works: controller 74 moves the drift setting.
    b->prepareToPlay(48000, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, 127), 0);
    render(*b, 48000, 512, 0.05, midi);
    EXPECT_NEAR(instrumentValue(*b, "drift"), 1.0, 1e-6);
    midi.clear();
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, 0), 0);
    render(*b, 48000, 512, 0.05, midi);
    EXPECT_NEAR(instrumentValue(*b, "drift"), 0.0, 1e-6);
    b->releaseResources();
}

// A user preset that lists every cord a patch may hold twice over (10,640
// cords, from any output or multiple into any other input or multiple), with
// colours and a name longer than a patch keeps, loads as the largest patch the
// instrument keeps; the state the host saves then brings that patch whole into
// a fresh instance.
TEST(Vst3State, TheLargestPatchRoundTripsThroughTheHostState)
{
    UserPresetFiles files;
    juce::MemoryOutputStream preset;
    preset << "{\"name\": \"" << juce::String::repeatedString("Every cord ", 40) << "\", \"cables\": [";
    int listed = 0;
    for (int round = 0; round < 2; ++round)
        for (int src = 0; src < numJacks; ++src)
            for (int dst = 0; dst < numJacks; ++dst)
                if (src != dst && jackDefs[src].kind != JackKind::input && jackDefs[dst].kind != JackKind::output) {
                    preset << (listed++ > 0 ? ", " : "") << "{\"src\": \"" << jackDefs[src].id << "\", \"dst\": \""
                           << jackDefs[dst].id << "\", \"color\": \"a colour of one's own " << round << "\"}";
                }
    preset << "]}";
    files.text("largest.json", preset.toString());
    ASSERT_EQ(listed, 10640);

    auto a = load();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getNumPrograms(), 33);
    changeProgram(*a, 32);
    const auto saved = instrumentState(*a);
    const juce::String text(juce::CharPointer_UTF8(static_cast<const char*>(saved.getData()) + 8),
                            saved.getSize() > 9 ? saved.getSize() - 9 : 0);
    EXPECT_EQ(text.indexOf("Every cord Every cord"), text.indexOf("presetName=") + 12);
    int cords = 0;
    for (int at = text.indexOf("&quot;src&quot;"); at >= 0; at = text.indexOf(at + 1, "&quot;src&quot;"))
        ++cords;
    EXPECT_EQ(cords, 5320) << "one cord per pair of jacks";

    juce::MemoryBlock hostState;
    a->getStateInformation(hostState);
    auto b = load();
    ASSERT_NE(b, nullptr);
    b->setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
    EXPECT_TRUE(instrumentState(*b) == saved) << "the name, every cord with its colour, every parameter";
}

TEST(Vst3State, GarbageStatesChangeNothing)
{
    UserPresetFiles files;
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000, 512);
    changeProgram(*instance, 20);
    std::mt19937 random(4);
    moveEveryParameter(*instance, random);

    const auto values = valuesAfterReload(*instance);
    const auto good = instrumentState(*instance);
    const auto goodXml = instrumentXml(good);
    ASSERT_NE(goodXml, nullptr);
    auto unchanged = [&](const std::string& what) {
        const auto now = instrumentXml(instrumentState(*instance));
        ASSERT_NE(now, nullptr) << what;
        EXPECT_TRUE(now->isEquivalentTo(goodXml.get(), false)) << what;
        EXPECT_EQ(ownValues(*instance), values) << what;
    };

    auto framed = [](const juce::String& xml) {
        juce::MemoryOutputStream out;
        out.writeInt(0x21324356);
        out.writeInt(static_cast<int>(xml.getNumBytesAsUTF8()));
        out << xml;
        out.writeByte(0);
        return out.getMemoryBlock();
    };
    std::vector<std::pair<std::string, juce::MemoryBlock>> garbage = {
        {"one byte", juce::MemoryBlock("x", 1)},
        {"eight bytes", juce::MemoryBlock(good.getData(), 8)},
        {"cut in half", juce::MemoryBlock(good.getData(), good.getSize() / 2)},
        {"without the zero byte", juce::MemoryBlock(good.getData(), good.getSize() - 1)},
        {"another root", framed("<OTHER presetName=\"Foreign\"/>")},
        {"deeply nested", framed(juce::String::repeatedString("<ZQ48>", 100000))},
        {"text", framed("hello")},
    };
    for (int round = 0; round < 20; ++round) {
        juce::MemoryBlock noise(static_cast<size_t>(1 + random() % 3000));
        for (size_t i = 0; i < noise.getSize(); ++i)
            noise[i] = static_cast<char>(random());
        garbage.emplace_back("noise " + std::to_string(round), noise);
        juce::MemoryBlock flipped(good);
        flipped[random() % 8] = static_cast<char>(random()); // the framing damaged
        garbage.emplace_back("damaged framing " + std::to_string(round), flipped);
    }
    for (const auto& [what, bytes] : garbage) {
        giveInstrumentState(*instance, bytes);
        unchanged(what);
    }

    // Bytes that are not even the host's own state format reach nothing.
    for (int round = 0; round < 20; ++round) {
        juce::MemoryBlock noise(static_cast<size_t>(1 + random() % 3000));
        for (size_t i = 0; i < noise.getSize(); ++i)
            noise[i] = static_cast<char>(random());
        instance->setStateInformation(noise.getData(), static_cast<int>(noise.getSize()));
        unchanged("host-level noise");
    }
    instance->releaseResources();
}
