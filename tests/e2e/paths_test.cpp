// Game and language folders whose names the ANSI code page cannot write (these tests run
// under LC_ALL=C.UTF-8, which gives Wine's programs the Western code page, 1252): the narrow
// calls give such a name as '?' or as a look-alike, and neither opens. The real voxa.asi
// reaches them by their short names, hands the game's loaders paths that open, and says in
// voxa.log what it did; where a drive keeps no short names, it says why a folder is lost.

#include "simhost/fake_host.h"
#include "simhost/host_sites.h"
#include "simhost/plugin_loader.h"
#include "simhost/short_names.h"
#include "simhost/test_folders.h"
#include "simhost/utf8_code_page.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using sim::Utf8;
using sim::Widened;

void WriteWide(const std::wstring& path, const std::string& contents) {
    ASSERT_TRUE(sim::WriteWideFile(path, contents)) << Utf8(path);
}

class PathsTest : public ::testing::Test {
  protected:
    sim::TempFolder temp;
    sim::LoadedPlugin plugin;
    sim::HostSites sites{};
    std::wstring game;

    void SetUp() override {
        sim::InstallFakeHost("DATA", "LEVELS/");
        sim::FakeDictionary* hostFonts = sim::MakeDictionary(1, {"font1", "font2"});
        sim::Data<void*>(host::addr::HostFontDictionaryA) = hostFonts;
        sim::Data<sim::FakeTexture*>(host::addr::FontTextureSlot0) = hostFonts->textures["font1"].get();
        sim::HostSiteData data;
        data.hostFontFile = sim::ScratchText(temp.WriteFile("host.dat", "3 3 3 3 3 3 3 3").c_str());
        data.hostGameText = sim::ScratchText("DATA\\ENGLISH.GXT");
        data.hostLevelText = sim::ScratchText("DATA\\LEVEL.GXT");
        sites = sim::EmitHostSites(data);
    }
    void TearDown() override { sim::UnloadPlugin(plugin); }

