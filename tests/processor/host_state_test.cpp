// The host state: everything the instrument is (all parameters, the preset
// name, the cords, the MIDI controller assignments) survives a save into a
// fresh instance, and no byte sequence a host hands back can crash it or
// change it unless it is a state of this instrument.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "control_lookup.h"
#include "hostile_numbers.h"
#include "processor_test_support.h"
#include "state_blob.h"

using namespace testing_support;

namespace {

int jackIndex(const char* id)
{
    return findJackIndex(std::string_view(id));
}

juce::MemoryBlock stateOf(ZQ48Processor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

juce::MemoryBlock framed(const juce::String& xml)
{
    return framedBytes(xml.toStdString());
}

juce::String xmlOf(const juce::MemoryBlock& state)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    return xml != nullptr ? xml->toString(juce::XmlElement::TextFormat().singleLine()) : juce::String();
}

void restore(ZQ48Processor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

std::vector<float> parameterValues(ZQ48Processor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

// Everything setStateInformation could change, as one comparable text.
juce::String everything(ZQ48Processor& p)
{
    return xmlOf(stateOf(p));
}

// Restores `block`, then checks that what the instrument saves next comes
// back byte for byte through another restore, into this instance and into a
// fresh one. Returns that state.
juce::MemoryBlock restoredStateRoundTrips(ZQ48Processor& p, const juce::MemoryBlock& block, const std::string& what)
{
    restore(p, block);
    const auto saved = stateOf(p);
    restore(p, saved);
    EXPECT_TRUE(stateOf(p) == saved) << what;
    ZQ48Processor fresh;
    restore(fresh, saved);
    EXPECT_TRUE(stateOf(fresh) == saved) << what;
    return saved;
}

// Checks that a saved state holds only what the instrument writes: the
// root's properties with plain names, and one "PARAM" entry with an id (and
// a value) for every parameter.
void expectOnlyUnderstoodParts(ZQ48Processor& p, const juce::MemoryBlock& saved, const std::string& what)
{
    const auto* bytes = static_cast<const char*>(saved.getData());
    const std::string text(bytes + 8, saved.getSize() - 9);
    for (const char c : text)
        ASSERT_GE(static_cast<signed char>(c), 0) << what << ": the state the instrument writes is plain ASCII";
    auto xml = juce::parseXML(juce::String(text));
    ASSERT_NE(xml, nullptr) << what;
    EXPECT_EQ(xml->getNumChildElements(), p.paramIds.size()) << what;
    std::set<juce::String> ids;
    for (const auto* child : xml->getChildIterator()) {
        EXPECT_EQ(child->getTagName(), "PARAM") << what;
        // A parameter that never moved since its entry was made has no value yet.
        EXPECT_EQ(child->getNumAttributes(), child->hasAttribute("value") ? 2 : 1) << what;
        EXPECT_TRUE(p.paramIds.contains(child->getStringAttribute("id"))) << what;
        EXPECT_TRUE(std::isfinite(child->getStringAttribute("value", "0").getDoubleValue())) << what;
        ids.insert(child->getStringAttribute("id"));
    }
    EXPECT_EQ(static_cast<int>(ids.size()), p.paramIds.size()) << what;
}

// Sets an unusual instrument: every parameter moved, a name, cords, controllers.
void makeUnusual(ZQ48Processor& p)
{
    std::mt19937 random(7);
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost(static_cast<float>(random() % 1000) / 999.0f);
    p.presetName.set("Unusual & <odd> \"name\"");
    p.setCables({{jackIndex("vco1_saw"), jackIndex("vcf1_in"), "yellow"},
                 {jackIndex("mult1_1"), jackIndex("mult2_1"), "blue"},
                 {jackIndex("vco2_saw"), jackIndex("vcf1_in"), "some colour"}});
    p.ccMap[1].store(105);
    p.ccMap[74].store(p.paramIds.indexOf("drift"));
    p.ccMap[119].store(228);
}

} // namespace

TEST(HostState, FreshInstanceWritesInitWithoutCordsOrControllers)
{
    ZQ48Processor p;
    auto xml = juce::parseXML(xmlOf(stateOf(p)));
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("ZQ48"));
    EXPECT_EQ(xml->getStringAttribute("presetName"), "Init");
    EXPECT_EQ(xml->getStringAttribute("cables"), "[]");
    EXPECT_TRUE(xml->hasAttribute("midiMap"));
    EXPECT_EQ(xml->getStringAttribute("midiMap"), "");
    EXPECT_EQ(xml->getStringAttribute("program"), "0") << "the first factory preset";
    EXPECT_EQ(xml->getNumChildElements(), 229);
    // The four properties come last on the root, in this order.
    const int n = xml->getNumAttributes();
    ASSERT_GE(n, 4);
    EXPECT_EQ(xml->getAttributeName(n - 4), "presetName");
    EXPECT_EQ(xml->getAttributeName(n - 3), "cables");
    EXPECT_EQ(xml->getAttributeName(n - 2), "midiMap");
    EXPECT_EQ(xml->getAttributeName(n - 1), "program");
}

TEST(HostState, FramingIsTheFrameworksBinaryXml)
{
    ZQ48Processor p;
    const auto block = stateOf(p);
    const auto* bytes = static_cast<const char*>(block.getData());
    ASSERT_GT(block.getSize(), 9u);
    EXPECT_EQ(std::memcmp(bytes, "VC2!", 4), 0);
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);
    EXPECT_TRUE(juce::String(bytes + 8).startsWith("<?xml"));
    EXPECT_FALSE(juce::String(bytes + 8).containsChar('\n'));
}

