// The patch model: reading a preset document (lenient, skipping what it
// cannot use), writing one, and capturing the processor's current sound.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "control_lookup.h"
#include "patch.h"
#include "processor_test_support.h"

namespace {

juce::var json(const char* text)
{
    return juce::JSON::parse(juce::String::fromUTF8(text));
}

int jackIndex(const char* id)
{
    return findJackIndex(std::string_view(id));
}

juce::StringArray keysOf(const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (const auto& p : o->getProperties())
            keys.add(p.name.toString());
    return keys;
}

void expectDefaultPanel(const Patch& patch)
{
    for (int i = 0; i < numControls; ++i)
        EXPECT_EQ(patch.panel[static_cast<size_t>(i)], controlDefs[i].defaultValue) << controlDefs[i].id;
}

} // namespace

TEST(Patch, DefaultIsInit)
{
    const Patch patch;
    EXPECT_EQ(patch.name, "Init");
    EXPECT_TRUE(patch.category.isEmpty());
    expectDefaultPanel(patch);
    EXPECT_EQ(patch.settings.size(), 0);
    EXPECT_TRUE(patch.cables.empty());
    EXPECT_FALSE(patch.run);
}

TEST(Patch, DocumentsThatAreNotObjectsGiveTheDefault)
{
    for (const char* text : {"{}", "[]", "[{\"name\": \"X\"}]", "null", "\"text\""}) {
        const Patch patch = Patch::fromVar(juce::JSON::fromString(text));
        EXPECT_EQ(patch.name, "Init") << text;
        EXPECT_TRUE(patch.category.isEmpty()) << text;
        expectDefaultPanel(patch);
        EXPECT_EQ(patch.settings.size(), 0) << text;
        EXPECT_TRUE(patch.cables.empty()) << text;
        EXPECT_FALSE(patch.run) << text;
    }
    EXPECT_EQ(Patch::fromVar(juce::var(12.5)).name, "Init");
    EXPECT_EQ(Patch::fromVar(juce::var()).name, "Init");
}

TEST(Patch, NameCategoryAndRunThroughTheFrameworkConversions)
{
    const Patch a = Patch::fromVar(json(R"({"name": "Lead", "category": "Leads", "run": true})"));
    EXPECT_EQ(a.name, "Lead");
    EXPECT_EQ(a.category, "Leads");
    EXPECT_TRUE(a.run);
    const Patch b = Patch::fromVar(json(R"({"name": 42, "category": 1.5, "run": false})"));
    EXPECT_EQ(b.name, "42");
    EXPECT_EQ(b.category, "1.5");
    EXPECT_FALSE(b.run);
}

TEST(Patch, PanelTakesKnownIdsOnlyAndDoesNotLimit)
{
    const Patch patch =
        Patch::fromVar(json(R"({"panel": {"vcf1_cutoff": 0.25, "no_such_control": 0.9, "vco1_range": 7, "vco1_pw": -3,
                           "monitor": "0.5", "vcf1_res": 1e300}})"));
    EXPECT_EQ(patch.panel[105], 0.25f);
    EXPECT_EQ(patch.panel[static_cast<size_t>(findControlIndex(std::string_view("vco1_range")))], 7.0f);
    EXPECT_EQ(patch.panel[static_cast<size_t>(findControlIndex(std::string_view("vco1_pw")))], -3.0f);
    EXPECT_EQ(patch.panel[static_cast<size_t>(findControlIndex(std::string_view("monitor")))], 0.5f);
    EXPECT_TRUE(std::isinf(patch.panel[static_cast<size_t>(findControlIndex(std::string_view("vcf1_res")))]));
    // A "panel" that is an array changes nothing.
    expectDefaultPanel(Patch::fromVar(json(R"({"panel": [0.25, 0.5]})")));
}

