#pragma once
// Why a folder under VOXA did not become a language, in one set of words that voxa.log and
// voxa-check both print, so that the two never tell a player different stories. Nothing here
// needs Windows: the checker's fuzz target builds it natively.

#include <cstddef>
#include <cstdint>
#include <string>

namespace voxa {

// What became of one sub-folder.
enum class FolderOutcome : std::uint8_t {
    Added,
    Hidden,              // its name begins with a dot
    NoLangIni,           // it holds no lang.ini
    LangIniFolder,       // its lang.ini is a folder, not a file
    IniPathTooLong,      // its lang.ini path is longer than 259 characters
    NotRead,             // memory ran out before it was
    NameBeyondCodePage,  // its name's letters are beyond the ANSI code page, and it has no short name
    LangIniNearMiss,     // no lang.ini, but a file named nearly so (detail: its name)
    LangIniOneLevelDown, // no lang.ini, but a sub-folder holds one (detail: that sub-folder's name)
};

// The reason, after "skipped <folder>: " in the log and "folder "<folder>": " in the checker:
// its words before the outcome's own fact (the code page, the near-miss file, the sub-folder)
// and after it. An outcome without a fact has an empty detail.
struct OutcomeText {
    FolderOutcome outcome;
    const char* before;
    const char* after;
};
const OutcomeText& FolderOutcomeText(FolderOutcome outcome);

// The same, whole; it allocates, so start-up's log prints the parts instead.
std::string FolderOutcomeReason(FolderOutcome outcome, const std::string& detail);

// Single-character edits (insert, delete, replace) from a to b.
std::size_t EditDistance(const std::string& a, const std::string& b);

// Whether a file name is a near miss for lang.ini: lang.ini.txt (Explorer hides the
// extension), lang.txt, lang,ini, a letter or two off.
bool IsNearLangIni(const std::string& fileName);

} // namespace voxa
