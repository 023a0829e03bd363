// voxa-check.exe started as a player starts it: by a double-click, so with no argument and in
// its own folder. Here its input is a pipe that nobody writes to and nobody closes: a checker
// that waited for Enter without owning a console would never end.

#include "simhost/test_folders.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct CheckerRun {
    DWORD status = 0xFFFFFFFF;
    std::string output;
};

// Started with arguments (a wide command line, as Explorer passes a dropped folder), its output
// to a pipe.
CheckerRun Start(const std::wstring& checker, const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite;
    CheckerRun run;
    if (!CreatePipe(&inRead, &inWrite, &inherit, 0) || !CreatePipe(&outRead, &outWrite, &inherit, 0))
        return run;
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = outWrite;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + checker + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    const std::wstring folder = checker.substr(0, checker.find_last_of(L'\\'));
    if (CreateProcessW(checker.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.c_str(), &startup, &process)) {
        CloseHandle(outWrite);
        outWrite = nullptr;
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(outRead, buffer, sizeof buffer, &read, nullptr) && read > 0)
            for (DWORD i = 0; i < read; ++i)
                if (buffer[i] != '\r') // text mode's line ends
                    run.output += buffer[i];
        // The output ends when the checker does; a checker stuck waiting keeps it open.
        if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &run.status);
        else
            TerminateProcess(process.hProcess, 99);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE handle : {inRead, inWrite, outRead, outWrite})
        if (handle != nullptr)
            CloseHandle(handle);
    return run;
}

CheckerRun StartWithoutArguments(const std::string& checker) {
    return Start(sim::Widened(checker), L"");
}

std::string PlaceChecker(const sim::TempFolder& game, const std::string& relative) {
    const std::string target = game.path() + relative;
    game.MakeFolder(relative.substr(0, relative.find_last_of('\\') + 1));
    EXPECT_TRUE(CopyFileA((sim::ProgramFolder() + "voxa-check.exe").c_str(), target.c_str(), FALSE));
    return target;
}

void GoodLanguage(const sim::TempFolder& game) {
    game.WriteFile("VOXA\\Suomi\\lang.ini",
                   "[LANG]\r\nNameKey=SUOMI\r\nTextDirectory=text\\\r\nGameGXTName=suomi.gxt\r\n");
    game.WriteFile("VOXA\\Suomi\\text\\suomi.gxt", "x");
}