TEST(HostState, RoundTripIntoAFreshInstance)
{
    ZQ48Processor a;
    makeUnusual(a);
    const auto block = stateOf(a);
    auto xml = juce::parseXML(xmlOf(block));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("midiMap"), "1=vcf1_cutoff,74=drift,119=output");

    ZQ48Processor b;
    int patchNotes = 0, cordNotes = 0;
    b.patchChanged = [&] { ++patchNotes; };
    b.cablesChanged = [&] { ++cordNotes; };
    restore(b, block);
    EXPECT_EQ(patchNotes, 1) << "the editor shows the restored name and values";
    EXPECT_EQ(cordNotes, 1);
    EXPECT_EQ(parameterValues(b), parameterValues(a));
    EXPECT_EQ(b.presetName.get(), "Unusual & <odd> \"name\"");
    const auto cords = b.getCables();
    ASSERT_EQ(cords.size(), 3u);
    EXPECT_EQ(cords[0].src, jackIndex("vco1_saw"));
    EXPECT_EQ(cords[0].colour, "yellow");
    EXPECT_EQ(cords[1].dst, jackIndex("mult2_1"));
    EXPECT_EQ(cords[1].colour, "blue");
    EXPECT_EQ(cords[2].src, jackIndex("vco2_saw"));
    EXPECT_EQ(cords[2].colour, "some colour");
    EXPECT_EQ(b.publishedSource[static_cast<size_t>(jackIndex("vcf1_in"))].load(), jackIndex("vco2_saw"))
        << "the last cord routes";
    for (size_t c = 0; c < 128; ++c)
        EXPECT_EQ(b.ccMap[c].load(), a.ccMap[c].load()) << c;
    EXPECT_EQ(everything(b), everything(a));
    EXPECT_TRUE(stateOf(b) == block) << "saved again, byte for byte";
}

TEST(HostState, RestoreNeitherStartsNorStopsTheSequencer)
{
    auto p = preparedProcessor();
    runBlock(*p, 16); // program 0's END
    const auto block = stateOf(*p);
    const int waiting = p->fifo.getNumReady();
    restore(*p, block);
    EXPECT_EQ(p->fifo.getNumReady(), waiting);
}

// The text of a state is the smaller of its length field and the block's
// size less 8 bytes, up to a zero byte: a complete state is read without the
// zero byte after its text, or with a length field larger than the block.
TEST(HostState, ACompleteStateIsReadWhateverItsLengthFieldOrZeroByteSay)
{
    ZQ48Processor a;
    makeUnusual(a);
    const auto good = stateOf(a);
    const auto* bytes = static_cast<const char*>(good.getData());
    const auto text = static_cast<juce::uint32>(good.getSize() - 9);
    const auto withLength = [](juce::MemoryBlock b, juce::uint32 length) {
        static_cast<juce::uint32*>(b.getData())[1] = juce::ByteOrder::swapIfBigEndian(length);
        return b;
    };
    const juce::MemoryBlock withoutZero(bytes, good.getSize() - 1);
    juce::MemoryBlock withMore(good);
    withMore.append("trailing", 8);

    struct Case {
        const char* what;
        juce::MemoryBlock block;
    };
    const Case cases[] = {
        {"without the zero byte", withoutZero},
        {"length counting the zero byte", withLength(good, text + 1)},
        {"length far beyond the block", withLength(good, text + 1000)},
        {"the largest length, without the zero byte", withLength(withoutZero, 0x7fffffff)},
        {"bytes after the zero byte", withMore},
        {"bytes after the zero byte, length counting them", withLength(withMore, text + 9)},
    };
    for (const auto& c : cases) {
        ZQ48Processor b;
        restore(b, c.block);
        EXPECT_EQ(everything(b), everything(a)) << c.what;
    }
}

