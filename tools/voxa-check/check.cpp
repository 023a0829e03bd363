/*
 * Checks a VOXA folder the way the plug-in reads it. Discovery fills a private catalogue and an
 * account of each folder. For every folder that became a language, the lang.ini bytes go through
 * HowWindowsReads, and then its keys, fonts and text files are checked into that language's
 * report. Folders that yielded no language, and failures to list VOXA, become folder-level
 * findings. After every language has been reported, WarnAcrossLanguages compares NameKeys and
 * WindowsLangIDs between them. Format turns the Report into text, and WriteReportFile saves that
 * text with a UTF-8 mark and CRLF line ends.
 */
#include "check.h"
#include "language_files.h"
#include "windows_reading.h"
#include "wording.h"

#include "catalogue/built_in_languages.h"
#include "catalogue/catalogue.h"
#include "catalogue/discovery.h"
#include "catalogue/language_index.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace voxa_check {

namespace {

// The section that every profile read here asks for; keys under any other section are never seen
// by ReadRaw.
constexpr char kSection[] = "LANG";

// The raw value of a key: absent, present and empty, or a text of any length.
struct RawValue {
    // Stays false when GetPrivateProfileString hands back the marker default, meaning the key has
    // no line in [LANG].
    bool present = false;
    std::string text;
};

// Reads into a 65536-byte buffer so that a value far beyond the plug-in's path buffer is still
// measured, up to 65535 characters, before CheckKeys compares its length.
RawValue ReadRaw(const std::string& ini, const char* key) {
    // A default that no file holds tells an absent key from an empty one.
    static const char kAbsent[] = "\x01voxa-absent\x01";
    std::vector<char> buffer(65536);
    GetPrivateProfileStringA(kSection, key, kAbsent, buffer.data(), static_cast<DWORD>(buffer.size()),
                             ini.c_str());
    RawValue value;
    // Present means the returned text differs from the marker default; an empty value therefore
    // counts as present with empty text.
    value.present = std::string(buffer.data()) != kAbsent;
    if (value.present)
        value.text = buffer.data();
    return value;
}

// Per-key checks that assume Windows reads the file's keys at all: empty and over-long text keys,
// a missing or long NameKey, and WindowsLangID values that cannot match or that clash with a
// built-in language.
void CheckKeys(LanguageReport& report, const voxa::LanguageRecord& record, const std::string& ini,
               const WindowsReading& windows) {
    for (const char* key : voxa::kLangIniTextKeys) {
        const RawValue raw = ReadRaw(ini, key);
        if (raw.present && raw.text.empty())
            Warn(report.warnings, Rule::EmptyValue,
                 windows.KeyAt(key) + " is present but empty: " +
                     (std::string(key) == "NameKey" ? "the name key is empty, not UNKNOWNLANG"
                                                    : "it counts as not given"));
        // A value longer than the buffer less its terminator is cut by the plug-in; the measured
        // length comes from ReadRaw's larger buffer.
        if (raw.text.size() > voxa::kPathBufferLength - 1)
            Warn(report.warnings, Rule::ValueCut,
                 windows.KeyAt(key) + " is " + std::to_string(raw.text.size()) +
                     " characters long and is cut to its first 259");
    }
    // Skipped when the Windows reading already reports NameKey as lost, so the cause is not
    // repeated as a second symptom.
    if (!ReadRaw(ini, "NameKey").present && !windows.Lost("NameKey"))
        Warn(report.warnings, Rule::NameKeyMissing,
             "NameKey is missing: the menu shows UNKNOWNLANG unless the text defines it");
    if (record.NameKey.size() > 63)
        Warn(report.warnings, Rule::NameKeyLong,
             "NameKey is longer than 63 characters: a name shown from it is cut to 63");

    const std::int32_t id = record.WindowsLangID;
    const std::string idAt = windows.KeyAt("WindowsLangID") + " is " + std::to_string(id);
    // For example, 0x040B (1035) exceeds 0x3FF with low ten bits 11, so the second branch suggests
    // WindowsLangID=11; 0x0400 has low bits 0 and takes the first branch. Negative values such as
    // -1 never exceed 0x3FF and pass both branches.
    if (id > 0x3FF && (id & 0x3FF) == 0)
        Warn(
            report.warnings, Rule::WholeLanguageId,
            idAt +
                ", a whole Windows language id whose primary language, its low ten bits, is 0: no Windows has that language, so it never matches",
            "Write the primary language this language stands for (WindowsLangID=11 for Finnish), or WindowsLangID=-1 for none");
    else if (id > 0x3FF)
        Warn(
            report.warnings, Rule::WholeLanguageId,
            idAt +
                ", a whole Windows language id: voxa compares only the primary language, so it never matches; its primary language is " +
                std::to_string(id & 0x3FF),
            "Write WindowsLangID=" + std::to_string(id & 0x3FF));
    // Every built-in language whose primary language equals the id adds its own warning.
    for (const voxa::BuiltInLanguage& builtIn : voxa::kBuiltInLanguagesByMenuRow)
        if (id == builtIn.primaryLanguage)
            Warn(report.warnings, Rule::BuiltInLanguageId,
                 idAt + ", the primary language of " + builtIn.englishName +
                     ", a built-in language: players whose Windows is in " + builtIn.englishName +
                     " start in this language instead");
}

void CheckLanguage(LanguageReport& report, const voxa::LanguageRecord& record, const std::string& ini,
                   const Options& options, const WindowsReading& windows) {
    // ini ends in "lang.ini", eight characters, so cutting them keeps the folder with its trailing
    // backslash, e.g. "...\VOXA\L\lang.ini" becomes "...\VOXA\L\".
    const std::string languageFolder = ini.substr(0, ini.size() - 8); // without lang.ini
    // The reading's findings quote the file's bytes as Windows reads them: in the ANSI code page.
    for (const Finding& finding : windows.findings)
        Warn(report.warnings, finding.rule, voxa::Utf8FromAnsi(finding.message.c_str()),
             voxa::Utf8FromAnsi(finding.fix.c_str()));
    // The NameKey line comes first in the language's listing; font and text checks add their own
    // lines before the last two.
    report.lines.push_back("NameKey: " + Quoted(Shown(record.NameKey)));
    // Where Windows reads no key, the keys' own symptoms would only repeat the cause.
    if (!windows.readsNoKey)
        CheckKeys(report, record, ini, windows);
    // Font and text checks run even when Windows reads no key, since they judge the files the
    // record points to.
    CheckFontFiles(report, record, languageFolder);
    CheckTextFiles(report, record, options, windows, languageFolder);
    report.lines.push_back(std::string("UseWholeAsciiTable: ") + (record.UseWholeAsciiTable ? "yes" : "no"));
    report.lines.push_back("WindowsLangID: " + std::to_string(record.WindowsLangID));
}

// Added and NoLangIni both fall through to NoLangIni; Added never arrives here, because
// CheckVoxaFolder sends only non-Added folders to WarnAboutFolder.
Rule RuleOf(voxa::FolderOutcome outcome) {
    switch (outcome) {
    case voxa::FolderOutcome::Hidden:
        return Rule::HiddenFolder;
    case voxa::FolderOutcome::LangIniFolder:
        return Rule::LangIniIsAFolder;
    case voxa::FolderOutcome::IniPathTooLong:
        return Rule::IniPathTooLong;
    case voxa::FolderOutcome::NotRead:
        return Rule::FolderNotRead;
    case voxa::FolderOutcome::NameBeyondCodePage:
        return Rule::FolderNameBeyondCodePage;
    case voxa::FolderOutcome::LangIniNearMiss:
        return Rule::LangIniNearMiss;
    case voxa::FolderOutcome::LangIniOneLevelDown:
        return Rule::LangIniOneLevelDown;
    case voxa::FolderOutcome::Added:
    case voxa::FolderOutcome::NoLangIni:
        break;
    }
    return Rule::NoLangIni;
}

// Where the files of a language one folder too deep go.
std::string MoveUpFix(const std::string& folder, const std::string& inner) {
    // A VOXA folder nested inside VOXA gets its own wording; the comparison ignores case, as
    // Windows names do.
    if (_stricmp(folder.c_str(), "VOXA") == 0)
        return "Move the folders in VOXA\\VOXA up into VOXA, then delete the empty VOXA\\VOXA";
    return "Move what is in VOXA\\" + folder + "\\" + inner + " up into VOXA\\" + folder +
           ", then delete the empty folder " + inner;
}

// Says what discovery made of a folder that did not become a language, in the log's words.
void WarnAboutFolder(Report& report, const voxa::FolderAccount& folder) {
    // Only the one-level-down and near-miss outcomes carry a fix built here; the other outcomes
    // pass an empty fix to Warn.
    const Rule rule = RuleOf(folder.outcome);
    std::string fix;
    if (folder.outcome == voxa::FolderOutcome::LangIniOneLevelDown)
        fix = MoveUpFix(folder.shownName, folder.detail);
    else if (folder.outcome == voxa::FolderOutcome::LangIniNearMiss)
        fix = "Rename " + Quoted(folder.detail) +
              " to lang.ini (Explorer hides known extensions: turn on \"File name extensions\" under View)";
    Warn(report.warnings, rule,
         "folder " + Quoted(folder.shownName) + ": " +
             voxa::FolderOutcomeReason(folder.outcome, folder.detail),
         fix);
}

// Listed and PluginPathTooLong add nothing here; each of the other outcomes adds exactly one
// folder-level finding.
void WarnAboutListing(Report& report, const voxa::DiscoveryAccount& account) {
    switch (account.listing) {
    case voxa::ListingOutcome::Listed:
    case voxa::ListingOutcome::PluginPathTooLong:
        return;
    case voxa::ListingOutcome::PathBeyondCodePage:
        Warn(
            report.warnings, Rule::VoxaNotListed,
            account.shownPath + " holds letters that this Windows' ANSI code page (" +
                std::to_string(GetACP()) +
                ") cannot write, and the drive keeps no short name for it: the plug-in finds no language there",
            "Rename the folders on the way with letters of that code page, or move the game to a folder whose path has none");
        return;
    case voxa::ListingOutcome::NoSuchFolder:
        Warn(report.warnings, Rule::NoVoxaFolder, "there is no folder " + account.shownPath);
        return;
    case voxa::ListingOutcome::NotAFolder:
        Warn(report.warnings, Rule::VoxaNotListed, account.shownPath + " is a file, not a folder");
        return;
    case voxa::ListingOutcome::AccessDenied:
        Warn(report.warnings, Rule::VoxaNotListed, account.shownPath + " cannot be read: access is denied");
        return;
    case voxa::ListingOutcome::PatternTooLong:
        Warn(report.warnings, Rule::VoxaNotListed,
             account.shownPath + " is too long a path to search: the plug-in finds no language there");
        return;
    case voxa::ListingOutcome::OtherError:
        Warn(report.warnings, Rule::VoxaNotListed,
             account.shownPath + " cannot be listed: Windows error " + std::to_string(account.windowsError));
        return;
    }
}

// The starting language and the menu: what one language's settings do to another's. A NameKey
// the file never gave (absent, or lost to another mistake) is no second row of a name meant.
void WarnAcrossLanguages(Report& report, const voxa::LanguageCatalogueArray& catalogue,
                         const std::vector<bool>& nameKeyGiven) {
    // The default language: the first record for the system's language, or for any (0), wins.
    std::map<std::int32_t, std::string> firstWithId;
    // Keyed by the NameKey's exact bytes, so names differing only in case do not count as
    // duplicates.
    std::map<std::string, std::string> firstWithName;
    bool anyBefore = false;
    std::string anyFolder;
    // Walks languages in discovery order, and that order decides which language "comes first" for
    // both names and ids.
    for (std::size_t i = 0; i < report.languages.size(); ++i) {
        LanguageReport& language = report.languages[i];
        // A language's index counts the built-in languages first, so subtracting their count gives
        // its slot in the catalogue.
        const voxa::LanguageRecord& record =
            catalogue[static_cast<std::size_t>(language.index - voxa::kBuiltInLanguageCount)];
        // Only NameKeys the file really gave take part, so two absent NameKeys do not report a
        // duplicate.
        if (nameKeyGiven[i]) {
            const auto [named, firstName] = firstWithName.emplace(record.NameKey, language.folder);
            if (!firstName)
                Warn(language.warnings, Rule::NameKeyTwice,
                     "NameKey " + Quoted(Shown(record.NameKey)) + " is also " + Quoted(named->second) +
                         "'s: the menu shows two rows of one name");
        }
        const std::int32_t id = record.WindowsLangID;
        // -1 means the language stands for no Windows language; it is never shadowed and never a
        // duplicate.
        if (id == -1)
            continue;
        // Once an earlier language has id 0, every later language with an id other than -1 is
        // warned as shadowed, including a later 0.
        if (anyBefore)
            Warn(language.warnings, Rule::LanguageIdShadowed,
                 "WindowsLangID " + std::to_string(id) + " never chooses this language: " +
                     Quoted(anyFolder) + " comes first with WindowsLangID 0 (any language)");
        // Only the first id-0 language is remembered as the one that shadows the rest.
        if (id == 0 && !anyBefore) {
            anyBefore = true;
            anyFolder = language.folder;
        }
        // emplace keeps the first folder for each id, so a repeat names the language that wins; a
        // second 0 gets this warning as well as the shadow warning.
        const auto [it, first] = firstWithId.emplace(id, language.folder);
        if (!first)
            Warn(language.warnings, Rule::LanguageIdTwice,
                 "WindowsLangID " + std::to_string(id) + " is also " + Quoted(it->second) +
                     "'s, which comes first and is chosen instead");
    }
}

// Returns an empty string when the file cannot be opened; the size comes from GetFileSize's low 32
// bits, and the resize trims the result to the bytes actually read, leaving it empty if ReadFile
// fails with read still 0.
std::string FileBytes(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

// Counts the findings whose rule is described as failing the check; the other findings are
// warnings only.
int CountFailing(const std::vector<Finding>& findings) {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [](const Finding& f) { return Describe(f.rule).fails; }));
}

} // namespace

