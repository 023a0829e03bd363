// The demo's account, run inside the end-to-end program: the text voxa-demo.exe prints.

#include "demo/demo_report.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Runs the whole demo into one string, then looks for each expected passage somewhere in it.
TEST(DemoTest, TellsWhatThePluginDoesForAPolishPlayer) {
    std::string report;
    // If RunDemo throws, ASSERT_NO_THROW ends the test and prints whatever the report holds by
    // then.
    ASSERT_NO_THROW(RunDemo(report)) << report;
    // Each entry is an ECMAScript pattern, not literal text: "." matches either path separator, "
    // +" allows any run of spaces, "[0-9]+" takes an index that may vary, and parentheses and
    // carets are escaped.
    const char* expected[] = {
        "text conversion +3 of 3 places",
        "formatted text drawing +8 of 8 places",
        " +[0-9]+  Polski +\\(from VOXA\\)",
        "   2  Fran.+ais +\\(built in\\)",
        "primary language 21\\),\nso the game starts in Polski \\(index [0-9]+\\)",
        "  Page 2 of 2:\n      \\^ \\(more above\\)\n      Svenska\n      Turkce",
        "VOXA.Polski.DATA/PC_Text/polski.gxt",
        "VOXA.Polski.LEVELS/DOCKS/PC_Text/PC_DOCKS_PL.GXT",
        "written with the letters themselves, for Polski: +Za#<F3>## g##l# ja##\n",
        "written at Polski's places, for Polski: +Za<BF><F3><B3><E6> g<EA><9C>l<B9> ja<9F><F1>\n +which Polski's font draws as \"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144\"",
        "the same text for English: +Za#### g##l# ja##",
        "\n    > English\n",
        "\n      Polski   \\(the game's language now\\)\n",
        "\\(the game's folder written as <game>.\\):\n  voxa: voxa ",
        "56 font tables and 7 texture dictionaries",
        "voxa: reading the languages in <game>.VOXA.\n",
        "voxa: language [0-9]+: NameKey \"POLSKI\", folder Polski\n",
        "voxa: 7 extra languages found\n  voxa: build check passed: 42 rows written",
        "voxa: starting language: Windows language 0x0415 \\(primary language 21\\) gives NameKey \"POLSKI\"",
    };
    // regex_search matches anywhere, so passages may come in any order with other text between
    // them; a failure names the pattern and prints the full report.
    for (const char* line : expected)
        EXPECT_TRUE(std::regex_search(report, std::regex(line))) << "missing: " << line << "\n" << report;
}

} // namespace