TEST(HostState, BlocksThatAreNotStatesChangeNothing)
{
    ZQ48Processor p;
    makeUnusual(p);
    const auto good = stateOf(p);
    const auto before = everything(p);
    const auto* bytes = static_cast<const char*>(good.getData());
    const int size = static_cast<int>(good.getSize());

    auto withLength = [&](juce::uint32 length) {
        juce::MemoryBlock b(good);
        static_cast<juce::uint32*>(b.getData())[1] = juce::ByteOrder::swapIfBigEndian(length);
        return b;
    };
    auto withMagic = [&](const char* magic) {
        juce::MemoryBlock b(good);
        std::memcpy(b.getData(), magic, 4);
        return b;
    };

    const std::vector<juce::MemoryBlock> bad = {
        {},
        juce::MemoryBlock(bytes, 8),
        juce::MemoryBlock(bytes, 9),
        juce::MemoryBlock(bytes, static_cast<size_t>(size / 2)), // cut in the middle
        withMagic("VC1!"),
        withMagic("\0\0\0\0"),
        withLength(0),
        withLength(0x80000000u | static_cast<juce::uint32>(size - 9)),
        withLength(static_cast<juce::uint32>(size - 9 - 1)), // says less than the text: the root never closes
        framed("<?xml version=\"1.0\"?><OTHER presetName=\"Foreign\" cables=\"[]\" midiMap=\"\"/>"),
        framed("<?xml version=\"1.0\"?><zq48 presetName=\"Case\"/>"),
        framed("not xml at all"),
        framed("<ZQ48 presetName=\"Broken\""),
        framed("<ZQ48 presetName=\"Unclosed\">"),
        framed("<!DOCTYPE ZQ48 [<!ENTITY a \"&a;&a;\">]><ZQ48 presetName=\"&a;\"/>"),
        framed("<ZQ48 presetName=\"A\"><!-- a comment --></ZQ48>"),
        framed("<ZQ48 presetName=\"&unknown;\"/>"),
        framed("<ZQ48 presetName=\"&#0;\"/>"),
        framed("<ZQ48 presetName=\"&#x110000;\"/>"),
        framed("<ZQ48 presetName=\"Twice\" cables=\"[]\" presetName=\"Again\"/>"),
        framed("<ZQ48>" + juce::String::repeatedString("<a>", 100000) + "</ZQ48>"),
        framed(juce::String::repeatedString("<a>", 200000)),
        framed(juce::String::fromUTF8("<ZQ48 presetName=\"\xc3\"/>")), // not UTF-8
    };
    int notes = 0;
    p.patchChanged = [&] { ++notes; };
    p.cablesChanged = [&] { ++notes; };
    for (size_t k = 0; k < bad.size(); ++k) {
        restore(p, bad[k]);
        EXPECT_EQ(everything(p), before) << "block " << k;
    }
    EXPECT_EQ(notes, 0);
}

// States far larger than the instrument writes are refused before the
// framework reads them: more text than maxStateBytes, tens of thousands of
// attributes on one element (430 kB, which used to stall the restore for
// seconds), or thousands of elements. One just within every limit is read.
TEST(HostState, OversizedStatesAreRefusedAndChangeNothing)
{
    ZQ48Processor p;
    makeUnusual(p);
    const auto before = everything(p);

    // Built as standard strings: appending to a framework string copies it every time.
    std::string manyAttributes = "<ZQ48 presetName=\"Many\"";
    for (int i = 0; i < 40000; ++i)
        manyAttributes += " a" + std::to_string(i) + "=\"\"";
    manyAttributes += "/>";
    std::string manyElements = "<ZQ48 presetName=\"Many\">";
    for (int i = 0; i < maxStateElements; ++i)
        manyElements += "<PARAM id=\"monitor\" value=\"0.5\"/>";
    manyElements += "</ZQ48>";
    const std::vector<juce::MemoryBlock> big = {
        framed("<ZQ48 presetName=\"" + std::string(static_cast<size_t>(maxStateBytes), 'x') + "\"/>"),
        framed(manyAttributes),
        framed(manyElements),
    };
    int notes = 0;
    p.patchChanged = [&] { ++notes; };
    for (size_t k = 0; k < big.size(); ++k) {
        restore(p, big[k]);
        EXPECT_EQ(everything(p), before) << "block " << k;
    }
    EXPECT_EQ(notes, 0);

    std::string withinLimits =
        "<ZQ48 presetName=\"" + std::string(static_cast<size_t>(maxStateBytes - 1000), 'x') + "\"";
    for (int i = 0; i < maxStateAttributes - 1; ++i)
        withinLimits += " a" + std::to_string(i) + "=\"\"";
    withinLimits += "/>";
    ASSERT_LE(withinLimits.size(), static_cast<size_t>(maxStateBytes));
    restore(p, framed(withinLimits));
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(p.presetName.get(), juce::String(std::string(static_cast<size_t>(maxPresetNameLength), 'x')))
        << "read, the name cut to what a patch keeps";
}

// The largest patch the readers keep (a cord between every pair of jacks that
// may be joined, every colour and the name as long as a patch keeps them, of
// the character that takes the most room once written) makes a state that a
// fresh instance reads back whole; so does a preset that lists its cords
// twice over.
TEST(HostState, TheLargestPatchRoundTripsThroughAState)
{
    juce::var twice = largestPatchDocument();
    juce::Array<juce::var> cords = *twice["cables"].getArray();
    cords.addArray(cords);
    twice.getDynamicObject()->setProperty("cables", cords);

    for (const auto& document : {largestPatchDocument(), twice}) {
        ZQ48Processor a;
        a.applyPatch(Patch::fromVar(document));
        const auto written = a.getCables();
        ASSERT_EQ(written.size(), static_cast<size_t>(maxPatchCords));
        const auto block = stateOf(a);
        EXPECT_LE(block.getSize() - 9, static_cast<size_t>(maxStateBytes));
        RecordProperty("stateBytes", static_cast<int>(block.getSize()));

        ZQ48Processor b;
        restore(b, block);
        EXPECT_EQ(b.presetName.get(), a.presetName.get());
        EXPECT_EQ(b.presetName.get().length(), maxPresetNameLength);
        const auto read = b.getCables();
        ASSERT_EQ(read.size(), written.size());
        for (size_t k = 0; k < read.size(); ++k) {
            ASSERT_EQ(read[k].src, written[k].src) << k;
            ASSERT_EQ(read[k].dst, written[k].dst) << k;
            ASSERT_EQ(read[k].colour, written[k].colour) << k;
        }
        EXPECT_TRUE(stateOf(b) == block) << "saved again, byte for byte";
    }
}

