/*
 * Tests the plug-in's replacements for two host text routines. One builds a scene label from the
 * main table's SCENE text and a number. The other formats wide text into the host's print buffer
 * and hands it, with its float arguments, to the host's draw routine. Some tests reach these
 * routines through emitted host code, checking the stack and kept registers; others call the
 * plug-in functions directly. SetUp resets the plug-in and installs its patches before each test.
 */
#include "core/host.h"
#include "simhost/host_code.h"
#include "simhost/plugin_state.h"
#include "text/formatted_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace host::addr;
using sim::Address;

Address Ptr(const void* p) {
    return reinterpret_cast<Address>(p);
}

class FormattedTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::ResetPlugin();
        ASSERT_TRUE(sim::InstallPluginPatches());
    }
};

TEST_F(FormattedTextTest, SceneLabelNumbersFromOne) {
    sim::Host().tables[host::MainTextTable()]["SCENE"] = L"Szene";
    // The caller pushes 0 and the label reads "Szene 1": the number shown is the argument plus
    // one, as -5 giving "Szene -4" confirms.
    const sim::HostCodeRun run =
        sim::RunHostCode(sim::EmitCaller(host::site::FormatSceneLabelEntry, {{}, {0}, true}));
    EXPECT_TRUE(run.stackBalanced) << "the label routine removes its own argument";
    EXPECT_TRUE(run.registersKept);
    EXPECT_EQ(run.eax, Ptr(voxa::SceneLabelBuffer));
    EXPECT_EQ(std::wstring(voxa::SceneLabelBuffer), L"Szene 1");
    voxa::FormatSceneLabel(-5);
    EXPECT_EQ(std::wstring(voxa::SceneLabelBuffer), L"Szene -4");
}

TEST_F(FormattedTextTest, SceneLabelIsCutToItsBuffer) {
    // A 600-unit SCENE text is cut to 511 units, so the space and number never fit.
    sim::Host().tables[host::MainTextTable()]["SCENE"] = std::wstring(600, L's');
    voxa::FormatSceneLabel(41);
    EXPECT_EQ(std::wstring(voxa::SceneLabelBuffer), std::wstring(511, L's'));
}

TEST_F(FormattedTextTest, DrawFormattedTextFormatsWideTextAndHandsTheFloatsOn) {
    const wchar_t* format = sim::ScratchWideText(L"%s has %d points");
    const wchar_t* name = sim::ScratchWideText(L"Kasia");
    const sim::HostCodeRun run =
        sim::RunHostCode(sim::EmitCaller(Ptr(reinterpret_cast<const void*>(&voxa::DrawFormattedText)),
                                         {{},
                                          {sim::FloatBits(1.5f), sim::FloatBits(-2.25f), sim::FloatBits(3.0f),
                                           sim::FloatBits(0.125f), Ptr(format), Ptr(name), 42},
                                          false}));
    EXPECT_TRUE(run.stackBalanced);
    EXPECT_TRUE(run.registersKept);
    EXPECT_EQ(run.eax, 0x77u) << "HostDrawString's result";
    ASSERT_EQ(sim::Host().drawnStrings.size(), 1u);
    EXPECT_EQ(sim::Host().drawnStrings[0], L"Kasia has 42 points");
    EXPECT_EQ(sim::Host().drawStringFloats, (std::vector<float>{1.5f, -2.25f, 3.0f, 0.125f, 0.0f}));
    EXPECT_EQ(sim::Host().log.back(), "HostDrawString(Kasia has 42 points, 1.5, -2.25, 3, 0.125, 0, 1)");
    EXPECT_EQ(reinterpret_cast<const wchar_t*>(HostPrintBuffer), std::wstring(L"Kasia has 42 points"));
}

// The host's print buffer holds 684 units before its next datum (0x558 bytes on): a text
// of up to 683 units is drawn whole, a longer one cut there, and nothing lands beyond.
TEST_F(FormattedTextTest, DrawFormattedTextUsesThePrintBufferToItsEndAndNoFurther) {
    const std::wstring text600(600, L'w'), text2000(2000, L'w');
    sim::Data<std::uint32_t>(HostPrintBuffer + 0x558) = 0xCAFEF00D; // the host's next datum
    voxa::DrawFormattedText(0, 0, 0, 0, L"%s", text600.c_str());
    EXPECT_EQ(sim::Host().drawnStrings.back(), text600);
    voxa::DrawFormattedText(0, 0, 0, 0, L"%s%d", text600.c_str(), 1234567890);
    EXPECT_EQ(sim::Host().drawnStrings.back(), text600 + L"1234567890") << "610 units, whole";
    voxa::DrawFormattedText(0, 0, 0, 0, L"%s%s", text600.c_str(), std::wstring(100, L'x').c_str());
    EXPECT_EQ(sim::Host().drawnStrings.back(), text600 + std::wstring(83, L'x')) << "700 units, cut at 683";
    // Filling the buffer with 0xCD leaves no terminator from the last call, so the 683-unit cut of
    // a 4000-unit text shows the bound alone stops the write.
    std::memset(reinterpret_cast<void*>(HostPrintBuffer), 0xCD, 0x558);
    voxa::DrawFormattedText(0, 0, 0, 0, L"%s%s", text2000.c_str(), text2000.c_str());
    EXPECT_EQ(sim::Host().drawnStrings.back().size(), 683u);
    EXPECT_EQ(sim::Data<std::uint32_t>(HostPrintBuffer + 0x558), 0xCAFEF00Du);
}

} // namespace
