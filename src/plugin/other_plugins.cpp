#include "plugin/other_plugins.h"

#include "catalogue/discovery.h"
#include "catalogue/language_record.h"
#include "core/ansi_path.h"
#include "core/startup_log.h"

#include <windows.h>

#include <shlwapi.h>

#include <cwchar>
#include <string>

namespace voxa {

namespace {

constexpr const wchar_t* kLoaderFolders[] = {L"", L"scripts\\", L"plugins\\"};

// A path in its long form, so that two forms of one file (a short name, a name the loader was
// given in another case) compare equal; as it is where Windows cannot tell.
std::wstring LongForm(const wchar_t* path) {
    wchar_t full[MAX_PATH];
    const DWORD length = GetLongPathNameW(path, full, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(full, length) : std::wstring(path);
}

// Logs the .asi files of gameFolder + subFolder other than the plug-in's own; returns how many.
// Wide throughout: a narrow listing gives a name beyond the code page as '?', which matches
// no path of ours and would list voxa itself as another plug-in.
unsigned LogPluginsIn(const std::wstring& gameFolder, const wchar_t* subFolder, const std::wstring& ownPath) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((gameFolder + subFolder + L"*.asi").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    unsigned found = 0;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            lstrcmpiW(LongForm((gameFolder + subFolder + entry.cFileName).c_str()).c_str(),
                      ownPath.c_str()) == 0)
            continue;
        LogLine("another plug-in in the game: %s",
                Utf8((std::wstring(subFolder) + entry.cFileName).c_str()).c_str());
        ++found;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

} // namespace

void LogOtherPlugins() noexcept {
    wchar_t own[MAX_PATH];
    if (!PluginFilePathW(own))
        return;
    try {
        const std::wstring ownPath = LongForm(own);
        wchar_t gameFolder[MAX_PATH];
        std::wcscpy(gameFolder, ownPath.c_str());
        PathRemoveFileSpecW(gameFolder);
        const wchar_t* folderName = PathFindFileNameW(gameFolder);
        if (lstrcmpiW(folderName, L"scripts") == 0 || lstrcmpiW(folderName, L"plugins") == 0)
            PathRemoveFileSpecW(gameFolder);
        PathAddBackslashW(gameFolder);
        unsigned found = 0;
        for (const wchar_t* subFolder : kLoaderFolders)
            found += LogPluginsIn(gameFolder, subFolder, ownPath);
        if (found == 0)
            LogLine("no other plug-in (.asi) in the game folder, scripts or plugins");
    } catch (...) {
        // Out of memory: the list is not worth the game.
    }
}

} // namespace voxa
