// The log's lines are UTF-8: whole paths of letters three bytes long fit a line, and a line
// cut at its limit never ends inside a letter.

#include "core/startup_log.h"
#include "simhost/plugin_state.h"
#include "simhost/test_folders.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

bool IsUtf8(const std::string& text) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                               nullptr, 0) > 0;
}

TEST(StartupLog, LinesKeepWholeLetters) {
    const std::string han = "\xE4\xB8\xAD"; // three bytes in UTF-8
    std::string path;
    for (int i = 0; i < 259; ++i)
        path += han;
    sim::TempFolder temp;
    voxa::ResetStartupLog();
    voxa::LogLine("another copy of voxa, %s, already serves the game, so %s changed nothing", path.c_str(),
                  path.c_str());
    // Cut at the limit at each place inside a letter: one, two or three bytes of text before.
    for (const char* before : {"", "a", "ab"})
        voxa::LogLine("%s%s%s%s", before, path.c_str(), path.c_str(), path.c_str());
    std::string log;
    ASSERT_TRUE(sim::WriteKeptLog(temp, log));
    voxa::ResetStartupLog();
    EXPECT_NE(log.find(", so " + path + " changed nothing\r\n"), std::string::npos) << "two whole paths fit";
    EXPECT_TRUE(IsUtf8(log));
    for (const char* before : {"", "a", "ab"}) {
        const std::size_t start = log.find("voxa: " + std::string(before) + han);
        ASSERT_NE(start, std::string::npos) << before;
        const std::size_t end = log.find("\r\n", start);
        // A line holds 2047 bytes; only the bytes of a cut letter go, never a whole one.
        EXPECT_GE(end - start, 2045u) << before;
        EXPECT_EQ((end - start - 6 - std::string(before).size()) % 3, 0u) << "whole letters only";
    }
}

} // namespace
