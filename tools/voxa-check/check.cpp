#include "check.h"
#include "windows_reading.h"

#include "catalogue/built_in_languages.h"
#include "catalogue/catalogue.h"
#include "catalogue/discovery.h"
#include "catalogue/language_index.h"
#include "core/host.h"
#include "text/text_paths.h"

#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace voxa_check {

namespace {

constexpr char kSection[] = "LANG";
constexpr char kPlaceholder[] = "%GAMEPATH%";

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && Upper(text.substr(text.size() - end.size())) == Upper(end);
}

// The raw value of a key: absent, present and empty, or a text of any length.
struct RawValue {
    bool present = false;
    std::string text;
};

RawValue ReadRaw(const std::string& ini, const char* key) {
    // A default that no file holds tells an absent key from an empty one.
    static const char kAbsent[] = "\x01voxa-absent\x01";
    std::vector<char> buffer(65536);
    GetPrivateProfileStringA(kSection, key, kAbsent, buffer.data(), static_cast<DWORD>(buffer.size()),
                             ini.c_str());
    RawValue value;
    value.present = std::string(buffer.data()) != kAbsent;
    if (value.present)
        value.text = buffer.data();
    return value;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

void Warn(std::vector<Finding>& warnings, Rule rule, std::string message, std::string fix = {}) {
    warnings.push_back({rule, std::move(message), std::move(fix)});
}

// The line of a key in the first [LANG] section, for messages; 0 when it is not there.
int LineOf(const WindowsReading& windows, const char* key) {
    for (const Entry& entry : windows.entries)
        if (_stricmp(entry.key.c_str(), key) == 0)
            return entry.line;
    return 0;
}

std::string KeyAt(const WindowsReading& windows, const char* key) {
    const int line = LineOf(windows, key);
    return line == 0 ? std::string(key) : std::string(key) + " (line " + std::to_string(line) + ")";
}

enum class FileKind : std::uint8_t { Missing, Folder, Empty, File };

FileKind KindOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return FileKind::Missing;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FileKind::Folder;
    return data.nFileSizeLow == 0 && data.nFileSizeHigh == 0 ? FileKind::Empty : FileKind::File;
}

std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of("\\/");
}

// The names of the files (or folders) in a folder, as the narrow calls give them.
std::vector<std::string> Listing(const std::string& folder, bool folders) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder == folders && entry.cFileName[0] != '.')
            names.push_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return names;
}

// The file lying in a missing file's folder that was most likely meant: the nearest name, or
// the only file of the same extension. Empty when none is near.
std::string LikelyMeant(const std::string& path) {
    const std::size_t separator = LastSeparator(path);
    const std::string wanted = Upper(path.substr(separator + 1));
    const std::string extension = wanted.substr(std::min(wanted.size(), wanted.rfind('.')));
    std::string best;
    std::size_t bestDistance = std::max<std::size_t>(3, wanted.size() / 3) + 1;
    std::vector<std::string> sameExtension;
    for (const std::string& name : Listing(path.substr(0, separator), false)) {
        const std::size_t distance = voxa::EditDistance(Upper(name), wanted);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
        if (!extension.empty() && EndsWithNoCase(name, extension))
            sameExtension.push_back(name);
    }
    if (best.empty() && sameExtension.size() == 1)
        best = sameExtension[0];
    return best;
}

// The lang.ini value behind a path voxa built from it: the path without the language folder.
std::string ValueOf(const std::string& path, const std::string& languageFolder) {
    return path.compare(0, languageFolder.size(), languageFolder) == 0 ? path.substr(languageFolder.size())
                                                                       : path;
}

// The value with its file name replaced by another.
std::string WithFileName(const std::string& value, const std::string& name) {
    const std::size_t separator = LastSeparator(value);
    return (separator == std::string::npos ? std::string() : value.substr(0, separator + 1)) + name;
}

