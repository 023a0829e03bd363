/*
 * Tests ReadLangIni, which reads the [LANG] section of a lang.ini into a LanguageRecord. The
 * fixture writes the file at VOXA\Polski\lang.ini in a temporary folder. The path keys
 * TextureFile, DataFile and TextDirectory come back with that folder, ending in a backslash, put
 * before their value, while the name keys stay as written. Other tests cover the defaults for a
 * missing file or section, empty and over-long values, integer keys read the profile API's way,
 * and files of random bytes.
 */
#include "catalogue/language_record.h"
#include "simhost/test_folders.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using voxa::ReadLangIni;

class LangIniTest : public ::testing::Test {
  protected:
    sim::TempFolder temp;
    std::string Write(const std::string& contents) {
        return temp.WriteFile("VOXA\\Polski\\lang.ini", contents);
    }
    std::string Folder() const { return temp.path() + "VOXA\\Polski\\"; }
};

TEST_F(LangIniTest, ReadsEveryKeyWithTheFolderPrefixOnThePaths) {
    const auto record = ReadLangIni(
        Write(
            "[LANG]\r\nNameKey=POLSKI\r\nTextureFile=font1\r\nDataFile=fonts.dat\r\nTextDirectory=%GAMEPATH%\r\nGameGXTName=polski.gxt\r\nLevelGXTPostfix=_PL\r\nUseWholeAsciiTable=1\r\nWindowsLangID=21\r\n")
            .c_str());
    EXPECT_EQ(record.NameKey, "POLSKI");
    EXPECT_EQ(record.TextureFile, Folder() + "font1");
    EXPECT_EQ(record.DataFile, Folder() + "fonts.dat");
    // TextDirectory gets the prefix before %GAMEPATH% too, since nothing in a value is replaced
    // while reading.
    EXPECT_EQ(record.TextDirectory, Folder() + "%GAMEPATH%");
    EXPECT_EQ(record.GameGXTName, "polski.gxt");
    EXPECT_EQ(record.LevelGXTPostfix, "_PL");
    EXPECT_TRUE(record.UseWholeAsciiTable);
    EXPECT_EQ(record.WindowsLangID, 21);
    // The font pointers stay null, since reading a lang.ini loads nothing.
    EXPECT_EQ(record.textureDictionary, nullptr);
    EXPECT_EQ(record.fontData, nullptr);
}

// The defaults are the name key UNKNOWNLANG, empty strings, the whole ASCII table off, and
// WindowsLangID -1, which matches no Windows language.
void ExpectDefaults(const voxa::LanguageRecord& record) {
    EXPECT_EQ(record.NameKey, "UNKNOWNLANG");
    EXPECT_EQ(record.TextureFile, "");
    EXPECT_EQ(record.DataFile, "");
    EXPECT_EQ(record.TextDirectory, "");
    EXPECT_EQ(record.GameGXTName, "");
    EXPECT_EQ(record.LevelGXTPostfix, "");
    EXPECT_FALSE(record.UseWholeAsciiTable);
    EXPECT_EQ(record.WindowsLangID, -1);
}

TEST_F(LangIniTest, AnEmptyFileAnEmptySectionOrNoFileGiveTheDefaults) {
    ExpectDefaults(ReadLangIni(Write("").c_str()));
    ExpectDefaults(ReadLangIni(Write("[LANG]\r\n").c_str()));
    // A NameKey outside [LANG] is not read.
    ExpectDefaults(ReadLangIni(Write("[OTHER]\r\nNameKey=X\r\n").c_str()));
    ExpectDefaults(ReadLangIni((temp.path() + "missing\\lang.ini").c_str()));
}

TEST_F(LangIniTest, APresentEmptyValueLeavesTheFieldEmpty) {
    const auto record = ReadLangIni(Write("[LANG]\r\nNameKey=\r\nTextureFile=\r\nGameGXTName=\r\n").c_str());
    // A key that is present but empty gives an empty field, not the default UNKNOWNLANG.
    EXPECT_EQ(record.NameKey, "");
    EXPECT_EQ(record.TextureFile, ""); // not the bare folder
    EXPECT_EQ(record.GameGXTName, "");
}

