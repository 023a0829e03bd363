#pragma once
// The checker's rules: each kind of warning has a short code that stays the same from release
// to release, so that a translator can look it up in the guide or quote it, a fix, and whether
// it fails the check.

#include <cstddef>
#include <cstdint>
#include <string>

namespace voxa_check {

enum class Rule : std::uint8_t {
    // How the file's bytes are read
    Utf8Mark,
    Utf8Letters,
    Utf16BigEndian,
    Utf16WithoutMark,
    NulByte,
    EmptyFile,
    NoLangSection,
    Utf8MarkOnOtherLine,
    SectionNotClosed,
    KeyOutsideLang,
    // Keys and values
    UnknownKey,
    NoEquals,
    KeyTwice,
    CommentAfterValue,
    SecondSection,
    EmptyValue,
    ValueCut,
    NotANumber,
    NameKeyMissing,
    NameKeyLong,
    HashLine,
    MisspeltKey,
    // Paths and files
    AbsolutePath,
    MissingFile,
    PathTooLong,
    NoTextDirectory,
    NoSeparator,
    NoGameGXTName,
    MissingGameText,
    FontFileIsFolder,
    FontFileEmpty,
    FontFilesSwapped,
    LevelTextNotProduced,
    PlaceholderCase,
    // The starting language and the menu, across languages
    WholeLanguageId,
    BuiltInLanguageId,
    LanguageIdTwice,
    LanguageIdShadowed,
    NameKeyTwice,
    // Folders
    NoLangIni,
    LangIniNearMiss,
    LangIniIsAFolder,
    IniPathTooLong,
    HiddenFolder,
    FolderNotRead,
    VoxaNotListed,
    NoVoxaFolder,
    FolderNameBeyondCodePage,
    ShortNameOnly,
    LangIniOneLevelDown,
    LangIniInVoxa,
    VoxaNotBesidePlugin,
};

struct RuleInfo {
    Rule rule;
    const char* code; // stable: never reused for another rule
    bool fails;       // a language will not show its own text or letters, or a folder is lost
    const char* fix;  // what to write or do instead, where a finding has no fix of its own
    const char* why;  // what it means, as the guide's table of codes says it
};

const RuleInfo& Describe(Rule rule);

// Every row, in code order, for the guide's table and its test.
const RuleInfo* AllRules(std::size_t& count);

// One warning: the rule it breaks and what was found, in the found file's own words, with a
// fix written for this case where the rule's own would not fit.
struct Finding {
    Rule rule;
    std::string message;
    std::string fix;
    bool operator==(const Finding&) const = default;
    std::string Fix() const;
};

} // namespace voxa_check