TEST(HostState, RandomBytesNeverCrashAndChangeNothing)
{
    ZQ48Processor p;
    makeUnusual(p);
    const auto before = everything(p);
    const auto good = stateOf(p);
    std::mt19937 random(48);
    for (int round = 0; round < 300; ++round) {
        juce::MemoryBlock b;
        if (round % 3 == 0) { // pure noise
            b.setSize(random() % 2000);
            for (size_t i = 0; i < b.getSize(); ++i)
                b[i] = static_cast<char>(random());
        } else { // the good state with bytes flipped
            b = good;
            for (int flips = 1 + static_cast<int>(random() % 4); --flips >= 0;)
                b[random() % b.getSize()] = static_cast<char>(random());
        }
        restore(p, b);
        restore(p, good); // whatever a damaged block did, the good one brings everything back
    }
    EXPECT_EQ(everything(p), before);
}

TEST(HostState, ARootWithoutParametersResetsThemAndKeepsTheRest)
{
    ZQ48Processor p;
    makeUnusual(p);
    restore(p, framed("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ZQ48 presetName=\"Bare\" "
                      "cables=\"[{&quot;src&quot;: &quot;vco1_saw&quot;, &quot;dst&quot;: &quot;vcf1_in&quot;}]\" "
                      "midiMap=\"7=monitor\"/>"));
    for (auto* parameter : p.getParameters())
        EXPECT_EQ(parameter->getValue(), parameter->getDefaultValue()) << parameter->getName(64);
    EXPECT_EQ(p.presetName.get(), "Bare");
    ASSERT_EQ(p.getCables().size(), 1u);
    EXPECT_EQ(p.getCables()[0].colour, "red");
    EXPECT_EQ(p.ccMap[7].load(), p.paramIds.indexOf("monitor"));
    EXPECT_EQ(p.ccMap[1].load(), -1);
}

TEST(HostState, PartsFallBackOneByOne)
{
    ZQ48Processor p;
    makeUnusual(p);
    // No name, no cords, no controller map; one parameter stored, one stored
    // as something that is not a number a parameter can hold.
    restore(p, framed("<ZQ48><PARAM id=\"vcf1_cutoff\" value=\"0.25\"/><PARAM id=\"vco1_pw\" value=\"nan\"/>"
                      "<PARAM id=\"vco2_pw\" value=\"1e300\"/><PARAM id=\"no_such\" value=\"1\"/></ZQ48>"));
    EXPECT_EQ(p.presetName.get(), "Init");
    EXPECT_TRUE(p.getCables().empty());
    for (const auto& cc : p.ccMap)
        EXPECT_EQ(cc.load(), -1);
    EXPECT_FLOAT_EQ(p.panelParam[105]->load(), 0.25f);
    EXPECT_FLOAT_EQ(p.panelParam[0]->load(), controlDefs[0].defaultValue);
    EXPECT_FLOAT_EQ(p.panelParam[4]->load(), controlDefs[4].defaultValue);
    for (auto* parameter : p.getParameters())
        EXPECT_TRUE(std::isfinite(parameter->getValue()));

    // Unparsable or hostile cord texts give no cords; a cord naming no jack is
    // dropped and the others stay.
    for (const char* cables :
         {"not json", "{}", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]"}) {
        p.setCables({{jackIndex("vco1_saw"), jackIndex("vcf1_in"), "red"}});
        juce::XmlElement root("ZQ48");
        root.setAttribute("cables", cables);
        restore(p, framed(root.toString(juce::XmlElement::TextFormat().singleLine())));
        EXPECT_TRUE(p.getCables().empty()) << cables;
    }
    juce::XmlElement root("ZQ48");
    root.setAttribute(
        "cables", R"([{"src": "nowhere", "dst": "vcf1_in"}, {"src": "vco3_saw", "dst": "vcf2_in", "color": "green"}])");
    restore(p, framed(root.toString(juce::XmlElement::TextFormat().singleLine())));
    ASSERT_EQ(p.getCables().size(), 1u);
    EXPECT_EQ(p.getCables()[0].src, jackIndex("vco3_saw"));
    EXPECT_EQ(p.getCables()[0].colour, "green");
}

