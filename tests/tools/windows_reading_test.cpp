// How the checker reads a lang.ini's bytes, as Windows' profile functions read them.

#include "checker_fixture.h"

namespace {

// The same good language saved the ways a translator's editor can save it. Wine's profile
// reader (this process's own) reads every one of them; Windows reads some otherwise, and the
// checker must judge as Windows does.
class CheckerEncodingTest : public CheckerTest {
  protected:
    std::string keys =
        "[LANG]\r\nNameKey=GOOD\r\nTextDirectory=%GAMEPATH%\r\nGameGXTName=good.gxt\r\nDataFile=fonts.dat\r\nTextureFile=fonts.txd\r\n";
    static std::string Utf16(const std::string& ascii, bool bigEndian) {
        std::string bytes;
        for (char c : ascii)
            bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return bytes;
    }
    // Writes lang.ini as `bytes`; returns the NameKey Wine reads from it.
    std::string Save(const std::string& bytes) {
        GoodLanguage("L");
        const std::string ini = temp.WriteFile("VOXA\\L\\lang.ini", bytes);
        return voxa::ReadLangIni(ini.c_str()).NameKey;
    }
};

TEST_F(CheckerEncodingTest, AUtf8MarkBeforeTheSectionHidesEveryKeyFromWindows) {
    EXPECT_EQ(Save("\xEF\xBB\xBF" + keys), "GOOD") << "Wine skips the mark";
    const auto report = CheckVoxaFolder(voxa, withRoot);
    EXPECT_FALSE(report.ok()) << "on Windows the language loads no text";
    ExpectWarning(
        "lang.ini starts with a UTF-8 byte-order mark: Windows does not recognise it and reads the first line as \"\xC3\xAF\xC2\xBB\xC2\xBF[LANG]\", which is no section header");
}

TEST_F(CheckerEncodingTest, AUtf8MarkBeforeACommentSpoilsOnlyThatLineAndLettersDiffer) {
    EXPECT_EQ(Save("\xEF\xBB\xBF; Espa\xC3\xB1ol\r\n" + keys), "GOOD");
    EXPECT_TRUE(CheckVoxaFolder(voxa, withRoot).ok());
    ExpectWarning(
        "lang.ini starts with a UTF-8 byte-order mark: Windows does not recognise it and reads it as part of the first line");
    // The mark's own bytes are no letter, and the comment's letters change nothing read.
    EXPECT_EQ(Output().find("[V102]"), std::string::npos);
    Save("\xEF\xBB\xBF; Suomi\r\n" + keys + "LevelGXTPostfix=_Espa\xC3\xB1ol\r\n");
    ExpectWarning("lang.ini is UTF-8 with letters beyond ASCII (first on line 8)");
}

TEST_F(CheckerEncodingTest, BigEndianUtf16IsReadByWineOnly) {
    EXPECT_EQ(Save(std::string("\xFE\xFF") + Utf16(keys, true)), "GOOD");
    EXPECT_FALSE(CheckVoxaFolder(voxa, withRoot).ok());
    ExpectWarning("lang.ini is UTF-16 big-endian");
}

TEST_F(CheckerEncodingTest, LittleEndianUtf16WithItsMarkAndAnsiAreReadAlike) {
    EXPECT_EQ(Save(std::string("\xFF\xFE") + Utf16(keys, false)), "GOOD");
    auto report = CheckVoxaFolder(voxa, withRoot);
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(MessagesOf(report.languages.at(0).warnings), Messages{});
    Save(keys);
    report = CheckVoxaFolder(voxa, withRoot);
    EXPECT_EQ(MessagesOf(report.languages.at(0).warnings), Messages{});
}

TEST_F(CheckerEncodingTest, Utf16WithoutItsMarkIsNoTextToEitherReader) {
    EXPECT_NE(Save(Utf16(keys, false)), "GOOD");
    EXPECT_FALSE(CheckVoxaFolder(voxa, withRoot).ok());
    ExpectWarning("lang.ini holds NUL bytes but no byte-order mark");
}

// GetPrivateProfileString's reading rules, each on a real file: what this process's reader
// (Wine's, here) makes of it, which agrees with Windows' documented reading in each case
// below, and the checker's warning.
TEST_F(CheckerEncodingTest, Utf8LettersWithoutAMarkAreWarnedOfAndAnsiLettersAreNot) {
    // UTF-8 letters of two, three and four bytes; then ANSI letters, which are no UTF-8 letter
    // whether or not their byte could begin one.
    for (const std::string letter : {"\xC3\xB1", "\xEF\xBC\xA1", "\xF0\x9F\x98\x80"}) {
        Save(keys + "LevelGXTPostfix=_Espa" + letter + "ol\r\n");
        ExpectWarning("lang.ini is UTF-8 with letters beyond ASCII");
    }
    Save(keys + "\xC3\xB1=x\r\n");
    ExpectWarning("lang.ini is UTF-8 with letters beyond ASCII (first on line 7)");
    for (const std::string letter : {"\xF1", "\xC1", "\xB0"}) {
        Save(keys + "LevelGXTPostfix=_Espa" + letter + "ol\r\n");
        EXPECT_EQ(MessagesOf(CheckVoxaFolder(voxa, withRoot).languages.at(0).warnings), Messages{});
    }
}

std::string ReadKey(const std::string& ini, const char* key) {
    char value[260];
    GetPrivateProfileStringA("LANG", key, "(absent)", value, sizeof value, ini.c_str());
    return value;
}

// The checker's own reading of lines, blanks and numbers against this process's profile reader,
// value by value: both must agree, or a warning would name a value Windows never reads.
TEST_F(CheckerEncodingTest, LinesBlanksAndNumbersAreReadAsTheProfileReaderReadsThem) {
    const std::pair<std::string, std::string> files[] = {
        {"[LANG]\rWindowsLangID=21\rNameKey=CR\r", "NameKey"},
        {"[LANG]\nWindowsLangID=21\nNameKey=LF\n", "NameKey"},
        {"[LANG]\r\n\tWindowsLangID = 21\f\r\n NameKey\v=\x1A"
         "BLANKS \t\r\r\n",
         "NameKey"},
        {"[lang]\r\nWindowsLangID=0x15\r\n", "WindowsLangID"},
        {"[ LANG ]\r\nWindowsLangID=0o25\r\n", "WindowsLangID"},
        {"[LANG]\r\nWindowsLangID=0b10101\r\n", "WindowsLangID"},
        {"[LANG]\r\nWindowsLangID=0X15\r\n", "WindowsLangID"},
        {"[LANG]\r\nWindowsLangID=0b12\r\n", "WindowsLangID"},
        {"[LANG]\r\nWindowsLangID=  +21abc\r\n", "WindowsLangID"},
        {"[LANG]\r\nWindowsLangID=-0x15\r\n", "WindowsLangID"},
        {"[LANG]\r\nWindowsLangID=4294967317\r\n", "WindowsLangID"},
        {"[LANG]\r\nWindowsLangID=\"21\"\r\n", "WindowsLangID"},
        // Keys no [LANG] section holds: after "[LANG" without its ']' (Windows documents nothing
        // here; Wine logs the line as an invalid section and reads it as a key), above the
        // section line, under another section, and behind a '#'.
        {"[LANG\r\nNameKey=OPEN\r\n", "NameKey"},
        {"NameKey=ABOVE\r\n[LANG]\r\nWindowsLangID=21\r\n", "NameKey"},
        {"[LANG]\r\nWindowsLangID=21\r\n[Fonts]\r\nNameKey=OTHER\r\n", "NameKey"},
        {"[LANG]\r\n#NameKey=HASH\r\n", "NameKey"},
    };
    for (const auto& [bytes, key] : files) {
        SCOPED_TRACE(bytes);
        const std::string ini = temp.WriteFile("VOXA\\R\\lang.ini", bytes);
        const voxa_check::WindowsReading reading = voxa_check::HowWindowsReads(bytes);
        std::string value = "(absent)";
        for (const auto& entry : reading.entries)
            if (_stricmp(entry.key.c_str(), key.c_str()) == 0)
                value = voxa_check::Unquoted(entry.value);
        EXPECT_EQ(value, ReadKey(ini, key.c_str()));
        if (key == "WindowsLangID") {
            EXPECT_EQ(voxa_check::WindowsInteger(value),
                      static_cast<int>(GetPrivateProfileIntA("LANG", "WindowsLangID", -1, ini.c_str())));
        }
    }
}

TEST_F(CheckerEncodingTest, ACommentAfterAValueIsPartOfIt) {
    Save(keys + "LevelGXTPostfix=_PL ; the Polish levels\r\n; a comment of its own\r\n");
    EXPECT_EQ(ReadKey(voxa + "L\\lang.ini", "LevelGXTPostfix"), "_PL ; the Polish levels");
    ExpectWarning(
        "LevelGXTPostfix (line 7) holds \"; the Polish levels\": only a ';' at the start of a line begins a comment");
    Save(keys + "LevelGXTPostfix=_PL #2\r\n");
    ExpectWarning("LevelGXTPostfix (line 7) holds \"#2\"");
    Save(keys + "LevelGXTPostfix=_PL#2\r\n");
    EXPECT_EQ(MessagesOf(CheckVoxaFolder(voxa, withRoot).languages.at(0).warnings), Messages{})
        << "a '#' inside a word is no comment anyone meant";
}

TEST_F(CheckerEncodingTest, OfTwoEqualKeysTheFirstIsRead) {
    Save(keys + "LevelGXTPostfix=_A\r\nlevelgxtpostfix = _B\r\n");
    EXPECT_EQ(ReadKey(voxa + "L\\lang.ini", "LevelGXTPostfix"), "_A");
    ExpectWarning(
        "levelgxtpostfix is given twice in [LANG] (line 7 and line 8): Windows reads the first, \"_A\"");
    // Blanks around the key and value, and one pair of quotes, are read as meant.
    Save(keys + "  LevelGXTPostfix  =  \"_A\"  \r\n");
    EXPECT_EQ(ReadKey(voxa + "L\\lang.ini", "LevelGXTPostfix"), "_A");
    EXPECT_EQ(MessagesOf(CheckVoxaFolder(voxa, withRoot).languages.at(0).warnings), Messages{});
}

TEST_F(CheckerEncodingTest, KeysInASecondLangSectionAreNeverRead) {
    Save(keys + "[FONTS]\r\nSize=2\r\n[Lang]\r\nLevelGXTPostfix=_PL\r\n");
    EXPECT_EQ(ReadKey(voxa + "L\\lang.ini", "LevelGXTPostfix"), "(absent)");
    ExpectWarning(
        "LevelGXTPostfix (line 10) stands in a second [LANG] section: Windows reads only the first");
}

} // namespace
