#include "core/ansi_path.h"
#include "simhost/test_folders.h"
#include "simhost/utf8_code_page.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnsiPath, WhereTheCodePageIsUtf8EveryNameSurvivesAsItIs) {
    const sim::Utf8CodePage utf8(true);
    char narrow[MAX_PATH];
    const std::pair<const wchar_t*, std::string> names[] = {
        {L"C:\\Games\\Polski", "C:\\Games\\Polski"},
        {L"C:\\Jeux vid\u00e9o\\Fran\u00e7ais", "C:\\Jeux vid\xC3\xA9o\\Fran\xC3\xA7"
                                                "ais"},
        {L"C:\\\u0418\u0433\u0440\u0430\\\u0420\u0443\u0441\u0441\u043A\u0438\u0439",
         "C:\\\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\\\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
    };
    for (const auto& [wide, expected] : names) {
        EXPECT_EQ(voxa::ToAnsi(wide, narrow, sizeof narrow), voxa::AnsiConversion::Exact);
        EXPECT_EQ(std::string(narrow), expected);
        EXPECT_TRUE(voxa::AnsiPathOf(wide, narrow, sizeof narrow));
        EXPECT_EQ(std::string(narrow), expected);
    }
    // A lone surrogate is no letter UTF-8 can write: lost, not written as a replacement.
    EXPECT_EQ(voxa::ToAnsi(L"C:\\x\xD800y", narrow, sizeof narrow), voxa::AnsiConversion::LettersLost);
    // Exactly the room the text and its terminator take, and one byte less.
    const std::size_t exact = std::string(names[1].second).size() + 1;
    EXPECT_EQ(voxa::ToAnsi(names[1].first, narrow, exact), voxa::AnsiConversion::Exact);
    EXPECT_EQ(voxa::ToAnsi(names[1].first, narrow, exact - 1), voxa::AnsiConversion::TooLong);
}

// What people read is UTF-8, down to a name of one letter.
TEST(AnsiPath, Utf8KeepsEveryLetter) {
    EXPECT_EQ(voxa::Utf8(L"x"), "x");
    EXPECT_EQ(voxa::Utf8(L""), "");
    EXPECT_EQ(voxa::Utf8(L"\u0420\u0443\u0441"), "\xD0\xA0\xD1\x83\xD1\x81");
    EXPECT_EQ(voxa::WideFromAnsi("x"), L"x");
    if (GetACP() == 1252) { // where the test runs under a Western locale
        EXPECT_EQ(voxa::Utf8FromAnsi("caf\xE9"), "caf\xC3\xA9");
    }
}

// A folder the code page cannot write, with a VOXA inside it not yet made: the narrow form is
// the short form of the part that exists, then the rest, fitting its buffer exactly; shown, it
// is the long form again, in UTF-8.
TEST(AnsiPath, APathBeyondTheCodePageOpensByTheShortFormOfWhatExists) {
    const std::wstring russian = L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439";
    char narrow[MAX_PATH];
    if (voxa::ToAnsi(russian.c_str(), narrow, sizeof narrow) == voxa::AnsiConversion::Exact)
        GTEST_SKIP() << "this code page (" << GetACP() << ") writes Cyrillic letters";
    sim::TempFolder temp;
    const std::wstring folder = sim::Widened(temp.path()) + russian;
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    wchar_t shortFolder[MAX_PATH];
    ASSERT_GT(GetShortPathNameW(folder.c_str(), shortFolder, MAX_PATH), 0u);
    const std::wstring path = folder + L"\\VOXA\\";
    const std::string expected = voxa::Utf8(shortFolder) + "\\VOXA\\";

    std::string exact(expected.size() + 1, 'x');
    ASSERT_TRUE(voxa::AnsiPathOf(path.c_str(), exact.data(), exact.size()));
    EXPECT_EQ(std::string(exact.c_str()), expected);
    EXPECT_FALSE(voxa::AnsiPathOf(path.c_str(), exact.data(), exact.size() - 1));
    EXPECT_STREQ(exact.c_str(), "");
    EXPECT_EQ(voxa::ShownPath(expected.c_str()), voxa::Utf8(path.c_str()));
    EXPECT_EQ(voxa::ShownPath((std::wstring(shortFolder) + L"\\VOXA\\").c_str()), voxa::Utf8(path.c_str()));
    EXPECT_EQ(voxa::ShownPath("VOXA\\x"), "VOXA\\x") << "a relative path is shown as it is";
}

} // namespace
