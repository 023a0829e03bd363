/*
 * Tests how DiscoverLanguagesIn turns a VOXA folder, built inside a temporary folder, into
 * catalogue records and a DiscoveryAccount. It also tests how PluginSubfolderPathW builds the
 * plug-in's sub-folder path. Each test writes lang.ini files with sim::TempFolder, runs discovery
 * on the folder path, then checks the global LanguageCatalogue and the account. The account holds
 * one entry per sub-folder, with its outcome and language index, and one listing outcome for the
 * folder itself. The catalogue is process-wide, so the fixture empties it before and after each
 * test, and Discover clears the account so no earlier run leaks into the next.
 */
#include "catalogue/catalogue.h"
#include "catalogue/discovery.h"
#include "core/startup_log.h"
#include "simhost/io_counter.h"
#include "simhost/plugin_state.h"
#include "simhost/test_folders.h"
#include "simhost/test_scale.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>
#include <new>
#include <set>

namespace {

class DiscoveryTest : public ::testing::Test {
  protected:
    sim::TempFolder temp;
    // The tests append names and "*" straight onto this path, so it ends in a backslash.
    std::string voxa = temp.MakeFolder("VOXA");

    // LanguageCatalogue is global, so it is cleared on both sides: each test starts empty and
    // leaves nothing for other tests in the program.
    void SetUp() override { voxa::LanguageCatalogue.Clear(); }
    void TearDown() override { voxa::LanguageCatalogue.Clear(); }

    void AddLanguage(const std::string& folder, const std::string& nameKey) {
        // Writes only the [LANG] section with a NameKey, so every other key keeps its default; the
        // tests tell records apart by that key.
        temp.WriteFile("VOXA\\" + folder + "\\lang.ini", "[LANG]\r\nNameKey=" + nameKey + "\r\n");
    }
    voxa::DiscoveryAccount account;
    // What discovery does once it has the VOXA path.
    void Discover(const std::string& folderPath) {
        // Reset first, or the account would keep folder entries from an earlier call in the same
        // test.
        account = {};
        voxa::DiscoverLanguagesIn(sim::Widened(folderPath).c_str(), voxa::LanguageCatalogue, account);
    }
    std::vector<std::string> Accounted() const {
        std::vector<std::string> names;
        for (const auto& folder : account.folders)
            names.push_back(folder.name);
        return names;
    }
    std::vector<std::string> Found() const {
        std::vector<std::string> keys;
        for (const auto& record : voxa::LanguageCatalogue)
            keys.push_back(record.NameKey);
        return keys;
    }
};

TEST_F(DiscoveryTest, OnlyDirectSubfoldersWithLangIniThatDoNotStartWithADot) {
    // Of these entries only Polski is both a direct sub-folder and holds a lang.ini file: .old
    // starts with a dot, Leer has no lang.ini, readme.txt is a file, and Polski\Nested lies one
    // level too deep.
    AddLanguage("Polski", "POLSKI");
    temp.MakeFolder("VOXA\\Leer");
    AddLanguage(".old", "OLD");
    temp.WriteFile("VOXA\\readme.txt", "[LANG]\r\nNameKey=README\r\n");
    AddLanguage("Polski\\Nested", "NESTED");
    // A lang.ini that is a folder would read as nothing but defaults: an UNKNOWNLANG row.
    temp.MakeFolder("VOXA\\Folder\\lang.ini");
    Discover(voxa);
    EXPECT_EQ(Found(), std::vector<std::string>{"POLSKI"});
    // Its lang.ini names no DataFile, so the field stays empty instead of becoming the bare folder
    // prefix.
    EXPECT_EQ(voxa::LanguageCatalogue[0].DataFile, "");
    // Every sub-folder is accounted for, files are not; only the language has an index.
    using enum voxa::FolderOutcome;
    std::map<std::string, std::pair<voxa::FolderOutcome, std::int32_t>> outcomes;
    for (const auto& folder : account.folders)
        outcomes[folder.name] = {folder.outcome, folder.languageIndex};
    // Polski gets index 5, the first after the five built-in languages; folders that add nothing
    // carry -1.
    EXPECT_EQ(outcomes, (decltype(outcomes){{".old", {Hidden, -1}},
                                            {"Folder", {LangIniFolder, -1}},
                                            {"Leer", {NoLangIni, -1}},
                                            {"Polski", {Added, 5}}}));
    EXPECT_EQ(account.listing, voxa::ListingOutcome::Listed);
}

TEST_F(DiscoveryTest, LanguagesComeInListingOrder) {
    // Created out of name order, so a name-sorted listing and a creation-order listing differ; the
    // test expects whichever order the file system reports.
    for (const char* name : {"Cymraeg", "Alba", "Bretons"})
        AddLanguage(name, name);
    // The listing order as Windows gives it (Wine sorts; NTFS gives name order, FAT the order
    // of creation), the same search discovery uses.
    std::vector<std::string> listing;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((voxa + "*").c_str(), &entry);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        // Skipping names that start with a dot drops . and ..; none of the three languages starts
        // with one.
        if (entry.cFileName[0] != '.')
            listing.push_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    Discover(voxa);
    ASSERT_EQ(Found().size(), 3u);
    // Both the account and the catalogue must follow the listing, entry by entry.
    EXPECT_EQ(Accounted(), listing);
    for (std::size_t i = 0; i < listing.size(); ++i)
        EXPECT_EQ(voxa::LanguageCatalogue[i].NameKey, listing[i]) << i;
}

TEST_F(DiscoveryTest, NoFolderAFileOrAnEmptyOneGivesNoLanguagesEachSaidApart) {
    // Three folder states, each with its own ListingOutcome: a path that does not exist, a file
    // named with a trailing backslash, and the empty VOXA folder, which lists fine yet accounts
    // for no folders.
    Discover(temp.path() + "NoSuchFolder\\");
    EXPECT_EQ(voxa::LanguageCatalogue.size(), 0u);
    EXPECT_EQ(account.listing, voxa::ListingOutcome::NoSuchFolder);
    temp.WriteFile("AFile", "[LANG]\r\n");
    Discover(temp.path() + "AFile\\");
    EXPECT_EQ(voxa::LanguageCatalogue.size(), 0u);
    EXPECT_EQ(account.listing, voxa::ListingOutcome::NotAFolder) << account.windowsError;
    Discover(voxa);
    EXPECT_EQ(voxa::LanguageCatalogue.size(), 0u);
    EXPECT_EQ(account.listing, voxa::ListingOutcome::Listed);
    EXPECT_TRUE(account.folders.empty());
}

TEST_F(DiscoveryTest, AThousandLanguageFolders) {
    // Under an emulator 200, which still grows the catalogue a dozen times.
    const int count = sim::Rounds(1000, 200);
    for (int i = 0; i < count; ++i)
        AddLanguage("L" + std::to_string(i), "K" + std::to_string(i));
    Discover(voxa);
    EXPECT_EQ(voxa::LanguageCatalogue.size(), static_cast<std::size_t>(count));
    std::set<std::string> keys;
    for (const auto& record : voxa::LanguageCatalogue)
        keys.insert(record.NameKey);
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(count));
}

