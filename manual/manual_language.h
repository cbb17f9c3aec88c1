#pragma once
// Which language the manual opens in: Spanish when the user's system language
// is Spanish and the Spanish text is there, else English.

#include <juce_core/juce_core.h>

#include <map>

namespace zq::manual {

// The language part of the first non-empty of the POSIX locale variables
// LC_ALL, LC_MESSAGES and LANG, in that order ("es_ES.UTF-8" gives "es"); "en"
// when all three are empty. Null pointers count as empty.
juce::String languageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The user's system language as a two-letter code where the system reports
// one, "en" when it cannot be read. On Linux the framework reports none, so
// the locale variables of the environment decide.
juce::String systemLanguage();

// "es" when `system` begins with "es" (in any case) and `docs` holds "es";
// else "en".
juce::String startLanguage(const juce::String& system, const std::map<juce::String, juce::String>& docs);

} // namespace zq::manual
