#include "places.h"
#include "wording.h"

#include <windows.h>

#include <iterator>

namespace voxa_check {

namespace {

// Where a loader looks for plug-ins inside the game folder, in the order it loads them: its
// sub-folders first.
constexpr const char* kPluginFolders[] = {"scripts\\", "plugins\\", ""};

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string Parent(const std::string& folder) {
    const std::size_t end = folder.find_last_of('\\', folder.size() - 2);
    return end == std::string::npos ? std::string() : folder.substr(0, end + 1);
}

// The folders of the copies of voxa.asi in a game folder, the serving one first.
std::vector<std::string> PluginFolders(const std::string& game) {
    std::vector<std::string> folders;
    for (const char* sub : kPluginFolders)
        if (IsFile(game + sub + "voxa.asi"))
            folders.push_back(game + sub);
    return folders;
}

// plugins must not be empty; plugins[0] is the copy in the first of kPluginFolders that holds one.
VoxaPlace BesidePlugin(const std::string& game, const std::vector<std::string>& plugins) {
    VoxaPlace place;
    const std::string wanted = plugins[0] + "VOXA";
    if (IsFolder(wanted)) {
        place.folder = wanted;
        return place;
    }
    // Failing that, a VOXA folder in any other place a loader looks is taken, in the same order,
    // and still checked, with a finding saying where it belongs.
    for (const char* sub : kPluginFolders)
        if (IsFolder(game + sub + "VOXA")) {
            place.folder = game + sub + "VOXA";
            break;
        }
    const std::string where = "voxa.asi lies in " + Shown(plugins[0]) +
                              (plugins.size() > 1 ? " (the copy the game loads first)" : "") +
                              ", so voxa looks for " + Shown(wanted);
    if (place.folder.empty()) {
        place.findings.push_back({Rule::NoVoxaFolder, where + ", and there is no VOXA folder there",
                                  "Make the folder " + Shown(wanted) + " and put the languages into it"});
        return place;
    }
    // Adding a backslash lets Parent name the folder that holds VOXA.
    place.findings.push_back(
        {Rule::VoxaNotBesidePlugin,
         where + ", but the VOXA folder lies in " + Shown(Parent(place.folder + "\\")),
         "Move " + Shown(place.folder) + " into " + Shown(plugins[0]) + ", beside voxa.asi"});
    return place;
}

} // namespace

VoxaPlace FindVoxaFolder(const std::string& programFolder) {
    // A voxa.asi in the program's own folder wins over one in its parent.
    for (const std::string& game : {programFolder, Parent(programFolder)}) {
        if (game.empty())
            continue;
        const std::vector<std::string> plugins = PluginFolders(game);
        if (!plugins.empty())
            return BesidePlugin(game, plugins);
    }
    VoxaPlace place;
    std::string lookedIn;
    for (const std::string& game : {programFolder, Parent(programFolder)}) {
        if (!game.empty() && IsFolder(game + "VOXA")) {
            place.folder = game + "VOXA";
            return place;
        }
        lookedIn += (lookedIn.empty() ? "" : " and ") + Shown(game + "VOXA");
    }
    place.findings.push_back(
        {Rule::NoVoxaFolder, "found no voxa.asi and no VOXA folder; looked in " + lookedIn, ""});
    return place;
}

// Exactly one process on the console means no shell shares it, as when the program is started by
// double-click; input and output must both be that console too.
bool OwnsItsConsole(const ConsoleFacts& facts) {
    return facts.processesOnConsole == 1 && facts.inputIsConsole && facts.outputIsConsole;
}

} // namespace voxa_check
