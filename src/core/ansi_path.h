#pragma once
// Narrow paths, as the game's loaders and the profile calls take them, are in the ANSI code
// page. A name with letters the code page lacks comes back from the narrow calls as '?' or as
// a look-alike (a best fit), and neither opens; the wide calls tell, and the short (8.3) name
// that Windows keeps for such a name, where the drive keeps short names, survives.

#include <cstddef>
#include <string>

namespace voxa {

enum class AnsiConversion { Exact, LettersLost, TooLong };

// Converts wide text into buffer, letter for letter; on anything but Exact, buffer holds an
// empty text.
AnsiConversion ToAnsi(const wchar_t* wide, char* buffer, std::size_t size);

// A narrow form of a wide path that opens the same file: the path itself where its letters
// survive the code page, else the short form of as much of it as exists, followed by the rest
// (a folder still to be made, a file still to be written); false, with an empty text, when
// neither survives or the path does not fit.
bool AnsiPathOf(const wchar_t* wide, char* buffer, std::size_t size);

// What people read (voxa.log, the checker's window and report) is UTF-8, whatever the code
// page: one file may name a Spanish folder beside a Russian one, and only UTF-8 writes both.
std::string Utf8(const wchar_t* wide);
// Narrow text in the ANSI code page, wide.
std::wstring WideFromAnsi(const char* ansi);
// Narrow text, as the narrow calls and lang.ini give it, in UTF-8.
std::string Utf8FromAnsi(const char* ansi);
// A path in UTF-8, with each short (8.3) name that stands in for a long one replaced by the
// long name, as far as the path exists: the path as Explorer shows it. Narrow text that is
// no whole path is only turned into UTF-8.
std::string ShownPath(const wchar_t* path);
std::string ShownPath(const char* ansiPath);

} // namespace voxa
