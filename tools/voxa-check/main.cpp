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
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kReportFile[] = "voxa-check-report.txt";

// Its own folder, by its short name where the ANSI code page cannot write the long one.
std::string ProgramFolder() {
    wchar_t wide[MAX_PATH];
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, wide, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || !voxa::AnsiPathOf(wide, path, sizeof path))
        return ".\\";
    const std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

std::string FullPath(const std::string& path) {
    char full[32768];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : path;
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

// The report is text in the ANSI code page, as Windows gives names to the narrow calls; a
// console shows the OEM code page, so there it goes through the wide call to keep names readable.
void Print(const std::string& text) {
    if (IsConsole(STD_OUTPUT_HANDLE)) {
        const int length =
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::vector<wchar_t> wide(static_cast<std::size_t>(length) + 1);
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
        DWORD written = 0;
        WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), wide.data(), static_cast<DWORD>(length), &written,
                      nullptr);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    std::string lines;
    for (char c : text)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole =
        WriteFile(file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) != FALSE &&
        written == lines.size();
    CloseHandle(file);
    return whole;
}

int Check(int argc, char** argv, std::string& output) {
    voxa_check::Options options;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--text-root") == 0 && i + 1 < argc) {
            options.textRoot = argv[++i];
            options.hasTextRoot = true;
        } else if (argv[i][0] == '-') {
            output = "usage: voxa-check [--text-root TEXT] [VOXA folder]\n";
            return 2;
        } else {
            folder = argv[i];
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
        folder = place.folder;
    }
    folder = FullPath(folder);
    if (folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    voxa_check::Report report = voxa_check::CheckVoxaFolder(folder, options);
    report.warnings.insert(report.warnings.begin(), place.findings.begin(), place.findings.end());
    output = "Checking " + folder + "\n" + voxa_check::Format(report);
    return report.ok() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string output;
    const int status = Check(argc, argv, output);
    Print(output);
    if (OwnsItsConsole()) {
        const std::string reportPath = ProgramFolder() + kReportFile;
        if (WriteTextFile(reportPath, output))
            Print("\nThe report is also in " + reportPath + "\n");
        Print("Press Enter to close.\n");
        std::getchar();
    }
    return status;
}
