// voxa-check: tells a translator what the plug-in will make of a VOXA folder.
//
// Translators mostly start it by double-clicking it (or by dropping a folder on it), not from a
// console: it then finds VOXA on its own, keeps its window open until Enter is pressed, and
// leaves the report in a text file that can be sent to someone.

#include "check.h"
#include "places.h"
#include "rules.h"

#include "core/ansi_path.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kReportFile[] = L"voxa-check-report.txt";

// Its own folder, wide, ending in a backslash.
std::wstring ProgramFolderW() {
    wchar_t wide[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, wide, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return L".\\";
    const std::wstring path(wide, length);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// The same as the narrow calls open it: by its short name where the ANSI code page cannot
// write the long one.
std::string ProgramFolder() {
    char path[MAX_PATH];
    return voxa::AnsiPathOf(ProgramFolderW().c_str(), path, sizeof path) ? std::string(path) : ".\\";
}

std::wstring FullPath(const std::wstring& path) {
    wchar_t full[32768];
    const DWORD length = GetFullPathNameW(path.c_str(), 32768, full, nullptr);
    return length > 0 && length < 32768 ? std::wstring(full, length) : path;
}

bool IsConsole(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != FALSE;
}

bool OwnsItsConsole() {
    DWORD processes[2];
    return voxa_check::OwnsItsConsole(
        {GetConsoleProcessList(processes, 2), IsConsole(STD_INPUT_HANDLE), IsConsole(STD_OUTPUT_HANDLE)});
}

// The text is UTF-8. A console gets it wide, which it shows whatever its code page; a file or
// a pipe gets the UTF-8 itself.
void Print(const std::string& text) {
    if (IsConsole(STD_OUTPUT_HANDLE)) {
        const int length =
            MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::vector<wchar_t> wide(static_cast<std::size_t>(length) + 1);
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
        DWORD written = 0;
        WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), wide.data(), static_cast<DWORD>(length), &written,
                      nullptr);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The arguments as given, wide: a folder dropped on the checker may hold letters that the ANSI
// code page lacks, and the narrow arguments give them as '?'.
std::vector<std::wstring> Arguments() {
    std::vector<std::wstring> arguments;
    int count = 0;
    wchar_t** given = CommandLineToArgvW(GetCommandLineW(), &count);
    if (given == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.emplace_back(given[i]);
    LocalFree(given);
    return arguments;
}

int Check(const std::vector<std::wstring>& arguments, std::string& output) {
    voxa_check::Options options;
    std::wstring folder;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == L"--text-root" && i + 1 < arguments.size()) {
            char root[MAX_PATH];
            options.textRoot = voxa::AnsiPathOf(arguments[++i].c_str(), root, sizeof root) ? root : "";
            options.hasTextRoot = true;
        } else if (arguments[i][0] == L'-') {
            output = "usage: voxa-check [--text-root TEXT] [VOXA folder]\n";
            return 2;
        } else {
            folder = arguments[i];
            // "C:\Games\VOXA\" typed in a console reaches us as C:\Games\VOXA": the backslash
            // escaped the closing quote.
            if (folder.back() == L'"')
                folder.back() = L'\\';
        }
    }
    voxa_check::VoxaPlace place;
    if (folder.empty()) {
        place = voxa_check::FindVoxaFolder(ProgramFolder());
        if (place.folder.empty()) {
            voxa_check::Report none;
            none.warnings = place.findings;
            output = voxa_check::Format(none);
            return 1;
        }
        folder = voxa::WideFromAnsi(place.folder.c_str());
    }
    folder = FullPath(folder);
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    voxa_check::Report report = voxa_check::CheckVoxaFolder(folder, options);
    report.warnings.insert(report.warnings.begin(), place.findings.begin(), place.findings.end());
    output = voxa_check::Format(report);
    return report.ok() ? 0 : 1;
}

} // namespace

int main() {
    std::string output;
    const int status = Check(Arguments(), output);
    Print(output);
    if (OwnsItsConsole()) {
        const std::wstring reportPath = ProgramFolderW() + kReportFile;
        if (voxa_check::WriteReportFile(reportPath, output))
            Print("\nThe report is also in " + voxa::Utf8(reportPath.c_str()) + "\n");
        Print("Press Enter to close.\n");
        std::getchar();
    }
    return status;
}
