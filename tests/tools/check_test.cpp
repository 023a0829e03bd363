// What the checker makes of a VOXA folder: each mistake and layout with its cause and fix.

#include "checker_fixture.h"

namespace {

// GoodLanguage makes a language folder under voxa with the given lines added to its lang.ini. The
// report must list that folder with no warnings and print each resolved path. The expected
// game-text path joins the language folder with a backslash but writes the text part with forward
// slashes, so the exact separators the checker prints are pinned too.
TEST_F(CheckerTest, AGoodLanguageHasNoWarningAndItsPathsResolved) {
    GoodLanguage("Polski", "WindowsLangID=21\r\nUseWholeAsciiTable=1\r\n");
    const auto report = CheckVoxaFolder(voxa, withRoot);
    EXPECT_TRUE(report.ok());
    ASSERT_EQ(report.languages.size(), 1u);
    // The one language found is expected at index 5, not 0, so a report's index is not its
    // position in report.languages.
    EXPECT_EQ(report.languages[0].index, 5);
    EXPECT_TRUE(report.languages[0].warnings.empty()) << Output();
    const std::string output = Output();
    // With withRoot, %GAMEPATH% in TextDirectory leads to DATA/PC_Text under the language folder.
    // Compare the test with the text root OTHER below, where the same file is looked for under
    // OTHER instead.
    EXPECT_NE(output.find("game text: " + voxa + "Polski\\DATA/PC_Text/good.gxt\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("DataFile: " + voxa + "Polski\\fonts.dat\n"), std::string::npos);
    // A UseWholeAsciiTable value of 1 is printed as yes.
    EXPECT_NE(output.find("UseWholeAsciiTable: yes"), std::string::npos);
    // The summary is matched with its line end, so a second warning or a second language would
    // change the text and fail the test.
    EXPECT_NE(output.find("1 language(s), 0 warning(s)\n"), std::string::npos);
}

TEST_F(CheckerTest, AFolderTooLongToBeFound) {
    GoodLanguage("Short");
    // With v the length of voxa (which ends in a backslash), name has 260 - v - 9 + 1 = 252 - v
    // characters. voxa + name + "\\lang.ini" is then v + (252 - v) + 9 = 261 characters, past the
    // 259 the warning names. For example, with v = 40 the name is 212 characters long.
    const std::string name(260 - voxa.size() - 9 + 1, 'x');
    // sim's long-path helpers make the folder and an empty lang.ini. The checker must flag these
    // by the length of the path rather than read them.
    ASSERT_TRUE(sim::MakeLongFolder(voxa + name));
    ASSERT_TRUE(sim::WriteLongFile(voxa + name + "\\lang.ini", ""));
    ExpectWarning("folder \"" + name + "\": the path of its lang.ini is longer than 259 characters");
    // The overlong folder yields only a report warning, not a language, so the count stays at the
    // one language Short.
    EXPECT_EQ(CheckVoxaFolder(voxa, withRoot).languages.size(), 1u);
}

// A and B share 25, so B gets the twin-id warning that names A. C's 0 stands for every Windows
// language, as the V208 message below says. D comes after C, so its 7 can never choose it.
TEST_F(CheckerTest, AnyLanguageShadowsTheLaterOnesAndTwinIdsTheSecond) {
    GoodLanguage("A", "WindowsLangID=25\r\n");
    GoodLanguage("B", "WindowsLangID=25\r\n");
    GoodLanguage("C", "WindowsLangID=0\r\n");
    GoodLanguage("D", "WindowsLangID=7\r\n");
    // Output() is all this test reads; each warning is matched in its text.
    const std::string output = Output();
    EXPECT_NE(output.find("warning: WindowsLangID 25 is also \"A\"'s"), std::string::npos) << output;
    EXPECT_NE(output.find("warning: WindowsLangID 7 never chooses this language: \"C\" comes first"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("WindowsLangID 25 never chooses"), std::string::npos) << "A and B come before C";
}

TEST_F(CheckerTest, AGivenTextRootIsTheOneLookedIn) {
    GoodLanguage("A");
    // The text root is given as {"OTHER", true}. The game text is then looked for at
    // A\OTHER/PC_Text/good.gxt, where nothing was written, rather than under DATA as with
    // withRoot.
    const auto report = CheckVoxaFolder(voxa, {"OTHER", true});
    const std::string output = voxa_check::Format(report);
    EXPECT_NE(output.find("the game text file does not exist: " + voxa + "A\\OTHER/PC_Text/good.gxt"),
              std::string::npos)
        << output;
    // A missing game text file makes the check fail, not only warn.
    EXPECT_FALSE(report.ok());
}

// Each language breaks one rule, after a folder that is no language: every warning lands on
// its own language, and the clean one stays quiet.
TEST_F(CheckerTest, EachLanguagesWarningsAreItsOwn) {
    // MakeFolder only creates the folder. With no lang.ini inside, it can yield no language.
    temp.MakeFolder("VOXA\\A_NoLanguage");
    // Each language breaks one rule through its added lines. These are a UTF-8 value beyond ASCII,
    // a ';' comment kept inside a value, NameKey given a second time, and a key under a repeated
    // [LANG] header.
    GoodLanguage("B_Utf8", "LevelGXTPostfix=_Espa\xC3\xB1ol\r\n");
    GoodLanguage("C_Comment", "LevelGXTPostfix=_PL ;Polish\r\n");
    GoodLanguage("D_Twice", "NameKey=OTHER\r\n");
    GoodLanguage("E_Second", "[LANG]\r\nWindowsLangID=21\r\n");
    GoodLanguage("F_Clean");
    const auto report = CheckVoxaFolder(voxa, withRoot);
    // Only the start of each message is matched, so the text after it may change. Ini lines count
    // the first [LANG] line as 1, so the first added line is 7.
    const std::map<std::string, std::string> expected = {
        {"B_Utf8", "lang.ini is UTF-8 with letters beyond ASCII"},
        {"C_Comment", "LevelGXTPostfix (line 7) holds \";Polish\""},
        {"D_Twice", "NameKey is given twice in [LANG]"},
        {"E_Second", "WindowsLangID (line 8) stands in a second [LANG] section"},
    };
    // There are five languages: every folder but A_NoLanguage, which holds no lang.ini and so
    // appears only among the report's own warnings.
    ASSERT_EQ(report.languages.size(), 5u);
    for (const auto& language : report.languages) {
        const auto want = expected.find(language.folder);
        if (want == expected.end()) {
            // Folders missing from expected, here only F_Clean, must have no warnings at all.
            // Comparing whole message lists prints any stray ones on failure.
            EXPECT_EQ(MessagesOf(language.warnings), Messages{}) << language.folder;
            continue;
        }
        ASSERT_EQ(language.warnings.size(), 1u) << language.folder;
        // rfind(x, 0) == 0 is a starts-with test, since it looks for x only at position 0.
        EXPECT_EQ(language.warnings[0].message.rfind(want->second, 0), 0u)
            << language.folder << ": " << language.warnings[0].message;
    }
    // The folder warning belongs to the report, not to any language, and is matched in full.
    EXPECT_EQ(MessagesOf(report.warnings), Messages{"folder \"A_NoLanguage\": it holds no lang.ini"});
    EXPECT_FALSE(report.ok()) << "a folder that yields no language fails the check";
}

} // namespace

namespace {

// A clean language's lang.ini with one key left out and lines added after the others (from
// line 6 or 7 on).
std::string CleanIni(const std::string& drop = "", const std::string& add = "") {
    std::string ini = "[LANG]\r\n";
    for (const std::string line : {"NameKey=SUOMI", "TextDirectory=%GAMEPATH%", "GameGXTName=good.gxt",
                                   "DataFile=fonts.dat", "TextureFile=fonts.txd"})
        if (drop.empty() || !line.starts_with(drop + "="))
            ini += line + "\r\n";
    // add is appended as given, so it must bring its own line ends. A row whose add has no final
    // line end tests a last line left unended.
    return ini + add;
}

// The clean language's lines joined by another line end.
std::string CleanIniEndedBy(const std::string& end, const std::string& add = "") {
    // add is joined before the swap, so its CR LF ends are replaced too. CleanIniEndedBy("\r",
    // "WindowsLangID=none\r") thus gives a file of bare CR lines.
    std::string ini = CleanIni("", add);
    // Each pass searches from the start again. The loop ends because every replaced CR LF is gone;
    // an end that itself held CR LF would be found again and again, and the loop would never
    // finish.
    for (std::size_t at; (at = ini.find("\r\n")) != std::string::npos;)
        ini.replace(at, 2, end);
    return ini;
}

// A file of the language folder, beside the clean one's: contents, or "<folder>", or
// "<gone>" to remove the clean one's file.
using Files = std::vector<std::pair<std::string, std::string>>;

// A row of the mistake table holds a whole lang.ini, the warning expected first, and how the
// report and its summary must come out. For example, a misspelled key whose real key is also given
// is V201 and still loads, while one whose real key is absent is V212 and fails.
struct Mistake {
    std::string ini;      // the whole lang.ini
    std::string code;     // the first warning's code; empty: the language must stay quiet
    std::string message;  // the start of its message, its line included
    std::string fix;      // the start of its fix; empty: the rule's own
    bool loads;           // whether the check passes
    bool aloneIsTheCause; // no other warning repeats its symptoms
    // Extra files are written after the default good.gxt, fonts.dat and fonts.txd. An entry of the
    // same name therefore replaces a default, as the empty fonts.dat of the zero-byte row does.
    Files files = {};
    // This code is looked for in brackets anywhere in the output. It serves rows whose first
    // warning brings a second, such as a lone byte-order mark, which leaves no [LANG] line.
    std::string also = {}; // a second code the output must hold
};

} // namespace

// Each mistake made once, in a language that is otherwise clean, with its files all there, and
// checked as by double-click (no text root given): the warning says where, what Windows reads,
// and a fix in the language's own words. The legal files are rows that stay quiet.
TEST_F(CheckerTest, EachMistakeIsNamedWithItsCauseAndLegalFilesStayQuiet) {
    // The UTF-8 byte-order mark is put before the file's text in the rows that test it.
    const std::string bom = "\xEF\xBB\xBF";
    // This is the level text folder, relative to the language folder. For the level DOCKS, voxa
    // asks for PC_DOCKS plus the postfix plus .GXT. So a postfix of _FI, or _fi in the quiet row,
    // matches PC_DOCKS_FI.GXT there.
    const std::string levels = "LEVELS\\DOCKS\\PC_Text\\";
    // Worked values: 0x0B is 11 and 0xaf is 175. 0o13 is 1*8+3 = 11, and 0b1011 is 8+2+1 = 11.
    // 0b12 stops at the 2 and reads 1, and 0X15 stops at the capital X and reads 0. 1035 = 1024 +
    // 11, so its low ten bits give 11, while 1024's give 0. NmeKy is two deletions from NameKey
    // and DataFileNam three insertions from DataFile, so both are suggested; DataFileName is four
    // away and is not. abcd.dat is three substitutions from xyzd.dat but four from wxyz.dat.
    const Mistake mistakes[] = {
        // Keys
        {CleanIni("", "LevelGXTPostfx=_FI\r\n"), "V212",
         "LevelGXTPostfx: no such key (line 7); did you mean LevelGXTPostfix? Windows reads the line, but voxa never asks for it, so its value is lost, and the language has no LevelGXTPostfix",
         "Write LevelGXTPostfix=_FI", false, true},
        {CleanIni("", "UseWholeASCIITabel=1\r\n"), "V212",
         "UseWholeASCIITabel: no such key (line 7); did you mean UseWholeAsciiTable?",
         "Write UseWholeAsciiTable=1", false, true},
        {CleanIni("DataFile", "DataFlie=fonts.dat\r\n"), "V212",
         "DataFlie: no such key (line 6); did you mean DataFile?", "Write DataFile=fonts.dat", false, true},
        {CleanIni("TextDirectory", "TextDirectroy=%GAMEPATH%\r\n"), "V212",
         "TextDirectroy: no such key (line 6); did you mean TextDirectory?", "Write TextDirectory=%GAMEPATH%",
         false, true},
        {CleanIni("", "LevelGXTPostfix=_FI\r\nLevelGXTPostfx=_FI\r\n"), "V201",
         "LevelGXTPostfx: no such key (line 8); did you mean LevelGXTPostfix?",
         "Remove the line: LevelGXTPostfix is given already", true, true},
        {CleanIni("", "Colour=red\r\n"), "V201",
         "Colour: no such key (line 7); the keys are NameKey, TextureFile, DataFile", "", true, true},
        // A misspelling is at most three edits off a key.
        {CleanIni("NameKey", "NmeKy=SUOMI\r\n"), "V212", "NmeKy: no such key (line 6); did you mean NameKey?",
         "Write NameKey=SUOMI", false, true},
        {CleanIni("NameKey", "NemeKay=SUOMI\r\n"), "V212",
         "NemeKay: no such key (line 6); did you mean NameKey?", "Write NameKey=SUOMI", false, true},
        {CleanIni("", "DataFileNam=x\r\n"), "V201",
         "DataFileNam: no such key (line 7); did you mean DataFile?",
         "Remove the line: DataFile is given already", true, true},
        {CleanIni("", "DataFileName=x\r\n"), "V201", "DataFileName: no such key (line 7); the keys are", "",
         true, true},
        {CleanIni("", "GameGXTName good.gxt\r\n"), "V202", "\"GameGXTName good.gxt\" (line 7) has no '='",
         "Write the key, '=' and the value on one line: GameGXTName=good.gxt", true, true},
        {CleanIni("NameKey", "NameKey: SUOMI\r\n"), "V202", "\"NameKey: SUOMI\" (line 6) has no '='",
         "Write the key, '=' and the value on one line: NameKey=SUOMI", true, false},
        {CleanIni("", "WindowsLangID=Finnish\r\n"), "V208",
         "WindowsLangID (line 7) is \"Finnish\", not a number: Windows reads 0, which stands for every Windows language",
         "Write WindowsLangID= the Windows primary language's number (21 for Polish), or WindowsLangID=-1",
         true, true},
        {CleanIni("", "UseWholeAsciiTable=yes\r\n"), "V208",
         "UseWholeAsciiTable (line 7) is \"yes\", not a number: Windows reads 0, which is off",
         "Write UseWholeAsciiTable=1 to keep the letters from 128 to 255", true, true},
        {CleanIni("", "WindowsLangID=0x0B\r\n"), "V208",
         "WindowsLangID (line 7) is \"0x0B\", not a number: Windows reads 11", "Write WindowsLangID=11", true,
         true},
        {CleanIni("", "WindowsLangID=0xf\r\n"), "V208",
         "WindowsLangID (line 7) is \"0xf\", not a number: Windows reads 15", "Write WindowsLangID=15", true,
         true},
        {CleanIni("", "WindowsLangID=1023\r\n"), "", "", "", true, true},
        // Windows knows the prefixes in lower case only, and stops at a digit the base lacks.
        {CleanIni("", "WindowsLangID=0X15\r\n"), "V208",
         "WindowsLangID (line 7) is \"0X15\", not a number: Windows reads 0",
         "Write WindowsLangID= the Windows primary language's number", true, true},
        {CleanIni("", "WindowsLangID=0b12\r\n"), "V208",
         "WindowsLangID (line 7) is \"0b12\", not a number: Windows reads 1",
         "Write WindowsLangID= the Windows primary language's number", true, true},
        {CleanIni("", "LevelGXTPostfix=;_FI\r\n"), "V204", "LevelGXTPostfix (line 7) holds \";_FI\"",
         "Write LevelGXTPostfix= and put the comment", true, true},
        {CleanIni("", "WindowsLangID=0xaf\r\n"), "V208",
         "WindowsLangID (line 7) is \"0xaf\", not a number: Windows reads 175", "Write WindowsLangID=175",
         true, true},
        {CleanIni("", "WindowsLangID=0x\r\n"), "V208",
         "WindowsLangID (line 7) is \"0x\", not a number: Windows reads 0",
         "Write WindowsLangID= the Windows primary language's number", true, true},
        {CleanIni("", "WindowsLangID=0o13\r\n"), "V208",
         "WindowsLangID (line 7) is \"0o13\", not a number: Windows reads 11", "Write WindowsLangID=11", true,
         true},
        {CleanIni("", "WindowsLangID=0b1011\r\n"), "V208",
         "WindowsLangID (line 7) is \"0b1011\", not a number: Windows reads 11", "Write WindowsLangID=11",
         true, true},
        {CleanIniEndedBy("\r", "WindowsLangID=none\r"), "V208",
         "WindowsLangID (line 7) is \"none\", not a number: Windows reads 0",
         "Write WindowsLangID= the Windows primary language's number", true, true},
        {CleanIni("", "WindowsLangID=1035\r\n"), "V401",
         "WindowsLangID (line 7) is 1035, a whole Windows language id: voxa compares only the primary language, so it never matches; its primary language is 11",
         "Write WindowsLangID=11", true, true},
        {CleanIni("", "WindowsLangID=1024\r\n"), "V401",
         "WindowsLangID (line 7) is 1024, a whole Windows language id whose primary language, its low ten bits, is 0",
         "Write the primary language this language stands for (WindowsLangID=11 for Finnish), or WindowsLangID=-1",
         true, true},
        {CleanIni("", "WindowsLangID=7\r\n"), "V402",
         "WindowsLangID (line 7) is 7, the primary language of German, a built-in language: players whose Windows is in German start in this language instead",
         "", true, true},
        {CleanIni("", "#WindowsLangID=0\r\n"), "V211",
         "line 7 begins with '#': Windows takes \"#WindowsLangID\" for a key, not for a comment",
         "To keep it a comment, begin it with ';': ;WindowsLangID=0", true, true},
        {CleanIni("", "# the Finnish levels\r\n"), "V211", "line 7 begins with '#'",
         "To keep it a comment, begin it with ';': ; the Finnish levels", true, true},
        {CleanIni("", "LevelGXTPostfix=\r\n"), "V206", "LevelGXTPostfix (line 7) is present but empty", "",
         true, true},
        {CleanIni("NameKey", "NameKey=\r\n"), "V206",
         "NameKey (line 6) is present but empty: the name key is empty, not UNKNOWNLANG", "", true, true},
        {CleanIni("", "LevelGXTPostfix=" + std::string(260, 'p') + "\r\n"), "V207",
         "LevelGXTPostfix (line 7) is 260 characters long and is cut to its first 259", "", true, true},
        {CleanIni("NameKey", "NameKey=" + std::string(64, 'k') + "\r\n"), "V210",
         "NameKey is longer than 63 characters", "", true, true},
        {CleanIni("NameKey", "NameKey=" + std::string(63, 'k') + "\r\n"), "", "", "", true, true},
        {CleanIni("", "LevelGXTPostfix=" + std::string(259, 'p') + "\r\n"), "", "", "", true, true},
        // A quarter of the bytes NUL is UTF-16 saved without its mark; fewer are stray.
        {std::string("ab\0c", 4), "V104", "lang.ini holds NUL bytes but no byte-order mark", "", false, true},
        {CleanIni("NameKey"), "V209", "NameKey is missing", "", true, true},
        {CleanIni("TextDirectory"), "V304", "TextDirectory is not given", "", false, true},
        {CleanIni("GameGXTName"), "V306", "GameGXTName is not given", "", false, true},
        {CleanIni("DataFile", "DataFile=d\\d.dat\r\n"), "V302",
         "DataFile names a file that does not exist: ", "", false, true},
        // Where Windows reads no [LANG] key
        {"NameKey=SUOMI\r\n" + CleanIni("NameKey"), "V110",
         "NameKey (line 1) stands above the [LANG] line: Windows reads a key only in its own section",
         "Move the line under the [LANG] line", false, true},
        {CleanIni("DataFile", "[Fonts]\r\nDataFile=fonts.dat\r\n"), "V110",
         "DataFile (line 7) stands under [Fonts], not under [LANG]",
         "Move the line under [LANG], or remove the line [Fonts]", false, true},
        {CleanIni("TextDirectory", "[Text]\r\nTextDirectory=%GAMEPATH%\r\n"), "V110",
         "TextDirectory (line 7) stands under [Text], not under [LANG]", "", false, true},
        {"[LANG\r\n" + CleanIni().substr(8), "V109",
         "\"[LANG\" (line 1) has no closing ']': it is no section line", "", false, true},
        {CleanIni().substr(8), "V107", "lang.ini has no [LANG] line", "", false, true},
        {"", "V106", "lang.ini is empty", "", false, true},
        {" \r\n\t\r\n\x1A", "V106", "lang.ini is empty", "", false, true},
        {bom + "[LANG] ; Polish\r\n" + CleanIni().substr(8), "V101",
         "lang.ini starts with a UTF-8 byte-order mark: Windows does not recognise it and reads the first line as \"\xC3\xAF\xC2\xBB\xC2\xBF[LANG] ; Polish\", which is no section header",
         "", false, true},
        {bom, "V108", "lang.ini starts with a UTF-8 byte-order mark", "", false, false, {}, "V107"},
        {bom + "; Suomi\r\n" + CleanIni(), "V108",
         "lang.ini starts with a UTF-8 byte-order mark: Windows does not recognise it and reads it as part of the first line, \"; Suomi\"",
         "", true, true},
        {CleanIni() + std::string("LevelGXTPostfix=_F\0I\r\n", 22) + std::string(300, 'z'), "V105",
         "lang.ini holds a NUL byte on line 7", "", true, false},
        // Paths voxa builds, and the files there
        {CleanIni("DataFile", "DataFile=C:\r\n"), "V301", "DataFile (line 6) begins with a drive", "", false,
         true},
        {CleanIni("TextDirectory", "TextDirectory=C:\r\n"), "V301",
         "TextDirectory (line 6) begins with a drive", "", false, true},
        {CleanIni("TextDirectory", "TextDirectory=sub%GAMEPATH%\r\n"), "V307",
         "the game text file does not exist: ", "", false, true},
        {CleanIni("TextureFile", "TextureFile=C:\\Games\\fonts.txd\r\n"), "V301",
         "TextureFile (line 6) begins with a drive, \"C:\\Games\\fonts.txd\"", "", false, true},
        {CleanIni("DataFile", "DataFile=font.dat\r\n"), "V302", "DataFile names a file that does not exist: ",
         "Write DataFile=fonts.dat, or rename the file", false, true},
        // The file meant: a name at most three edits off (or a third of its length); beyond that, none.
        {CleanIni("DataFile", "DataFile=abcd.dat\r\n"), "V302", "DataFile names a file that does not exist: ",
         "Write DataFile=xyzd.dat", false, true, Files{{"xyzd.dat", "x"}}},
        {CleanIni("DataFile", "DataFile=abcd.dat\r\n"), "V302", "DataFile names a file that does not exist: ",
         "Check the file's name", false, true, Files{{"wxyz.dat", "x"}}},
        {CleanIni("DataFile", "DataFile=fonts\\font.dat\r\n"), "V302",
         "DataFile names a file that does not exist: ", "Write DataFile=fonts\\fonts.dat", false, true,
         Files{{"fonts\\fonts.dat", "x"}}},
        {CleanIni("TextureFile", "TextureFile=fonts\r\n"), "V308", "TextureFile names a folder, not a file: ",
         "Write TextureFile=fonts\\fonts.txd", false, true, Files{{"fonts\\fonts.txd", "x"}}},
        {CleanIni(), "V309", "DataFile names a file of 0 bytes: ", "", false, true, Files{{"fonts.dat", ""}}},
        {"[LANG]\r\nNameKey=SUOMI\r\nTextDirectory=%GAMEPATH%\r\nGameGXTName=good.gxt\r\nDataFile=fonts.txd\r\nTextureFile=fonts.dat\r\n",
         "V310", "DataFile and TextureFile are swapped", "Write DataFile=fonts.dat and TextureFile=fonts.txd",
         false, true},
        {CleanIni("GameGXTName", "GameGXTName=suomi.gxt\r\n"), "V307", "the game text file does not exist: ",
         "Write GameGXTName=good.gxt, or rename the file", false, true},
        {CleanIni("TextDirectory", "TextDirectory=%gamepath%\r\n"), "V312",
         "TextDirectory (line 6) holds \"%gamepath%\": voxa replaces the placeholder only in capitals",
         "Write TextDirectory=%GAMEPATH%", false, true},
        {CleanIni("TextDirectory", "TextDirectory=text\r\n"), "V305",
         "TextDirectory \"text\" does not end in a separator", "Write TextDirectory=text\\", false, true,
         Files{{"text\\good.gxt", "x"}}},
        {CleanIni("", "LevelGXTPostfix=_FI.gxt\r\n"), "V311",
         "LevelGXTPostfix \"_FI.gxt\" ends in .gxt: voxa adds .GXT itself", "Write LevelGXTPostfix=_FI",
         false, true},
        {CleanIni("", "LevelGXTPostfix=FI\r\n"), "V311",
         "no level text file there is named as voxa asks for: for the level DOCKS it asks for PC_DOCKSFI.GXT, and \"PC_DOCKS_FI.GXT\" lies there",
         "Write LevelGXTPostfix=_FI", false, true, Files{{levels + "PC_DOCKS_FI.GXT", "x"}}},
        {CleanIni("TextDirectory", "TextDirectory=text\\\r\nLevelGXTPostfix=_FIN\r\n"), "V311",
         "no level text file there ends in \"_FIN.GXT\"",
         "Write LevelGXTPostfix= the part of \"PC_DOCKS_FI.GXT\" between the level's name and .GXT", false,
         true, Files{{"text\\good.gxt", "x"}, {"text\\PC_DOCKS_FI.GXT", "x"}}},
        // Legal files: quiet
        {CleanIni() + std::string(1, '\0'), "", "", "", true, true},
        {"; Suomi \xE2\x80\x93 kieli\r\n" + CleanIni(), "", "", "", true, true},
        {CleanIni("NameKey", "NameKey=\"SUOMI\"\r\nLevelGXTPostfix='_FI'\r\n"), "", "", "", true, true},
        {CleanIni("NameKey", "namekey = SUOMI\r\nWINDOWSLANGID=11\r\nusewholeasciitable=-1\r\n"), "", "", "",
         true, true},
        {CleanIni("", "GameGXTName=good.gxt\r\n"), "", "", "", true, true},
        {CleanIniEndedBy("\n"), "", "", "", true, true},
        {CleanIniEndedBy("\r", "WindowsLangID=11"), "", "", "", true, true},
        {CleanIni("", "WindowsLangID=11\f\r\n\tUseWholeAsciiTable = 1 \v\r\n"), "", "", "", true, true},
        {"[lang]\r\n" + CleanIni().substr(8), "", "", "", true, true},
        {"[ LANG ]\r\n" + CleanIni().substr(8), "", "", "", true, true},
        {CleanIni("TextDirectory", "TextDirectory=%GAMEPATH%more\\\r\n"), "", "", "", true, true,
         Files{{"DATA\\PC_Text\\more\\good.gxt", "x"}}},
        {CleanIni("TextDirectory", "TextDirectory=\\text\\\r\n"), "", "", "", true, true,
         Files{{"text\\good.gxt", "x"}}},
        {CleanIni("TextDirectory", "TextDirectory=text/\r\n"), "", "", "", true, true,
         Files{{"text\\good.gxt", "x"}}},
        {CleanIni("TextDirectory", "TextDirectory=text\\..\\text\\\r\n"), "", "", "", true, true,
         Files{{"text\\good.gxt", "x"}}},
        {CleanIni("GameGXTName", "GameGXTName=GOOD.GXT\r\nLevelGXTPostfix=_fi\r\n"), "", "", "", true, true,
         Files{{levels + "PC_DOCKS_FI.GXT", "x"}}},
    };
    // The trace numbers rows from 0, but the folder is named after the increment, so trace row n
    // runs in folder VOXA(n+1). Each row gets a root of its own, so no row sees another's files.
    int row = 0;
    for (const Mistake& mistake : mistakes) {
        SCOPED_TRACE("row " + std::to_string(row) + ": " + mistake.ini);
        const std::string folder = "VOXA" + std::to_string(++row);
        const std::string root = temp.MakeFolder(folder);
        // Every row's language folder is Suomi, so messages and fixes may name paths under it.
        const std::string language = folder + "\\Suomi\\";
        temp.WriteFile(language + "lang.ini", mistake.ini);
        // The three files the clean lang.ini names are written for every row. A clean row
        // therefore finds each file, and only the row's own mistake is left to warn about.
        temp.WriteFile(language + "DATA\\PC_Text\\good.gxt", "x");
        temp.WriteFile(language + "fonts.dat", "x");
        temp.WriteFile(language + "fonts.txd", "x");
        // File names may hold backslashes for subfolders, as fonts\\fonts.dat does.
        for (const auto& [file, contents] : mistake.files)
            temp.WriteFile(language + file, contents);
        // withRoot is passed here too, so %GAMEPATH% leads to the folder where the default
        // good.gxt was written.
        const auto report = CheckVoxaFolder(root, withRoot);
        ASSERT_EQ(report.languages.size(), 1u);
        const auto& warnings = report.languages[0].warnings;
        const std::string output = voxa_check::Format(report);
        // loads is the whole verdict. A failing row must make ok() false, and a row that only
        // warns must leave it true.
        EXPECT_EQ(report.ok(), mistake.loads) << output;
        // The summary's counts, at the limits: none or one warning, none or one failing.
        if (mistake.aloneIsTheCause) {
            // There are three summaries. No code means no warning. A loading row has one warning
            // and no failure. A failing row adds the fail count after a semicolon, and that form
            // is matched without a line end.
            const std::string summary = mistake.code.empty() ? "1 language(s), 0 warning(s)\n"
                                        : mistake.loads      ? "1 language(s), 1 warning(s)\n"
                                                        : "1 language(s), 1 warning(s); 1 fail(s) the check";
            EXPECT_NE(output.find(summary), std::string::npos) << output;
        }
        // Quiet rows stop here; they must leave the language with no warnings at all.
        if (mistake.code.empty()) {
            EXPECT_EQ(MessagesOf(warnings), Messages{}) << output;
            continue;
        }
        ASSERT_FALSE(warnings.empty()) << output;
        // Only the first warning is checked against the row, and its code comes from the rule's
        // description rather than from the message.
        EXPECT_EQ(voxa_check::Describe(warnings[0].rule).code, mistake.code) << output;
        EXPECT_EQ(warnings[0].message.rfind(mistake.message, 0), 0u) << output;
        // A row with an empty fix takes the rule's own fix from Describe. Otherwise the warning's
        // Fix(), worded for this file, must start with the row's text.
        const std::string fix =
            mistake.fix.empty() ? voxa_check::Describe(warnings[0].rule).fix : mistake.fix;
        EXPECT_EQ(warnings[0].Fix().rfind(fix, 0), 0u) << output;
        // In the formatted output, the bracketed code closes the warning's line, and the fix
        // follows on the next line after four spaces and "fix: ".
        EXPECT_NE(output.find("[" + mistake.code + "]\n    fix: " + warnings[0].Fix()), std::string::npos)
            << output;
        if (mistake.aloneIsTheCause) {
            // Rows whose mistake brings further warnings skip this count. One is the colon row,
            // whose "NameKey: SUOMI" line also leaves NameKey unread.
            EXPECT_EQ(warnings.size(), 1u) << output;
        }
        if (!mistake.also.empty()) {
            // also needs only its bracketed code somewhere in the output, not as the first
            // warning.
            EXPECT_NE(output.find("[" + mistake.also + "]"), std::string::npos) << output;
        }
    }
}

// The layouts a player or translator makes of VOXA, each alone in a VOXA of its own: the
// checker's finding and the plug-in's log line give one reason, in the same words.
TEST_F(CheckerTest, EachFolderLayoutIsNamedAlikeInTheCheckerAndTheLog) {
    // A VOXA layout holds its files, the single report warning it must raise, and whether the
    // check still passes.
    struct Layout {
        std::vector<std::string> files; // a name ending in '\' is a folder
        std::string code;
        std::string finding; // the checker's message; the log's line is "skipped <name>: <reason>"
        std::string fix;     // the start of its fix; empty: the rule's own
        bool loads;
    };
    // The .git row passes: a folder whose name begins with a dot is warned about but fails
    // nothing. The two V511 rows put the lang.ini one folder too deep.
    const Layout layouts[] = {
        {{"Leer\\"}, "V501", "folder \"Leer\": it holds no lang.ini", "", false},
        {{"Hidden extension\\lang.ini.txt"},
         "V502",
         "folder \"Hidden extension\": it holds no lang.ini, but a file named \"lang.ini.txt\": voxa looks for lang.ini only",
         "Rename \"lang.ini.txt\" to lang.ini (Explorer hides known extensions",
         false},
        {{"Unpacked\\lang.ini\\"},
         "V503",
         "folder \"Unpacked\": its lang.ini is a folder, not a file",
         "",
         false},
        {{".git\\lang.ini"},
         "V505",
         "folder \".git\": a folder whose name begins with a dot is hidden",
         "",
         true},
        {{"Suomi\\Suomi\\lang.ini", "Suomi\\Suomi\\fonts.dat"},
         "V511",
         "folder \"Suomi\": it holds no lang.ini of its own, but its folder \"Suomi\" holds one: voxa looks only one folder deep",
         "Move what is in VOXA\\Suomi\\Suomi up into VOXA\\Suomi, then delete the empty folder Suomi",
         false},
        {{"VOXA\\Polski\\lang.ini", "VOXA\\README.txt"},
         "V511",
         "folder \"VOXA\": it holds no lang.ini of its own, but its folder \"Polski\" holds one: voxa looks only one folder deep",
         "Move the folders in VOXA\\VOXA up into VOXA",
         false},
        {{"lang.ini", "fonts.dat"},
         "V512",
         "VOXA itself holds a lang.ini: a language needs a folder of its own inside VOXA",
         "",
         false},
    };
    int row = 0;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.finding);
        // Each layout gets a parent L<n> with a folder named VOXA inside. This makes the name VOXA
        // in messages and fixes real and keeps rows from sharing files.
        const std::string folder = "L" + std::to_string(++row) + "\\VOXA\\";
        const std::string root = temp.MakeFolder(folder);
        // A trailing backslash makes a folder. Any other name gets the clean lang.ini text
        // whatever the file is called, so lang.ini.txt holds it too. The casts to void give both
        // branches of the conditional one type.
        for (const std::string& file : layout.files)
            file.back() == '\\' ? (void)temp.MakeFolder(folder + file)
                                : (void)temp.WriteFile(folder + file, CleanIni());

        const auto report = CheckVoxaFolder(root, withRoot);
        const std::string output = voxa_check::Format(report);
        EXPECT_EQ(report.ok(), layout.loads) << output;
        // No layout yields a language, so the summary counts zero languages and the layout's
        // single warning.
        EXPECT_NE(output.find(layout.loads ? "0 language(s), 1 warning(s)\n"
                                           : "0 language(s), 1 warning(s); 1 fail(s) the check"),
                  std::string::npos)
            << output;
        // Layout findings are report warnings, not language ones, and each message is compared
        // whole.
        ASSERT_EQ(report.warnings.size(), 1u) << output;
        EXPECT_EQ(report.warnings[0].message, layout.finding);
        EXPECT_EQ(voxa_check::Describe(report.warnings[0].rule).code, layout.code);
        const std::string fix =
            layout.fix.empty() ? voxa_check::Describe(report.warnings[0].rule).fix : layout.fix;
        EXPECT_EQ(report.warnings[0].Fix().rfind(fix, 0), 0u) << output;

        // The same root is given to the plug-in's own discovery, which takes a wide path.
        // LogDiscovery then turns the account and the catalogue into startup-log lines.
        voxa::DiscoveryAccount account;
        voxa::LanguageCatalogueArray catalogue;
        voxa::DiscoverLanguagesIn(sim::Widened(root).c_str(), catalogue, account);
        // The startup log is cleared before logging, so it holds only this layout's lines. It is
        // cleared again before the ASSERT on the read, so a failed read still leaves it empty for
        // the next row.
        voxa::ResetStartupLog();
        voxa::LogDiscovery(account, catalogue);
        std::string log;
        const bool read = sim::WriteKeptLog(temp, log);
        voxa::ResetStartupLog();
        ASSERT_TRUE(read);
        // The log line is derived from the finding. For example, "folder \"Leer\": it holds no
        // lang.ini" loses its first 8 characters, "folder \"". Its first "\": " then becomes ": ",
        // giving "skipped Leer: it holds no lang.ini". A finding that names no folder, like
        // V512's, is logged as it stands.
        const std::string logLine = layout.finding.starts_with("folder \"")
                                        ? "skipped " + layout.finding.substr(8).replace(
                                                           layout.finding.substr(8).find("\": "), 3, ": ")
                                        : layout.finding;
        // Each log line starts with "voxa: " and ends in CR LF, so a line with more after the
        // reason would not match.
        EXPECT_NE(log.find("voxa: " + logLine + "\r\n"), std::string::npos) << log;
    }
}

// Across languages: the first of two equal NameKeys wins the name, but a NameKey that no file
// gave (lost above the [LANG] line, here) is no second row a translator wrote.
TEST_F(CheckerTest, TwinNameKeysAreNamedOnlyWhereTheFilesGaveThem) {
    // Two languages have matching NameKeys, and two put their NameKey above [LANG], where it is
    // never read. The next write replaces the lang.ini that GoodLanguage made for Suomi again.
    GoodLanguage("Suomi");
    GoodLanguage("Suomi again");
    temp.WriteFile("VOXA\\Suomi again\\lang.ini", CleanIni("NameKey", "NameKey=Suomi\r\n"));
    temp.WriteFile("VOXA\\Lost1\\lang.ini", "NameKey=A\r\n" + CleanIni("NameKey"));
    temp.WriteFile("VOXA\\Lost2\\lang.ini", "NameKey=B\r\n" + CleanIni("NameKey"));
    const auto report = CheckVoxaFolder(voxa, withRoot);
    const std::string output = voxa_check::Format(report);
    EXPECT_NE(
        output.find("NameKey \"Suomi\" is also \"Suomi\"'s: the menu shows two rows of one name [V405]"),
        std::string::npos)
        << output;
    // Lost1 and Lost2 both fall back to a name no file gave, and they must not be reported as
    // twins under UNKNOWNLANG.
    EXPECT_EQ(output.find("\"UNKNOWNLANG\" is also"), std::string::npos) << output;
}

// A folder whose name the ANSI code page cannot write is found through its short name, which a
// drive need not keep: the checker warns of that, and where there is none, says that voxa
// cannot reach the folder.
TEST_F(CheckerTest, AFolderBeyondTheCodePageWorksOnlyThroughItsShortName) {
    // The folder name is held only in wide characters; whether the ANSI code page can write it is
    // tested next.
    const std::wstring russian = L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439";
    BOOL lost = FALSE;
    // With no output buffer, the call only measures, and it sets lost when some character has no
    // exact match. WC_NO_BEST_FIT_CHARS keeps it from taking a look-alike instead.
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, russian.c_str(), -1, nullptr, 0, nullptr, &lost);
    if (!lost)
        GTEST_SKIP() << "this code page (" << GetACP() << ") writes Cyrillic letters";
    GoodLanguage("Ru");
    wchar_t folder[MAX_PATH];
    // voxa is an ANSI path, so it is widened with the same code page before the wide rename.
    MultiByteToWideChar(CP_ACP, 0, voxa.c_str(), -1, folder, MAX_PATH);
    // Renaming Ru gives the language a folder name that the narrow calls cannot spell.
    ASSERT_TRUE(MoveFileW((std::wstring(folder) + L"Ru").c_str(), (folder + russian).c_str()));
    // A missing file whose only likely stand-in is named beyond the code page: no fix names the
    // look-alike ("Lonts.dat") that the narrow calls would give for it, which opens nothing.
    Language("Lost", "NameKey=LOST\r\nDataFile=fonts.dat\r\n");
    ASSERT_TRUE(sim::WriteWideFile(folder + std::wstring(L"Lost\\\u0141onts.dat"), "x"));
    const std::string withLookAlike = voxa_check::Format(CheckVoxaFolder(voxa, withRoot));
    EXPECT_NE(withLookAlike.find("DataFile names a file that does not exist: "), std::string::npos)
        << withLookAlike;
    EXPECT_EQ(withLookAlike.find("onts.dat\" lies there"), std::string::npos) << withLookAlike;
    // Lost is removed, its files first, so the checks that follow see just the renamed language.
    // All three calls must succeed.
    ASSERT_TRUE(DeleteFileW((folder + std::wstring(L"Lost\\\u0141onts.dat")).c_str()) &&
                DeleteFileA((voxa + "Lost\\lang.ini").c_str()) && RemoveDirectoryA((voxa + "Lost").c_str()));
    // shown is the folder name as the report prints it, in quotes. substr(1, size - 2) strips the
    // quotes where the bare name is needed.
    const std::string shown = "\"\u0420\u0443\u0441\u0441\u043A\u0438\u0439\"";