// Settings of the table are kept as given, whatever applying them will make
// of them; other ids are dropped, however many a document gives.
TEST(Patch, SettingsOfTheTableAreKeptAsGiven)
{
    const Patch patch = Patch::fromVar(
        json(R"({"settings": {"voices": 1, "whatever": "x", "quality": 2, "drift": "text", "Voices": 3}})"));
    EXPECT_EQ(patch.settings.size(), 3);
    EXPECT_EQ(static_cast<int>(patch.settings["voices"]), 1);
    EXPECT_EQ(static_cast<int>(patch.settings["quality"]), 2);
    EXPECT_EQ(patch.settings["drift"].toString(), "text");
    EXPECT_FALSE(patch.settings.contains("whatever"));
}

TEST(Patch, CordsAreCheckedOneByOne)
{
    const Patch patch = Patch::fromVar(json(R"({"cables": [
        {"src": "vco1_saw", "dst": "vcf1_in"},
        {"src": "vcf1_in", "dst": "vco1_saw", "color": "blue"},
        {"src": "mult1_1", "dst": "mult1_1"},
        {"src": "nowhere", "dst": "vcf1_in"},
        {"src": "vco1_saw", "dst": "nowhere"},
        {"src": "vco1_saw"},
        "vco1_saw",
        [1, 2],
        {"src": "mult1_1", "dst": "mult2_1", "color": "green"},
        {"src": "vco2_saw", "dst": "vcf1_in", "color": "my own colour"}
    ]})"));
    ASSERT_EQ(patch.cables.size(), 3u);
    EXPECT_EQ(patch.cables[0].src, jackIndex("vco1_saw"));
    EXPECT_EQ(patch.cables[0].dst, jackIndex("vcf1_in"));
    EXPECT_EQ(patch.cables[0].colour, "red"); // no "color"
    EXPECT_EQ(patch.cables[1].src, jackIndex("mult1_1"));
    EXPECT_EQ(patch.cables[1].dst, jackIndex("mult2_1"));
    EXPECT_EQ(patch.cables[1].colour, "green");
    // Two cords into one input both stay; the text of a colour is kept whatever it is.
    EXPECT_EQ(patch.cables[2].src, jackIndex("vco2_saw"));
    EXPECT_EQ(patch.cables[2].dst, jackIndex("vcf1_in"));
    EXPECT_EQ(patch.cables[2].colour, "my own colour");

    EXPECT_TRUE(Patch::fromVar(json(R"({"cables": {"src": "vco1_saw", "dst": "vcf1_in"}})")).cables.empty());
}

// Of several cords between the same two jacks, whatever their colours, only
// the last is kept, where it stands: it is the one that routes (the last cord
// into a jack does) and the one drawn on top, so the patch sounds and looks
// as it did with all of them.
TEST(Patch, ACordBetweenTwoJacksThatALaterCordJoinsAddsNothing)
{
    const Patch patch = Patch::fromVar(json(R"({"cables": [
        {"src": "vco1_saw", "dst": "vcf1_in", "color": "red"},
        {"src": "vco2_saw", "dst": "vcf1_in", "color": "yellow"},
        {"src": "lfo1_out", "dst": "vco1_pwm", "color": "white"},
        {"src": "vco1_saw", "dst": "vcf1_in", "color": "blue"},
        {"src": "mult1_1", "dst": "mult2_1", "color": "green"},
        {"src": "mult2_1", "dst": "mult1_1", "color": "green"},
        {"src": "lfo1_out", "dst": "vco1_pwm", "color": "white"}
    ]})"));
    struct Kept {
        const char* src;
        const char* dst;
        const char* colour;
    };
    const Kept kept[] = {{"vco2_saw", "vcf1_in", "yellow"},
                         {"vco1_saw", "vcf1_in", "blue"},
                         {"mult1_1", "mult2_1", "green"},
                         {"mult2_1", "mult1_1", "green"}, // the other way round is another pair
                         {"lfo1_out", "vco1_pwm", "white"}};
    ASSERT_EQ(patch.cables.size(), std::size(kept));
    for (size_t k = 0; k < std::size(kept); ++k) {
        EXPECT_EQ(patch.cables[k].src, jackIndex(kept[k].src)) << k;
        EXPECT_EQ(patch.cables[k].dst, jackIndex(kept[k].dst)) << k;
        EXPECT_EQ(patch.cables[k].colour, kept[k].colour) << k;
    }

    // The routing is the one the whole list gave: vcf1_in fed by vco1_saw.
    ZQ48Processor p;
    p.applyPatch(patch);
    EXPECT_EQ(p.publishedSource[static_cast<size_t>(jackIndex("vcf1_in"))].load(), jackIndex("vco1_saw"));
}