// Where a file voxa asks for is missing: what lies there instead, for the message and the fix.
void WarnMissing(LanguageReport& report, Rule rule, const char* key, const std::string& value,
                 const std::string& path, std::string message) {
    const std::string folder = path.substr(0, LastSeparator(path));
    if (KindOf(folder) != FileKind::Folder) {
        Warn(report.warnings, rule, message + "; its folder " + folder + " does not exist either");
        return;
    }
    const std::string meant = LikelyMeant(path);
    if (meant.empty()) {
        Warn(report.warnings, rule, std::move(message));
        return;
    }
    Warn(report.warnings, rule, message + "; " + Quoted(meant) + " lies there, most likely the file meant",
         "Write " + std::string(key) + "=" + WithFileName(value, meant) + ", or rename the file");
}

bool IsTooLong(LanguageReport& report, const char* what, const std::string& path) {
    if (path.size() <= voxa::kPathBufferLength - 1)
        return false;
    report.lines.push_back(std::string(what) + ": " + path + "  (too long)");
    Warn(report.warnings, Rule::PathTooLong,
         std::string(what) + " gives a path of " + std::to_string(path.size()) +
             " characters: the game opens no path longer than 259 characters: " + path);
    return true;
}

// A font file: there, a file, and not empty. The game loads the font from it as it is.
void CheckFontFile(LanguageReport& report, const char* key, const std::string& path,
                   const std::string& languageFolder) {
    const std::string value = ValueOf(path, languageFolder);
    if (path.empty() || IsTooLong(report, key, path))
        return;
    const FileKind kind = KindOf(path);
    report.lines.push_back(std::string(key) + ": " + path + (kind == FileKind::Missing ? "  (missing)" : ""));
    // A path that begins with a drive is already named as the cause.
    if (value.size() >= 2 && value[1] == ':')
        return;
    const std::string wanted = std::string(key) == "DataFile" ? ".dat" : ".txd";
    switch (kind) {
    case FileKind::Missing:
        WarnMissing(report, Rule::MissingFile, key, value, path,
                    std::string(key) + " names a file that does not exist: " + path);
        return;
    case FileKind::Folder: {
        std::vector<std::string> inside;
        for (const std::string& name : Listing(path, false))
            if (EndsWithNoCase(name, wanted))
                inside.push_back(name);
        Warn(report.warnings, Rule::FontFileIsFolder,
             std::string(key) + " names a folder, not a file: " + path + ": the game loads no font from it",
             inside.size() == 1
                 ? "Write " + std::string(key) + "=" + value +
                       (value.empty() || LastSeparator(value) + 1 == value.size() ? "" : "\\") + inside[0]
                 : std::string());
        return;
    }
    case FileKind::Empty:
        Warn(report.warnings, Rule::FontFileEmpty,
             std::string(key) + " names a file of 0 bytes: " + path + ": the game loads no font from it");
        return;
    case FileKind::File:
        return;
    }
}

// Font data named like a texture dictionary, or the other way round: the game reads each
// file as the kind its key says.
void CheckFontKinds(LanguageReport& report, const voxa::LanguageRecord& record,
                    const std::string& languageFolder) {
    const std::string data = ValueOf(record.DataFile, languageFolder);
    const std::string texture = ValueOf(record.TextureFile, languageFolder);
    const bool dataIsTexture = EndsWithNoCase(data, ".txd");
    const bool textureIsData = EndsWithNoCase(texture, ".dat");
    if (dataIsTexture && textureIsData)
        Warn(report.warnings, Rule::FontFilesSwapped,
             "DataFile and TextureFile are swapped: DataFile names the texture dictionary " + Quoted(data) +
                 " and TextureFile the font data " + Quoted(texture),
             "Write DataFile=" + texture + " and TextureFile=" + data);
    else if (dataIsTexture)
        Warn(report.warnings, Rule::FontFilesSwapped,
             "DataFile names a texture dictionary, " + Quoted(data) + ": the game reads it as font data");
    else if (textureIsData)
        Warn(report.warnings, Rule::FontFilesSwapped,
             "TextureFile names font data, " + Quoted(texture) +
                 ": the game reads it as a texture dictionary");
}

