/*
 * Judges the files a lang.ini names for one language, as the game will open them. CheckTextFiles
 * takes the record's TextDirectory, builds the game text path and the level text pattern, writes
 * them into the report's lines and passes the level text on to CheckLevelText. CheckFontFiles
 * checks DataFile and TextureFile one by one, then compares them with each other. All paths are
 * narrow ANSI strings taken from the record, and every finding reaches the LanguageReport through
 * Warn. For a missing file, WarnMissing lists that file's folder to propose a nearby name as the
 * fix.
 */
#include "language_files.h"
#include "wording.h"

#include "catalogue/folder_outcomes.h"
#include "core/ansi_path.h"
#include "core/host.h"
#include "text/text_paths.h"

#include <windows.h>

#include <cstdint>

namespace voxa_check {

namespace {

// Ten characters, all capitals; the placeholder checks below cut exactly 10 characters out of a
// value and rely on that length.
constexpr char kPlaceholder[] = "%GAMEPATH%";

enum class FileKind : std::uint8_t { Missing, Folder, Empty, File };

// Any failure of the attribute call counts as Missing, not only a path that is absent; Empty needs
// both size halves to be 0.
FileKind KindOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return FileKind::Missing;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FileKind::Folder;
    return data.nFileSizeLow == 0 && data.nFileSizeHigh == 0 ? FileKind::Empty : FileKind::File;
}

// Either slash counts; npos when the path has neither.
std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of("\\/");
}

