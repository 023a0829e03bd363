/*
 * Writes voxa.log lines for game files that did not load, and swallows any exception so that
 * logging never stops the game. Text-file paths already named are kept in textNamed, so each is
 * named once until ForgetTextNotLoaded empties the list.
 */
#include "catalogue/load_failures.h"

#include "catalogue/catalogue.h"
#include "catalogue/language_index.h"
#include "core/ansi_path.h"
#include "core/startup_log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace voxa {

namespace {

std::vector<std::string> textNamed;

} // namespace

void LogFileNotLoaded(const LanguageRecord& record, const char* what, const char* path) noexcept {
    // record must be an element of LanguageCatalogue: its offset there, plus
    // kBuiltInLanguageCount, is the index shown.
    const auto position = &record - LanguageCatalogue.begin();
    try {
        LogLine("language %d (NameKey \"%s\"): the game could not load its %s, %s",
                static_cast<int>(kBuiltInLanguageCount + position),
                Utf8FromAnsi(record.NameKey.c_str()).c_str(), what, ShownPath(path).c_str());
    } catch (...) {
        // Out of memory: the line is not worth the game.
    }
}

void LogTextNotLoaded(const char* path) noexcept {
    try {
        // Paths are compared exactly, byte for byte.
        if (std::find(textNamed.begin(), textNamed.end(), path) != textNamed.end())
            return;
        textNamed.emplace_back(path);
        LogLine("the game could not load the text file %s", ShownPath(path).c_str());
    } catch (...) {
        // Out of memory: the line is not worth the game.
    }
}

std::size_t TextNotLoadedCount() noexcept {
    return textNamed.size();
}

void ForgetTextNotLoaded() noexcept {
    // Swapping with an empty vector releases the storage as well, which clear would keep.
    std::vector<std::string>().swap(textNamed);
}

} // namespace voxa