// The cord list is read as a preset's: a number the framework's reader would
// misread is read as the value it is, and the cords around it stay.
TEST(HostState, CordsAreRestoredWhateverNumbersTheirListHolds)
{
    ZQ48Processor p;
    for (const auto& n : hostileNumbers()) {
        p.setCables({});
        juce::XmlElement root("ZQ48");
        root.setAttribute("cables", R"([{"src": "vco3_saw", "dst": "vcf2_in", "color": "green", "n": )" +
                                        juce::String(n.text) + "}]");
        restore(p, framed(root.toString(juce::XmlElement::TextFormat().singleLine())));
        ASSERT_EQ(p.getCables().size(), 1u) << n.text.substr(0, 40);
        EXPECT_EQ(p.getCables()[0].colour, "green");
    }
}

TEST(HostState, MidiMapPiecesAreRestoredUnderTheRulesOfLearning)
{
    struct Case {
        const char* map;
        std::vector<std::pair<int, const char*>> expected; // controller, parameter id
    };
    const Case cases[] = {
        {"1=vcf1_cutoff,74=drift", {{1, "vcf1_cutoff"}, {74, "drift"}}},
        {"200=drift,5=no_such,6,7=vcf1_res", {{7, "vcf1_res"}}},
        {"x=monitor", {{0, "monitor"}}},        // no digits: controller 0
        {" +12abc=monitor", {{12, "monitor"}}}, // blanks and a sign, digits up to the first other character
        {"-1=monitor,128=monitor", {}},
        {"74=drift,74=vcf1_cutoff", {{74, "vcf1_cutoff"}}}, // the later piece wins
        // Under the rules of learning: never the sustain pedal or a channel
        // mode controller, and one controller per parameter (the later one).
        {"64=monitor,120=drift,123=vcf1_res,127=vcf2_res,119=vp_level", {{119, "vp_level"}}},
        {"5=monitor,6=monitor", {{6, "monitor"}}},
        {"6=monitor,5=monitor,7=drift,74=drift", {{5, "monitor"}, {74, "drift"}}},
        {"63=monitor,65=drift,0=vcf1_res", {{63, "monitor"}, {65, "drift"}, {0, "vcf1_res"}}},
        {"4294967297=monitor", {}}, // far beyond a controller, not wrapped round into one
        {"3=vcf1_cutoff=x", {}},    // the id is everything after the first "="
        {",,,", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        ZQ48Processor p;
        p.ccMap[99].store(3);
        juce::XmlElement root("ZQ48");
        root.setAttribute("midiMap", c.map);
        restore(p, framed(root.toString(juce::XmlElement::TextFormat().singleLine())));
        std::array<int, 128> expected;
        expected.fill(-1);
        for (const auto& [cc, id] : c.expected)
            expected[static_cast<size_t>(cc)] = p.paramIds.indexOf(id);
        for (size_t cc = 0; cc < 128; ++cc)
            EXPECT_EQ(p.ccMap[cc].load(), expected[cc]) << c.map << " controller " << cc;
    }
}

TEST(HostState, KeepsOnlyWhatItUnderstandsAndRoundTripsExactly)
{
    // Foreign elements and attributes, text, nested entries, unknown ids, an
    // id twice, values no parameter holds, and names spelled with UTF-8
    // sequences longer than needed, which read as the characters they spell
    // (0xc0 0xad as "-", 0xc1 0x81 as "A"): one spells a foreign element, one
    // a parameter entry, one a foreign attribute of the root, written plainly.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                            "<ZQ48 extra=\"kept\" q\xc0\xad\xc0\xadz=\"badly spelled\" presetName=\"Foreign\" "
                            "cables=\"[]\" midiMap=\"1=drift\">"
                            "text before"
                            "<PARAM id=\"vcf1_cutoff\" value=\"0.25\"/>"
                            "<PARAM id=\"drift\" value=\"0.125\" extra=\"dropped\">inner text"
                            "<PARAM id=\"vco2_pw\" value=\"0.9\"/></PARAM>"
                            "<OTHER id=\"vco1_pw\" value=\"0.9\"/>"
                            "<PARAM id=\"no_such\" value=\"1\"/>"
                            "<PARAM id=\"vcf1_res\" value=\"nan\"/>"
                            "<PARAM id=\"vcf2_res\" value=\"-inf\"/>"
                            "<PARAM id=\"vco3_pw\" value=\"1e300\"/>"
                            "<PARAM id=\"vco3_mod1\"/>"
                            "<P\xc0\xad"
                            "AM id=\"vcf2_mod4\" value=\"0.9\"/>"
                            "<P\xc1\x81RAM id=\"vca2_lvl1\" value=\"0.5\"/>"
                            "text &amp; more"
                            "<PARAM id=\"vcf1_cutoff\" value=\"0.75\"/>"
                            "</ZQ48>";
    ZQ48Processor p;
    makeUnusual(p);
    const auto saved = restoredStateRoundTrips(p, framedBytes(xml), "foreign state");
    expectOnlyUnderstoodParts(p, saved, "foreign state");

    auto root = juce::parseXML(xmlOf(saved));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getNumAttributes(), 6) << "the root's own attributes, then the four";
    EXPECT_EQ(root->getAttributeName(0), "extra");
    EXPECT_EQ(root->getStringAttribute("extra"), "kept");
    EXPECT_EQ(root->getAttributeName(1), "q--z");
    EXPECT_EQ(p.presetName.get(), "Foreign");
    EXPECT_EQ(p.ccMap[1].load(), p.paramIds.indexOf("drift"));

    const auto value = [&](const char* id) { return p.apvts.getRawParameterValue(id)->load(); };
    EXPECT_FLOAT_EQ(value("vcf1_cutoff"), 0.75f) << "of two entries for one id, the later one";
    EXPECT_FLOAT_EQ(value("drift"), 0.125f);
    EXPECT_FLOAT_EQ(value("vca2_lvl1"), 0.5f);
    for (const char* id : {"vco2_pw", "vco1_pw", "vcf1_res", "vcf2_res", "vco3_pw", "vco3_mod1", "vcf2_mod4"}) {
        auto* parameter = p.apvts.getParameter(id);
        EXPECT_EQ(parameter->getValue(), parameter->getDefaultValue()) << id;
    }
}

