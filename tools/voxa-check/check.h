#pragma once
// Checks a VOXA folder the way the plug-in reads it, and says what would make a language
// fail without a word in the game.

#include "rules.h"

#include <string>
#include <vector>

namespace voxa_check {

struct Options {
    // The game's text root, which "%GAMEPATH%" in TextDirectory stands for (followed by
    // /PC_Text/). Without it, the root the game holds when it runs.
    std::string textRoot;
    bool hasTextRoot = false;
};

struct LanguageReport {
    int index = 0;
    std::string folder;
    std::vector<std::string> lines; // what the plug-in reads, with the resolved paths
    std::vector<Finding> warnings;  // each one a way to fail silently
};

// Every text in it is UTF-8, for people.
struct Report {
    std::string folder; // the VOXA folder checked, as Explorer shows it; empty when none was found
    std::vector<LanguageReport> languages;
    std::vector<Finding> warnings; // about the folder as a whole
    // The findings whose rule fails the check: a language that will not show its own text or
    // letters, or a folder under VOXA, or VOXA itself, that yields no language.
    int Failing() const;
    bool ok() const { return Failing() == 0; }
};

// voxaFolder ends in a backslash.
Report CheckVoxaFolder(const std::wstring& voxaFolder, const Options& options);
std::string Format(const Report& report);

// Writes Format's text where a player opens it in Notepad: UTF-8 with a byte-order mark (a file
// without one is read in the ANSI code page, garbling every name beyond ASCII), in CR LF lines.
bool WriteReportFile(const std::wstring& path, const std::string& text);

} // namespace voxa_check