void CheckKeys(LanguageReport& report, const voxa::LanguageRecord& record, const std::string& ini,
               const WindowsReading& windows) {
    for (const char* key : voxa::kLangIniTextKeys) {
        const RawValue raw = ReadRaw(ini, key);
        if (raw.present && raw.text.empty())
            Warn(report.warnings, Rule::EmptyValue,
                 KeyAt(windows, key) + " is present but empty: " +
                     (std::string(key) == "NameKey" ? "the name key is empty, not UNKNOWNLANG"
                                                    : "it counts as not given"));
        if (raw.text.size() > voxa::kPathBufferLength - 1)
            Warn(report.warnings, Rule::ValueCut,
                 KeyAt(windows, key) + " is " + std::to_string(raw.text.size()) +
                     " characters long and is cut to its first 259");
    }
    if (!ReadRaw(ini, "NameKey").present && !windows.Lost("NameKey"))
        Warn(report.warnings, Rule::NameKeyMissing,
             "NameKey is missing: the menu shows UNKNOWNLANG unless the text defines it");
    if (record.NameKey.size() > 63)
        Warn(report.warnings, Rule::NameKeyLong,
             "NameKey is longer than 63 characters: a name shown from it is cut to 63");

    const std::int32_t id = record.WindowsLangID;
    const std::string idAt = KeyAt(windows, "WindowsLangID") + " is " + std::to_string(id);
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
    for (const voxa::BuiltInLanguage& builtIn : voxa::kBuiltInLanguagesByMenuRow)
        if (id == builtIn.primaryLanguage)
            Warn(report.warnings, Rule::BuiltInLanguageId,
                 idAt + ", the primary language of " + builtIn.englishName +
                     ", a built-in language: players whose Windows is in " + builtIn.englishName +
                     " start in this language instead");
}

// The level text files lying where voxa looks for them, by level where the placeholder names
// the level's folder; voxa asks for PC_<level><LevelGXTPostfix>.GXT.
struct LevelFile {
    std::string level; // empty where the folder does not tell
    std::string name;
};

std::vector<LevelFile> LevelFilesThere(const voxa::LanguageRecord& record) {
    std::vector<LevelFile> files;
    const std::string& directory = record.TextDirectory;
    const std::size_t placeholder = directory.find(kPlaceholder);
    const auto add = [&](const std::string& folder, const std::string& level) {
        for (const std::string& name : Listing(folder, false))
            if (name.size() >= 7 + level.size() && Upper(name).rfind("PC_" + Upper(level), 0) == 0 &&
                EndsWithNoCase(name, ".GXT"))
                files.push_back({level, name});
    };
    if (placeholder == std::string::npos) {
        add(directory, "");
        return files;
    }
    const std::string levels = directory.substr(0, placeholder) + host::GameLevelRoot;
    for (const std::string& level : Listing(levels, true))
        add(voxa::ResolveTextDirectory(record, host::GameLevelRoot + level + "/PC_Text/"), level);
    return files;
}

void CheckLevelText(LanguageReport& report, const voxa::LanguageRecord& record) {
    const std::string& postfix = record.LevelGXTPostfix;
    if (EndsWithNoCase(postfix, ".gxt")) {
        const std::string meant = postfix.substr(0, postfix.size() - 4);
        Warn(report.warnings, Rule::LevelTextNotProduced,
             "LevelGXTPostfix " + Quoted(postfix) +
                 " ends in .gxt: voxa adds .GXT itself, so it asks for PC_<level>" + postfix + ".GXT",
             "Write LevelGXTPostfix=" + meant);
        return;
    }
    const std::vector<LevelFile> files = LevelFilesThere(record);
    for (const LevelFile& file : files) {
        const std::string asked = "PC_" + file.level + postfix + ".GXT";
        if (file.level.empty()
                ? file.name.size() > asked.size() && EndsWithNoCase(file.name, postfix + ".GXT")
                : Upper(file.name) == Upper(asked))
            return;
    }
    if (files.empty())
        return;
    const LevelFile& file = files.front();
    if (!file.level.empty()) {
        const std::string has =
            file.name.substr(3 + file.level.size(), file.name.size() - 7 - file.level.size());
        Warn(report.warnings, Rule::LevelTextNotProduced,
             "no level text file there is named as voxa asks for: for the level " + file.level +
                 " it asks for " + "PC_" + file.level + postfix + ".GXT, and " + Quoted(file.name) +
                 " lies there",
             "Write LevelGXTPostfix=" + has);
        return;
    }
    // Without the level's name, only a postfix that no file ends in is surely wrong.
    Warn(report.warnings, Rule::LevelTextNotProduced,
         "no level text file there ends in " + Quoted(postfix + ".GXT") + ", as voxa asks for (PC_<level>" +
             postfix + ".GXT): " + Quoted(file.name) + " lies there",
         "Write LevelGXTPostfix= the part of " + Quoted(file.name) + " between the level's name and .GXT");
}