// A value beyond a parameter's range, or between the steps of a choice, is
// saved as the value the parameter took, whatever it held before.
TEST(HostState, ASavedValueIsTheValueTheParameterTook)
{
    const std::string xml =
        "<ZQ48><PARAM id=\"vco1_pw\" value=\"1000\"/><PARAM id=\"vco3_wave\" value=\"1.4\"/></ZQ48>";
    ZQ48Processor atTheTop, elsewhere;
    for (const char* id : {"vco1_pw", "vco3_wave"}) {
        auto* parameter = atTheTop.apvts.getParameter(id);
        parameter->setValueNotifyingHost(1.0f);
        elsewhere.apvts.getParameter(id)->setValueNotifyingHost(0.0f);
    }
    stateOf(atTheTop); // saved once, so the values are in the tree
    stateOf(elsewhere);
    restore(atTheTop, framedBytes(xml));
    restore(elsewhere, framedBytes(xml));
    EXPECT_TRUE(stateOf(atTheTop) == stateOf(elsewhere));

    // A value within the range is saved as the float the parameter holds, in
    // that float's digits, which read back to it on every system, not in the
    // text it was read from.
    ZQ48Processor p;
    restore(p, framedBytes("<ZQ48><PARAM id=\"vcf1_cutoff\" value=\"0.1\"/></ZQ48>"));
    const auto saved = stateOf(p);
    const auto root = readStateXml(saved.getData(), static_cast<int>(saved.getSize()));
    ASSERT_NE(root, nullptr);
    const auto* entry = root->getChildByAttribute("id", "vcf1_cutoff");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getStringAttribute("value"), juce::var(static_cast<double>(0.1f)).toString());
}

namespace {

// The text of a state block, without its framing.
std::string textOf(const juce::MemoryBlock& block)
{
    return {static_cast<const char*>(block.getData()) + 8, block.getSize() - 9};
}

// ` name="value"` for `count` attributes named a0, a1, ... padded with "n"
// to `nameLength` characters, each value `value`.
std::string attributes(int count, size_t nameLength, const std::string& value)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string name = std::to_string(i);
        name.insert(0, 1, 'a');
        name.resize(std::max(nameLength, name.size()), 'n');
        text.append(" ").append(name).append("=\"").append(value).append("\"");
    }
    return text;
}

} // namespace

// Whatever a state held, the state the instrument writes after it is one a
// fresh instance takes and restores to itself: the root keeps few attributes
// besides its own, none long, and parameter values are written as numbers,
// never as the text they were read from. Otherwise the patch would be lost
// on the next start of the host.
TEST(HostState, EveryStateWrittenAfterAnyInputRestoresInAFreshInstance)
{
    // The largest state the writer makes from what the root keeps: the
    // largest patch and as many other attributes as are kept, with names and
    // values as long as kept, of the character that takes the most room.
    ZQ48Processor largest;
    largest.applyPatch(Patch::fromVar(largestPatchDocument()));
    std::string widest = textOf(stateOf(largest));
    std::string reference;
    for (int i = 0; i < maxKeptAttributeValueLength; ++i)
        reference += "&#1114111;";
    widest.insert(widest.find("<ZQ48") + 5,
                  attributes(maxKeptRootAttributes + 1, maxKeptAttributeNameLength, reference));

    struct Case {
        const char* what;
        std::string xml;
        int rootAttributes; // written: those kept and the instrument's four
    };
    const Case cases[] = {
        {"62 attributes of its own and a name",
         "<ZQ48" + attributes(maxStateAttributes - 2, 0, "1") + " presetName=\"Kept\"/>", maxKeptRootAttributes + 4},
        {"400,000 quotes in a single-quoted attribute",
         "<ZQ48 presetName=\"Kept\" extra='" + std::string(400000, '"') + "'/>", 4},
        {"600,000 '<' after a parameter's value",
         "<ZQ48 presetName=\"Kept\"><PARAM id=\"vcf1_cutoff\" value=\"0.5" + std::string(600000, '<') + "\"/></ZQ48>",
         4},
        {"a long name", "<ZQ48 presetName=\"Kept\"" + attributes(1, 100000, "1") + "/>", 4},
        {"an attribute a little too long",
         "<ZQ48 presetName=\"Kept\"" + attributes(1, maxKeptAttributeNameLength + 1, "1") +
             attributes(1, 1, std::string(static_cast<size_t>(maxKeptAttributeValueLength) + 1, 'v')) + "/>",
         4},
        {"a controller map of half a million pieces",
         "<ZQ48 presetName=\"Kept\" midiMap=\"" + juce::String::repeatedString("1=x,", 500000).toStdString() +
             "7=drift\"/>",
         4},
        {"the most the root keeps, beside the largest patch", widest, maxKeptRootAttributes + 4},
    };
    for (const auto& c : cases) {
        ASSERT_LE(c.xml.size(), static_cast<size_t>(maxStateBytes)) << c.what;
        ZQ48Processor p;
        const auto saved = restoredStateRoundTrips(p, framedBytes(c.xml), c.what);
        EXPECT_NE(p.presetName.get(), "Init") << c.what << ": read";
        EXPECT_LE(saved.getSize() - 9, static_cast<size_t>(maxStateBytes)) << c.what;
        const auto root = readStateXml(saved.getData(), static_cast<int>(saved.getSize()));
        ASSERT_NE(root, nullptr) << c.what;
        EXPECT_EQ(root->getNumAttributes(), c.rootAttributes) << c.what;
    }
}

