/*
 * Tests the mapping between host language indices, catalogue records and menu rows, and the choice
 * of a starting language from the Windows user language. Indices 0 to 4 are the built-in
 * languages, and index 5 + n is catalogue record n. Each test starts from a reset plug-in with an
 * empty catalogue.
 */
#include "catalogue/language_index.h"
#include "core/startup_log.h"
#include "simhost/plugin_state.h"
#include "simhost/test_folders.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using voxa::CatalogueEntryForIndex;

int BuiltInAnswerForThisProcess();

class LanguageIndexTest : public ::testing::Test {
  protected:
    void SetUp() override { sim::ResetPlugin(); }
};

TEST_F(LanguageIndexTest, IndicesWithoutARecord) {
    EXPECT_EQ(CatalogueEntryForIndex(4), nullptr);
    EXPECT_EQ(CatalogueEntryForIndex(5), nullptr); // empty catalogue
    // With two records only 5 and 6 have one; built-in indices, negatives, 7 and the int32
    // extremes all give null.
    sim::AddLanguage("A");
    sim::AddLanguage("B");
    for (int index : {0, 4, -1, -5, 7, INT32_MIN, INT32_MAX})
        EXPECT_EQ(CatalogueEntryForIndex(index), nullptr) << index;
    EXPECT_EQ(CatalogueEntryForIndex(5)->NameKey, "A");
    EXPECT_EQ(CatalogueEntryForIndex(6)->NameKey, "B");
}

TEST_F(LanguageIndexTest, TheCurrentLanguageIsReadFromTheHostEachTime) {
    sim::AddLanguage("A");
    sim::AddLanguage("B").UseWholeAsciiTable = true;
    // Between the calls only the host's index changes, so each differing answer shows that nothing
    // is cached.
    sim::SetLanguageIndex(6);
    EXPECT_EQ(voxa::CurrentLanguageRecord()->NameKey, "B");
    EXPECT_TRUE(voxa::CurrentLanguageUsesWholeAsciiTable());
    sim::SetLanguageIndex(5);
    EXPECT_FALSE(voxa::CurrentLanguageUsesWholeAsciiTable());
    // Built-in indices have no record, so they never use the whole ASCII table.
    for (int builtIn = 0; builtIn < 5; ++builtIn) {
        sim::SetLanguageIndex(builtIn);
        EXPECT_EQ(voxa::CurrentLanguageRecord(), nullptr);
        EXPECT_FALSE(voxa::CurrentLanguageUsesWholeAsciiTable());
    }
}

TEST_F(LanguageIndexTest, MenuRowsListTheBuiltInLanguagesInMenuOrder) {
    // Row 1 shows language 2 and row 3 shows language 1, so menu order differs from index order.
    const int expected[] = {0, 2, 3, 1, 4};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(voxa::MenuRowToLanguage(row), expected[row]);
    // The first extra language's row is just past the built-in table.
    for (int extra : {5, 7})
        EXPECT_EQ(voxa::MenuRowToLanguage(extra), extra);
    // Values outside the built-in rows pass through unchanged, -1 included.
    EXPECT_EQ(voxa::MenuRowToLanguage(-1), -1);
}

// The built-in answer for this process's Windows language: German 1, Spanish 4, French 2,
// Italian 3, anything else 0.
int BuiltInAnswerForThisProcess() {
    // The low ten bits of the language id are the primary language; the sub-language bits above
    // them are ignored.
    switch (GetUserDefaultLangID() & 0x3FF) {
    case 7:
        return 1;
    case 10:
        return 4;
    case 12:
        return 2;
    case 16:
        return 3;
    default:
        return 0;
    }
}

TEST_F(LanguageIndexTest, TheSystemLanguageChoosesTheDefault) {
    // The test runs under several Windows languages; CTest says which answer it expects.
    if (const char* expected = std::getenv("VOXA_EXPECTED_DEFAULT")) {
        EXPECT_EQ(voxa::DefaultLanguageFromSystem(), std::atoi(expected));
    }
    EXPECT_EQ(voxa::DefaultLanguageFromSystem(), BuiltInAnswerForThisProcess());
    // The log names the built-in language chosen, once.
    static const char* const kNames[] = {"English", "German", "French", "Italian", "Spanish"};
    sim::TempFolder temp;
    std::string text;
    // The log holds only the one line for the built-in choice, and the expected text is built from
    // the same language id and answer.
    ASSERT_TRUE(sim::WriteKeptLog(temp, text));
    char line[160];
    std::snprintf(
        line, sizeof line,
        "voxa: starting language: Windows language 0x%04X (primary language %d) gives %s (index %d, built in)\r\n",
        GetUserDefaultLangID(), GetUserDefaultLangID() & 0x3FF, kNames[BuiltInAnswerForThisProcess()],
        BuiltInAnswerForThisProcess());
    EXPECT_EQ(text, line);
    // A record with -1 matches no Windows language, so the built-in answer stands.
    sim::AddLanguage("NONE", -1);
    sim::AddLanguage("OTHER", 0x3FF - 1); // no real primary language
    EXPECT_EQ(voxa::DefaultLanguageFromSystem(), BuiltInAnswerForThisProcess());
}

TEST_F(LanguageIndexTest, TheFirstMatchingRecordWins) {
    const int primary = GetUserDefaultLangID() & 0x3FF;
    sim::AddLanguage("NONE", -1);
    sim::AddLanguage("OTHER", primary + 1);
    sim::AddLanguage("MATCH", primary);
    sim::AddLanguage("ALSO", primary);
    // MATCH is record 2, so the first primary-language match gives index 5 + 2 = 7. ALSO matches
    // too but comes later, and OTHER is one primary language off.
    EXPECT_EQ(voxa::DefaultLanguageFromSystem(), 7);
    // The full language id never matches, only the primary language.
    voxa::LanguageCatalogue[2].WindowsLangID = GetUserDefaultLangID();
    voxa::LanguageCatalogue[3].WindowsLangID = -1;
    // The full id differs from the primary language only when sub-language bits are set; otherwise
    // MATCH would still match, so the check is skipped.
    if (GetUserDefaultLangID() != primary) {
        EXPECT_EQ(voxa::DefaultLanguageFromSystem(), BuiltInAnswerForThisProcess());
    }
}

TEST_F(LanguageIndexTest, ARecordForAnySystemLanguageWinsFromItsPlace) {
    sim::AddLanguage("ANY", 0);
    sim::AddLanguage("THIS", GetUserDefaultLangID() & 0x3FF);
    // Record 0, with WindowsLangID 0, matches every system language and comes first, so index 5
    // wins over THIS at index 6.
    EXPECT_EQ(voxa::DefaultLanguageFromSystem(), 5);
}

} // namespace