void CheckText(LanguageReport& report, const voxa::LanguageRecord& record, const Options& options,
               const WindowsReading& windows, const std::string& languageFolder) {
    const bool keysRead = !windows.readsNoKey;
    const std::string& directory = record.TextDirectory;
    const std::string value = ValueOf(directory, languageFolder);
    const bool noGameText = record.GameGXTName.empty() && keysRead && !windows.Lost("GameGXTName");
    if (directory.empty()) {
        if (keysRead && !windows.Lost("TextDirectory"))
            Warn(report.warnings, Rule::NoTextDirectory,
                 "TextDirectory is not given: the language loads none of its own text");
        if (noGameText)
            Warn(report.warnings, Rule::NoGameGXTName,
                 "GameGXTName is not given: the game text stays the game's own");
        return;
    }
    report.lines.push_back("TextDirectory: " + directory);
    const std::size_t lower = Upper(value).find(kPlaceholder);
    if (lower != std::string::npos && value.compare(lower, 10, kPlaceholder) != 0) {
        Warn(report.warnings, Rule::PlaceholderCase,
             KeyAt(windows, "TextDirectory") + " holds " + Quoted(value.substr(lower, 10)) +
                 ": voxa replaces the placeholder only in capitals, so it looks in a folder of that name",
             "Write TextDirectory=" + value.substr(0, lower) + kPlaceholder + value.substr(lower + 10));
        return;
    }
    if (value.size() >= 2 && value[1] == ':')
        return; // named as the cause already
    if (noGameText) {
        Warn(report.warnings, Rule::NoGameGXTName,
             "GameGXTName is not given: the game text stays the game's own");
    } else if (!record.GameGXTName.empty()) {
        const std::string root = options.hasTextRoot ? options.textRoot : std::string(host::GameTextRoot);
        const std::string gameText =
            voxa::ResolveTextDirectory(record, root + "/PC_Text/") + record.GameGXTName;
        if (IsTooLong(report, "game text", gameText))
            return;
        const bool exists = KindOf(gameText) == FileKind::File;
        report.lines.push_back("game text: " + gameText + (exists ? "" : "  (missing)"));
        const char last = value.empty() ? '\\' : value.back();
        const bool separated = last == '\\' || last == '/' || EndsWithNoCase(value, kPlaceholder);
        if (!exists && !separated)
            Warn(report.warnings, Rule::NoSeparator,
                 "TextDirectory " + Quoted(value) +
                     " does not end in a separator, so voxa glues the file name to it and asks for " +
                     gameText + ", which does not exist",
                 "Write TextDirectory=" + value + "\\");
        else if (!exists)
            WarnMissing(report, Rule::MissingGameText, "GameGXTName", record.GameGXTName, gameText,
                        "the game text file does not exist: " + gameText);
    }
    report.lines.push_back(
        "level text: " +
        voxa::ResolveTextDirectory(record, std::string(host::GameLevelRoot) + "<level>/PC_Text/") +
        "PC_<level>" + record.LevelGXTPostfix + ".GXT");
    CheckLevelText(report, record);
}

