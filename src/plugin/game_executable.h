#pragma once
// What a player quotes when voxa leaves the game untouched: which program the game is.

#include <windows.h>

#include <cstdint>
#include <span>

namespace voxa {

// Logs the game's program file: its path, size, the time stamp in its header (the linker
// writes it, so one build of a game carries one stamp), and its file version where it has one.
void LogGameExecutable() noexcept;

// A loaded module's version resource as it lies in its image; empty where it has none.
std::span<const std::uint8_t> VersionResourceOf(HMODULE module);

} // namespace voxa
