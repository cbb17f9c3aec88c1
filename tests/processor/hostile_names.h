#pragma once
// File names and other bytes from the system that are not UTF-8, each with
// the text it reads as in Windows-1252: those a zip made on Windows leaves
// (the letters Windows-1252 puts where UTF-8 continues or begins a sequence),
// then one of every way a sequence fails to be UTF-8. Each bad byte is
// followed by a plain byte and more than 32 bytes, the length at which the
// framework's string writes past its buffer.

#include <string_view>

namespace testing_support {

using namespace std::string_view_literals;

struct NotUtf8 {
    std::string_view bytes;  // the name as the file system holds it
    const char* windows1252; // UTF-8 of what it reads as
};
inline constexpr NotUtf8 notUtf8[] = {
    {"\xc0 la carte pour les basses du soir"sv, "\xc3\x80 la carte pour les basses du soir"},
    {"\xe0 la carte pour les basses du soir"sv, "\xc3\xa0 la carte pour les basses du soir"},
    {"\xf0 la carte pour les basses du soir"sv, "\xc3\xb0 la carte pour les basses du soir"},
    {"\x80uro lead and thirty-two more bytes after it"sv, "\xe2\x82\xacuro lead and thirty-two more bytes after it"},
    {"lone \xbf"
     " continuation and thirty-two more bytes"sv,
     "lone \xc2\xbf"
     " continuation and thirty-two more bytes"},
    {"overlong \xc0\x80 NUL and thirty-two more bytes"sv,
     "overlong \xc3\x80\xe2\x82\xac NUL and thirty-two more bytes"},
    {"overlong \xc1\xbf and thirty-two more bytes after"sv,
     "overlong \xc3\x81\xc2\xbf and thirty-two more bytes after"},
    {"overlong \xe0\x80\xaf and thirty-two more bytes after"sv,
     "overlong \xc3\xa0\xe2\x82\xac\xc2\xaf and thirty-two more bytes after"},
    {"overlong \xf0\x80\x80\x80 and thirty-two more bytes"sv,
     "overlong \xc3\xb0\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac and thirty-two more bytes"},
    {"surrogate \xed\xa0\x80 and thirty-two more bytes"sv,
     "surrogate \xc3\xad\xc2\xa0\xe2\x82\xac and thirty-two more bytes"},
    {"surrogate \xed\xbf\xbf and thirty-two more bytes"sv,
     "surrogate \xc3\xad\xc2\xbf\xc2\xbf and thirty-two more bytes"},
    {"beyond \xf4\x90\x80\x80 and thirty-two more bytes"sv, // 0x90 is undefined in Windows-1252
     "beyond \xc3\xb4\x07\xe2\x82\xac\xe2\x82\xac and thirty-two more bytes"},
    {"\xfe\xff and \xff\xfe with thirty-two more bytes after"sv,
     "\xc3\xbe\xc3\xbf and \xc3\xbf\xc3\xbe with thirty-two more bytes after"},
    {"cut short at the end \xe2\x82"sv, "cut short at the end \xc3\xa2\xe2\x80\x9a"},
    {"cut short at the end \xf0\x9f\x8e"sv, "cut short at the end \xc3\xb0\xc5\xb8\xc5\xbd"},
};

} // namespace testing_support
