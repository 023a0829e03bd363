#pragma once
// What a player quotes when voxa leaves the game untouched: which program the game is, and
// which module has already changed the game's code.

#include <cstdint>
#include <string>

namespace voxa {

// Logs the game's program file: its path, size, the time stamp in its header (the linker
// writes it, so one build of a game carries one stamp), and its file version where it has one.
void LogGameExecutable() noexcept;

// The path of the loaded module other than the game's program that holds address, in UTF-8;
// empty when the address lies in the program itself or in no module.
std::string OtherModuleAt(std::uintptr_t address);

} // namespace voxa
