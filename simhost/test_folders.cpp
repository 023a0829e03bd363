/*
 * Makes real temporary folders and files for tests, removes them again, and converts paths between
 * the ANSI code page, UTF-8 and wide text. Each TempFolder takes a name from the process id and a
 * counter, removes any tree already there under that name, makes its folders, and removes the tree
 * when destroyed. Removal always goes through "\\?\" wide paths, as the long-path writers do, so
 * trees holding over-long paths go too. ReadLog turns a missing UTF-8 mark into a visible note
 * instead of failing.
 */
#include "test_folders.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sim {

namespace {

void MakeFolders(const std::string& path) {
    // The search starts at index 3 to pass the backslash of a drive root such as "C:\", so each
    // parent prefix is made in turn; failures such as an existing folder are ignored, and the last
    // call makes the whole path.
    for (std::size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
}

// The paths here are in the ANSI code page, as the -A calls that made them read them.
std::wstring LongPath(const std::string& path) {
    // The wide buffer has one character per narrow byte, which is enough: an ANSI conversion never
    // yields more UTF-16 units than the bytes it reads.
    std::wstring wide(path.size(), L'\0');
    const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(),
                                           static_cast<int>(wide.size()));
    // The length is given explicitly, so no terminator is counted; a failed conversion leaves only
    // the prefix.
    wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return L"\\\\?\\" + wide;
}

// Through "\\?\" paths: a tree that holds a path past the limit is removed whole, and no
// later test finds it left in the temporary folder.
void RemoveLongTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    // A search that cannot be opened, as for a missing folder, still ends in RemoveDirectoryW,
    // whose failure is ignored.
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = folder + L"\\" + name;
            // Sub-folders are emptied first because RemoveDirectoryW removes only an empty folder.
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveLongTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

} // namespace

TempFolder::TempFolder() {
    // Atomic so that tests on several threads get distinct names; with process 1234 the first two
    // are "voxa-test-1234-0\" and "voxa-test-1234-1\".
    static std::atomic<int> counter{0};
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    char name[MAX_PATH];
    std::snprintf(name, sizeof name, "%svoxa-test-%lu-%d\\", base, GetCurrentProcessId(), counter++);
    path_ = name;
    // A folder of this name left by an earlier process with the same id is removed, so every
    // TempFolder starts empty.
    RemoveTree(path_);
    // The trailing backslash is dropped because MakeFolders makes the last part of the path
    // itself.
    MakeFolders(path_.substr(0, path_.size() - 1));
}

TempFolder::~TempFolder() {
    RemoveTree(path_);
}

std::string TempFolder::MakeFolder(const std::string& relative) const {
    const std::string full = path_ + relative;
    MakeFolders(full);
    return full + "\\";
}

bool MakeLongFolder(const std::string& path) {
    return CreateDirectoryW(LongPath(path).c_str(), nullptr) != 0;
}

bool WriteLongFile(const std::string& path, const std::string& contents) {
    HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL wrote =
        ::WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
    CloseHandle(file);
    return wrote && written == contents.size();
}

bool ReadWholeFile(const std::string& path, std::string& contents) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    contents = buffer.str();
    return true;
}

std::string TempFolder::WriteFile(const std::string& relative, const std::string& contents) const {
    const std::string full = path_ + relative;
    const auto slash = full.find_last_of('\\');
    // The path always holds a backslash from path_, so only the folder part before the file name
    // is made.
    MakeFolders(full.substr(0, slash));
    FILE* file = std::fopen(full.c_str(), "wb");
    // Throws instead of returning false, so a test whose input cannot be written fails.
    if (file == nullptr)
        throw std::runtime_error("cannot write " + full);
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
    return full;
}

HMODULE TestModule() {
    HMODULE self = nullptr;
    // Finds the module that holds this function's code without adding a reference, so nothing has
    // to be freed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&TestModule), &self);
    return self;
}

std::string ProgramFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(TestModule(), path, MAX_PATH);
    std::string folder = path;
    // Keeps everything up to the last backslash; "C:\t\run.exe" gives "C:\t\".
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

bool ReadLog(const std::wstring& path, std::string& text) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // Sized by the file's length, then cut to the bytes actually read.
    text.assign(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    text.resize(read);
    text = text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : "[no UTF-8 mark] " + text;
    return true;
}

bool ReadLog(const std::string& path, std::string& text) {
    return ReadLog(Widened(path), text);
}

std::wstring Widened(const std::string& path) {
    std::wstring wide(path.size() + 1, L'\0');
    // Passing -1 converts the terminator too, so one is taken off the count; "ab" gives 3 and a
    // wide string of 2.
    const int length =
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    return wide;
}

std::string Utf8(const std::wstring& text) {
    // A UTF-16 unit becomes at most three UTF-8 bytes and a surrogate pair four, so four per unit
    // plus the terminator always fits.
    std::string narrow(4 * text.size() + 1, '\0');
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, narrow.data(),
                                           static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    return narrow;
}

bool WriteWideFile(const std::wstring& path, const std::string& contents) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL wrote =
        WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
    CloseHandle(file);
    return wrote != FALSE && written == contents.size();
}

void RemoveTree(const std::string& path) {
    std::string folder = path;
    // Dropped so that the patterns and child paths built from it have no doubled backslash, which
    // a "\\?\" path does not tidy away.
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    RemoveLongTree(LongPath(folder));
}

} // namespace sim