// Every input that fuzzing has found or was seeded with: whatever it does,
// the state saved after it comes back byte for byte and holds nothing the
// instrument does not understand.
TEST(HostState, FuzzCorpusStatesRoundTripExactly)
{
    const juce::File corpus(ZQ48_HOST_STATE_CORPUS_DIR);
    const auto files = corpus.findChildFiles(juce::File::findFiles, false);
    ASSERT_FALSE(files.isEmpty());
    ZQ48Processor p;
    for (const auto& file : files) {
        juce::MemoryBlock block;
        ASSERT_TRUE(file.loadFileAsData(block)) << file.getFileName();
        const std::string what = file.getFileName().toStdString();
        const auto saved = restoredStateRoundTrips(p, block, what);
        expectOnlyUnderstoodParts(p, saved, what);
    }
}

TEST(StateBlob, PlainXmlIsWhatTheReaderTakesWithoutErrors)
{
    struct Case {
        const char* xml;
        bool plain;
    };
    const Case cases[] = {
        {"<ZQ48/>", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ZQ48 a=\"1\" b='2'><PARAM id=\"x\" value=\"0.5\"/></ZQ48>", true},
        {"<ZQ48 a=\"&lt;&gt;&amp;&quot;&apos;&#10;&#x41;\">text &amp; more</ZQ48>", true},
        {"<ZQ48 a=\"/> <b>\"/>", true}, // tags inside a quoted value are text
        {"<ZQ48></ZQ48> trailing <<< ignored", true},
        {"<ZQ48><a><b><c/></b></a></ZQ48>", true},
        {"", false},
        {"ZQ48", false},
        {"<ZQ48", false},
        {"<ZQ48 a=1/>", false},
        {"<ZQ48 a=\"1\"b=\"2\"/>", false},
        {"<ZQ48 a/>", false},
        {"< ZQ48/>", false},
        {"<ZQ48><!-- c --></ZQ48>", false},
        {"<ZQ48><![CDATA[x]]></ZQ48>", false},
        {"<ZQ48><?pi x?></ZQ48>", false},
        {"<!DOCTYPE x><ZQ48/>", false},
        {"<ZQ48>&bogus;</ZQ48>", false},
        {"<ZQ48>&#;</ZQ48>", false},
        {"<ZQ48>&#x110000;</ZQ48>", false},
        {"<ZQ48>&#1234567890123;</ZQ48>", false},
        {"<ZQ48 a=\"&amp\"/>", false},
        {"<ZQ48><a></ZQ48>", false},                // the root never closes
        {"<ZQ48 a=\"1\" b=\"2\" a=\"3\"/>", false}, // an attribute twice
        {"<ZQ48><PARAM id=\"x\" id=\"y\"/></ZQ48>", false},
        {"<ZQ48><PARAM id=\"x\" value=\"1\" ID=\"y\"/></ZQ48>", true}, // names differ in case
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmlIsPlain(c.xml, 4), c.plain) << c.xml;

    const juce::String deep = juce::String::repeatedString("<a>", 5) + juce::String::repeatedString("</a>", 5);
    EXPECT_TRUE(xmlIsPlain(deep, 5));
    EXPECT_FALSE(xmlIsPlain(deep, 4));

    // Attributes and elements up to their limits.
    auto tagWith = [](int attributes) {
        juce::String tag = "<ZQ48";
        for (int i = 0; i < attributes; ++i)
            tag << " a" << i << "=\"" << i << "\"";
        return tag + "/>";
    };
    EXPECT_TRUE(xmlIsPlain(tagWith(maxStateAttributes), 4));
    EXPECT_FALSE(xmlIsPlain(tagWith(maxStateAttributes + 1), 4));
    auto elements = [](int count) { return "<ZQ48>" + juce::String::repeatedString("<P/>", count - 1) + "</ZQ48>"; };
    EXPECT_TRUE(xmlIsPlain(elements(maxStateElements), 4));
    EXPECT_FALSE(xmlIsPlain(elements(maxStateElements + 1), 4));

    // Attributes in all and different names up to their limits: elements of
    // 64 attributes each, named alike or each anew (with the two tags' names).
    auto attributes = [](int count, bool newNames) {
        juce::String text = "<ZQ48>";
        for (int i = 0; i < count;) {
            text << "<P";
            for (int k = 0; k < maxStateAttributes && i < count; ++k, ++i)
                text << " a" << (newNames ? i : k) << "=\"\"";
            text << "/>";
        }
        return text + "</ZQ48>";
    };
    EXPECT_TRUE(xmlIsPlain(attributes(maxStateAttributesInAll, false), 4));
    EXPECT_FALSE(xmlIsPlain(attributes(maxStateAttributesInAll + 1, false), 4));
    EXPECT_TRUE(xmlIsPlain(attributes(maxStateNames - 2, true), 4));
    EXPECT_FALSE(xmlIsPlain(attributes(maxStateNames - 1, true), 4));
}