    // The game folder and languages in it, all named with wide calls, each with every file its
    // lang.ini names, and voxa.asi in the game folder or in pluginFolder inside it.
    void MakeGame(const std::wstring& gameName, std::initializer_list<std::wstring> languageNames,
                  const std::wstring& pluginFolder = L"") {
        game = Widened(temp.path()) + gameName + L"\\";
        plugins = game + pluginFolder;
        ASSERT_TRUE(CreateDirectoryW(game.c_str(), nullptr));
        ASSERT_TRUE(pluginFolder.empty() || CreateDirectoryW(plugins.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((plugins + L"VOXA").c_str(), nullptr));
        for (const std::wstring& languageName : languageNames) {
            const std::wstring language = plugins + L"VOXA\\" + languageName + L"\\";
            for (const std::wstring& folder : {language, language + L"DATA", language + L"DATA\\PC_Text"})
                ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
            WriteWide(
                language + L"lang.ini",
                "[LANG]\r\nNameKey=RODNOJ\r\nTextureFile=fonts.txd\r\nDataFile=fonts.dat\r\nTextDirectory=%GAMEPATH%\r\nGameGXTName=rodnoj.gxt\r\nWindowsLangID=-1\r\n");
            WriteWide(language + L"fonts.txd", "font1\n");
            WriteWide(language + L"fonts.dat", "2 2 2 2 2 2 2 2");
            WriteWide(language + L"DATA\\PC_Text\\rodnoj.gxt", "RODNOJ=Rodnoj\n");
        }
        ASSERT_TRUE(
            CopyFileW(Widened(sim::BuiltPluginPath()).c_str(), (plugins + L"voxa.asi").c_str(), FALSE));
    }
    std::wstring plugins; // the folder voxa.asi lies in
    // voxa.log, which is UTF-8 behind its mark.
    std::string Log() const {
        std::string text;
        return sim::ReadLog(plugins + L"voxa.log", text) ? text : "(none)";
    }
    static bool Has(const std::string& log, const std::string& line) {
        return log.find("voxa: " + line + "\r\n") != std::string::npos;
    }
};

// Names without any letter of the code page, and names whose letters it has only look-alikes
// for (which the narrow calls give without a '?').
TEST_F(PathsTest, FoldersBeyondTheCodePageAreReachedByTheirShortNames) {
    ASSERT_EQ(GetACP(), 1252u) << "the paths tests run under LC_ALL=C.UTF-8";
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"\u0418\u0433\u0440\u0430", L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439"}, // Cyrillic
        {L"\u0141ukasz", L"J\u0119zyk"}, // L-stroke and e-ogonek: best fits L and e
    };
    for (const auto& [gameName, languageName] : cases) {
        SCOPED_TRACE(Utf8(languageName));
        char bestFit[64];
        BOOL lost = FALSE;
        WideCharToMultiByte(CP_ACP, 0, languageName.c_str(), -1, bestFit, sizeof bestFit, nullptr, nullptr);
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, languageName.c_str(), -1, nullptr, 0, nullptr,
                            &lost);
        ASSERT_TRUE(lost) << "the code page lacks a letter of " << bestFit;
        SetUp();
        ASSERT_NO_FATAL_FAILURE(MakeGame(gameName, {languageName}));
        try {
            plugin = sim::LoadPlugin(game + L"voxa.asi");
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        sim::RunChecked(sites.startup);
        const std::string log = Log();
        EXPECT_NE(log.find("voxa: language 5: NameKey \"RODNOJ\", folder " + Utf8(languageName) +
                           " (read through its short name "),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("could not load"), std::string::npos) << "every path opens: " << log;
        EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
        // The loaders were given the language's files, by narrow paths that open them.
        sim::FakeHost& host = sim::Host();
        ASSERT_EQ(host.fontLoads.size(), 1u) << log;
        ASSERT_EQ(host.dictionaryLoads.size(), 1u) << log;
        ASSERT_FALSE(host.textLoads.empty()) << log;
        for (const std::string& path : {host.fontLoads[0], host.dictionaryLoads[0], host.textLoads[0]}) {
            EXPECT_EQ(path.find('?'), std::string::npos) << path;
            EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
        }
        sim::UnloadPlugin(plugin);
    }
}

