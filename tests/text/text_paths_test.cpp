/*
 * Tests the hooks at the host's game text and level text load sites. For a catalogue language the
 * hook builds a path from the language's text folder, replacing %GAMEPATH% with the host's own
 * relative folder, and loads it into the same table. Built-in languages, and requests whose path
 * cannot be built, go to the host's own path instead. The game load applies the language's fonts
 * before its text, while a level load leaves fonts alone. Load runs one site and returns AL and
 * the single path loaded, checking that no host string outlives the call.
 */
#include "fonts/font_data.h"
#include "simhost/host_code.h"
#include "simhost/host_sites.h"
#include "simhost/io_counter.h"
#include "simhost/plugin_state.h"
#include "simhost/test_folders.h"
#include "text/text_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

using namespace host::addr;
using sim::Address;

Address Ptr(const void* p) {
    return reinterpret_cast<Address>(p);
}

// These are the tables each site loads into, compared against the table every load was given.
constexpr Address kGameTable = sim::kGameTextTable; // text tables of the host's own
constexpr Address kLevelTable = sim::kLevelTextTable;

class TextPathsTest : public ::testing::Test {
  protected:
    sim::TempFolder temp;
    // POLSKI's text lives under this folder; tests write its files here.
    std::string language = temp.MakeFolder("VOXA\\Polski");
    Address gameEntry = 0, levelEntry = 0;
    const char* hostGamePath = nullptr;
    const char* hostLevelPath = nullptr;

    void SetUp() override {
        sim::ResetPlugin("ROOT", "LEVELS/");
        sim::SetCurrentLevel(3, "HARBOUR");
        // The host's own files, absent until a test writes them.
        hostGamePath = sim::ScratchText((temp.path() + "ENGLISH.GXT").c_str());
        hostLevelPath = sim::ScratchText((temp.path() + "LEVEL.GXT").c_str());
        // Each site loads into its own table, with the host's path as its single stack argument.
        gameEntry = sim::EmitCallSite(host::site::GameTextLoadCall, HostTextTableLoad,
                                      {kGameTable, {Ptr(hostGamePath)}, true});
        levelEntry = sim::EmitCallSite(host::site::LevelTextLoadCall, HostTextTableLoad,
                                       {kLevelTable, {Ptr(hostLevelPath)}, true});
        ASSERT_TRUE(sim::InstallPluginPatches());
    }

    // With the defaults, the game file is polski.gxt and the level file takes the form
    // PC_HARBOUR_PL.GXT for the current level.
    voxa::LanguageRecord& AddPolski(const std::string& textDirectory,
                                    const std::string& gameName = "polski.gxt",
                                    const std::string& postfix = "_PL") {
        voxa::LanguageRecord& record = sim::AddLanguage("POLSKI");
        record.TextDirectory = textDirectory;
        record.GameGXTName = gameName;
        record.LevelGXTPostfix = postfix;
        return record;
    }

    // Runs the host's load at the site; returns the byte in AL and the path the host loaded.
    std::pair<std::uint8_t, std::string> Load(Address entry) {
        // Clearing first makes the single-load check and the returned path cover this call only.
        sim::Host().textLoads.clear();
        const sim::HostCodeRun run = sim::RunHostCode(entry);
        EXPECT_TRUE(run.stackBalanced) << "the hook removes the path argument itself";
        EXPECT_TRUE(run.registersKept);
        EXPECT_EQ(sim::Host().liveStrings, 0) << "every host string destroyed";
        EXPECT_EQ(sim::Host().textLoads.size(), 1u);
        // Only AL is returned, as the hooks' result is a byte.
        return {static_cast<std::uint8_t>(run.eax),
                sim::Host().textLoads.empty() ? "" : sim::Host().textLoads[0]};
    }
};