// A patch holds at most one cord for every pair of jacks a cord may join: from
// any of the 72 outputs and 10 multiples into any of the 55 inputs and 10
// multiples, a multiple never into itself.
TEST(Patch, HoldsAtMostOneCordPerPairOfJacksThatMayBeJoined)
{
    int pairs = 0;
    for (int src = 0; src < numJacks; ++src)
        for (int dst = 0; dst < numJacks; ++dst)
            pairs += cordMayJoin(src, dst) ? 1 : 0;
    EXPECT_EQ(pairs, maxPatchCords);
    EXPECT_EQ(maxPatchCords, 5320);

    // Every pair of jacks in either direction, three times over.
    juce::Array<juce::var> cords;
    for (int round = 0; round < 3; ++round)
        for (int a = 0; a < numJacks; ++a)
            for (int b = 0; b < numJacks; ++b) {
                auto* cord = new juce::DynamicObject();
                cord->setProperty("src", jackDefs[a].id);
                cord->setProperty("dst", jackDefs[b].id);
                cords.add(juce::var(cord));
            }
    auto* document = new juce::DynamicObject();
    document->setProperty("cables", cords);
    EXPECT_EQ(Patch::fromVar(juce::var(document)).cables.size(), static_cast<size_t>(maxPatchCords));
    EXPECT_EQ(Patch::fromVar(testing_support::largestPatchDocument()).cables.size(),
              static_cast<size_t>(maxPatchCords));
}

// A colour name keeps its first 16 characters and a name its first 256, so
// that what a patch holds has a bound; shorter ones stay as they are.
TEST(Patch, ColoursAndNamesAreCutToWhatAPatchKeeps)
{
    const juce::String longColour = juce::String::repeatedString("abcdefgh", 5);
    const juce::String longName = juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 300);
    auto* cord = new juce::DynamicObject();
    cord->setProperty("src", "vco1_saw");
    cord->setProperty("dst", "vcf1_in");
    cord->setProperty("color", longColour);
    auto* document = new juce::DynamicObject();
    document->setProperty("name", longName);
    document->setProperty("cables", juce::Array<juce::var>{juce::var(cord)});
    const Patch patch = Patch::fromVar(juce::var(document));
    EXPECT_EQ(patch.name, longName.substring(0, 256));
    ASSERT_EQ(patch.cables.size(), 1u);
    EXPECT_EQ(patch.cables[0].colour, "abcdefghabcdefgh");

    EXPECT_EQ(boundedPresetName("Short"), "Short");
    EXPECT_EQ(boundedPresetName(longName).length(), maxPresetNameLength);
}

TEST(Patch, WriterKeysAndOrder)
{
    const juce::var doc = Patch::toVar(Patch());
    EXPECT_EQ(keysOf(doc), juce::StringArray({"name", "category", "panel", "settings", "cables"}));
    const auto panelKeys = keysOf(doc["panel"]);
    ASSERT_EQ(panelKeys.size(), numControls);
    for (int i = 0; i < numControls; ++i)
        EXPECT_EQ(panelKeys[i], controlDefs[i].id);
    EXPECT_TRUE(doc["settings"].getDynamicObject() != nullptr);
    EXPECT_EQ(keysOf(doc["settings"]).size(), 0);
    ASSERT_TRUE(doc["cables"].isArray());
    EXPECT_EQ(doc["cables"].size(), 0);
}

