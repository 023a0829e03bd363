#pragma once
// What lies where voxa will look for a language's files: its font data and texture dictionary,
// its game text and its level text, each judged as the game will load it.

#include "check.h"
#include "windows_reading.h"

#include "catalogue/language_record.h"

#include <string>

namespace voxa_check {

// languageFolder is the folder of the lang.ini, ending in a backslash: what voxa put in front
// of each path.
void CheckFontFiles(LanguageReport& report, const voxa::LanguageRecord& record,
                    const std::string& languageFolder);
void CheckTextFiles(LanguageReport& report, const voxa::LanguageRecord& record, const Options& options,
                    const WindowsReading& windows, const std::string& languageFolder);

} // namespace voxa_check
