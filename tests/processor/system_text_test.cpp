// Bytes from the system made into text: which byte strings are UTF-8, how a
// name that is not is read, and environment variables and the home folder
// whose bytes are not UTF-8.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "hostile_names.h"
#include "system_text.h"

namespace {

using namespace std::string_view_literals;
using testing_support::notUtf8;

const std::string_view utf8[] = {
    ""sv,
    "plain"sv,
    "d\xc3\xa9j\xc3\xa0 vu"sv,
    "\xe2\x82\xac \xef\xbf\xbd \xed\x9f\xbf \xee\x80\x80"sv, // U+20AC, U+FFFD, U+D7FF, U+E000
    "\xf0\x9f\x8e\xb9 \xf4\x8f\xbf\xbf"sv,                   // U+1F3B9, U+10FFFF
};

} // namespace

TEST(SystemText, OnlyUtf8AsTheStandardDefinesItPasses)
{
    for (const auto& bytes : utf8)
        EXPECT_TRUE(isStrictUtf8(bytes)) << bytes;
    for (const auto& c : notUtf8)
        EXPECT_FALSE(isStrictUtf8(c.bytes)) << c.windows1252;
    EXPECT_FALSE(isStrictUtf8("nul \0 inside"sv));
}

TEST(SystemText, ANameThatIsNotUtf8IsReadWholeAsWindows1252)
{
    for (const auto& bytes : utf8)
        EXPECT_EQ(textOfName(bytes), juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size())));
    for (const auto& c : notUtf8)
        EXPECT_EQ(textOfName(c.bytes), juce::String::fromUTF8(c.windows1252)) << c.windows1252;
}

#if !JUCE_WINDOWS
namespace {

// Sets an environment variable for one scope, then puts back what it was.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

  private:
    const char* name;
    std::optional<std::string> previous;
};

} // namespace

TEST(SystemText, EnvironmentVariablesThatAreNotUtf8CountAsUnset)
{
    {
        ScopedVariable variable("ZQ48_SYSTEM_TEXT_TEST", "\xc3\xa0 la carte");
        EXPECT_EQ(environmentText("ZQ48_SYSTEM_TEXT_TEST"), juce::String::fromUTF8("\xc3\xa0 la carte"));
    }
    for (const auto& c : notUtf8) {
        ScopedVariable variable("ZQ48_SYSTEM_TEXT_TEST", std::string(c.bytes).c_str());
        EXPECT_EQ(environmentText("ZQ48_SYSTEM_TEXT_TEST"), "") << c.windows1252;
    }
    ScopedVariable unset("ZQ48_SYSTEM_TEXT_TEST", nullptr);
    EXPECT_EQ(environmentText("ZQ48_SYSTEM_TEXT_TEST"), "");
}

TEST(SystemText, AHomeFolderThatIsNotUtf8IsNoText)
{
    EXPECT_TRUE(homeFolderIsText());
    for (const auto& c : notUtf8) {
        ScopedVariable home("HOME", (std::string("/tmp/") + std::string(c.bytes)).c_str());
        EXPECT_FALSE(homeFolderIsText()) << c.windows1252;
    }
    ScopedVariable home("HOME", "/tmp/d\xc3\xa9j\xc3\xa0 vu");
    EXPECT_TRUE(homeFolderIsText());
}
#endif
