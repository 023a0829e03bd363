/*
 * Tests how the language menu is drawn through the patched host entry points. The checks cover the
 * host calls a page makes and their order, where the paging arrows land to the exact float bit,
 * when the arrows are hot and how they are coloured, and which font data and textures each row
 * uses. SetUp installs the patches, emits a caller for the draw entry, and fills in the host's
 * layout floats, font heights, text widths, main text table and the five built-in names. Begin
 * runs the menu's begin entry and is called after the languages are added. Tests then set the page
 * and the pointer before calling Draw.
 */
#include "fonts/font_data.h"
#include "fonts/texture_dictionaries.h"
#include "menu/menu_state.h"
#include "simhost/host_code.h"
#include "simhost/io_counter.h"
#include "simhost/plugin_state.h"
#include "simhost/test_folders.h"
#include "text/language_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace host::addr;
using sim::Address;

constexpr float kX = 40.0f, kY = 120.5f, kScaleX = 0.75f, kScaleY = 0.875f, kSpacing = 21.25f, kGap = 3.5f;
// The arrows differ in width, so that measuring the wrong one, or reusing one's box for the
// other, puts a hot spot in the wrong place.
constexpr float kArrowHeight = 20.0f, kRowFontHeight = 16.0f, kArrowWidth = 40.0f, kDownArrowWidth = 56.0f;

class MenuDrawTest : public ::testing::Test {
  protected:
    void TearDown() override { EXPECT_EQ(sim::Host().complaints, std::vector<std::string>{}); }
    sim::TempFolder temp;
    Address draw = 0;

    void SetUp() override {
        sim::ResetPlugin();
        ASSERT_TRUE(sim::InstallPluginPatches());
        draw = sim::EmitCaller(host::site::LanguageMenuDrawEntry, {});
        sim::Data<float>(HostMenuX) = kX;
        sim::Data<float>(HostMenuY) = kY;
        sim::Data<float>(HostMenuRowScaleX) = kScaleX;
        sim::Data<float>(HostMenuRowScaleY) = kScaleY;
        sim::Data<float>(HostMenuRowSpacing) = kSpacing;
        sim::Data<float>(HostMenuArrowGap) = kGap;
        sim::Host().fontHeight[1] = kArrowHeight;
        sim::Host().fontHeight[2] = kRowFontHeight;
        sim::Host().textWidth = 1000.0f;
        sim::Host().textWidths = {{"~up~", kArrowWidth}, {"~down~", kDownArrowWidth}};
        // The title and the back label come from the main text table under LANGUA and IBACK.
        sim::Host().tables[host::MainTextTable()] = {{"LANGUA", L"Language"}, {"IBACK", L"Back"}};
        const wchar_t* builtIn[5] = {L"English", L"Francais", L"Italiano", L"Deutsch", L"Espanol"};
        for (int row = 0; row < 5; ++row)
            std::wcscpy(voxa::BuiltInLanguageNames[row], builtIn[row]);
    }
    void Languages(int extra) {
        for (int i = 0; i < extra; ++i) {
            voxa::LanguageRecord& record = sim::AddLanguage("L" + std::to_string(i));
            // Added languages are named Lang0, Lang1 and so on. With five built-in rows first,
            // language i is row i + 5.
            std::swprintf(record.displayName, 64, L"Lang%d", i);
        }
    }
    void Pointer(float x, float y) {
        // The pointer position is written into the host's cursor data at its x and y offsets.
        sim::Data<float>(HostCursor + CursorPointerXOffset) = x;
        sim::Data<float>(HostCursor + CursorPointerYOffset) = y;
    }
    // Clears every fake-host record first, so the checks see only this draw's calls. It then runs
    // the caller and checks that the stack and the saved registers come back as they were.
    void Draw() {
        sim::Host().log.clear();
        sim::Host().drawnItems.clear();
        sim::Host().narrowTexts.clear();
        sim::Host().trackedItems.clear();
        const sim::HostCodeRun run = sim::RunHostCode(draw);
        EXPECT_TRUE(run.stackBalanced);
        EXPECT_TRUE(run.registersKept);
    }
    void Begin() { sim::RunHostCode(sim::EmitCaller(host::site::LanguageMenuBeginEntry, {})); }
};

