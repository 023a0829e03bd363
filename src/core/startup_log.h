#pragma once
// What the plug-in did at start-up, in plain words for a player or whoever helps them:
// voxa.log beside the plug-in, and the same lines through OutputDebugStringW. Every line
// starts with "voxa: ". Lines are UTF-8, and the log is UTF-8 with a byte-order mark, so that
// Notepad of every Windows shows each name as Explorer does: a name goes in through Utf8,
// Utf8FromAnsi or ShownPath. Nothing here can fail in a way the plug-in or the game would
// notice: a line that cannot be kept or written is dropped.

namespace voxa {

// Adds a line of UTF-8 text. Before WriteStartupLog the lines are kept; afterwards each goes out at once.
[[gnu::format(gnu_printf, 1, 2)]] void LogLine(const char* format, ...) noexcept;

// Writes the kept lines to `path` (replacing the last log) and sends them to a debugger,
// then forgets them. A null path, or a file that cannot be written, writes no file.
void WriteStartupLog(const wchar_t* path) noexcept;

// Drops the kept lines and sends later ones, appended, to the log at `path` that another
// writer made (null: to a debugger only).
void ContinueLog(const wchar_t* path) noexcept;

// Back to keeping lines, with none kept and no log file: as before start-up.
void ResetStartupLog() noexcept;
// Whether it is so.
bool StartupLogIsFresh() noexcept;

} // namespace voxa