// Folder-level failures and every language's failures add up to one total, which Format prints and
// which decides ok().
int Report::Failing() const {
    int failing = CountFailing(warnings);
    for (const LanguageReport& language : languages)
        failing += CountFailing(language.warnings);
    return failing;
}

Report CheckVoxaFolder(const std::wstring& voxaFolder, const Options& options) {
    Report report;
    // The checker's own catalogue: the plug-in's state is the plug-in's alone.
    voxa::LanguageCatalogueArray catalogue;
    voxa::DiscoveryAccount account;
    voxa::DiscoverLanguagesIn(voxaFolder.c_str(), catalogue, account);
    report.folder = account.shownPath;
    WarnAboutListing(report, account);
    // A lang.ini lying directly in VOXA is reported once for the whole folder, not as a language.
    if (account.langIniInVoxa)
        Warn(report.warnings, Rule::LangIniInVoxa, voxa::kLangIniInVoxaReason);
    if (account.memoryRanOut)
        Warn(report.warnings, Rule::FolderNotRead,
             "memory ran out while the folders were read; the report is not whole");
    // Filled in step with report.languages, one entry per added folder, because
    // WarnAcrossLanguages indexes both with the same i.
    std::vector<bool> nameKeyGiven;
    for (const voxa::FolderAccount& folder : account.folders) {
        if (folder.outcome != voxa::FolderOutcome::Added) {
            WarnAboutFolder(report, folder);
            continue;
        }
        LanguageReport language;
        language.index = folder.languageIndex;
        language.folder = folder.shownName;
        if (folder.byShortName)
            Warn(
                language.warnings, Rule::ShortNameOnly,
                "folder " + Quoted(folder.shownName) + " is found only through its short name " +
                    Shown(folder.name) +
                    ": its name holds letters beyond ASCII that this Windows' ANSI code page (" +
                    std::to_string(GetACP()) +
                    ") cannot write, and on a drive that keeps no short names, or a Windows of another code page, voxa does not find it");
        // Built from the folder's name as found, which may be its short name, rather than from the
        // name shown to the reader.
        const std::string ini = account.languagesPath + folder.name + "\\lang.ini";
        // The record comes from this machine's profile reader; where Windows would read the file
        // otherwise, the player's game does what Windows reads.
        const WindowsReading windows = HowWindowsReads(FileBytes(ini));
        const int nameLine = windows.LineOf("NameKey");
        // LineOf returns 0 when no line holds NameKey; a key on a line that Windows reads no keys
        // from does not count either.
        nameKeyGiven.push_back(nameLine != 0 && !windows.readsNoKey);
        CheckLanguage(language,
                      catalogue[static_cast<std::size_t>(folder.languageIndex - voxa::kBuiltInLanguageCount)],
                      ini, options, windows);
        report.languages.push_back(language);
    }
    WarnAcrossLanguages(report, catalogue, nameKeyGiven);
    return report;
}

