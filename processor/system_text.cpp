/*
 * Turns bytes from the system into framework strings, but only after isStrictUtf8 has accepted
 * them. isStrictUtf8 walks each sequence and rejects what a strict decoder rejects. textOfName
 * falls back to reading a non-UTF-8 name byte by byte as Windows-1252. environmentText gives an
 * empty string for a non-UTF-8 value, and homeFolderIsText reports whether the home path passes
 * the check.
 */
#include "system_text.h"

#include <cstdint>
#include <cstdlib>

#if !JUCE_WINDOWS
#include <pwd.h>
#include <unistd.h>
#endif

bool isStrictUtf8(std::string_view bytes)
{
    const size_t size = bytes.size();
    for (size_t i = 0; i < size;) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead == 0)
            return false;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        std::uint32_t c = 0, least = 0;
        // The lead byte fixes both the sequence length and the smallest code point that length may
        // encode. C0 and C1 are left out because they could only start overlong two-byte forms.
        if (lead >= 0xc2 && lead <= 0xdf) {
            extra = 1, c = lead & 0x1fu, least = 0x80;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            extra = 2, c = lead & 0x0fu, least = 0x800;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            extra = 3, c = lead & 0x07u, least = 0x10000;
        } else {
            return false; // a continuation byte first, C0, C1 or F5..FF
        }
        // size - i counts the bytes left, lead included, so a three-byte lead with only two bytes
        // left fails because 2 <= 2.
        if (size - i <= extra)
            return false; // cut short
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xc0u) != 0x80u)
                return false;
            c = (c << 6) | (next & 0x3fu);
        }
        // Traced examples: E0 80 80 decodes to 0, below 0x800, so it is overlong. ED A0 80 decodes
        // to 0xD800, a surrogate. F4 90 80 80 decodes to 0x110000, beyond the range.
        if (c < least || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

bool isControlCharacter(juce::juce_wchar c) noexcept
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

bool isOutsideUtf8(juce::juce_wchar c) noexcept
{
    return (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff;
}

juce::String textOfName(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    if (isStrictUtf8(bytes))
        return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
    // Each Windows-1252 character takes at most three bytes in UTF-8, hence the reserve. NUL bytes
    // are dropped, so the result never holds one.
    juce::MemoryOutputStream text(bytes.size() * 3);
    for (const char byte : bytes)
        if (byte != 0)
            text.appendUTF8Char(
                juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage(static_cast<juce::uint8>(byte)));
    return text.toUTF8();
}

juce::String environmentText(const char* name)
{
#if JUCE_WINDOWS
    return juce::SystemStats::getEnvironmentVariable(name, {});
#else
    const char* value = std::getenv(name);
    if (value == nullptr || !isStrictUtf8(value))
        return {};
    return juce::String::fromUTF8(value);
#endif
}

bool homeFolderIsText()
{
#if JUCE_WINDOWS
    return true;
#else
    const char* home = std::getenv("HOME");
    if (home == nullptr)
        if (const auto* account = ::getpwuid(::getuid()))
            home = account->pw_dir;
    // With neither HOME nor an account entry there are no bytes to check, so the result is true.
    return home == nullptr || isStrictUtf8(home);
#endif
}
