#include "manual_language.h"

#include <cstdlib>

namespace zq::manual {

juce::String languageFromLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value == nullptr || *value == 0)
            continue;
        // Locale names are ASCII; any other byte is kept out rather than read
        // as text that may not be valid.
        juce::String code;
        for (const char* p = value; *p != 0 && *p != '_' && *p != '.' && *p != '@'; ++p)
            code += static_cast<unsigned char>(*p) < 128 ? static_cast<juce::juce_wchar>(*p) : juce::juce_wchar('?');
        return code;
    }
    return "en";
}

juce::String systemLanguage()
{
#if JUCE_LINUX || JUCE_BSD
    return languageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
#else
    const juce::String code = juce::SystemStats::getUserLanguage();
    return code.isEmpty() ? juce::String("en") : code;
#endif
}

juce::String startLanguage(const juce::String& system, const std::map<juce::String, juce::String>& docs)
{
    return system.startsWithIgnoreCase("es") && docs.count("es") > 0 ? "es" : "en";
}

} // namespace zq::manual