// On a drive that keeps no short names, a folder the code page cannot write is lost: the log
// says which and why, and not that it holds no lang.ini.
TEST_F(PathsTest, WithoutShortNamesTheLogSaysWhyAFolderIsLost) {
    ASSERT_NO_FATAL_FAILURE(MakeGame(L"Game", {L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439"}));
    {
        sim::DriveWithoutShortNames noShortNames;
        plugin = sim::LoadPlugin(game + L"voxa.asi");
    }
    EXPECT_TRUE(Has(
        Log(),
        "skipped \u0420\u0443\u0441\u0441\u043A\u0438\u0439: its name holds letters that the ANSI code page (1252) cannot write, and the drive keeps no short name for it. Rename the folder with letters of that code page"))
        << Log();
    sim::UnloadPlugin(plugin);

    // The game's own folder: no language can be reached, and the log, written by its wide
    // path, says so.
    SetUp();
    ASSERT_NO_FATAL_FAILURE(MakeGame(L"\u0418\u0433\u0440\u0430", {L"Polski"}));
    {
        sim::DriveWithoutShortNames noShortNames;
        plugin = sim::LoadPlugin(game + L"voxa.asi");
    }
    EXPECT_TRUE(Has(
        Log(),
        "the folder " + Utf8(game) +
            "VOXA\\ holds letters that the ANSI code page (1252) cannot write, and the drive keeps no short name for it: no extra languages. Rename the folder, or move the game to a folder whose path has no such letters"))
        << Log();
}

// Names of the code page (a game under "Jeux vid\u00e9o", "Espa\u00f1ol", "Fran\u00e7ais") and
// beyond it ("\u010Ce\u0161tina", Russian), side by side, with voxa.asi in the game folder and in a
// "Scripts" folder written with a capital: every language is found, voxa.log names each folder
// and the game's path as Explorer shows them, in UTF-8, lists only the other plug-in, and a
// second copy's line reaches it.
TEST_F(PathsTest, EveryNameIsWrittenAsExplorerShowsIt) {
    ASSERT_EQ(GetACP(), 1252u) << "the paths tests run under LC_ALL=C.UTF-8";
    const std::wstring languages[] = {L"Espa\u00f1ol", L"Fran\u00e7ais", L"\u010Ce\u0161tina",
                                      L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439"};
    const std::pair<std::wstring, std::wstring> places[] = {{L"Jeux vid\u00e9o", L""},
                                                            {L"\u0418\u0433\u0440\u0430", L"Scripts\\"}};
    for (const auto& [gameName, pluginFolder] : places) {
        SCOPED_TRACE(Utf8(gameName + L"\\" + pluginFolder));
        SetUp();
        ASSERT_NO_FATAL_FAILURE(
            MakeGame(gameName, {languages[0], languages[1], languages[2], languages[3]}, pluginFolder));
        WriteWide(game + L"other.asi", "MZ");
        plugin = sim::LoadPlugin(plugins + L"voxa.asi");
        sim::RunChecked(sites.startup);
        const std::string served = Log();
        EXPECT_TRUE(Has(served, "reading the languages in " + Utf8(plugins) + "VOXA\\")) << served;
        for (const std::wstring& language : languages)
            EXPECT_NE(served.find(", folder " + Utf8(language)), std::string::npos)
                << Utf8(language) << served;
        EXPECT_TRUE(Has(served, "4 extra languages found")) << served;
        EXPECT_TRUE(Has(served, "another plug-in in the game: other.asi")) << served;
        EXPECT_EQ(served.find("voxa.asi"), std::string::npos) << "voxa never lists itself: " << served;

        const std::wstring second = plugins + L"voxa (1).asi";
        ASSERT_TRUE(CopyFileW((plugins + L"voxa.asi").c_str(), second.c_str(), FALSE));
        sim::LoadedPlugin copy = sim::LoadPlugin(second);
        EXPECT_EQ(Log(), served + "voxa: another copy of voxa, " + Utf8(plugins) +
                             "voxa.asi, already serves the game, so " + Utf8(second) +
                             " changed nothing; delete one of them\r\n");
        sim::UnloadPlugin(copy);
        sim::UnloadPlugin(plugin);
    }
}

// A Windows whose ANSI code page is UTF-8 (run under LC_ALL=hi_IN.UTF-8, for which Wine's
// programs get code page 65001), with Windows' rule for converting to it: every name survives
// the narrow calls as it is, so no folder is read through a short name, and the log is true.
class PathsUtf8CodePage : public PathsTest {};

TEST_F(PathsUtf8CodePage, EveryLanguageIsFoundByItsOwnName) {
    ASSERT_EQ(GetACP(), 65001u) << "run under LC_ALL=hi_IN.UTF-8";
    const sim::Utf8CodePage windowsRule(false);
    const std::wstring languages[] = {L"Espa\u00f1ol", L"\u010Ce\u0161tina",
                                      L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439"};
    ASSERT_NO_FATAL_FAILURE(MakeGame(L"Jeux vid\u00e9o", {languages[0], languages[1], languages[2]}));
    plugin = sim::LoadPlugin(game + L"voxa.asi");
    sim::RunChecked(sites.startup);
    const std::string log = Log();
    EXPECT_TRUE(Has(log, "reading the languages in " + Utf8(game) + "VOXA\\")) << log;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Has(log, "language " + std::to_string(5 + i) + ": NameKey \"RODNOJ\", folder " +
                                 Utf8(languages[i])))
            << log;
    EXPECT_TRUE(Has(log, "3 extra languages found")) << log;
    EXPECT_EQ(log.find("could not load"), std::string::npos) << log;
    // The game's loaders get the paths as they are, in UTF-8.
    const sim::FakeHost& host = sim::Host();
    ASSERT_EQ(host.fontLoads.size(), 3u) << log;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(host.fontLoads[i], Utf8(game) + "VOXA\\" + Utf8(languages[i]) + "\\fonts.dat");
}

} // namespace