TEST_F(TextPathsTest, AnExtraLanguageLoadsItsOwnFilesFromTheResolvedFolder) {
    AddPolski(language + "%GAMEPATH%");
    sim::Language(0).DataFile = temp.WriteFile("pl.dat", "2 2 2 2 2 2 2 2");
    voxa::LoadLanguageFontData();
    const std::uint32_t polskiFonts = sim::Language(0).fontData->block.field0;
    sim::SetLanguageIndex(5);
    temp.WriteFile("VOXA\\Polski\\ROOT\\PC_Text\\polski.gxt", "POLSKI=Polski\n");
    temp.WriteFile("VOXA\\Polski\\LEVELS\\HARBOUR\\PC_Text\\PC_HARBOUR_PL.GXT", "L=l\n");
    // The host font block is filled with 0x11 so a load that applied fonts is seen; POLSKI's fonts
    // must be in place when its text is read.
    std::memset(&voxa::HostFontData(), 0x11, sizeof(voxa::FontDataBlock));
    // The path is the language folder with %GAMEPATH% replaced by ROOT/PC_Text/, followed by
    // polski.gxt.
    EXPECT_EQ(Load(gameEntry), std::make_pair(std::uint8_t{1}, language + "ROOT/PC_Text/polski.gxt"));
    EXPECT_EQ(sim::Host().textLoadTables, std::vector<void*>{reinterpret_cast<void*>(kGameTable)});
    EXPECT_EQ(sim::Host().fontHeadAtTextLoad, std::vector<std::uint32_t>{polskiFonts})
        << "the language's fonts are in place before its text loads";

    // The level text goes into the level's own table, and leaves the fonts alone.
    sim::Host().textLoadTables.clear();
    std::memset(&voxa::HostFontData(), 0x11, sizeof(voxa::FontDataBlock));
    // For a level load %GAMEPATH% becomes LEVELS/HARBOUR/PC_Text/, and the file name is built from
    // the level name and the _PL postfix.
    EXPECT_EQ(Load(levelEntry),
              std::make_pair(std::uint8_t{1}, language + "LEVELS/HARBOUR/PC_Text/PC_HARBOUR_PL.GXT"));
    EXPECT_EQ(sim::Host().textLoadTables, std::vector<void*>{reinterpret_cast<void*>(kLevelTable)});
    EXPECT_EQ(voxa::HostFontData().field0, 0x11111111u) << "a level load applies no language";
    EXPECT_EQ(sim::Host().tables[reinterpret_cast<void*>(kLevelTable)]["L"], L"l");
    std::remove((language + "LEVELS\\HARBOUR\\PC_Text\\PC_HARBOUR_PL.GXT").c_str());
    EXPECT_EQ(Load(levelEntry).first, 0) << "a served level load that fails says so";
}

TEST_F(TextPathsTest, TheResultOfTheLoadComesBackInAL) {
    AddPolski(language);
    sim::SetLanguageIndex(5);
    // With no file at the built path the result is 0, and Load's single-load check shows the
    // host's path was not tried after it.
    EXPECT_EQ(Load(gameEntry).first, 0) << "no such file: the load fails, with no second try";
    temp.WriteFile("VOXA\\Polski\\polski.gxt", "POLSKI=Polski\n");
    EXPECT_EQ(Load(gameEntry), std::make_pair(std::uint8_t{1}, language + "polski.gxt"));
}

TEST_F(TextPathsTest, AFolderWithoutThePlaceholderIsUsedAsItIs) {
    // With no placeholder the folder is prefixed exactly as given, and the empty postfix gives
    // PC_HARBOUR.GXT.
    AddPolski("D:\\texts", "pl.gxt", "");
    sim::SetLanguageIndex(5);
    EXPECT_EQ(Load(gameEntry).second, "D:\\textspl.gxt") << "no separator of our own";
    EXPECT_EQ(Load(levelEntry).second, "D:\\textsPC_HARBOUR.GXT");
}

TEST_F(TextPathsTest, EveryPlaceholderIsReplacedAndOnlyInItsOwnCase) {
    AddPolski("%GAMEPATH%|%GAMEPATH%|%gamepath%|");
    sim::SetLanguageIndex(5);
    // Both uppercase placeholders are replaced; the lowercase one is kept as text.
    EXPECT_EQ(Load(gameEntry).second, "ROOT/PC_Text/|ROOT/PC_Text/|%gamepath%|polski.gxt");
}

TEST_F(TextPathsTest, APlaceholderInsideTheReplacementIsNotReplacedAgain) {
    voxa::LanguageRecord record;
    record.TextDirectory = "A%GAMEPATH%B%GAMEPATH%";
    // Replacement is done in one pass, so placeholders inside the replacement stay; an empty
    // replacement simply removes them.
    EXPECT_EQ(voxa::ResolveTextDirectory(record, "<%GAMEPATH%>"), "A<%GAMEPATH%>B<%GAMEPATH%>");
    EXPECT_EQ(voxa::ResolveTextDirectory(record, ""), "AB");
    // From the host: a level named like the placeholder.
    AddPolski("%GAMEPATH%");
    sim::SetCurrentLevel(3, "%GAMEPATH%");
    sim::SetLanguageIndex(5);
    EXPECT_EQ(Load(levelEntry).second, "LEVELS/%GAMEPATH%/PC_Text/PC_%GAMEPATH%_PL.GXT");
}

