/*
 * Tests how the font texture slots are repointed between the host's dictionaries and a language's,
 * how the languages' dictionaries are loaded and released, and how the patched host lookup sites
 * try the current language first. Each slot is looked up by its texture's name: slots 0 and 1 in
 * dictionary A, slot 3 in B and slot 2 in C. That is why the lookups run in the order font1,
 * font2, font4, font3.
 */
#include "texture_fixture.h"

namespace {

TEST_F(TextureTest, SlotsArePointedByNameAtTheLanguageAndBackAtTheHost) {
    voxa::ApplyTextureDictionary(language);
    // The language dictionary, tag 10, holds font1, font3 and extra. Slots 0 and 2 therefore take
    // tag 10, while slots 1 and 3 keep tags 1 and 2, giving {10, 1, 10, 2}.
    EXPECT_EQ(SlotTags(), (std::vector<int>{10, 1, 10, 2}))
        << "a name the dictionary lacks keeps its texture";
    EXPECT_EQ(std::string(Slot(FontTextureSlot0)->name), "font1");
    EXPECT_EQ(Finds(),
              (std::vector<std::string>{"HostFindTexture(10, font1)", "HostFindTexture(10, font2)",
                                        "HostFindTexture(10, font4)", "HostFindTexture(10, font3)"}));
    sim::Host().log.clear();
    voxa::ApplyTextureDictionary(nullptr);
    EXPECT_EQ(SlotTags(), (std::vector<int>{1, 1, 3, 2}));
    EXPECT_EQ(Finds(), (std::vector<std::string>{"HostFindTexture(1, font1)", "HostFindTexture(1, font2)",
                                                 "HostFindTexture(2, font4)", "HostFindTexture(3, font3)"}));
}

TEST_F(TextureTest, EmptySlotsStayEmptyAndANullHostHandleEmptiesItsSlot) {
    Slot(FontTextureSlot1) = nullptr;
    voxa::ApplyTextureDictionary(language);
    EXPECT_EQ(Slot(FontTextureSlot1), nullptr);
    voxa::ApplyTextureDictionary(nullptr);
    EXPECT_EQ(Slot(FontTextureSlot1), nullptr);
    // Each call makes three lookups and skips slot 1, so two calls make six.
    EXPECT_EQ(Finds().size(), 6u) << "no lookup for an empty slot";
    sim::Data<void*>(HostFontDictionaryB) = nullptr;
    voxa::ApplyTextureDictionary(nullptr);
    // Slot 3 belongs to dictionary B, so B's null handle empties it, while slot 1 was already
    // empty.
    EXPECT_EQ(SlotTags(), (std::vector<int>{1, 0, 3, 0}));
}

TEST_F(TextureTest, LoadingAndReleasingTheLanguagesDictionaries) {
    sim::AddLanguage("A").TextureFile = temp.WriteFile("a.txd", "font1\nfont3\n");
    // B's file does not exist, yet its load is still attempted and leaves its dictionary null. C
    // has no texture file, so no load is attempted for it at all.
    sim::AddLanguage("B").TextureFile = temp.path() + "missing.txd";
    sim::AddLanguage("C");
    voxa::LanguageRecord& withFile = sim::Language(0);
    voxa::LanguageRecord& missing = sim::Language(1);
    voxa::LoadLanguageTextureDictionaries();
    EXPECT_EQ(sim::Host().dictionaryLoads,
              (std::vector<std::string>{withFile.TextureFile, missing.TextureFile}));
    ASSERT_NE(withFile.textureDictionary, nullptr);
    EXPECT_EQ(missing.textureDictionary, nullptr);
    void* loaded = withFile.textureDictionary;
    voxa::ReleaseLanguageTextureDictionaries();
    // Only the one dictionary that loaded is released, and afterwards every record's pointer is
    // null.
    EXPECT_EQ(sim::Host().releasedDictionaries, std::vector<void*>{loaded});
    for (const auto& record : voxa::LanguageCatalogue)
        EXPECT_EQ(record.textureDictionary, nullptr);
}

TEST_F(TextureTest, LookupsAtTheHostsSitesTryTheCurrentLanguageFirst) {
    const char* name = sim::ScratchText("extra");
    const char* hostName = sim::ScratchText("font2");
    const Address lookup =
        sim::EmitCallSite(host::site::FindTextureCallA, HostFindTexture,
                          {{}, {reinterpret_cast<Address>(hostA), reinterpret_cast<Address>(name)}});
    const Address hostLookup =
        sim::EmitCallSite(host::site::FindTextureCallC, HostFindTexture,
                          {{}, {reinterpret_cast<Address>(hostA), reinterpret_cast<Address>(hostName)}});
    ASSERT_TRUE(sim::InstallPluginPatches());
    sim::AddLanguage("WithDictionary").textureDictionary = language;
    sim::AddLanguage("Without");

    // Runs the emitted host code and reads its eax as the texture found. The checks confirm the
    // patched site leaves the stack and the saved registers as the host expects.
    auto run = [](Address entry) {
        sim::Host().log.clear();
        const sim::HostCodeRun result = sim::RunHostCode(entry);
        EXPECT_TRUE(result.stackBalanced);
        EXPECT_TRUE(result.registersKept);
        return reinterpret_cast<FakeTexture*>(result.eax);
    };
    sim::SetLanguageIndex(5);
    EXPECT_EQ(run(lookup), language->textures["extra"].get());
    // "extra" exists only in the language dictionary, so a single lookup finds it.
    EXPECT_EQ(Finds(), std::vector<std::string>{"HostFindTexture(10, extra)"});
    EXPECT_EQ(run(hostLookup), hostA->textures["font2"].get()) << "falls through to the host's lookup";
    EXPECT_EQ(Finds(), (std::vector<std::string>{"HostFindTexture(10, font2)", "HostFindTexture(1, font2)"}));
    // Built-in 0 and 4, index 6 whose language has no dictionary, past-the-end 7 and -1 all reach
    // only the host's lookup.
    for (int index : {0, 4, 6, 7, -1}) {
        sim::SetLanguageIndex(index);
        EXPECT_EQ(run(hostLookup), hostA->textures["font2"].get());
        EXPECT_EQ(Finds(), std::vector<std::string>{"HostFindTexture(1, font2)"})
            << "exactly the host's call";
    }
}

} // namespace
