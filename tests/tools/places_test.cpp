#include "places.h"
#include "simhost/test_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using voxa_check::FindVoxaFolder;

// Game folders as players lay them out, the checker in voxa-translators or beside the game:
// the VOXA folder it checks is the one the serving voxa.asi reads, and where VOXA lies
// elsewhere it says so.
TEST(PlacesTest, TheVoxaFolderIsTheOneBesideTheServingPlugin) {
    struct Layout {
        std::vector<std::string> files; // a name ending in '\' is a folder
        std::string checkerIn;          // the checker's folder
        std::string found;              // the VOXA folder checked; empty: none
        std::string code;               // the finding's code; empty: none
        std::string message;            // the start of its message, after the game folder
    };
    const Layout layouts[] = {
        {{"voxa.asi", "VOXA\\"}, "voxa-translators\\", "VOXA", "", ""},
        {{"voxa.asi", "VOXA\\"}, "", "VOXA", "", ""},
        {{"scripts\\voxa.asi", "scripts\\VOXA\\"}, "voxa-translators\\", "scripts\\VOXA", "", ""},
        {{"Plugins\\voxa.asi", "Plugins\\VOXA\\"}, "voxa-translators\\", "plugins\\VOXA", "", ""},
        // The loader loads its sub-folders first: the copy in scripts serves.
        {{"voxa.asi", "scripts\\voxa.asi", "scripts\\VOXA\\", "VOXA\\"},
         "voxa-translators\\",
         "scripts\\VOXA",
         "",
         ""},
        {{"scripts\\voxa.asi", "VOXA\\"},
         "voxa-translators\\",
         "VOXA",
         "V513",
         "voxa.asi lies in <game>scripts\\, so voxa looks for <game>scripts\\VOXA, but the VOXA folder lies in <game>"},
        {{"voxa.asi", "scripts\\voxa.asi", "VOXA\\"},
         "voxa-translators\\",
         "VOXA",
         "V513",
         "voxa.asi lies in <game>scripts\\ (the copy the game loads first)"},
        {{"scripts\\voxa.asi"},
         "voxa-translators\\",
         "",
         "V508",
         "voxa.asi lies in <game>scripts\\, so voxa looks for <game>scripts\\VOXA, and there is no VOXA folder there"},
        // No game around it: a translator's own copy of VOXA.
        {{"VOXA\\"}, "voxa-translators\\", "VOXA", "", ""},
        {{"voxa-translators\\VOXA\\"}, "voxa-translators\\", "voxa-translators\\VOXA", "", ""},
        {{},
         "voxa-translators\\",
         "",
         "V508",
         "found no voxa.asi and no VOXA folder; looked in <game>voxa-translators\\VOXA and <game>VOXA"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.files.empty() ? "nothing" : layout.files[0] + " ... " + layout.code);
        sim::TempFolder game;
        const std::string root = game.path();
        game.MakeFolder("voxa-translators");
        for (const std::string& file : layout.files)
            file.back() == '\\' ? (void)game.MakeFolder(file) : (void)game.WriteFile(file, "x");
        const voxa_check::VoxaPlace place = FindVoxaFolder(root + layout.checkerIn);
        // Windows compares names without case; the folder is reported as the loader's list names it.
        EXPECT_EQ(_stricmp(place.folder.c_str(), layout.found.empty() ? "" : (root + layout.found).c_str()),
                  0)
            << place.folder;
        if (layout.code.empty()) {
            EXPECT_TRUE(place.findings.empty()) << place.findings[0].message;
            continue;
        }
        ASSERT_EQ(place.findings.size(), 1u);
        EXPECT_EQ(voxa_check::Describe(place.findings[0].rule).code, layout.code);
        std::string message = layout.message;
        for (std::size_t at; (at = message.find("<game>")) != std::string::npos;)
            message.replace(at, 6, root);
        EXPECT_EQ(place.findings[0].message.rfind(message, 0), 0u) << place.findings[0].message;
    }
}

// Waiting for Enter only where nobody else will read the window: the checker alone on its
// console, with both ends of it a console.
TEST(PlacesTest, OnlyTheConsolesOwnerWaits) {
    EXPECT_TRUE(voxa_check::OwnsItsConsole({1, true, true})) << "double-clicked in Explorer";
    EXPECT_FALSE(voxa_check::OwnsItsConsole({2, true, true})) << "started from a command prompt";
    EXPECT_FALSE(voxa_check::OwnsItsConsole({0, false, false})) << "no console at all";
    EXPECT_FALSE(voxa_check::OwnsItsConsole({1, false, true})) << "input from a pipe or a file";
    EXPECT_FALSE(voxa_check::OwnsItsConsole({1, true, false})) << "output to a pipe or a file";
}

} // namespace