// The names of the files (or folders) in a folder that a lang.ini can name: those the ANSI
// code page writes. The narrow listing would give the others as '?' or as a look-alike
// (a best fit), and a fix naming either would name no file.
std::vector<std::string> Listing(const std::string& folder, bool folders) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    // The folder is widened from ANSI and listed wide, so each name can be tested below for an
    // exact way back to ANSI; a folder that cannot be listed yields no names.
    HANDLE search = FindFirstFileW(voxa::WideFromAnsi((folder + "\\*").c_str()).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        char name[MAX_PATH];
        // Every name beginning with '.' is left out, which drops '.' and '..' along with any other
        // dot-named entry; a name the ANSI code page cannot write exactly is dropped, not
        // approximated.
        if (isFolder == folders && entry.cFileName[0] != L'.' &&
            voxa::ToAnsi(entry.cFileName, name, sizeof name) == voxa::AnsiConversion::Exact)
            names.push_back(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

// The file lying in a missing file's folder that was most likely meant: the nearest name, or
// the only file of the same extension. Empty when none is near.
std::string LikelyMeant(const std::string& path) {
    // Without a separator, npos plus 1 wraps to 0, so the whole path is taken as the name.
    const std::size_t separator = LastSeparator(path);
    const std::string wanted = Upper(path.substr(separator + 1));
    // rfind gives npos for a name without a dot, and min turns that into an empty extension, which
    // disables the same-extension fallback.
    const std::string extension = wanted.substr(std::min(wanted.size(), wanted.rfind('.')));
    std::string best;
    // A name counts as near when its distance is at most a third of the wanted name's length, but
    // never below 3. FONT.DAT (8 characters) accepts up to 3 edits; a 36-character name accepts up
    // to 12. The strict comparison keeps the first name found when two are equally near.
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
    // The fallback answers only when exactly one file shares the extension; with two or more, the
    // result stays empty.
    if (best.empty() && sameExtension.size() == 1)
        best = sameExtension[0];
    return best;
}

// The lang.ini value behind a path voxa built from it: the path without the language folder.
std::string ValueOf(const std::string& path, const std::string& languageFolder) {
    // The prefix comparison is exact in case. With the folder C:\G\VOXA\ru\, the path
    // C:\G\VOXA\ru\fonts\f.dat gives fonts\f.dat; a path that does not start with the folder is
    // returned whole.
    return path.compare(0, languageFolder.size(), languageFolder) == 0 ? path.substr(languageFolder.size())
                                                                       : path;
}

// The value with its file name replaced by another.
std::string WithFileName(const std::string& value, const std::string& name) {
    const std::size_t separator = LastSeparator(value);
    // fonts\old.dat with font.dat gives fonts\font.dat; a value without a separator is replaced
    // outright.
    return (separator == std::string::npos ? std::string() : value.substr(0, separator + 1)) + name;
}

// Where a file voxa asks for is missing: what lies there instead, for the message and the fix.
void WarnMissing(LanguageReport& report, Rule rule, const char* key, const std::string& value,
                 const std::string& path, std::string message) {
    const std::string folder = path.substr(0, LastSeparator(path));
    // When the folder itself is absent, there are no neighbours to propose, so the warning gives
    // no fix.
    if (KindOf(folder) != FileKind::Folder) {
        Warn(report.warnings, rule, message + "; its folder " + Shown(folder) + " does not exist either");
        return;
    }
    // Only a proposed name yields a fix, and that fix rewrites the key's own value while keeping
    // its folder part.
    const std::string meant = LikelyMeant(path);
    if (meant.empty()) {
        Warn(report.warnings, rule, std::move(message));
        return;
    }
    Warn(report.warnings, rule,
         message + "; " + Quoted(Shown(meant)) + " lies there, most likely the file meant",
         "Write " + std::string(key) + "=" + Shown(WithFileName(value, meant)) + ", or rename the file");
}

bool IsTooLong(LanguageReport& report, const char* what, const std::string& path) {
    // The limit is kPathBufferLength less one character, the room a terminating zero needs. A path
    // that is too long still gets its line, marked, so callers return without adding another line.
    if (path.size() <= voxa::kPathBufferLength - 1)
        return false;
    report.lines.push_back(std::string(what) + ": " + Shown(path) + "  (too long)");
    Warn(report.warnings, Rule::PathTooLong,
         std::string(what) + " gives a path of " + std::to_string(path.size()) +
             " characters: the game opens no path longer than 259 characters: " + Shown(path));
    return true;
}

// A font file: there, a file, and not empty. The game loads the font from it as it is.
void CheckFontFile(LanguageReport& report, const char* key, const std::string& path,
                   const std::string& languageFolder) {
    const std::string value = ValueOf(path, languageFolder);
    // An empty path yields neither a line nor a warning.
    if (path.empty() || IsTooLong(report, key, path))
        return;
    const FileKind kind = KindOf(path);
    // The line is written before the drive test, so the report shows the path even when no warning
    // follows it.
    report.lines.push_back(std::string(key) + ": " + Shown(path) +
                           (kind == FileKind::Missing ? "  (missing)" : ""));
    // A path that begins with a drive is already named as the cause.
    if (HasDrive(value))
        return;
    // Only DataFile expects .dat; the other key passed in, TextureFile, expects .txd.
    const std::string wanted = std::string(key) == "DataFile" ? ".dat" : ".txd";
    switch (kind) {
    case FileKind::Missing:
        WarnMissing(report, Rule::MissingFile, key, value, path,
                    std::string(key) + " names a file that does not exist: " + Shown(path));
        return;
    case FileKind::Folder: {
        std::vector<std::string> inside;
        for (const std::string& name : Listing(path, false))
            if (EndsWithNoCase(name, wanted))
                inside.push_back(name);
        // A fix is offered only when the folder holds exactly one file with the wanted extension.
        // A separator goes between the value and that name unless the value is empty or already
        // ends in one, so fonts with font.dat gives fonts\font.dat.
        Warn(report.warnings, Rule::FontFileIsFolder,
             std::string(key) + " names a folder, not a file: " + Shown(path) +
                 ": the game loads no font from it",
             inside.size() == 1
                 ? "Write " + std::string(key) + "=" +
                       Shown(value + (value.empty() || LastSeparator(value) + 1 == value.size() ? "" : "\\") +
                             inside[0])
                 : std::string());
        return;
    }
    case FileKind::Empty:
        Warn(report.warnings, Rule::FontFileEmpty,
             std::string(key) + " names a file of 0 bytes: " + Shown(path) +
                 ": the game loads no font from it");
        return;
    case FileKind::File:
        return;
    }
}

// Font data named like a texture dictionary, or the other way round: the game reads each
// file as the kind its key says.
void CheckFontKinds(LanguageReport& report, const voxa::LanguageRecord& record,
                    const std::string& languageFolder) {
    // Only the extensions of the values are compared; neither file has to exist.
    const std::string data = ValueOf(record.DataFile, languageFolder);
    const std::string texture = ValueOf(record.TextureFile, languageFolder);
    const bool dataIsTexture = EndsWithNoCase(data, ".txd");
    const bool textureIsData = EndsWithNoCase(texture, ".dat");
    // When both are swapped, one warning carries a fix that exchanges the two values; when only
    // one is wrong, the warning has no fix.
    if (dataIsTexture && textureIsData)
        Warn(report.warnings, Rule::FontFilesSwapped,
             "DataFile and TextureFile are swapped: DataFile names the texture dictionary " +
                 Quoted(Shown(data)) + " and TextureFile the font data " + Quoted(Shown(texture)),
             "Write DataFile=" + Shown(texture) + " and TextureFile=" + Shown(data));
    else if (dataIsTexture)
        Warn(report.warnings, Rule::FontFilesSwapped,
             "DataFile names a texture dictionary, " + Quoted(Shown(data)) +
                 ": the game reads it as font data");
    else if (textureIsData)
        Warn(report.warnings, Rule::FontFilesSwapped,
             "TextureFile names font data, " + Quoted(Shown(texture)) +
                 ": the game reads it as a texture dictionary");
}

// The level text files lying where voxa looks for them, by level where the placeholder names
// the level's folder; voxa asks for PC_<level><LevelGXTPostfix>.GXT.
struct LevelFile {
    std::string level; // empty where the folder does not tell
    std::string name;
};

// Without a placeholder, candidates come from TextDirectory itself, with no level known; with one,
// they come from each level folder resolved the way voxa resolves it.
std::vector<LevelFile> LevelFilesThere(const voxa::LanguageRecord& record) {
    std::vector<LevelFile> files;
    const std::string& directory = record.TextDirectory;
    // find is exact in case; CheckTextFiles returns before this runs when the placeholder is
    // written in other capitals.
    const std::size_t placeholder = directory.find(kPlaceholder);
    // A candidate starts with PC_ followed by the level and ends in .GXT, both regardless of case.
    // The length test allows 7 characters for PC_ and .GXT on top of the level, so PC_.GXT alone
    // passes when the level is empty.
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
    // The level names are the subfolders of the text before the placeholder followed by
    // host::GameLevelRoot.
    const std::string levels = directory.substr(0, placeholder) + host::GameLevelRoot;
    for (const std::string& level : Listing(levels, true))
        add(voxa::ResolveTextDirectory(record, host::GameLevelRoot + level + "/PC_Text/"), level);
    return files;
}

void CheckLevelText(LanguageReport& report, const voxa::LanguageRecord& record) {
    // Postfixes, levels and file names go into the messages as they are shown.
    const std::string postfix = Shown(record.LevelGXTPostfix);
    // Tested on the shown form: _RU.gxt makes voxa ask for PC_<level>_RU.gxt.GXT, and the fix
    // drops the last 4 characters to leave _RU. No files are listed in this case.
    if (EndsWithNoCase(postfix, ".gxt")) {
        const std::string meant = postfix.substr(0, postfix.size() - 4);
        Warn(report.warnings, Rule::LevelTextNotProduced,
             "LevelGXTPostfix " + Quoted(postfix) +
                 " ends in .gxt: voxa adds .GXT itself, so it asks for PC_<level>" + postfix + ".GXT",
             "Write LevelGXTPostfix=" + meant);
        return;
    }
    std::vector<LevelFile> files = LevelFilesThere(record);
    for (LevelFile& file : files)
        file = {Shown(file.level), Shown(file.name)};
    for (const LevelFile& file : files) {
        const std::string asked = "PC_" + file.level + postfix + ".GXT";
        // With a level, the name must be PC_<level><postfix>.GXT, regardless of case. Without one,
        // it must end in <postfix>.GXT and be longer than PC_<postfix>.GXT, leaving room for a
        // level, so with _EN, PC_L1_EN.GXT passes. A single matching file is enough to return.
        if (file.level.empty()
                ? file.name.size() > asked.size() && EndsWithNoCase(file.name, postfix + ".GXT")
                : Upper(file.name) == Upper(asked))
            return;
    }
    // No candidate at all gives no warning.
    if (files.empty())
        return;
    // Only the first candidate in listing order is quoted.
    const LevelFile& file = files.front();
    if (!file.level.empty()) {
        // The postfix the file carries is what lies between PC_<level> and .GXT: level L1 and
        // PC_L1_EN.GXT (12 characters) give substr(5, 3), which is _EN.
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

} // namespace

// Each early return ends the whole check, the level text included: no directory, a placeholder in
// other capitals, a drive in the value, or a game text path that is too long.
void CheckTextFiles(LanguageReport& report, const voxa::LanguageRecord& record, const Options& options,
                    const WindowsReading& windows, const std::string& languageFolder) {
    const bool keysRead = !windows.readsNoKey;
    const std::string& directory = record.TextDirectory;
    const std::string value = ValueOf(directory, languageFolder);
    // A missing key is warned of only when the reading found keys at all and did not report that
    // key through Lost.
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
    report.lines.push_back("TextDirectory: " + Shown(directory));
    const std::size_t lower = Upper(value).find(kPlaceholder);
    if (lower != std::string::npos && value.compare(lower, 10, kPlaceholder) != 0) {
        Warn(report.warnings, Rule::PlaceholderCase,
             windows.KeyAt("TextDirectory") + " holds " + Quoted(value.substr(lower, 10)) +
                 ": voxa replaces the placeholder only in capitals, so it looks in a folder of that name",
             "Write TextDirectory=" +
                 Shown(value.substr(0, lower) + kPlaceholder + value.substr(lower + 10)));
        return;
    }
    if (HasDrive(value))
        return; // named as the cause already
    if (noGameText) {
        Warn(report.warnings, Rule::NoGameGXTName,
             "GameGXTName is not given: the game text stays the game's own");
    } else if (!record.GameGXTName.empty()) {
        // The --text-root option stands for the root when given; otherwise host::GameTextRoot
        // does.
        const std::string root = options.hasTextRoot ? options.textRoot : std::string(host::GameTextRoot);
        const std::string gameText =
            voxa::ResolveTextDirectory(record, root + "/PC_Text/") + record.GameGXTName;
        if (IsTooLong(report, "game text", gameText))
            return;
        // Only a file that is not empty counts as existing, so a folder or a 0-byte file is marked
        // missing.
        const bool exists = KindOf(gameText) == FileKind::File;
        report.lines.push_back("game text: " + Shown(gameText) + (exists ? "" : "  (missing)"));
        // An empty value counts as separated, and so does a value ending in the placeholder. The
        // value text with main.gxt asks for ...textmain.gxt, and the fix is text\.
        const char last = value.empty() ? '\\' : value.back();
        const bool separated = last == '\\' || last == '/' || EndsWithNoCase(value, kPlaceholder);
        // The separator warning takes the place of the missing-file warning; that one is given
        // only when the value is separated.
        if (!exists && !separated)
            Warn(report.warnings, Rule::NoSeparator,
                 "TextDirectory " + Quoted(Shown(value)) +
                     " does not end in a separator, so voxa glues the file name to it and asks for " +
                     Shown(gameText) + ", which does not exist",
                 "Write TextDirectory=" + Shown(value) + "\\");
        else if (!exists)
            WarnMissing(report, Rule::MissingGameText, "GameGXTName", record.GameGXTName, gameText,
                        "the game text file does not exist: " + Shown(gameText));
    }
    // This line shows the pattern with <level> in place of a level name, whether or not any level
    // folder exists.
    report.lines.push_back(
        "level text: " +
        Shown(voxa::ResolveTextDirectory(record, std::string(host::GameLevelRoot) + "<level>/PC_Text/") +
              "PC_<level>" + record.LevelGXTPostfix + ".GXT"));
    CheckLevelText(report, record);
}

// Each file gets its own line and findings before the two extensions are compared.
void CheckFontFiles(LanguageReport& report, const voxa::LanguageRecord& record,
                    const std::string& languageFolder) {
    CheckFontFile(report, "DataFile", record.DataFile, languageFolder);
    CheckFontFile(report, "TextureFile", record.TextureFile, languageFolder);
    CheckFontKinds(report, record, languageFolder);
}

} // namespace voxa_check