TEST_F(LangIniTest, AnAbsolutePathStillGetsThePrefix) {
    const auto record = ReadLangIni(Write("[LANG]\r\nTextureFile=C:\\fonts\\a.txd\r\n").c_str());
    // The prefix is joined to the text as written, so the result is the folder followed by
    // C:\fonts\a.txd.
    EXPECT_EQ(record.TextureFile, Folder() + "C:\\fonts\\a.txd");
}

TEST_F(LangIniTest, ALongValueKeepsItsFirst259Characters) {
    const std::string longValue(300, 'k');
    const auto record =
        ReadLangIni(Write("[LANG]\r\nNameKey=" + longValue + "\r\nDataFile=" + longValue + "\r\n").c_str());
    EXPECT_EQ(record.NameKey, std::string(259, 'k'));
    // The value is cut before the prefix is added: DataFile is the folder plus 259 k's, not 259
    // characters in all.
    EXPECT_EQ(record.DataFile, Folder() + std::string(259, 'k'));
}

TEST_F(LangIniTest, IntegerKeys) {
    EXPECT_TRUE(ReadLangIni(Write("[LANG]\r\nUseWholeAsciiTable=2\r\n").c_str()).UseWholeAsciiTable);
    // Every value but 0 is on, a negative one too: Windows gives it back as a large unsigned.
    EXPECT_TRUE(ReadLangIni(Write("[LANG]\r\nUseWholeAsciiTable=-1\r\n").c_str()).UseWholeAsciiTable);
    EXPECT_FALSE(ReadLangIni(Write("[LANG]\r\nUseWholeAsciiTable=0\r\n").c_str()).UseWholeAsciiTable);
    EXPECT_EQ(ReadLangIni(Write("[LANG]\r\nWindowsLangID=25\r\n").c_str()).WindowsLangID, 25);
    EXPECT_EQ(ReadLangIni(Write("[LANG]\r\nWindowsLangID=0\r\n").c_str()).WindowsLangID, 0);
    EXPECT_EQ(ReadLangIni(Write("[LANG]\r\nWindowsLangID=-7\r\n").c_str()).WindowsLangID, -7);
    // Not plain numbers: the profile API reads a sign, a 0x prefix and the digits up to the
    // first other character, trimmed of blanks. A word reads as 0, which claims every Windows
    // language (the checker warns of it).
    const std::pair<const char*, std::int32_t> odd[] = {
        {"abc", 0}, {"+12", 12}, {" 12 ", 12}, {"0x19", 25}, {"1e3", 1}};
    // NameKey follows WindowsLangID in each file, so a value read oddly must not stop the next key
    // from being read.
    for (const auto& [value, read] : odd) {
        const auto record =
            ReadLangIni(Write(std::string("[LANG]\r\nWindowsLangID=") + value + "\r\nNameKey=K\r\n").c_str());
        EXPECT_EQ(record.WindowsLangID, read) << value;
        EXPECT_EQ(record.NameKey, "K") << value;
    }
    // Too large for 32 bits: a record all the same, with the keys after it read.
    EXPECT_EQ(
        ReadLangIni(Write("[LANG]\r\nWindowsLangID=99999999999999999999\r\nNameKey=K\r\n").c_str()).NameKey,
        "K");
}

TEST_F(LangIniTest, BadFilesGiveARecordAndNoCrash) {
    // A fixed seed gives the same 50 files on every run. Each file has up to 4095 bytes, and even
    // rounds put the bytes inside the section.
    std::mt19937 random(1234);
    for (int round = 0; round < 50; ++round) {
        std::string bytes(random() % 4096, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        if (round % 2 == 0)
            bytes = "[LANG]\r\n" + bytes; // inside the section, too
        const auto record = ReadLangIni(Write(bytes).c_str());
        // Whatever the bytes, the name key never goes past the 259-character limit.
        EXPECT_LE(record.NameKey.size(), 259u);
    }
    // A line of a million characters after NameKey must not stop the key from being read.
    std::string big(1 << 20, 'a');
    big = "[LANG]\r\nNameKey=BIG\r\n" + big;
    EXPECT_EQ(ReadLangIni(Write(big).c_str()).NameKey, "BIG");
}

} // namespace
