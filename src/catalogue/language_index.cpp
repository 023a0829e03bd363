/*
 * Maps the host's language numbers to extra languages in the catalogue, and picks the starting
 * language from the Windows user language. Indexes below kBuiltInLanguageCount are built in; an
 * index at or above it names the catalogue entry at that index minus the count. The first starting
 * choice is written to the start-up log once, guarded by startingLanguageLogged.
 */
#include "catalogue/language_index.h"

#include "catalogue/catalogue.h"
#include "core/ansi_path.h"
#include "core/startup_log.h"

#include <windows.h>

namespace voxa {

LanguageRecord* CatalogueEntryForIndex(std::int32_t languageIndex) {
    // A built-in language has no record, so callers get nullptr for it.
    if (languageIndex >= 0 && languageIndex < kBuiltInLanguageCount)
        return nullptr;
    // Unsigned, so that every negative index falls outside (and none overflows on the way).
    const std::uint32_t position = static_cast<std::uint32_t>(languageIndex) - kBuiltInLanguageCount;
    // Index kBuiltInLanguageCount + 2 gives position 2, which is valid only when the catalogue
    // holds at least three records.
    if (position >= LanguageCatalogue.size())
        return nullptr;
    return &LanguageCatalogue[position];
}

LanguageRecord* CurrentLanguageRecord() {
    return CatalogueEntryForIndex(host::LanguageIndex());
}

// False for every built-in language and for any index without a record.
bool CurrentLanguageUsesWholeAsciiTable() {
    const LanguageRecord* record = CurrentLanguageRecord();
    return record != nullptr && record->UseWholeAsciiTable;
}

std::int32_t MenuRowToLanguage(std::int32_t menuRow) {
    // The unsigned cast makes a negative row fail the test, so it comes back unchanged, as does
    // each row past the built-ins; a built-in row takes the index that its table entry gives.
    if (static_cast<std::uint32_t>(menuRow) < static_cast<std::uint32_t>(kBuiltInLanguageCount))
        return kBuiltInLanguagesByMenuRow[menuRow].index;
    return menuRow;
}

// Set by the first logged choice; every later call returns before logging.
bool startingLanguageLogged = false;

namespace {

// The built-in language of a Windows primary language; English for every other.
std::int32_t BuiltInLanguageFor(std::int32_t primaryLanguage) {
    for (const BuiltInLanguage& language : kBuiltInLanguagesByMenuRow)
        if (language.primaryLanguage == primaryLanguage)
            return language.index;
    // No built-in matched: the language at index 0.
    return BuiltInLanguageOfIndex(0).index;
}

// Said once: the host asks when it chooses its starting language.
void LogStartingLanguage(LANGID system, std::int32_t chosen, const char* why) {
    if (startingLanguageLogged)
        return;
    // The flag is set before logging, so a line lost to an exception is not tried again.
    startingLanguageLogged = true;
    const LanguageRecord* record = CatalogueEntryForIndex(chosen);
    try {
        // NameKey is ANSI text and is turned into UTF-8; the empty strings keep the quotes only
        // for catalogue records.
        LogLine(
            "starting language: Windows language 0x%04X (primary language %d) gives %s%s%s (index %d, %s)",
            system, system & 0x3FF, record != nullptr ? "NameKey \"" : "",
            record != nullptr ? Utf8FromAnsi(record->NameKey.c_str()).c_str()
                              : BuiltInLanguageOfIndex(chosen).englishName,
            record != nullptr ? "\"" : "", static_cast<int>(chosen), why);
    } catch (...) {
        // Out of memory: the host's call goes on without the line.
    }
}

} // namespace

std::int32_t __cdecl DefaultLanguageFromSystem() {
    const LANGID system = GetUserDefaultLangID();
    // The low ten bits of a LANGID are its primary language, as PRIMARYLANGID gives.
    const std::int32_t primaryLanguage = system & 0x3FF;
    for (std::size_t position = 0; position < LanguageCatalogue.size(); ++position) {
        const std::int32_t wanted = LanguageCatalogue[position].WindowsLangID;
        // -1 keeps a record out of the automatic choice.
        if (wanted == -1)
            continue;
        // The first record in catalogue order wins, so a record with 0 leaves every later record
        // unreached.
        if (wanted == primaryLanguage || wanted == 0) {
            const std::int32_t chosen = kBuiltInLanguageCount + static_cast<std::int32_t>(position);
            LogStartingLanguage(system, chosen,
                                wanted == 0 ? "its WindowsLangID 0 takes every language"
                                            : "by its WindowsLangID");
            return chosen;
        }
    }
    // No extra language claimed this primary language.
    const std::int32_t chosen = BuiltInLanguageFor(primaryLanguage);
    LogStartingLanguage(system, chosen, "built in");
    return chosen;
}

} // namespace voxa