TEST_F(DiscoveryTest, ALangIniPathOf259CharactersIsFoundAndOneOf260IsSkippedAlone) {
    // The short folder sits beside the long ones, so skipping the 260-character one must still
    // leave the others found.
    AddLanguage("Short", "SHORT");
    for (std::size_t total : {259u, 260u}) {
        // Sizes the folder name so the whole lang.ini path hits the total. With voxa 40 characters
        // long and total 259, nameLength is 259 - 40 - 9 = 210: 207 x's and the three digits of
        // 259.
        const std::size_t nameLength = total - voxa.size() - std::string("\\lang.ini").size();
        const std::string folder = voxa + std::string(nameLength - 3, 'x') + std::to_string(total);
        ASSERT_TRUE(sim::MakeLongFolder(folder));
        ASSERT_TRUE(sim::WriteLongFile(folder + "\\lang.ini",
                                       "[LANG]\r\nNameKey=LONG" + std::to_string(total) + "\r\n"));
        ASSERT_EQ((folder + "\\lang.ini").size(), total);
    }
    Discover(voxa);
    std::vector<std::string> found = Found();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"LONG259", "SHORT"}));
    // The check runs both ways: the 260 folder must carry IniPathTooLong, and no other folder may.
    for (const auto& folder : account.folders)
        EXPECT_EQ(folder.outcome == voxa::FolderOutcome::IniPathTooLong, folder.name.ends_with("260"))
            << folder.name;
}

