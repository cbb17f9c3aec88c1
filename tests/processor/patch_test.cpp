// The patch model: reading a preset document (lenient, skipping what it
// cannot use), writing one, and capturing the processor's current sound.

#include <gtest/gtest.h>

#include <cmath>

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

TEST(Patch, SettingsAreKeptAsGiven)
{
    const Patch patch = Patch::fromVar(json(R"({"settings": {"voices": 1, "quality": 2, "whatever": "x"}})"));
    EXPECT_EQ(patch.settings.size(), 3);
    EXPECT_EQ(static_cast<int>(patch.settings["voices"]), 1);
    EXPECT_EQ(static_cast<int>(patch.settings["quality"]), 2);
    EXPECT_EQ(patch.settings["whatever"].toString(), "x");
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
        {"src": "vco1_saw", "dst": "vcf1_in", "color": "a colour of one's own"}
    ]})"));
    ASSERT_EQ(patch.cables.size(), 3u);
    EXPECT_EQ(patch.cables[0].src, jackIndex("vco1_saw"));
    EXPECT_EQ(patch.cables[0].dst, jackIndex("vcf1_in"));
    EXPECT_EQ(patch.cables[0].colour, "red"); // no "color"
    EXPECT_EQ(patch.cables[1].src, jackIndex("mult1_1"));
    EXPECT_EQ(patch.cables[1].dst, jackIndex("mult2_1"));
    EXPECT_EQ(patch.cables[1].colour, "green");
    // Two cords into one input both stay; the text of a colour is kept whatever it is.
    EXPECT_EQ(patch.cables[2].dst, jackIndex("vcf1_in"));
    EXPECT_EQ(patch.cables[2].colour, "a colour of one's own");

    EXPECT_TRUE(Patch::fromVar(json(R"({"cables": {"src": "vco1_saw", "dst": "vcf1_in"}})")).cables.empty());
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
