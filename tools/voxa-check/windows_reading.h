#pragma once
// How Windows' profile functions read a lang.ini, where that differs from what was meant or
// from how Wine reads it. The checker runs under Wine as often as on Windows, and Wine reads
// some files that Windows does not read the same way: those whose bytes are not plain 8-bit
// text.
//
// Windows (GetPrivateProfileString and GetPrivateProfileInt) reads a profile file as
// Unicode only when it starts with the UTF-16 little-endian mark FF FE; every other file is
// 8-bit text in the ANSI code page, byte for byte. Wine also recognises the UTF-8 mark
// EF BB BF and the UTF-16 big-endian mark FE FF, and reads those files as Unicode.
//
// This reading needs nothing of Windows: it takes bytes and gives findings, so that it also
// builds natively for the fuzzer.

#include "rules.h"

#include <string>
#include <vector>

namespace voxa_check {

// One key=value line of the file, as the profile functions split it.
struct Entry {
    int line = 0;
    std::string key;   // as written, without surrounding blanks
    std::string value; // as written, without surrounding blanks (quotes kept)
};

struct WindowsReading {
    std::vector<Finding> findings;
    bool readsNoKey = false;    // Windows finds no key of the [LANG] section at all
    std::vector<Entry> entries; // the first [LANG] section as Windows reads it
    // voxa's keys written where Windows never reads them as [LANG] keys (above the section
    // line, under another section, in a second [LANG]), in upper case: their absence is not
    // the translator's mistake to be told of again.
    std::vector<std::string> lostKeys;
    bool Lost(const char* key) const;
    // The line of a key in the first [LANG] section, for messages; 0 when it is not there.
    int LineOf(const char* key) const;
    // The key with its line, "NameKey (line 3)", or the key alone where it is not there.
    std::string KeyAt(const char* key) const;
};

// `bytes` is the whole file. Besides the encoding, it finds where GetPrivateProfileString's
// documented reading turns what was written into something else: a ';' or '#' after a value
// is part of it (only a ';' at the start of a line begins a comment), the first of two equal
// keys wins, and a second [LANG] section is never read; and where what was written is not what
// the plug-in can use: a key it does not know, a line without '=', an integer that is no
// number, an absolute path. What it reads as meant (one pair of quotes around a value removed,
// blanks around keys and values, keys in another case) gets no finding.
WindowsReading HowWindowsReads(const std::string& bytes);

// The value as GetPrivateProfileString gives it: one pair of surrounding quotes removed.
std::string Unquoted(const std::string& value);

// What GetPrivateProfileInt makes of a value (RtlUnicodeStringToInteger with base 0): blanks,
// a sign, then decimal digits, or binary, octal or hexadecimal ones after 0b, 0o or 0x;
// reading stops at the first other character, so a word gives 0, and 32 bits are kept.
long long WindowsInteger(const std::string& value);

// Whether a path begins with a drive (C:): the only form that stays absolute once voxa has put
// the language folder in front of it ("\text\" joined gives a doubled backslash, which
// Windows reads as one).
bool HasDrive(const std::string& path);

// The known key nearest to a misspelt one, or an empty text when none is near.
std::string NearestKey(const std::string& key);

} // namespace voxa_check