TEST(Patch, WrittenAndReadBackIsTheSamePatchWithoutRun)
{
    Patch patch;
    patch.name = "Round \"trip\"";
    patch.category = "Tests";
    patch.panel[105] = 0.123456789f;
    patch.panel[0] = 0.1f;
    patch.settings.set("voices", 3.0);
    patch.cables = {{jackIndex("vco1_saw"), jackIndex("vcf1_in"), "yellow"},
                    {jackIndex("mult1_1"), jackIndex("mult2_1"), "black"}};
    patch.run = true;

    const juce::var doc = Patch::toVar(patch);
    EXPECT_FALSE(doc.hasProperty("run"));
    // Widened to double, not rounded: 0.1f stays 0.100000001490116...
    EXPECT_EQ(static_cast<double>(doc["panel"]["vco1_pw"]), static_cast<double>(0.1f));

    const Patch back = Patch::fromVar(juce::JSON::parse(juce::JSON::toString(doc)));
    EXPECT_EQ(back.name, patch.name);
    EXPECT_EQ(back.category, patch.category);
    for (int i = 0; i < numControls; ++i)
        EXPECT_EQ(back.panel[static_cast<size_t>(i)], patch.panel[static_cast<size_t>(i)]) << controlDefs[i].id;
    EXPECT_EQ(static_cast<double>(back.settings["voices"]), 3.0);
    ASSERT_EQ(back.cables.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(back.cables[k].src, patch.cables[k].src);
        EXPECT_EQ(back.cables[k].dst, patch.cables[k].dst);
        EXPECT_EQ(back.cables[k].colour, patch.cables[k].colour);
    }
    EXPECT_FALSE(back.run) << "a written preset never starts the sequencer";
}

TEST(Patch, SetPanelValueByIdIgnoresUnknownIds)
{
    Patch patch;
    Patch::setPanelValue(patch, "vcf1_cutoff", 0.75f);
    Patch::setPanelValue(patch, "vco1_range", 9.0f); // no range check
    Patch::setPanelValue(patch, "VCF1_CUTOFF", 0.1f);
    Patch::setPanelValue(patch, "", 0.1f);
    Patch::setPanelValue(patch, nullptr, 0.1f);
    EXPECT_EQ(patch.panel[105], 0.75f);
    EXPECT_EQ(patch.panel[static_cast<size_t>(findControlIndex(std::string_view("vco1_range")))], 9.0f);
    int changed = 0;
    for (int i = 0; i < numControls; ++i)
        changed += patch.panel[static_cast<size_t>(i)] != controlDefs[i].defaultValue ? 1 : 0;
    EXPECT_EQ(changed, 2);
}

TEST(PatchCapture, PanelSettingsOfASoundAndCords)
{
    ZQ48Processor p;
    p.setParameterValue("vcf1_cutoff", 0.31f);
    p.setParameterValue("vco2_range", 5.0f);
    p.setParameterValue("drift", 0.15f); // its default: not captured
    p.setParameterValue("voices", 2.0f);
    p.setParameterValue("quality", 2.0f); // global: never captured
    p.setParameterValue("output", -6.0f);
    p.setCables({{jackIndex("vco1_saw"), jackIndex("vcf1_in"), "white"}});

    Patch patch = p.capturePatch("Captured", "Cat");
    EXPECT_EQ(patch.name, "Captured");
    EXPECT_EQ(patch.category, "Cat");
    EXPECT_FALSE(patch.run);
    EXPECT_NEAR(patch.panel[105], 0.31f, 1e-6f);
    EXPECT_EQ(patch.panel[static_cast<size_t>(findControlIndex(std::string_view("vco2_range")))], 5.0f);
    EXPECT_EQ(patch.settings.size(), 1);
    EXPECT_EQ(static_cast<double>(patch.settings["voices"]), 2.0);
    ASSERT_EQ(patch.cables.size(), 1u);
    EXPECT_EQ(patch.cables[0].colour, "white");

    p.setParameterValue("drift", 0.2f);
    patch = p.capturePatch("Captured", "Cat");
    EXPECT_TRUE(patch.settings.contains("drift"));
    EXPECT_NEAR(static_cast<double>(patch.settings["drift"]), 0.2, 1e-6);
    EXPECT_FALSE(patch.settings.contains("quality"));
    EXPECT_FALSE(patch.settings.contains("output"));
}
