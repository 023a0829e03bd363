#pragma once
// Finding the extra languages: every sub-folder of VOXA beside the plug-in that holds a
// lang.ini is one language. Discovery keeps an account of what it did, folder by folder,
// which the log, the checker and the tests read instead of looking again.

#include "catalogue/catalogue.h"
#include "catalogue/folder_outcomes.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace voxa {

// How the VOXA folder itself could be listed.
enum class ListingOutcome : std::uint8_t {
    Listed,
    PluginPathTooLong,  // the plug-in's own path leaves no room for VOXA\ .
    PathBeyondCodePage, // its letters are beyond the ANSI code page, and it has no short form
    PatternTooLong,     // VOXA\*.* would not fit a path
    NoSuchFolder,
    NotAFolder, // VOXA is a file
    AccessDenied,
    OtherError, // see windowsError
};

struct FolderAccount {
    std::string name;         // as paths are made of it, narrow; empty where the folder has no such name
    std::string shownName;    // its own (long) name in UTF-8, for people
    bool byShortName = false; // name is the short (8.3) one: the long one does not survive the code page
    FolderOutcome outcome = FolderOutcome::Added;
    std::int32_t languageIndex = -1; // the language it became, when added
    std::uint8_t cutKeys = 0;        // one bit per kLangIniTextKeys entry whose value was cut
    std::string detail;              // the outcome's own fact, for FolderOutcomeReason; UTF-8
};

struct DiscoveryAccount {
    std::string languagesPath; // narrow, as it is opened; ends in a backslash; empty when it has none
    std::string shownPath;     // the same path in UTF-8, as Explorer shows it, for people
    ListingOutcome listing = ListingOutcome::Listed;
    std::uint32_t windowsError = 0;     // what Windows said when the listing failed
    std::vector<FolderAccount> folders; // in listing order
    bool memoryRanOut = false;          // the account and the catalogue stop where it did
    bool langIniInVoxa = false;         // a language's files were put straight into VOXA
};

// Why a lang.ini straight in VOXA is no language, for the log and the checker alike.
constexpr char kLangIniInVoxaReason[] =
    "VOXA itself holds a lang.ini: a language needs a folder of its own inside VOXA";

// What start-up's discovery did; part of the plug-in's state.
extern DiscoveryAccount Discovery;

// Appends the languages of languagesPath (ending in a backslash) to catalogue, in listing
// order, and says what it did in account. Running out of memory ends the walk: what was
// found until then stays, and the account says so. Start-up fills the plug-in's own
// catalogue; the checker fills one of its own.
void DiscoverLanguagesIn(const wchar_t* languagesPath, LanguageCatalogueArray& catalogue,
                         DiscoveryAccount& account) noexcept;

// Start-up's discovery: the VOXA folder beside the plug-in file, accounted for in Discovery.
void DiscoverLanguages() noexcept;

// The account in plain lines for the start-up log.
void LogDiscovery(const DiscoveryAccount& account, const LanguageCatalogueArray& catalogue) noexcept;

// The plug-in file's own path, wide: a narrow one gives a letter beyond the code page as '?'.
// False when it does not fit (a cut path would name another file).
bool PluginFilePathW(wchar_t (&buffer)[MAX_PATH]);

// Writes the path of subFolder inside the plug-in's folder into buffer. Returns false, with
// buffer holding an empty text, when the result would not fit.
bool PluginSubfolderPathW(const wchar_t* subFolder, wchar_t* buffer, std::size_t bufferSize);

} // namespace voxa