TEST_F(TextPathsTest, ALevelNameThatFillsItsEntryIsReadNoFurther) {
    AddPolski("");
    voxa::LanguageCatalogue[0].TextDirectory = "T/";
    sim::SetCurrentLevel(1, std::string(20, 'L'));
    // A 20-character name fills its entry with no terminator, and the next byte belongs to the
    // next entry; the path must stop after the name.
    sim::Data<char>(HostLevelNames + 40) = 'X'; // the next entry follows without a NUL
    sim::SetLanguageIndex(5);
    EXPECT_EQ(Load(levelEntry).second, "T/PC_" + std::string(20, 'L') + "_PL.GXT");
}

TEST_F(TextPathsTest, BuiltInLanguagesPassTheHostsCallThroughButStillApplyTheirFonts) {
    AddPolski(language);
    const char* hostFonts = sim::ScratchText(temp.WriteFile("host.dat", "1 1 1 1 1 1 1 1").c_str());
    // The host's fonts are loaded through the hook first, so built-in languages have fonts to
    // apply.
    ASSERT_EQ(voxa::FontDataLoadHook(hostFonts), 1);
    const voxa::FontDataBlock hostBlock = voxa::HostFontData();
    std::memset(&voxa::HostFontData(), 0x11, sizeof hostBlock);
    // Indexes 0 and 4 are built-ins, while -1, 6 and 1000 fall outside the one-language catalogue;
    // each of them is passed through to the host.
    for (int index : {0, 4, -1, 6, 1000}) {
        sim::SetLanguageIndex(index);
        // The host's own result comes back unchanged: a failure, then a success.
        EXPECT_EQ(Load(gameEntry), std::make_pair(std::uint8_t{0}, std::string(hostGamePath))) << index;
        EXPECT_EQ(std::memcmp(&voxa::HostFontData(), &hostBlock, sizeof hostBlock), 0)
            << "fonts applied first";
        EXPECT_EQ(sim::Host().fontHeadAtTextLoad.back(), hostBlock.field0);
        std::memset(&voxa::HostFontData(), 0x11, sizeof hostBlock);
        EXPECT_EQ(Load(levelEntry), std::make_pair(std::uint8_t{0}, std::string(hostLevelPath))) << index;
        EXPECT_EQ(voxa::HostFontData().field0, 0x11111111u) << "a level load applies no language";
    }
    temp.WriteFile("ENGLISH.GXT", "ENG=English\n");
    temp.WriteFile("LEVEL.GXT", "L=l\n");
    EXPECT_EQ(Load(gameEntry).first, 1);
    EXPECT_EQ(Load(levelEntry).first, 1);
}

TEST_F(TextPathsTest, WithoutAGameTextNameTheGameTextIsTheHostsButTheLevelTextIsNot) {
    AddPolski(language, "");
    sim::SetLanguageIndex(5);
    // With no game text name the game load uses the host's path, while the level load is still
    // built from the language folder until that folder is cleared.
    EXPECT_EQ(Load(gameEntry).second, hostGamePath);
    EXPECT_EQ(Load(levelEntry).second, language + "PC_HARBOUR_PL.GXT");
    voxa::LanguageCatalogue[0].TextDirectory.clear();
    EXPECT_EQ(Load(levelEntry).second, hostLevelPath);
}

TEST_F(TextPathsTest, RunningOutOfMemoryWhileAPathIsBuiltServesTheHostsOwnRequest) {
    AddPolski(language + "%GAMEPATH%");
    sim::SetLanguageIndex(5);
    for (Address entry : {gameEntry, levelEntry}) {
        const std::string hostPath = entry == gameEntry ? hostGamePath : hostLevelPath;
        // Each of the first six allocations is made to fail in turn; the host's path or a path
        // under the language folder must load, and a failure at the first allocation always gives
        // the host's path.
        for (long after = 0; after < 6; ++after) {
            sim::Host().textLoads.clear();
            sim::StartCounting();
            sim::FailAllocation(after);
            const sim::HostCodeRun run = sim::RunHostCode(entry);
            sim::FailAllocation(-1);
            EXPECT_TRUE(run.stackBalanced && run.registersKept);
            EXPECT_EQ(sim::Host().liveStrings, 0);
            ASSERT_EQ(sim::Host().textLoads.size(), 1u);
            const std::string loaded = sim::Host().textLoads[0];
            EXPECT_TRUE(loaded == hostPath || loaded.rfind(language, 0) == 0) << after << ": " << loaded;
            if (after == 0) {
                EXPECT_EQ(loaded, hostPath);
            }
        }
    }
}

} // namespace
