// The test mode's environment variables: what each text reads as, the
// defaults of unset and empty variables, and that nothing but ZQ48_SNAPSHOT
// is read while that one is unset or empty.

#include "snapshot_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

using Environment = std::map<std::string, std::string>;

struct FakeEnvironment {
    Environment values;
    std::vector<std::string> asked;
    zq::EnvironmentReader reader()
    {
        return [this](const char* name) {
            asked.emplace_back(name);
            const auto found = values.find(name);
            return found != values.end() ? found->second : std::string();
        };
    }
};

TEST(SnapshotSettings, IntegersReadAsTheCLibraryReadsThem)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"", 0},
        {"0", 0},
        {"1", 1},
        {"2", 2},
        {"-1", -1},
        {"+3", 3},
        {"abc", 0},
        {"1x", 1},
        {" 1", 1},
        {"\t\n 7", 7},
        {"1 2", 1},
        {"-", 0},
        {"+", 0},
        {"--1", 0},
        {"0x10", 0},
        {"3.9", 3},
        {"007", 7},
        {"x1", 0},
        {"1e3", 1},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zq::readInteger(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(SnapshotSettings, WithoutASnapshotPathNothingElseIsRead)
{
    for (const char* path : {static_cast<const char*>(nullptr), ""}) {
        FakeEnvironment env;
        env.values = {{"ZQ48_MANUAL", "1"}, {"ZQ48_PRESET", "3"}, {"ZQ48_SELFTEST", "1"}};
        if (path != nullptr)
            env.values["ZQ48_SNAPSHOT"] = path;
        EXPECT_FALSE(zq::readSnapshotSettings(env.reader()).has_value());
        EXPECT_EQ(env.asked, std::vector<std::string>{"ZQ48_SNAPSHOT"});
    }
}

TEST(SnapshotSettings, ThePathAloneGivesEveryDefault)
{
    FakeEnvironment env;
    env.values = {{"ZQ48_SNAPSHOT", "/tmp/shot.png"}};
    const auto s = zq::readSnapshotSettings(env.reader());
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->path, "/tmp/shot.png");
    EXPECT_FALSE(s->manual);
    EXPECT_EQ(s->preset, -1);
    EXPECT_EQ(s->page, 0);
    EXPECT_EQ(s->view, 1);
    EXPECT_FALSE(s->keys);
    EXPECT_FALSE(s->run);
    EXPECT_FALSE(s->selfTest);
}

// Each variable alone beside the path; `unset` stands for a variable that
// is not there at all. Unset and empty give the default; any other text is
// read as an integer, so a text without digits is 0 (a preset of 0 loads
// program 0, a view of 0 is SEQUENCER); numbers out of range are passed on
// as they are (the editor clamps views, the processor ignores programs it
// lacks, and a page other than 0 or 1 hides both pages).
TEST(SnapshotSettings, EveryVariableItsEdgeCases)
{
    constexpr const char* unset = nullptr;
    struct Case {
        const char* name;
        const char* text;
        int expected; // the integer, or 0/1 for the flags
    };
    const Case cases[] = {
        {"ZQ48_PRESET", unset, -1},  {"ZQ48_PRESET", "", -1},     {"ZQ48_PRESET", "abc", 0},
        {"ZQ48_PRESET", "1x", 1},    {"ZQ48_PRESET", " 1", 1},    {"ZQ48_PRESET", "31", 31},
        {"ZQ48_PRESET", "32", 32},   {"ZQ48_PRESET", "999", 999}, {"ZQ48_PRESET", "-5", -5},

        {"ZQ48_VIEW", unset, 1},     {"ZQ48_VIEW", "", 1},        {"ZQ48_VIEW", "abc", 0},
        {"ZQ48_VIEW", "1x", 1},      {"ZQ48_VIEW", " 1", 1},      {"ZQ48_VIEW", "3", 3},
        {"ZQ48_VIEW", "7", 7},       {"ZQ48_VIEW", "-3", -3},

        {"ZQ48_TAB", unset, 0},      {"ZQ48_TAB", "", 0},         {"ZQ48_TAB", "abc", 0},
        {"ZQ48_TAB", "1x", 1},       {"ZQ48_TAB", " 1", 1},       {"ZQ48_TAB", "2", 2},
        {"ZQ48_TAB", "-1", -1},

        {"ZQ48_MANUAL", unset, 0},   {"ZQ48_MANUAL", "", 0},      {"ZQ48_MANUAL", "abc", 0},
        {"ZQ48_MANUAL", "1x", 1},    {"ZQ48_MANUAL", " 1", 1},    {"ZQ48_MANUAL", "0", 0},
        {"ZQ48_MANUAL", "-2", 1},

        {"ZQ48_KEYS", unset, 0},     {"ZQ48_KEYS", "", 0},        {"ZQ48_KEYS", "abc", 0},
        {"ZQ48_KEYS", "1x", 1},      {"ZQ48_KEYS", " 1", 1},      {"ZQ48_KEYS", "00", 0},

        {"ZQ48_RUN", unset, 0},      {"ZQ48_RUN", "", 0},         {"ZQ48_RUN", "abc", 0},
        {"ZQ48_RUN", "1x", 1},       {"ZQ48_RUN", " 1", 1},       {"ZQ48_RUN", "0.9", 0},

        {"ZQ48_SELFTEST", unset, 0}, {"ZQ48_SELFTEST", "", 0},    {"ZQ48_SELFTEST", "abc", 0},
        {"ZQ48_SELFTEST", "1x", 1},  {"ZQ48_SELFTEST", " 1", 1},  {"ZQ48_SELFTEST", "2", 1},
    };
    for (const auto& c : cases) {
        FakeEnvironment env;
        env.values["ZQ48_SNAPSHOT"] = "shot.png";
        if (c.text != nullptr)
            env.values[c.name] = c.text;
        const auto s = zq::readSnapshotSettings(env.reader());
        ASSERT_TRUE(s.has_value());
        const std::string name = c.name;
        const int got = name == "ZQ48_PRESET"   ? s->preset
                        : name == "ZQ48_VIEW"   ? s->view
                        : name == "ZQ48_TAB"    ? s->page
                        : name == "ZQ48_MANUAL" ? int(s->manual)
                        : name == "ZQ48_KEYS"   ? int(s->keys)
                        : name == "ZQ48_RUN"    ? int(s->run)
                                                : int(s->selfTest);
        EXPECT_EQ(got, c.expected) << c.name << " = " << (c.text != nullptr ? c.text : "(unset)") << "|";
    }
}

