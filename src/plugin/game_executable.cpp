#include "plugin/game_executable.h"

#include "core/ansi_path.h"
#include "core/startup_log.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace voxa {

namespace {

// The version the program's own resource gives (a.b.c.d), read from the loaded image: no
// version.dll needed. False where it has none.
bool FileVersion(HMODULE program, char (&text)[32]) {
    const std::span<const std::uint8_t> resource = VersionResourceOf(program);
    const std::uint8_t* bytes = resource.data();
    const std::size_t size = resource.size();
    // The fixed part is found by its signature, aligned to four bytes after the key.
    for (std::size_t at = 0; at + sizeof(VS_FIXEDFILEINFO) <= size; at += 4) {
        VS_FIXEDFILEINFO fixed;
        std::memcpy(&fixed, bytes + at, sizeof fixed);
        if (fixed.dwSignature != 0xFEEF04BD)
            continue;
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", HIWORD(fixed.dwFileVersionMS),
                      LOWORD(fixed.dwFileVersionMS), HIWORD(fixed.dwFileVersionLS),
                      LOWORD(fixed.dwFileVersionLS));
        return true;
    }
    return false;
}

} // namespace

std::span<const std::uint8_t> VersionResourceOf(HMODULE module) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16));
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    return bytes != nullptr ? std::span<const std::uint8_t>(bytes, SizeofResource(module, found))
                            : std::span<const std::uint8_t>();
}

void LogGameExecutable() noexcept {
    const HMODULE program = GetModuleHandleW(nullptr);
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(program, path, MAX_PATH);
    WIN32_FILE_ATTRIBUTE_DATA file;
    if (length == 0 || length >= MAX_PATH || !GetFileAttributesExW(path, GetFileExInfoStandard, &file))
        return;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(program);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        reinterpret_cast<const std::uint8_t*>(program) + dos->e_lfanew);
    // Some linkers write no time stamp (0), for builds that come out byte for byte alike.
    const std::time_t stamp = nt->FileHeader.TimeDateStamp;
    const std::tm* utc = stamp != 0 ? std::gmtime(&stamp) : nullptr;
    char linked[64] = "no link time stamp";
    if (utc != nullptr)
        std::snprintf(linked, sizeof linked, "linked %04d-%02d-%02d %02d:%02d:%02d UTC (time stamp %08lX)",
                      utc->tm_year + 1900, utc->tm_mon + 1, utc->tm_mday, utc->tm_hour, utc->tm_min,
                      utc->tm_sec, static_cast<unsigned long>(nt->FileHeader.TimeDateStamp));
    char version[32];
    const bool versioned = FileVersion(program, version);
    try {
        LogLine("the game's program: %s, %llu bytes, %s, %s%s", Utf8(path).c_str(),
                (static_cast<unsigned long long>(file.nFileSizeHigh) << 32) | file.nFileSizeLow, linked,
                versioned ? "file version " : "no file version", versioned ? version : "");
    } catch (...) {
        // Out of memory: the line is not worth the game.
    }
}

} // namespace voxa
