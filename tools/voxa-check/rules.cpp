/*
 * Holds the one table that gives each Rule its stable code, whether it fails the check, a default
 * fix and the guide's explanation. Rows sit at the index of their enumerator, so Describe is a
 * single array lookup with no search. A compile-time check ties row order to the enumeration and
 * the row count to its last enumerator, so a row left out, added twice or put out of order stops
 * the build. AllRules hands the whole table to the guide's table and its test. Finding::Fix reads
 * the table only when a finding carries no fix written for its own case.
 */
#include "rules.h"

#include <iterator>

namespace voxa_check {

namespace {

// One row a rule, in the enumeration's order (checked below). Codes are grouped by hundreds:
// V1 how the file is read, V2 keys and values, V3 paths and files, V4 across languages, V5
// folders. A rule fails the check where the game would miss a language's own text or letters,
// or a folder would yield no language.
constexpr RuleInfo kRules[] = {
    {Rule::Utf8Mark, "V101", true, "Save lang.ini as ANSI, or as UTF-8 without a byte-order mark",
     "`lang.ini` starts with a UTF-8 byte-order mark on its `[LANG]` line. Windows reads the mark as part of that line, so it finds none of the keys (the language gets every default)."},
    {Rule::Utf8Letters, "V102", false, "Use ASCII letters in lang.ini, or save it as ANSI",
     "UTF-8 letters beyond ASCII outside comments: Windows reads each of their bytes as a letter of the ANSI code page."},
    {Rule::Utf16BigEndian, "V103", true, "Save lang.ini as ANSI, or as UTF-16 little-endian (\"Unicode\")",
     "UTF-16 big-endian: Windows finds no key."},
    {Rule::Utf16WithoutMark, "V104", true, "Save lang.ini as ANSI, or as UTF-16 with its byte-order mark",
     "NUL bytes without a byte-order mark (UTF-16 saved without its mark): no reader finds a key."},
    {Rule::NulByte, "V105", false, "Remove the NUL byte; save lang.ini as ANSI",
     "A stray NUL byte inside the file: Windows may end the text there. NUL bytes at the very end are harmless and not warned of."},
    {Rule::EmptyFile, "V106", true, "Copy a lang.ini from the templates and fill it in",
     "`lang.ini` is empty."},
    {Rule::NoLangSection, "V107", true, "Put the line [LANG] above the keys",
     "No `[LANG]` line: Windows reads keys only inside their section, so it finds none."},
    {Rule::Utf8MarkOnOtherLine, "V108", false, "Save lang.ini as ANSI, or as UTF-8 without a byte-order mark",
     "A UTF-8 byte-order mark in front of a line that is not `[LANG]` (a comment, most often): Windows reads it as part of that line, which changes nothing read yet."},
    {Rule::SectionNotClosed, "V109", true, "End the section line in ']': [LANG]",
     "A section line without its closing `]` (`[LANG`): it is no section line, so the keys under it are read in no `[LANG]` section."},
    {Rule::KeyOutsideLang, "V110", true, "Move the line under [LANG]",
     "A key of voxa's above the `[LANG]` line, or under a section of another name (`[Fonts]`): Windows reads keys only in their own section, so voxa never reads it."},
    {Rule::UnknownKey, "V201", false, "Write the key as the guide spells it (case does not matter)",
     "A key voxa does not know, near none of its keys or near one given too: Windows reads it, but voxa never asks for it."},
    {Rule::NoEquals, "V202", false, "Write the key, '=' and the value on one line",
     "A line in `[LANG]` without `=`: Windows skips it."},
    {Rule::KeyTwice, "V203", false, "Keep one line for each key",
     "A key given twice with different values: Windows reads the first."},
    {Rule::CommentAfterValue, "V204", false, "Put comments on lines of their own, starting with ';'",
     "`;` or `#` after a value: it is part of the value, not a comment."},
    {Rule::SecondSection, "V205", true, "Move the key into the first [LANG] section",
     "A key in a second `[LANG]` section: never read."},
    {Rule::EmptyValue, "V206", false, "Give the key a value, or remove its line",
     "A key with an empty value: it counts as not given (an empty `NameKey` stays empty)."},
    {Rule::ValueCut, "V207", false, "Shorten the value to at most 259 characters",
     "A value longer than 259 characters: it is cut there."},
    {Rule::NotANumber, "V208", false, "Write a plain decimal number, such as 1 or 21",
     "`UseWholeAsciiTable` or `WindowsLangID` is not a plain decimal number; the message says what Windows reads instead (a word reads as 0, and `WindowsLangID` 0 takes every Windows language)."},
    {Rule::NameKeyMissing, "V209", false, "Add NameKey= and the key of the language's name in its game text",
     "`NameKey` is missing: the menu shows `UNKNOWNLANG` unless the text defines it."},
    {Rule::NameKeyLong, "V210", false, "Use a name of at most 63 characters",
     "`NameKey` is longer than the 63 characters a name can show."},
    {Rule::HashLine, "V211", false, "Begin comment lines with ';'",
     "A line that begins with `#`: Windows takes it for a key of that name, not for a comment. It changes nothing, but removing the `#` would make the line count."},
    {Rule::MisspeltKey, "V212", true, "Write the key as the guide spells it (case does not matter)",
     "A misspelt key of voxa's, not given besides under its own name: its value is lost, so the language has none (no fonts, no text, no level postfix)."},
    {Rule::AbsolutePath, "V301", true,
     "Give the path relative to the language folder, such as fonts\\font.dat",
     "`TextDirectory`, `DataFile` or `TextureFile` begins with a drive (`C:`). voxa always puts the language folder in front, so it can never work. A path that begins with `\\` is joined to the folder and works."},
    {Rule::MissingFile, "V302", true, "Check the file's name and the folder it lies in",
     "`DataFile` or `TextureFile` names a file that is not there: the language has none of its own letters."},
    {Rule::PathTooLong, "V303", true, "Use shorter folder and file names, or move the game to a shorter path",
     "A path is longer than 259 characters: the game cannot open it, even though the file may be there."},
    {Rule::NoTextDirectory, "V304", true, "Add TextDirectory=, usually TextDirectory=%GAMEPATH%",
     "No `TextDirectory`: the language has no text of its own."},
    {Rule::NoSeparator, "V305", true, "End TextDirectory in a backslash: TextDirectory=text\\",
     "`TextDirectory` does not end in `\\` (or `/`, or `%GAMEPATH%`), and the file names glued to it name no file."},
    {Rule::NoGameGXTName, "V306", true, "Add GameGXTName= and the file name of the language's game text",
     "No `GameGXTName`: the game text stays the game's own."},
    {Rule::MissingGameText, "V307", true,
     "Put the game text file there, or correct TextDirectory and GameGXTName",
     "The game text file is not where voxa will look (behind `%GAMEPATH%` too)."},
    {Rule::FontFileIsFolder, "V308", true, "Name the file itself, not the folder it lies in",
     "`DataFile` or `TextureFile` names a folder: the game loads no font from it."},
    {Rule::FontFileEmpty, "V309", true, "Copy the whole file again: this one holds no bytes",
     "`DataFile` or `TextureFile` is a file of 0 bytes: the game loads no font from it."},
    {Rule::FontFilesSwapped, "V310", true,
     "Swap the two values: DataFile= the .dat file, TextureFile= the .txd file",
     "`DataFile` names a texture dictionary (`.txd`) or `TextureFile` names font data (`.dat`)."},
    {Rule::LevelTextNotProduced, "V311", true, "Write LevelGXTPostfix as the message gives it",
     "Level text files lie in the text folder, but with this `LevelGXTPostfix` voxa asks for other names (written with `.gxt`, or without the `_` the files have)."},
    {Rule::PlaceholderCase, "V312", true, "Write the placeholder in capitals: %GAMEPATH%",
     "`%GAMEPATH%` written in other letters: voxa replaces it only in capitals, so the path holds the word itself."},
    {Rule::WholeLanguageId, "V401", false, "Write the primary language: the number the message gives",
     "`WindowsLangID` above 1023 is a whole Windows language id; voxa compares primary languages, so write the one the message gives."},
    {Rule::BuiltInLanguageId, "V402", false,
     "Write WindowsLangID=-1 unless this language is meant to replace the built-in one for its players",
     "`WindowsLangID` is a built-in language's: its players start in this language instead. Fine if meant."},
    {Rule::LanguageIdTwice, "V403", false,
     "Give WindowsLangID to one of the languages only; -1 for the others",
     "Two languages share a `WindowsLangID`: only the first is ever chosen."},
    {Rule::LanguageIdShadowed, "V404", false, "Give WindowsLangID=0 only to the last language, or to none",
     "An earlier language has `WindowsLangID=0` and takes every Windows language first."},
    {Rule::NameKeyTwice, "V405", false, "Give each language a NameKey of its own",
     "Two languages give the same `NameKey`: the menu shows two rows of one name."},
    {Rule::NoLangIni, "V501", true, "Put a lang.ini in the folder, or move the folder out of VOXA",
     "A folder without `lang.ini`: not a language."},
    {Rule::LangIniNearMiss, "V502", true,
     "Rename the file to lang.ini (Explorer hides known extensions: turn on \"File name extensions\" under View)",
     "A folder with a file named nearly `lang.ini` (`lang.ini.txt`, most often: Explorer hides known extensions)."},
    {Rule::LangIniIsAFolder, "V503", true, "Delete the folder lang.ini and put a file lang.ini there",
     "`lang.ini` is a folder: voxa skips the language (its log says so)."},
    {Rule::IniPathTooLong, "V504", true, "Use a shorter folder name, or move the game to a shorter path",
     "The path of a folder's `lang.ini` is longer than 259 characters: the folder is not found."},
    {Rule::HiddenFolder, "V505", false, "Rename the folder without the leading dot if it is a language",
     "A folder whose name begins with a dot: skipped as hidden."},
    {Rule::FolderNotRead, "V506", true, "Close other programs and run the checker again",
     "Memory ran out while the folders were read."},
    {Rule::VoxaNotListed, "V507", true, "Make VOXA a folder the game can read, beside voxa.asi",
     "`VOXA` cannot be listed: it is a file, access is denied, or its path is too long."},
    {Rule::NoVoxaFolder, "V508", true,
     "Make a folder VOXA beside voxa.asi, or give the VOXA folder's path: voxa-check.exe path\\to\\VOXA",
     "There is no `VOXA` folder where the checker looked."},
    {Rule::FolderNameBeyondCodePage, "V509", true, "Rename the folder with ASCII letters",
     "A folder's name holds letters that the Windows ANSI code page cannot write, and the drive keeps no short (8.3) name for it: voxa cannot reach it."},
    {Rule::ShortNameOnly, "V510", false,
     "Rename the folder with ASCII letters, so that it is found on every drive",
     "A folder's name holds letters beyond ASCII that the ANSI code page cannot write: voxa reaches it only through its short name, which a drive with short names turned off does not keep."},
    {Rule::LangIniOneLevelDown, "V511", true, "Move the files up one folder, as the message says",
     "A folder without `lang.ini` whose own sub-folder holds one: a language unpacked one folder too deep, or the release's `VOXA` unpacked into `VOXA`."},
    {Rule::LangIniInVoxa, "V512", true, "Make a folder for the language inside VOXA and move its files there",
     "`VOXA` itself holds a `lang.ini`: each language needs a folder of its own inside `VOXA`."},
    {Rule::VoxaNotBesidePlugin, "V513", true, "Move the VOXA folder beside voxa.asi",
     "`VOXA` does not lie beside `voxa.asi`, where voxa looks for it."},
};

// Row i must describe the rule whose value is i, because Describe indexes by that value. If the
// Utf8Letters row were dropped, row 1 would hold Utf16BigEndian, whose value is 2, and this
// returns false. The final count check catches what the loop cannot: rows missing from the end of
// the table. VoxaNotBesidePlugin is 51, so the table must hold 52 rows.
constexpr bool InEnumerationOrder() {
    // std::size of a constexpr array is known at compile time, so the whole loop runs inside the
    // static_assert below and costs nothing at run time.
    for (unsigned i = 0; i < std::size(kRules); ++i)
        if (static_cast<unsigned>(kRules[i].rule) != i)
            return false;
    // The count is tied to VoxaNotBesidePlugin by name. A rule added after it in the enumeration
    // must also replace that name here, or a row missing for the new rule goes unnoticed.
    return static_cast<unsigned>(Rule::VoxaNotBesidePlugin) + 1 == std::size(kRules);
}
// A table out of step with the enumeration fails the build, with this message, instead of giving a
// wrong code or fix at run time.
static_assert(InEnumerationOrder(), "one row a rule, in the enumeration's order");

} // namespace

// The enumerator's value is the row's index, which the static_assert above guarantees. Each rule
// maps to exactly its own row without a search, and the reference points into static storage, so
// it stays valid for as long as the program runs.
const RuleInfo& Describe(Rule rule) {
    return kRules[static_cast<unsigned>(rule)];
}

// The count comes back through the out-parameter and the rows through the return value, in
// enumeration order. Because the codes rise with it, from V101 to V513, that is also code order.
// The pointer refers to the static table, so callers may keep it and never free it.
const RuleInfo* AllRules(std::size_t& count) {
    count = std::size(kRules);
    return kRules;
}

// An empty fix on a finding means "use the rule's own". For example, the AbsolutePath finding in
// WarnAboutEntry passes no fix, so this returns V301's "Give the path relative to the language
// folder…". A NotANumber finding carries its own, such as "Write WindowsLangID=16", and that wins.
// When LineAsMeant returns an empty string because a line's first word is no key, the NoEquals
// finding falls back to V202's general fix.
std::string Finding::Fix() const {
    return fix.empty() ? std::string(Describe(rule).fix) : fix;
}

} // namespace voxa_check