TEST(CheckerProgram, ByDoubleClickItFindsVoxaBesideItOrOneUpAndNeverWaits) {
    sim::TempFolder game;
    GoodLanguage(game);
    for (const char* place : {"voxa-translators\\voxa-check.exe", "voxa-check.exe"}) {
        SCOPED_TRACE(place);
        const std::string checker = PlaceChecker(game, place);
        const CheckerRun run = StartWithoutArguments(checker);
        EXPECT_EQ(run.status, 0u) << run.output;
        EXPECT_NE(run.output.find("Checking " + game.path() + "VOXA\\"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Language 5: Suomi"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Press Enter"), std::string::npos) << "started from another program";
        const std::string report =
            checker.substr(0, checker.find_last_of('\\') + 1) + "voxa-check-report.txt";
        EXPECT_EQ(GetFileAttributesA(report.c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

TEST(CheckerProgram, WithoutAVoxaFolderItSaysWhereItLookedAndFails) {
    sim::TempFolder game;
    const std::string checker = PlaceChecker(game, "voxa-translators\\voxa-check.exe");
    const CheckerRun run = StartWithoutArguments(checker);
    EXPECT_EQ(run.status, 1u) << run.output;
    EXPECT_NE(run.output.find("warning: found no voxa.asi and no VOXA folder; looked in " + game.path() +
                              "voxa-translators\\VOXA and " + game.path() + "VOXA [V508]"),
              std::string::npos)
        << run.output;
}

// The release as a player unpacks it into the game folder, then as the readme says for a
// loader that reads the scripts folder: voxa.asi and VOXA moved there. Started from the
// translators' folder, the checker finds the VOXA the game reads, looks for a language's game
// text behind %GAMEPATH% without being told the game's text root, and passes only once the
// file is there.
TEST(CheckerProgram, InTheReleaseLayoutItChecksTheVoxaTheGameReadsAndItsGameText) {
    for (const std::string place : {"", "scripts\\"}) {
        SCOPED_TRACE("voxa.asi in the game folder's " + (place.empty() ? std::string("top") : place));
        sim::TempFolder game;
        ASSERT_TRUE(CopyFileA((sim::ProgramFolder() + "voxa.asi").c_str(),
                              (game.MakeFolder(place) + "voxa.asi").c_str(), FALSE));
        const std::string language = place + "VOXA\\Suomi\\";
        game.WriteFile(language + "lang.ini",
                       "[LANG]\r\nNameKey=SUOMI\r\nTextDirectory=%GAMEPATH%\r\nGameGXTName=suomi.gxt\r\n");
        const std::string checker = PlaceChecker(game, "voxa-translators\\voxa-check.exe");

        CheckerRun run = StartWithoutArguments(checker);
        EXPECT_EQ(run.status, 1u) << run.output;
        EXPECT_NE(run.output.find("Checking " + game.path() + place + "VOXA\\"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("warning: the game text file does not exist: " + game.path() + language +
                                  "DATA/PC_Text/suomi.gxt"),
                  std::string::npos)
            << run.output;

        game.WriteFile(language + "DATA\\PC_Text\\suomi.gxt", "x");
        run = StartWithoutArguments(checker);
        EXPECT_EQ(run.status, 0u) << run.output;
        EXPECT_NE(run.output.find("1 language(s), 0 warning(s)\n"), std::string::npos) << run.output;
    }
}

// Names of the code page and beyond it (this test runs under code page 1252): given as its
// argument, as typed in a console (the last backslash escaping the quote), the VOXA of a game
// under "Jeux vid\u00e9o" is read, and the output, UTF-8, names every folder as Explorer does.
TEST(CheckerProgram, NamesBeyondTheCodePageAreReadAndShownAsExplorerShowsThem) {
    ASSERT_EQ(GetACP(), 1252u) << "the checker's program tests run under LC_ALL=C.UTF-8";
    sim::TempFolder temp;
    const std::wstring game = sim::Widened(temp.path()) + L"Jeux vid\u00e9o\\";
    const std::wstring voxa = game + L"VOXA\\";
    const std::wstring languages[] = {L"Espa\u00f1ol", L"\u010Ce\u0161tina",
                                      L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439"};
    ASSERT_TRUE(CreateDirectoryW(game.c_str(), nullptr) && CreateDirectoryW(voxa.c_str(), nullptr));
    for (const std::wstring& language : languages) {
        ASSERT_TRUE(CreateDirectoryW((voxa + language).c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((voxa + language + L"\\text").c_str(), nullptr));
        const std::string nameKey = "K" + std::to_string(&language - languages);
        for (const auto& [file, text] :
             {std::pair{L"\\lang.ini",
                        "[LANG]\r\nNameKey=" + nameKey +
                            "\r\nTextDirectory=text\\\r\nGameGXTName=a.gxt\r\nWindowsLangID=-1\r\n"},
              std::pair{L"\\text\\a.gxt", std::string("x")}}) {
            HANDLE handle = CreateFileW((voxa + language + file).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            CloseHandle(handle);
        }
    }
    const std::wstring checker = game + L"voxa-check.exe";
    ASSERT_TRUE(
        CopyFileW(sim::Widened(sim::ProgramFolder() + "voxa-check.exe").c_str(), checker.c_str(), FALSE));

    const CheckerRun run = Start(checker, L"\"" + voxa + L"\"");
    EXPECT_EQ(run.status, 0u) << run.output;
    EXPECT_NE(run.output.find("Checking " + sim::Utf8(voxa) + "\n"), std::string::npos) << run.output;
    for (const std::wstring& language : languages)
        EXPECT_NE(run.output.find(": " + sim::Utf8(language) + "\n"), std::string::npos) << run.output;
}

} // namespace