// The arrows' places, from the layout rules: the factors are the single-precision numbers
// nearest 0.723, 0.002 and 0.384, and one single-precision step below 0.01125.
struct ArrowLayout {
    float y = kY, spacing = kSpacing, gap = kGap, rowFontHeight = kRowFontHeight, arrowHeight = kArrowHeight;
};
const double kNudge = std::ldexp(0xB851EB, -30);
float UpArrowY(const ArrowLayout& at = {}) {
    // The sum is computed in double from the float inputs and rounded to float once. With the
    // defaults, 120.5 - 0.723 × 20 - 0.01125 gives about 106.029.
    return static_cast<float>(double{at.y} - double{0.723f} * at.arrowHeight - kNudge);
}
float DownArrowY(const ArrowLayout& at = {}) {
    // The gap is rounded to float before it is used. With the defaults, 3.5 + 16 - 0.002 gives
    // about 19.498.
    const float gap = static_cast<float>(double{at.gap} + at.rowFontHeight - double{0.002f});
    // Nine row spacings below the first row puts the arrow under the tenth row. With the defaults,
    // 9 × 21.25 + 120.5 + 19.498 - 0.384 × 20 + 0.01125 gives about 323.579.
    return static_cast<float>(9.0 * at.spacing + at.y + gap - double{0.384f} * at.arrowHeight + kNudge);
}

TEST_F(MenuDrawTest, APageIsTitleArrowsRowsAndBackLabelInOrder) {
    // There are 25 rows, five built-in plus twenty added, at ten to a page. Page 1 therefore shows
    // rows 10 to 19, which are Lang5 to Lang14, and row 12 is the selected one.
    Languages(20);
    Begin();
    voxa::MenuPaging.CurrentPage = 1;
    sim::Data<std::int32_t>(HostSelectedRow) = 12;
    Pointer(-100, -100);
    Draw();
    std::vector<std::string> expected = {"HostMenuDrawTitle(Language)",
                                         "HostFontHeight(1, 1.25)",
                                         "HostTextWidth(~up~, 1.25, 1)",
                                         "HostMenuDefaultTextColour",
                                         "HostDrawNarrowText(~up~, 40, " + std::to_string(0).substr(0, 0),
                                         "HostFontHeight(2, 0.875)",
                                         "HostFontHeight(1, 1.25)",
                                         "HostTextWidth(~down~, 1.25, 1)",
                                         "HostMenuDefaultTextColour",
                                         "HostDrawNarrowText(~down~, 40, "};
    for (int row = 10; row < 20; ++row) {
        const std::string name = "Lang" + std::to_string(row - 5);
        expected.push_back("HostMenuDrawItem(" + name + ", " + (row == 12 ? "1" : "0") + ")");
        expected.push_back("HostMenuTrackItem(" + name + ")");
    }
    expected.push_back("HostMenuDrawButtonLabels(||Back|)");
    std::vector<std::string> drawn;
    for (const std::string& line : sim::Host().log)
        if (line.rfind("HostFindTexture", 0) != 0)
            drawn.push_back(line);
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i].substr(0, expected[i].size()), expected[i]) << i;
}