TEST(SnapshotSettings, ThePathIsTakenAsUtf8)
{
    FakeEnvironment env;
    env.values = {{"ZQ48_SNAPSHOT", "/tmp/instantánea.png"}};
    const auto s = zq::readSnapshotSettings(env.reader());
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->path, juce::String(juce::CharPointer_UTF8("/tmp/instant\xc3\xa1nea.png")));
}

// Sets a variable of this process's environment to a UTF-8 text, or removes
// it (nullptr).
void setVariable(const char* name, const char* utf8)
{
#if JUCE_WINDOWS
    // Through the C library's wide form, which keeps every letter in the
    // system's environment (and gives its narrow copy the ANSI code page's).
    // An empty value removes the variable there.
    const auto assignment = juce::String(name) + "=" + juce::String::fromUTF8(utf8 != nullptr ? utf8 : "");
    ::_wputenv(assignment.toWideCharPointer());
#else
    if (utf8 != nullptr)
        ::setenv(name, utf8, 1);
    else
        ::unsetenv(name);
#endif
}

} // namespace

// A path of letters beyond any one-byte code page: on Windows the C
// library's narrow environment would lose them.
TEST(SnapshotSettings, TheProcessEnvironmentIsReadAsUtf8)
{
    const char* name = "ZQ48_TEST_ENVIRONMENT_TEXT";
    const std::string path = "/tmp/a\xc3\xb1\x65jo/\xe7\xb5\xb5.png";
    setVariable(name, path.c_str());
    EXPECT_EQ(zq::processEnvironment(name), path);
    setVariable(name, "");
    EXPECT_EQ(zq::processEnvironment(name), "");
    setVariable(name, nullptr);
    EXPECT_EQ(zq::processEnvironment(name), "");
    setVariable("ZQ48_SNAPSHOT", path.c_str());
    const auto settings = zq::readSnapshotSettings();
    setVariable("ZQ48_SNAPSHOT", nullptr);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->path, juce::String::fromUTF8(path.c_str()));

#if !JUCE_WINDOWS
    // A value that is not UTF-8 counts as unset: a path so named switches
    // nothing on, a number so written gives its default. (Windows keeps its
    // environment as UTF-16 text, which holds no such bytes.)
    const std::string notText = "/tmp/\xc0 la carte pour les basses du soir.png";
    setVariable(name, notText.c_str());
    EXPECT_EQ(zq::processEnvironment(name), "");
    setVariable(name, nullptr);
    setVariable("ZQ48_SNAPSHOT", notText.c_str());
    EXPECT_FALSE(zq::readSnapshotSettings().has_value());
    setVariable("ZQ48_SNAPSHOT", path.c_str());
    setVariable("ZQ48_PRESET", "3\xc0 la carte pour les basses du soir");
    const auto withPreset = zq::readSnapshotSettings();
    setVariable("ZQ48_SNAPSHOT", nullptr);
    setVariable("ZQ48_PRESET", nullptr);
    ASSERT_TRUE(withPreset.has_value());
    EXPECT_EQ(withPreset->preset, -1);
#endif
}
