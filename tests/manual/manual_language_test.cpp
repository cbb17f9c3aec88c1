// The language the manual opens in, from the locale variables of the
// environment and the texts there are.

#include "manual_language.h"
#include "manual_test_support.h"

#include <gtest/gtest.h>

using namespace zq::manual;

TEST(ManualLanguage, FromLocaleVariables)
{
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        const char* code;
    };
    const Case cases[] = {
        {nullptr, nullptr, "es_ES.UTF-8", "es"},
        {"", "", "es_MX", "es"},
        {nullptr, nullptr, "es", "es"},
        {nullptr, nullptr, "ES_es.utf8", "ES"},
        {nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, nullptr, "C", "C"},
        {nullptr, nullptr, "C.UTF-8", "C"},
        {nullptr, nullptr, "ca_ES@valencia", "ca"},
        {nullptr, nullptr, nullptr, "en"},
        {"", "", "", "en"},
        {"fr_FR.UTF-8", "es_ES.UTF-8", "es_ES.UTF-8", "fr"}, // LC_ALL first
        {"", "es_AR.UTF-8", "en_GB.UTF-8", "es"},            // then LC_MESSAGES
        {"", "", "pt_BR", "pt"},                             // then LANG
        {nullptr, nullptr, "\xff\xfe_XX", "??"},             // bytes that are no text
    };
    // Unset variables print as "-" so a failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(languageFromLocale(c.lcAll, c.lcMessages, c.lang), c.code)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
}

// Spanish starts only when the system code begins with "es" in any case ("ES", "es-ES" and "esp"
// all qualify) and a Spanish text exists. Every other code, including "e" and "", starts in
// English.
TEST(ManualLanguage, SpanishOnlyWhenAskedAndThere)
{
    const std::map<juce::String, juce::String> both = {{"en", "# E"}, {"es", "# S"}};
    const std::map<juce::String, juce::String> englishOnly = {{"en", "# E"}};
    struct Case {
        const char* system;
        const std::map<juce::String, juce::String>* docs;
        const char* start;
    };
    const Case cases[] = {
        {"es", &both, "es"},        {"ES", &both, "es"}, {"es-ES", &both, "es"}, {"esp", &both, "es"},
        {"fr", &both, "en"},        {"en", &both, "en"}, {"", &both, "en"},      {"C", &both, "en"},
        {"es", &englishOnly, "en"}, {"e", &both, "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startLanguage(c.system, *c.docs), c.start) << c.system;
}

#if JUCE_LINUX
// When ScopedLocale is given a second value, that value wins over the first (de over es). Three
// empty values give "en".
TEST(ManualLanguage, SystemLanguageReadsTheEnvironment)
{
    {
        const manual_test::ScopedLocale locale("es_ES.UTF-8");
        EXPECT_EQ(systemLanguage(), "es");
    }
    {
        const manual_test::ScopedLocale locale("es_ES.UTF-8", "de_AT.UTF-8");
        EXPECT_EQ(systemLanguage(), "de");
    }
    {
        const manual_test::ScopedLocale locale("", "", "");
        EXPECT_EQ(systemLanguage(), "en");
    }
}
#endif
