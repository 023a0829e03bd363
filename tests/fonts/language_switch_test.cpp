/*
 * Tests that applying a language index sets the host's font data block and font texture slots
 * together, taking the language's own font data and dictionary where it has them and the host
 * defaults otherwise. The fixture adds two languages: the first has only a data file and is
 * selected by index 5; the second has only a texture dictionary and is selected by index 6. Lower,
 * negative and past-the-end indices act as built-in languages. HostBlockIs compares the host block
 * byte for byte with an expected block.
 */
#include "texture_fixture.h"

namespace {

class SwitchingTest : public TextureTest {
  protected:
    voxa::LanguageRecord* withFonts = nullptr;
    voxa::LanguageRecord* dictionaryOnly = nullptr;
    voxa::FontDataBlock hostOwn{};

    void SetUp() override {
        TextureTest::SetUp();
        sim::AddLanguage("Fonts").DataFile = temp.WriteFile("a.dat", "1 1 1 1 1 1 1 1");
        sim::AddLanguage("DictionaryOnly").textureDictionary = language;
        withFonts = &sim::Language(0);
        dictionaryOnly = &sim::Language(1);
        voxa::LoadLanguageFontData();
        // The hook returns 1 after loading the host's own file. hostOwn keeps the resulting block
        // as the default that built-in languages fall back to.
        ASSERT_EQ(voxa::FontDataLoadHook(temp.WriteFile("host.dat", "2 2 2 2 2 2 2 2").c_str()), 1);
        hostOwn = voxa::HostFontData();
    }
    bool HostBlockIs(const voxa::FontDataBlock& block) const {
        return std::memcmp(&voxa::HostFontData(), &block, sizeof block) == 0;
    }
};

TEST_F(SwitchingTest, EachLanguageBringsItsFontDataAndTextures) {
    voxa::ApplyLanguage(5);
    EXPECT_TRUE(HostBlockIs(withFonts->fontData->block));
    EXPECT_EQ(SlotTags(), (std::vector<int>{1, 1, 3, 2}));
    voxa::ApplyLanguage(6);
    EXPECT_TRUE(HostBlockIs(hostOwn)) << "no font data of its own: the default";
    EXPECT_EQ(SlotTags(), (std::vector<int>{10, 1, 10, 2})) << "yet its own dictionary";
    const auto slotsOnce = SlotTags();
    voxa::ApplyLanguage(6);
    EXPECT_EQ(SlotTags(), slotsOnce);
    EXPECT_TRUE(HostBlockIs(hostOwn));
    // Each built-in or out-of-range index, INT32_MIN included, comes right after index 6, so both
    // the block and the slots must change back.
    for (int builtIn : {0, 3, 4, 7, -1, INT32_MIN}) {
        voxa::ApplyLanguage(6);
        voxa::ApplyLanguage(builtIn);
        EXPECT_TRUE(HostBlockIs(hostOwn)) << builtIn;
        EXPECT_EQ(SlotTags(), (std::vector<int>{1, 1, 3, 2})) << builtIn;
    }
}

TEST_F(SwitchingTest, TheCurrentLanguageIsTheHostsIndex) {
    sim::SetLanguageIndex(5);
    voxa::ApplyCurrentLanguage();
    EXPECT_TRUE(HostBlockIs(withFonts->fontData->block));
}

TEST_F(SwitchingTest, WithNeitherCopyNorDefaultTheHostBlockStaysAsItIs) {
    voxa::ReleaseLanguageFontData();
    // Filling the block with 0x5A means any write to it by the switch would show.
    std::memset(&voxa::HostFontData(), 0x5A, sizeof(voxa::FontDataBlock));
    const voxa::FontDataBlock before = voxa::HostFontData();
    voxa::ApplyLanguage(6);
    EXPECT_TRUE(HostBlockIs(before));
    EXPECT_EQ(SlotTags(), (std::vector<int>{10, 1, 10, 2})) << "the texture step still runs";
}

TEST_F(SwitchingTest, ApplyingALanguageAllocatesNothingAndOpensNoFile) {
    sim::Host().quiet = true;
    sim::StartCounting();
    for (int i = 0; i < 50; ++i)
        for (int index = -1; index < 8; ++index)
            voxa::ApplyLanguage(index);
    const sim::IoAndHeapCounts counts = sim::Counted();
    sim::Host().quiet = false;
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.fileCalls, 0);
    // The two font loads are the ones made in SetUp, so the loop added none and loaded no
    // dictionary.
    EXPECT_TRUE(sim::Host().fontLoads.size() == 2 && sim::Host().dictionaryLoads.empty());
}

} // namespace