namespace {

// Each finding takes two lines, the message with its rule code and then the fix, both under the
// given indent.
void FormatFinding(std::ostringstream& out, const char* indent, const Finding& finding) {
    out << indent << "warning: " << finding.message << " [" << Describe(finding.rule).code << "]\n"
        << indent << "  fix: " << finding.Fix() << "\n";
}

} // namespace

// Prints the language sections first and the folder-level findings after them, then a summary
// whose warning count covers both kinds.
std::string Format(const Report& report) {
    std::ostringstream out;
    if (!report.folder.empty())
        out << "Checking " << report.folder << "\n";
    std::size_t warnings = report.warnings.size();
    for (const LanguageReport& language : report.languages) {
        out << "Language " << language.index << ": " << language.folder << "\n";
        for (const std::string& line : language.lines)
            out << "  " << line << "\n";
        for (const Finding& warning : language.warnings)
            FormatFinding(out, "  ", warning);
        warnings += language.warnings.size();
    }
    for (const Finding& warning : report.warnings)
        FormatFinding(out, "", warning);
    out << report.languages.size() << " language(s), " << warnings << " warning(s)";
    // The sentence about failing appears only when at least one finding's rule fails the check.
    if (const int failing = report.Failing())
        out << "; " << failing
            << " fail(s) the check: a language would not show its own text or letters, or a folder yields no language";
    out << "\n";
    return out.str();
}

// Writes a UTF-8 mark and turns every '\n' into "\r\n". CREATE_ALWAYS replaces any existing file.
// The function returns false when the file cannot be created or when fewer bytes are written than
// asked.
bool WriteReportFile(const std::wstring& path, const std::string& text) {
    std::string lines = "\xEF\xBB\xBF";
    for (char c : text)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole =
        WriteFile(file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) != FALSE &&
        written == lines.size();
    CloseHandle(file);
    return whole;
}

} // namespace voxa_check