TEST_F(MenuDrawTest, ArrowAndRowPlacesAreExact) {
    Languages(20);
    Begin();
    voxa::MenuPaging.CurrentPage = 1;
    Pointer(-100, -100);
    Draw();
    ASSERT_EQ(sim::Host().narrowTexts.size(), 2u);
    const sim::DrawnText& up = sim::Host().narrowTexts[0];
    const sim::DrawnText& down = sim::Host().narrowTexts[1];
    // The positions are compared as bit patterns, so a difference of even one float step fails.
    EXPECT_EQ(sim::FloatBits(up.y), sim::FloatBits(UpArrowY()));
    EXPECT_EQ(sim::FloatBits(down.y), sim::FloatBits(DownArrowY()));
    for (const sim::DrawnText* arrow : {&up, &down}) {
        EXPECT_EQ(arrow->x, kX);
        EXPECT_EQ(arrow->scaleX, 1.25f);
        EXPECT_EQ(arrow->scaleY, 1.25f);
        EXPECT_EQ(sim::FloatBits(arrow->trailingFloat), sim::FloatBits(0.0f));
        EXPECT_EQ(arrow->trailingInt, 1);
    }
    // Each row is drawn and then tracked with the same name, place and scales.
    const auto& drawn = sim::Host().drawnItems;
    const auto& tracked = sim::Host().trackedItems;
    ASSERT_EQ(drawn.size(), 10u);
    ASSERT_EQ(tracked.size(), drawn.size());
    // Rows start at the menu's y and step by the spacing in float arithmetic, one addition per
    // row.
    float y = kY;
    for (std::size_t row = 0; row < drawn.size(); ++row) {
        for (const sim::DrawnText* item : {&drawn[row], &tracked[row]}) {
            EXPECT_EQ(item->text, L"Lang" + std::to_wstring(row + 5)) << row;
            EXPECT_EQ(sim::FloatBits(item->y), sim::FloatBits(y)) << row;
            EXPECT_EQ(item->x, kX) << row;
            EXPECT_EQ(item->scaleX, kScaleX) << row;
            EXPECT_EQ(item->scaleY, kScaleY) << row;
        }
        y = y + kSpacing;
    }
}

// Layouts where each likely slip in the arithmetic moves an arrow by at least one float
// step: a factor taken as the exact decimal instead of its single-precision value (0.723,
// 0.002, 0.384), the nudge as exactly 0.01125, the gap kept unrounded, or float arithmetic.
TEST_F(MenuDrawTest, ArrowPlacesTellEverySlipInTheirFactorsApart) {
    // The first two layouts keep the default spacing, gap and row font height and vary only the
    // terms of the up arrow.
    const ArrowLayout layouts[] = {
        {.y = 12.21401309967041f, .arrowHeight = 23.94943618774414f},
        {.y = 14.501626968383789f, .arrowHeight = 20.02529525756836f},
        {.y = 106.1456298828125f,
         .spacing = 10.742918968200684f,
         .gap = 4.785362243652344f,
         .rowFontHeight = 8.23316764831543f,
         .arrowHeight = 9.96234130859375f},
        {.y = 0.22390949726104736f,
         .spacing = 0.019435660913586617f,
         .gap = 0.0043462873436510563f,
         .rowFontHeight = 0.0049160202033817768f,
         .arrowHeight = 0.43969917297363281f},
        {.y = 119.99715423583984f,
         .spacing = 13.00968074798584f,
         .gap = 8.7704849243164062f,
         .rowFontHeight = 2.4241588115692139f,
         .arrowHeight = 8.4589853286743164f},
    };
    Languages(20);
    Begin();
    voxa::MenuPaging.CurrentPage = 1;
    Pointer(-100, -100);
    for (const ArrowLayout& at : layouts) {
        sim::Data<float>(HostMenuY) = at.y;
        sim::Data<float>(HostMenuRowSpacing) = at.spacing;
        sim::Data<float>(HostMenuArrowGap) = at.gap;
        // Font 1 is the arrows' font and font 2 is the rows' font, as the order of the
        // HostFontHeight calls in the first test shows.
        sim::Host().fontHeight[1] = at.arrowHeight;
        sim::Host().fontHeight[2] = at.rowFontHeight;
        Draw();
        ASSERT_EQ(sim::Host().narrowTexts.size(), 2u);
        EXPECT_EQ(sim::FloatBits(sim::Host().narrowTexts[0].y), sim::FloatBits(UpArrowY(at))) << at.y;
        EXPECT_EQ(sim::FloatBits(sim::Host().narrowTexts[1].y), sim::FloatBits(DownArrowY(at))) << at.y;
    }
}

