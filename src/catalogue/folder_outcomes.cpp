/*
 * Keeps the words for each folder outcome in one table indexed by the outcome's value, and joins
 * them around a detail to make the reason that the log and the checker both print. A compile-time
 * check keeps the rows in the enumeration's order, so a lookup is a plain index. It also judges
 * whether a file name nearly matches lang.ini, comparing upper-cased names by their beginning or
 * by an edit distance of at most two.
 */
#include "catalogue/folder_outcomes.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

namespace voxa {

namespace {

// One row an outcome, in the enumeration's order (checked below).
constexpr OutcomeText kOutcomeTexts[] = {
    {FolderOutcome::Added, "", ""},
    {FolderOutcome::Hidden, "a folder whose name begins with a dot is hidden", ""},
    {FolderOutcome::NoLangIni, "it holds no lang.ini", ""},
    {FolderOutcome::LangIniFolder, "its lang.ini is a folder, not a file", ""},
    {FolderOutcome::IniPathTooLong, "the path of its lang.ini is longer than ", " characters"},
    {FolderOutcome::NotRead, "memory ran out before it was read", ""},
    {FolderOutcome::NameBeyondCodePage, "its name holds letters that the ANSI code page (",
     ") cannot write, and the drive keeps no short name for it"},
    {FolderOutcome::LangIniNearMiss, "it holds no lang.ini, but a file named \"",
     "\": voxa looks for lang.ini only"},
    {FolderOutcome::LangIniOneLevelDown, "it holds no lang.ini of its own, but its folder \"",
     "\" holds one: voxa looks only one folder deep"},
};

// True only when each row's outcome equals its position and the last enumerator is the table's
// last row; an enumerator added without a row, or a row out of place, fails the build.
constexpr bool InEnumerationOrder() {
    for (unsigned i = 0; i < std::size(kOutcomeTexts); ++i)
        if (static_cast<unsigned>(kOutcomeTexts[i].outcome) != i)
            return false;
    return static_cast<unsigned>(FolderOutcome::LangIniOneLevelDown) + 1 == std::size(kOutcomeTexts);
}
static_assert(InEnumerationOrder(), "one row an outcome, in the enumeration's order");

// Each byte goes to std::toupper as unsigned char, so a byte above 127 never reaches it as a
// negative value.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

} // namespace

// There is no range check: the outcome must be one of the enumerators, or the index runs past the
// table.
const OutcomeText& FolderOutcomeText(FolderOutcome outcome) {
    return kOutcomeTexts[static_cast<unsigned>(outcome)];
}

std::string FolderOutcomeReason(FolderOutcome outcome, const std::string& detail) {
    const OutcomeText& text = FolderOutcomeText(outcome);
    // For example, LangIniNearMiss with detail "lang.txt" gives: it holds no lang.ini, but a file
    // named "lang.txt": voxa looks for lang.ini only.
    return text.before + detail + text.after;
}

// One row of b.size()+1 cells is kept; diagonal holds the previous row's cell at j-1 before it is
// overwritten. "LANG.INJ" against "LANG.INI" gives 1.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool IsNearLangIni(const std::string& fileName) {
    const std::string upper = Upper(fileName);
    if (upper == "LANG.INI")
        return false;
    // "LANG.INI.TXT" begins with LANG.INI; "LANG.TXT" begins with "LANG."; "LANG,INI" is one
    // replacement away. The exact name was turned away above, since it is the real file.
    return upper.rfind("LANG.INI", 0) == 0 || upper.rfind("LANG.", 0) == 0 ||
           EditDistance(upper, "LANG.INI") <= 2;
}

} // namespace voxa