    auto report = CheckVoxaFolder(voxa, withRoot);
    std::string output = voxa_check::Format(report);
    // The short-name warning alone does not fail the check.
    EXPECT_TRUE(report.ok()) << output;
    EXPECT_NE(output.find("warning: folder " + shown + " is found only through its short name "),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("voxa does not find it [V510]"), std::string::npos) << output;
    ASSERT_EQ(report.languages.size(), 1u) << "its lang.ini is read through the short name";
    // Its paths are shown by the long name, and the report file is UTF-8 behind its mark, as
    // Notepad reads it, in CR LF lines.
    const std::string fonts =
        "DataFile: " + voxa::Utf8FromAnsi(voxa.c_str()) + shown.substr(1, shown.size() - 2) + "\\fonts.dat";
    EXPECT_NE(output.find(fonts + "\n"), std::string::npos) << output;
    std::string written;
    // WriteReportFile takes a wide path. The written text must start with the byte-order mark
    // followed by the output's first word, and its line ends become CR LF.
    ASSERT_TRUE(voxa_check::WriteReportFile(sim::Widened(temp.path()) + L"report.txt", output));
    ASSERT_TRUE(sim::ReadWholeFile(temp.path() + "report.txt", written));
    EXPECT_EQ(written.rfind("\xEF\xBB\xBF"
                            "Checking ",
                            0),
              0u)
        << written;
    EXPECT_NE(written.find(fonts + "\r\n"), std::string::npos) << written;
    // Reached by its short path (as by double-click from a folder the code page cannot write), a
    // VOXA is still named by its long one.
    wchar_t shortVoxa[MAX_PATH];
    // GetShortPathNameW returns 0 on failure. The short path it gives has no trailing separator,
    // hence the backslash added below.
    ASSERT_GT(GetShortPathNameW((folder + russian).c_str(), shortVoxa, MAX_PATH), 0u);
    // The report's folder is the long name in UTF-8 with a trailing backslash, even though the
    // short path was given.
    EXPECT_EQ(voxa_check::CheckVoxaFolder(std::wstring(shortVoxa) + L"\\", withRoot).folder,
              voxa::Utf8FromAnsi(voxa.c_str()) + shown.substr(1, shown.size() - 2) + "\\");