TEST_F(MenuDrawTest, ArrowsAppearOnlyWhereThereArePagesInTheirDirection) {
    auto arrows = [&] {
        std::vector<std::wstring> texts;
        for (const auto& text : sim::Host().narrowTexts)
            texts.push_back(text.text);
        return texts;
    };
    Begin();
    Draw();
    // The five built-in rows alone fit on one page, so no arrow is drawn.
    EXPECT_TRUE(arrows().empty()) << "one page";
    Languages(20);
    Begin();
    Draw();
    // Page 0 of three has pages only below it, so only the down arrow is drawn.
    EXPECT_EQ(arrows(), std::vector<std::wstring>{L"~down~"});
    voxa::MenuPaging.CurrentPage = 2;
    Draw();
    EXPECT_EQ(arrows(), std::vector<std::wstring>{L"~up~"});
    // The last page holds the remaining five rows, 20 to 24.
    EXPECT_EQ(sim::Host().drawnItems.size(), 5u);
}

TEST_F(MenuDrawTest, ArrowsAreHotInsideTheirBoxOnly) {
    Languages(20);
    Begin();
    voxa::MenuPaging.CurrentPage = 1;
    // The top-left corner of the box counts as inside.
    Pointer(kX, UpArrowY());
    Draw();
    EXPECT_TRUE(voxa::MenuPaging.UpArrowHot);
    EXPECT_FALSE(voxa::MenuPaging.DownArrowHot);
    // The flag is cleared by hand, so the next check really tests whether a miss sets it.
    voxa::MenuPaging.UpArrowHot = false;
    // The right edge, at x plus the width, lies outside the box, and so does the bottom edge at y
    // plus the arrow height.
    Pointer(kX + kArrowWidth, UpArrowY());
    Draw();
    EXPECT_FALSE(voxa::MenuPaging.UpArrowHot);
    Pointer(kX + 1, UpArrowY() + kArrowHeight);
    Draw();
    EXPECT_FALSE(voxa::MenuPaging.UpArrowHot);
    // The down arrow's own, wider box.
    Pointer(kDownArrowWidth + kX - 0.5f, DownArrowY() + kArrowHeight - 0.5f);
    Draw();
    EXPECT_TRUE(voxa::MenuPaging.DownArrowHot);
    EXPECT_FALSE(voxa::MenuPaging.UpArrowHot);
    voxa::MenuPaging.DownArrowHot = false;
    Pointer(kX + kDownArrowWidth, DownArrowY());
    Draw();
    EXPECT_FALSE(voxa::MenuPaging.DownArrowHot);
    // Beyond the up arrow's width, within what the down arrow's would be.
    Pointer(kX + kArrowWidth + 1, UpArrowY() + 1);
    Draw();
    EXPECT_FALSE(voxa::MenuPaging.UpArrowHot);
}

TEST_F(MenuDrawTest, AHotArrowIsWhiteOrGreyByTheHighlightFlag) {
    Languages(20);
    Begin();
    // The pointer is inside the down arrow, the only arrow shown on page 0.
    Pointer(kX + 1, DownArrowY() + 1);
    sim::Data<std::int32_t>(HostHighlightFlag) = 0;
    Draw();
    // With flag 0 the hot arrow is drawn grey at 200; with flag 1 it is drawn white at 255.
    EXPECT_NE(
        std::find(sim::Host().log.begin(), sim::Host().log.end(), "HostSetTextColour(200, 200, 200, 255)"),
        sim::Host().log.end());
    Pointer(-100, -100); // the flag still set from before keeps the highlight
    sim::Data<std::int32_t>(HostHighlightFlag) = 1;
    Draw();
    EXPECT_NE(
        std::find(sim::Host().log.begin(), sim::Host().log.end(), "HostSetTextColour(255, 255, 255, 255)"),
        sim::Host().log.end());
}

