#include "plugin/entry.h"

#include "catalogue/discovery.h"
#include "core/ansi_path.h"
#include "core/startup_log.h"
#include "plugin/other_plugins.h"
#include "plugin/patch_table.h"

#include <voxa_version.h>

#include <shlwapi.h>

#include <cwchar>

namespace voxa {

namespace {

// A second copy of the plug-in file (a download saved twice) finds the first one's rows in
// the game: it changes nothing, and its account would only replace the serving copy's log, so
// it adds one line there instead.
bool StandAsideForServingCopy() {
    wchar_t serving[MAX_PATH];
    if (!FindServingCopy(serving, MAX_PATH))
        return false;
    wchar_t servingLog[MAX_PATH];
    std::wcscpy(servingLog, serving);
    PathRemoveFileSpecW(servingLog);
    const bool hasLog = PathAppendW(servingLog, L"voxa.log") != FALSE;
    ContinueLog(hasLog ? servingLog : nullptr);
    wchar_t own[MAX_PATH];
    try {
        LogLine(
            "another copy of voxa, %s, already serves the game, so %s changed nothing; delete one of them",
            Utf8(serving).c_str(), PluginFilePathW(own) ? Utf8(own).c_str() : "this copy");
    } catch (...) {
        // Out of memory: this copy still stands aside.
    }
    return true;
}

} // namespace

BOOL PluginEntry(HINSTANCE, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    if (StandAsideForServingCopy())
        return TRUE;
    LogLine("voxa %s", VOXA_VERSION);
    // Out of memory while reading the folders, the languages found so far still serve.
    DiscoverLanguages();
    LogDiscovery(Discovery, LanguageCatalogue);
    InstallPatches();
    LogOtherPlugins();
    // The log beside the plug-in also where its folder has no narrow name at all.
    wchar_t logPath[MAX_PATH];
    WriteStartupLog(PluginSubfolderPathW(L"voxa.log", logPath, MAX_PATH) ? logPath : nullptr);
    return TRUE;
}

} // namespace voxa