void CheckLanguage(LanguageReport& report, const voxa::LanguageRecord& record, const std::string& ini,
                   const Options& options, const WindowsReading& windows) {
    const std::string languageFolder = ini.substr(0, ini.size() - 8); // without lang.ini
    report.warnings.insert(report.warnings.end(), windows.findings.begin(), windows.findings.end());
    report.lines.push_back("NameKey: " + Quoted(record.NameKey));
    // Where Windows reads no key, the keys' own symptoms would only repeat the cause.
    if (!windows.readsNoKey)
        CheckKeys(report, record, ini, windows);
    CheckFontFile(report, "DataFile", record.DataFile, languageFolder);
    CheckFontFile(report, "TextureFile", record.TextureFile, languageFolder);
    CheckFontKinds(report, record, languageFolder);
    CheckText(report, record, options, windows, languageFolder);
    report.lines.push_back(std::string("UseWholeAsciiTable: ") + (record.UseWholeAsciiTable ? "yes" : "no"));
    report.lines.push_back("WindowsLangID: " + std::to_string(record.WindowsLangID));
}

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
    if (_stricmp(folder.c_str(), "VOXA") == 0)
        return "Move the folders in VOXA\\VOXA up into VOXA, then delete the empty VOXA\\VOXA";
    return "Move what is in VOXA\\" + folder + "\\" + inner + " up into VOXA\\" + folder +
           ", then delete the empty folder " + inner;
}

// Says what discovery made of a folder that did not become a language, in the log's words.
void WarnAboutFolder(Report& report, const voxa::FolderAccount& folder) {
    const Rule rule = RuleOf(folder.outcome);
    std::string fix;
    if (folder.outcome == voxa::FolderOutcome::LangIniOneLevelDown)
        fix = MoveUpFix(folder.name, folder.detail);
    else if (folder.outcome == voxa::FolderOutcome::LangIniNearMiss)
        fix = "Rename " + Quoted(folder.detail) +
              " to lang.ini (Explorer hides known extensions: turn on \"File name extensions\" under View)";
    Warn(report.warnings, rule,
         "folder " + Quoted(voxa::ShownName(folder)) + ": " +
             voxa::FolderOutcomeReason(folder.outcome, folder.detail),
         fix);
}

void WarnAboutListing(Report& report, const voxa::DiscoveryAccount& account) {
    switch (account.listing) {
    case voxa::ListingOutcome::Listed:
    case voxa::ListingOutcome::PluginPathTooLong:
    case voxa::ListingOutcome::PluginPathBeyondCodePage:
        return;
    case voxa::ListingOutcome::NoSuchFolder:
        Warn(report.warnings, Rule::NoVoxaFolder, "there is no folder " + account.languagesPath);
        return;
    case voxa::ListingOutcome::NotAFolder:
        Warn(report.warnings, Rule::VoxaNotListed, account.languagesPath + " is a file, not a folder");
        return;
    case voxa::ListingOutcome::AccessDenied:
        Warn(report.warnings, Rule::VoxaNotListed,
             account.languagesPath + " cannot be read: access is denied");
        return;
    case voxa::ListingOutcome::PatternTooLong:
        Warn(report.warnings, Rule::VoxaNotListed,
             account.languagesPath + " is too long a path to search: the plug-in finds no language there");
        return;
    case voxa::ListingOutcome::OtherError:
        Warn(report.warnings, Rule::VoxaNotListed,
             account.languagesPath + " cannot be listed: Windows error " +
                 std::to_string(account.windowsError));
        return;
    }
}