TEST_F(MenuDrawTest, NoRowIsSelectedWhenTheSelectionIsOnAnotherPage) {
    Languages(20);
    Begin();
    // Row 15 is on page 1, but page 0 is the one drawn.
    sim::Data<std::int32_t>(HostSelectedRow) = 15;
    Draw();
    for (const sim::DrawnText& item : sim::Host().drawnItems)
        EXPECT_EQ(item.selected, 0);
    // Row 4, the fifth item, is the last built-in name.
    EXPECT_EQ(sim::Narrow(sim::Host().drawnItems[4].text), "Espanol");
}

TEST_F(MenuDrawTest, EachRowInItsOwnFontsAndTheCurrentLanguageAfterwards) {
    Languages(6); // 11 rows
    sim::Language(0).DataFile = temp.WriteFile("l0.dat", "1 1 1 1 1 1 1 1");
    sim::Language(2).DataFile = temp.WriteFile("l2.dat", "2 2 2 2 2 2 2 2");
    sim::Language(2).textureDictionary = sim::MakeDictionary(10, {"font1"});
    voxa::LoadLanguageFontData();
    ASSERT_EQ(voxa::FontDataLoadHook(temp.WriteFile("host.dat", "3 3 3 3 3 3 3 3").c_str()), 1);
    // hostHead is the first word of the default block that the hook loaded, and rows without font
    // data of their own are drawn with it.
    const std::uint32_t hostHead = voxa::defaultFontData->block.field0;
    sim::FakeDictionary* hostFonts = sim::MakeDictionary(1, {"font1"});
    sim::Data<void*>(HostFontDictionaryA) = hostFonts;
    sim::Data<sim::FakeTexture*>(FontTextureSlot0) = hostFonts->textures["font1"].get();
    // Index 7 is Language(2), which has both its own font data and a dictionary.
    sim::SetLanguageIndex(7);
    Begin();
    Draw();
    std::vector<std::uint32_t> heads;
    for (const sim::DrawnText& item : sim::Host().drawnItems)
        heads.push_back(item.fontHeadWord);
    // Rows 5 and 7 are Language(0) and Language(2) and are drawn in their own font data. Every
    // other row, built-in or added, uses the default.
    EXPECT_EQ(heads,
              (std::vector<std::uint32_t>{hostHead, hostHead, hostHead, hostHead, hostHead,
                                          sim::Language(0).fontData->block.field0, hostHead,
                                          sim::Language(2).fontData->block.field0, hostHead, hostHead}));
    // After the page is drawn, the current language is applied again: its block is in the host and
    // slot 0 holds the texture from its dictionary.
    EXPECT_EQ(
        std::memcmp(&voxa::HostFontData(), &sim::Language(2).fontData->block, sizeof(voxa::FontDataBlock)),
        0);
    EXPECT_EQ(sim::Data<sim::FakeTexture*>(FontTextureSlot0)->dictionaryTag, 10);

    voxa::MenuPaging.CurrentPage = 1;
    // With a built-in current language, drawing ends on the host's own block and dictionary.
    sim::SetLanguageIndex(3);
    Draw();
    ASSERT_EQ(sim::Host().drawnItems.size(), 1u);
    EXPECT_EQ(sim::Narrow(sim::Host().drawnItems[0].text), "Lang5");
    // Lang5 is the only row on page 1, so it sits at the first row's place.
    EXPECT_EQ(sim::FloatBits(sim::Host().drawnItems[0].y), sim::FloatBits(kY));
    EXPECT_EQ(voxa::HostFontData().field0, hostHead);
    EXPECT_EQ(sim::Data<sim::FakeTexture*>(FontTextureSlot0)->dictionaryTag, 1);
}

TEST_F(MenuDrawTest, DrawingAllocatesNothingAndOpensNoFile) {
    Languages(20);
    Begin();
    voxa::MenuPaging.CurrentPage = 1;
    sim::Host().quiet = true;
    sim::StartCounting();
    // The same page is drawn twenty times with the host quiet, and none of these draws may
    // allocate memory or touch a file.
    for (int i = 0; i < 20; ++i)
        sim::RunHostCode(draw);
    const sim::IoAndHeapCounts counts = sim::Counted();
    sim::Host().quiet = false;
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.fileCalls, 0);
}

} // namespace
