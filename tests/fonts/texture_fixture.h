/*
 * Host memory is simulated here. Slot and sim::Data return references into it, so assigning
 * through them writes what the plug-in reads at those addresses. SetUp resets the plug-in and then
 * builds four dictionaries tagged 1, 2, 3 and 10, so a texture's dictionaryTag shows which
 * dictionary it came from. PutHostTextures points every slot back at its host texture.
 */
#pragma once
// The texture tests' fixture: a fake host with dictionaries and textures in its font slots,
// shared by the tests of the dictionaries and of switching languages.

#include "fonts/font_data.h"
#include "fonts/language_switch.h"
#include "fonts/texture_dictionaries.h"
#include "simhost/host_code.h"
#include "simhost/io_counter.h"
#include "simhost/plugin_state.h"
#include "simhost/test_folders.h"

#include <gtest/gtest.h>

namespace {

using namespace host::addr;
using sim::Address;
using sim::FakeDictionary;
using sim::FakeTexture;

inline FakeTexture*& Slot(Address slot) {
    return sim::Data<FakeTexture*>(slot);
}

class TextureTest : public ::testing::Test {
  protected:
    // Any complaint the fake host recorded during the test fails it.
    void TearDown() override { EXPECT_EQ(sim::Host().complaints, std::vector<std::string>{}); }
    sim::TempFolder temp;
    FakeDictionary *hostA = nullptr, *hostB = nullptr, *hostC = nullptr, *language = nullptr;

    void SetUp() override {
        sim::ResetPlugin();
        hostA = sim::MakeDictionary(1, {"font1", "font2"});
        hostB = sim::MakeDictionary(2, {"font4"});
        hostC = sim::MakeDictionary(3, {"font3"});
        language = sim::MakeDictionary(10, {"font1", "font3", "extra"});
        sim::Data<void*>(HostFontDictionaryA) = hostA;
        sim::Data<void*>(HostFontDictionaryB) = hostB;
        sim::Data<void*>(HostFontDictionaryC) = hostC;
        PutHostTextures();
    }
    void PutHostTextures() {
        Slot(FontTextureSlot0) = hostA->textures["font1"].get();
        Slot(FontTextureSlot1) = hostA->textures["font2"].get();
        Slot(FontTextureSlot2) = hostC->textures["font3"].get();
        Slot(FontTextureSlot3) = hostB->textures["font4"].get();
    }
    std::vector<int> SlotTags() const {
        std::vector<int> tags;
        for (Address slot : {FontTextureSlot0, FontTextureSlot1, FontTextureSlot2, FontTextureSlot3})
            tags.push_back(Slot(slot) ? Slot(slot)->dictionaryTag : 0);
        return tags;
    }
    std::vector<std::string> Finds() const {
        std::vector<std::string> finds;
        for (const std::string& line : sim::Host().log)
            if (line.rfind("HostFindTexture", 0) == 0)
                finds.push_back(line);
        return finds;
    }
};

} // namespace