// Memory running out ends the walk, never the game: no search stays open, and every language
// in the catalogue is one the account added, in its place.
TEST_F(DiscoveryTest, RunningOutOfMemoryAtAnyPointLeavesNoSearchOpenAndTheAccountTrue) {
    for (const char* name : {"A", "B", "C"})
        AddLanguage(name, name);
    bool completed = false;
    const std::wstring path = sim::Widened(voxa);
    // Each round starts with an empty catalogue and account and makes an allocation fail at a
    // point one step later than the round before. The loop stops when a round runs without
    // memoryRanOut, and 200 rounds are allowed to reach that.
    for (long after = 0; after < 200 && !completed; ++after) {
        voxa::LanguageCatalogue.Clear();
        account = {};
        // Counting starts afresh, so openSearches covers only this discovery.
        sim::StartCounting();
        sim::FailAllocation(after);
        voxa::DiscoverLanguagesIn(path.c_str(), voxa::LanguageCatalogue, account);
        // Failing is turned off before the checks run.
        sim::FailAllocation(-1);
        completed = !account.memoryRanOut;
        EXPECT_EQ(sim::Counted().openSearches, 0) << "failing allocation " << after;
        std::size_t added = 0;
        // Walking the account in order, the n-th Added folder must be catalogue record n, keyed by
        // its folder name, with index 5 + n. For example, if memory ran out while C was read, A
        // and B are records 0 and 1 with indices 5 and 6.
        for (const auto& folder : account.folders)
            if (folder.outcome == voxa::FolderOutcome::Added) {
                ASSERT_LT(added, voxa::LanguageCatalogue.size()) << "failing allocation " << after;
                EXPECT_EQ(voxa::LanguageCatalogue[added].NameKey, folder.name)
                    << "failing allocation " << after;
                EXPECT_EQ(folder.languageIndex, static_cast<std::int32_t>(5 + added));
                ++added;
            }
        // No record may exist without an Added entry in the account.
        EXPECT_EQ(voxa::LanguageCatalogue.size(), added) << "failing allocation " << after;
    }
    EXPECT_TRUE(completed);
    EXPECT_EQ(Found().size(), 3u);
}

TEST_F(DiscoveryTest, ASearchPatternThatWouldNotFitFindsNothing) {
    // voxa plus the p's makes 260 characters, and the closing backslash 261, past the 259 that a
    // searchable folder path may have.
    const std::string tooLong = voxa + std::string(260 - voxa.size(), 'p') + "\\";
    Discover(tooLong); // must neither overflow nor search a cut path
    EXPECT_EQ(voxa::LanguageCatalogue.size(), 0u);
    EXPECT_EQ(account.listing, voxa::ListingOutcome::PatternTooLong);
    // The log names the longest path that can still be searched.
    voxa::ResetStartupLog();
    voxa::LogDiscovery(account, voxa::LanguageCatalogue);
    std::string log;
    const bool read = sim::WriteKeptLog(temp, log);
    voxa::ResetStartupLog();
    ASSERT_TRUE(read);
    EXPECT_NE(log.find("the folder's path is too long to search (over 259 characters): no extra languages"),
              std::string::npos)
        << log;
}

TEST(PluginSubfolderPath, IsTheFolderOfTheModuleThatHoldsThePluginCode) {
    wchar_t buffer[260];
    ASSERT_TRUE(voxa::PluginSubfolderPathW(L"VOXA\\", buffer, 260));
    // In this test program the plug-in's code is part of the program itself.
    const std::wstring folder = sim::Widened(sim::ProgramFolder());
    EXPECT_EQ(std::wstring(buffer), folder + L"VOXA\\");

    // The plug-in's file name is gone before the sub-folder is added: a buffer with room for
    // the result alone is enough, though it is shorter than the module's own path.
    wchar_t modulePath[MAX_PATH] = {};
    const std::size_t moduleLength = GetModuleFileNameW(sim::TestModule(), modulePath, MAX_PATH);
    std::wstring exact(folder.size() + std::wcslen(L"VOXA\\") + 1, L'x');
    ASSERT_LT(exact.size(), moduleLength);
    ASSERT_TRUE(voxa::PluginSubfolderPathW(L"VOXA\\", exact.data(), exact.size()));
    EXPECT_EQ(std::wstring(exact.c_str()), folder + L"VOXA\\");
    // One unit less fails, and the buffer is left as an empty string.
    EXPECT_FALSE(voxa::PluginSubfolderPathW(L"VOXA\\", exact.data(), exact.size() - 1));
    EXPECT_STREQ(exact.c_str(), L"") << "a cut path is never left behind";
}

TEST(PluginSubfolderPath, AResultBeyondTheLimitGivesNoFolder) {
    wchar_t buffer[260];
    const std::size_t folderLength = sim::ProgramFolder().size();
    // With a program folder F characters long, a name of 259 - F characters gives exactly 259,
    // which with its terminator fills the 260-unit buffer. One more character fails and leaves the
    // buffer empty.
    EXPECT_TRUE(voxa::PluginSubfolderPathW(std::wstring(259 - folderLength, L'v').c_str(), buffer, 260));
    EXPECT_EQ(std::wcslen(buffer), 259u);
    EXPECT_FALSE(voxa::PluginSubfolderPathW(std::wstring(260 - folderLength, L'v').c_str(), buffer, 260));
    EXPECT_STREQ(buffer, L"");
}

} // namespace