namespace {

// Whether two elements are the same but for text between elements: tag,
// attributes in order with their values byte for byte, and the same child
// elements.
bool sameElements(const juce::XmlElement& a, const juce::XmlElement& b)
{
    if (a.getTagName() != b.getTagName() || a.getNumAttributes() != b.getNumAttributes())
        return false;
    for (int i = 0; i < a.getNumAttributes(); ++i)
        if (a.getAttributeName(i) != b.getAttributeName(i) ||
            std::strcmp(a.getAttributeValue(i).toRawUTF8(), b.getAttributeValue(i).toRawUTF8()) != 0)
            return false;
    std::vector<const juce::XmlElement*> childrenA, childrenB;
    for (const auto* child : a.getChildIterator())
        if (!child->isTextElement())
            childrenA.push_back(child);
    for (const auto* child : b.getChildIterator())
        if (!child->isTextElement())
            childrenB.push_back(child);
    if (childrenA.size() != childrenB.size())
        return false;
    for (size_t i = 0; i < childrenA.size(); ++i)
        if (!sameElements(*childrenA[i], *childrenB[i]))
            return false;
    return true;
}

} // namespace

// The reader makes of a state the elements the framework's XML reader makes
// (the text between elements left out), in one pass: references in values,
// either quote, nesting, a root that closes itself, every state of the fuzz
// corpus and the state of the largest patch.
TEST(StateBlob, ReadsTheElementsTheFrameworksReaderMakes)
{
    std::vector<std::string> texts = {
        "<ZQ48/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ZQ48 a=\"1\" b='2'><PARAM id=\"x\" value=\"0.5\"/></ZQ48>",
        "<ZQ48 a=\"&lt;&gt;&amp;&quot;&apos;&#10;&#x41;&#x1F3B9;&#55357;\" b='\"' c=\"'\">text &amp; more</ZQ48>",
        "<ZQ48 a=\"/> <b>\"/>",
        "<ZQ48><a x=\"1\"><b><c y=\"&#233;t\xc3\xa9\"/></b>text</a><d/></ZQ48> trailing",
        "<ZQ48 cables=\"[{&quot;src&quot;: &quot;vco1_saw&quot;}]\"></ZQ48>",
    };
    const juce::File corpus(ZQ48_HOST_STATE_CORPUS_DIR);
    for (const auto& file : corpus.findChildFiles(juce::File::findFiles, false)) {
        juce::MemoryBlock block;
        ASSERT_TRUE(file.loadFileAsData(block));
        if (block.getSize() > 9) // a corpus file need not end in a zero byte: look no further than its end
            texts.emplace_back(static_cast<const char*>(block.getData()) + 8,
                               strnlen(static_cast<const char*>(block.getData()) + 8, block.getSize() - 8));
    }
    // A state with cords of the widest colours and name, cut to a few hundred
    // cords: the framework's reader takes seconds over the whole largest patch.
    auto document = largestPatchDocument();
    if (auto* cords = document["cables"].getArray())
        cords->removeRange(300, cords->size());
    ZQ48Processor wide;
    wide.applyPatch(Patch::fromVar(document));
    ASSERT_EQ(wide.getCables().size(), 300u);
    const auto state = stateOf(wide);
    texts.emplace_back(static_cast<const char*>(state.getData()) + 8, state.getSize() - 9);

    int read = 0;
    for (const auto& text : texts) {
        const auto ours = readStateXml(framedBytes(text).getData(), static_cast<int>(text.size() + 9));
        if (ours == nullptr)
            continue; // refused: nothing to compare
        const auto theirs = juce::parseXML(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
        ASSERT_NE(theirs, nullptr) << text.substr(0, 200);
        EXPECT_TRUE(sameElements(*ours, *theirs)) << text.substr(0, 200);
        ++read;
    }
    EXPECT_GE(read, static_cast<int>(texts.size()) - 3);
}