// The starting language and the menu: what one language's settings do to another's. A NameKey
// the file never gave (absent, or lost to another mistake) is no second row of a name meant.
void WarnAcrossLanguages(Report& report, const std::vector<bool>& nameKeyGiven) {
    // The default language: the first record for the system's language, or for any (0), wins.
    std::map<std::int32_t, std::string> firstWithId;
    std::map<std::string, std::string> firstWithName;
    bool anyBefore = false;
    std::string anyFolder;
    for (std::size_t i = 0; i < report.languages.size(); ++i) {
        LanguageReport& language = report.languages[i];
        const voxa::LanguageRecord& record = *voxa::CatalogueEntryForIndex(language.index);
        if (nameKeyGiven[i]) {
            const auto [named, firstName] = firstWithName.emplace(record.NameKey, language.folder);
            if (!firstName)
                Warn(language.warnings, Rule::NameKeyTwice,
                     "NameKey " + Quoted(record.NameKey) + " is also " + Quoted(named->second) +
                         "'s: the menu shows two rows of one name");
        }
        const std::int32_t id = record.WindowsLangID;
        if (id == -1)
            continue;
        if (anyBefore)
            Warn(language.warnings, Rule::LanguageIdShadowed,
                 "WindowsLangID " + std::to_string(id) + " never chooses this language: " +
                     Quoted(anyFolder) + " comes first with WindowsLangID 0 (any language)");
        if (id == 0 && !anyBefore) {
            anyBefore = true;
            anyFolder = language.folder;
        }
        const auto [it, first] = firstWithId.emplace(id, language.folder);
        if (!first)
            Warn(language.warnings, Rule::LanguageIdTwice,
                 "WindowsLangID " + std::to_string(id) + " is also " + Quoted(it->second) +
                     "'s, which comes first and is chosen instead");
    }
}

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

int CountFailing(const std::vector<Finding>& findings) {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [](const Finding& f) { return Describe(f.rule).fails; }));
}

} // namespace

int Report::Failing() const {
    int failing = CountFailing(warnings);
    for (const LanguageReport& language : languages)
        failing += CountFailing(language.warnings);
    return failing;
}

Report CheckVoxaFolder(const std::string& voxaFolder, const Options& options) {
    Report report;
    voxa::LanguageCatalogue.Clear();
    voxa::DiscoveryAccount account;
    voxa::DiscoverLanguagesIn(voxaFolder.c_str(), account);
    WarnAboutListing(report, account);
    if (account.langIniInVoxa)
        Warn(report.warnings, Rule::LangIniInVoxa, voxa::kLangIniInVoxaReason);
    if (account.memoryRanOut)
        Warn(report.warnings, Rule::FolderNotRead,
             "memory ran out while the folders were read; the report is not whole");
    std::vector<bool> nameKeyGiven;
    for (const voxa::FolderAccount& folder : account.folders) {
        if (folder.outcome != voxa::FolderOutcome::Added) {
            WarnAboutFolder(report, folder);
            continue;
        }
        LanguageReport language;
        language.index = folder.languageIndex;
        language.folder = voxa::ShownName(folder);
        if (!folder.shownName.empty())
            Warn(
                language.warnings, Rule::ShortNameOnly,
                "folder " + Quoted(folder.shownName) + " is found only through its short name " +
                    folder.name +
                    ": its name holds letters beyond ASCII that this Windows' ANSI code page (" +
                    std::to_string(GetACP()) +
                    ") cannot write, and on a drive that keeps no short names, or a Windows of another code page, voxa does not find it");
        const std::string ini = voxaFolder + folder.name + "\\lang.ini";
        // The record comes from this machine's profile reader; where Windows would read the file
        // otherwise, the player's game does what Windows reads.
        const WindowsReading windows = HowWindowsReads(FileBytes(ini));
        const int nameLine = LineOf(windows, "NameKey");
        nameKeyGiven.push_back(nameLine != 0 && !windows.readsNoKey);
        CheckLanguage(language, *voxa::CatalogueEntryForIndex(folder.languageIndex), ini, options, windows);
        report.languages.push_back(language);
    }
    WarnAcrossLanguages(report, nameKeyGiven);
    voxa::LanguageCatalogue.Clear();
    return report;
}

namespace {

void FormatFinding(std::ostringstream& out, const char* indent, const Finding& finding) {
    out << indent << "warning: " << finding.message << " [" << Describe(finding.rule).code << "]\n"
        << indent << "  fix: " << finding.Fix() << "\n";
}

} // namespace

std::string Format(const Report& report) {
    std::ostringstream out;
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
    if (const int failing = report.Failing())
        out << "; " << failing
            << " fail(s) the check: a language would not show its own text or letters, or a folder yields no language";
    out << "\n";
    return out.str();
}

} // namespace voxa_check