    {
        // The drive without short names lasts only for this block, so its scope has ended before
        // the report is formatted.
        sim::DriveWithoutShortNames noShortNames;
        report = CheckVoxaFolder(voxa, withRoot);
    }
    output = voxa_check::Format(report);
    EXPECT_FALSE(report.ok()) << output;
    // The message names the ANSI code page by its number from GetACP.
    EXPECT_NE(output.find("folder " + shown + ": its name holds letters that the ANSI code page (" +
                          std::to_string(GetACP()) +
                          ") cannot write, and the drive keeps no short name for it [V509]"),
              std::string::npos)
        << output;
    // Without a short name, the folder yields no language at all.
    EXPECT_TRUE(report.languages.empty()) << output;
}

// A path past Windows' limit is too long, not missing: the file may well be there.
// A path past Windows' limit is too long, not missing: the file may well be there. At exactly
// the limit a path still opens, so a missing file is called missing.
TEST_F(CheckerTest, APathTooLongIsCalledTooLong) {
    // deep pads the text directory so that voxa + "A\\" + deep is v + 2 + (200 - v) = 202
    // characters, whatever voxa's length v.
    const std::string deep = std::string(200 - voxa.size(), 'd');
    // Traced: voxa + "A\\" + pastTheLimit is v + 2 + (258 - v) = 260 characters. With atTheLimit,
    // it is v + 2 + (257 - v) = 259.
    const std::string pastTheLimit(260 - (voxa.size() + 2), 'f'); // 260 characters in all
    const std::string atTheLimit(259 - (voxa.size() + 2), 't');   // 259
    Language("A", "NameKey=A\r\nTextDirectory=" + deep + "\\\r\nGameGXTName=" + std::string(70, 'g') +
                      ".gxt\r\nDataFile=" + pastTheLimit + "\r\nTextureFile=" + atTheLimit + "\r\n");
    // gameText is 202 + 1 + 70 + 4 = 277 characters, the number the first warning must print.
    const std::string gameText = voxa + "A\\" + deep + "\\" + std::string(70, 'g') + ".gxt";
    // The game text file really exists, so it is flagged only for the length of its path.
    ASSERT_TRUE(sim::MakeLongFolder(voxa + "A\\" + deep));
    ASSERT_TRUE(sim::WriteLongFile(gameText, "x"));
    const auto report = CheckVoxaFolder(voxa, withRoot);
    const std::string output = voxa_check::Format(report);
    EXPECT_FALSE(report.ok()) << output;
    EXPECT_NE(output.find("warning: game text gives a path of " + std::to_string(gameText.size()) +
                          " characters: the game opens no path longer than 259 characters"),
              std::string::npos)
        << output;
    // DataFile's file was never written, yet at 260 characters it is called too long, not missing.
    EXPECT_NE(output.find("warning: DataFile gives a path of 260 characters"), std::string::npos) << output;
    // TextureFile, at 259 characters, is within the limit, so its absent file is reported as
    // missing.
    EXPECT_NE(
        output.find("warning: TextureFile names a file that does not exist: " + voxa + "A\\" + atTheLimit),
        std::string::npos)
        << output;
    // Neither over-long path may also be reported as missing.
    EXPECT_EQ(output.find("game text file does not exist"), std::string::npos) << output;
    EXPECT_EQ(output.find("DataFile names a file that does not exist"), std::string::npos) << output;
}
