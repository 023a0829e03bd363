/*
 * Tests the plug-in's start-up, host font load and shutdown hooks by emitting the three host call
 * sites in the simulated host, installing the plug-in's patches over them, and running host code
 * through each site. Each test adds languages to the catalogue and files to a temporary folder. It
 * then checks the order of host calls in the host's log, the ECX and stack values passed on, and
 * what each language record holds afterwards. TearDown fails any test that left complaints in the
 * simulated host.
 */
#include "fonts/font_data.h"
#include "fonts/language_switch.h"
#include "simhost/host_code.h"
#include "simhost/io_counter.h"
#include "simhost/plugin_state.h"
#include "simhost/test_folders.h"
#include "text/language_names.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

using namespace host::addr;
using sim::Address;

class LifecycleTest : public ::testing::Test {
  protected:
    // This runs after every test, so a complaint recorded by the simulated host fails the test
    // even when all of its own checks passed.
    void TearDown() override { EXPECT_EQ(sim::Host().complaints, std::vector<std::string>{}); }
    sim::TempFolder temp;
    // The game root lies inside the temporary folder, so a host file written as
    // game\PC_Text\PC_SPANISH.GXT is found under it.
    std::string root = temp.path() + "game";
    // Entry addresses of the emitted start-up, host font load and shutdown sites, set in SetUp and
    // handed to Run.
    Address startup = 0, hostFonts = 0, shutdown = 0;

    void SetUp() override {
        sim::ResetPlugin(root);
        // The host's own font file is written first, and its path is copied into scratch memory so
        // host code can pass it as a pointer argument.
        const char* hostFontFile = sim::ScratchText(temp.WriteFile("host.dat", "3 3 3 3 3 3 3 3").c_str());
        // The first value of each descriptor is the ECX the tests later expect the host routine to
        // receive, and the second lists the stack arguments; shutdown's 11 and 22 are checked as
        // passed on unchanged.
        startup = sim::EmitCallSite(host::site::StartupInitCall, HostStartupInit, {0x1234ABCD, {}, false});
        hostFonts = sim::EmitCallSite(host::site::FontDataLoadCall, HostLoadFontData,
                                      {{}, {reinterpret_cast<Address>(hostFontFile)}, false});
        shutdown = sim::EmitCallSite(host::site::ShutdownCall, HostShutdown, {0xC0FFEE, {11, 22}, true});
        // Patches go in only after all three sites exist; a failed install ends SetUp before any
        // test body runs.
        ASSERT_TRUE(sim::InstallPluginPatches());
    }

    // A language with a texture dictionary and font data, and, if asked, game text.
    voxa::LanguageRecord& AddPolski(bool withText) {
        voxa::LanguageRecord& record = sim::AddLanguage("POLSKI");
        if (withText) {
            record.TextDirectory = temp.path();
            record.GameGXTName = "polski.gxt";
        }
        // The texture and font files are real files in the temporary folder, so the start-up
        // hook's dictionary and font loads have something to read.
        record.TextureFile = temp.WriteFile("polski.txd", "font1\n");
        record.DataFile = temp.WriteFile("polski.dat", "1 1 1 1 1 1 1 1");
        return record;
    }

    // Fails the test if the run leaves the stack or any kept register changed, and stores EAX in
    // lastEax for tests that check a hook's result.
    void Run(Address entry) {
        const sim::HostCodeRun run = sim::RunHostCode(entry);
        EXPECT_TRUE(run.stackBalanced);
        EXPECT_TRUE(run.registersKept);
        lastEax = run.eax;
    }
    std::uint32_t lastEax = 0;

    // Keeps log order and records the matching prefix rather than the whole line; a line starting
    // with two of the prefixes is counted once for each.
    std::vector<std::string> Calls(std::initializer_list<const char*> prefixes) const {
        std::vector<std::string> calls;
        for (const std::string& line : sim::Host().log)
            for (const char* prefix : prefixes)
                if (line.rfind(prefix, 0) == 0)
                    calls.push_back(prefix);
        return calls;
    }
};

TEST_F(LifecycleTest, StartUpRunsTheHostsRoutineFirstThenNamesDictionariesAndFonts) {
    voxa::LanguageRecord& record = AddPolski(true);
    Run(startup);
    EXPECT_EQ(sim::Host().startupEcx, reinterpret_cast<void*>(0x1234ABCD))
        << "ECX passed on as the host set it";
    const auto order =
        Calls({"HostStartupInit", "HostTextTableLoad", "HostLoadTextureDictionary", "HostLoadFontData"});
    // The host's routine comes first, then six text table loads, and only after those the one
    // dictionary and one font load for the single added language.
    EXPECT_EQ(order, (std::vector<std::string>{"HostStartupInit", "HostTextTableLoad", "HostTextTableLoad",
                                               "HostTextTableLoad", "HostTextTableLoad", "HostTextTableLoad",
                                               "HostTextTableLoad", "HostLoadTextureDictionary",
                                               "HostLoadFontData"}));
    EXPECT_NE(record.textureDictionary, nullptr);
    EXPECT_NE(record.fontData, nullptr);
    // Start-up leaves the default font data unset; it appears only once the host's own font load
    // has run through hostFonts.
    EXPECT_EQ(voxa::defaultFontData, nullptr);
    Run(hostFonts);
    // The font load's result is the low byte of EAX, 1 on success.
    EXPECT_EQ(lastEax & 0xFF, 1u);
    ASSERT_NE(voxa::defaultFontData, nullptr);
}

TEST_F(LifecycleTest, WithNoLanguagesStartUpStillMakesTheBuiltInNames) {
    // Only the Spanish built-in file exists; its ESP entry becomes row 4 of the built-in names,
    // and with an empty catalogue no dictionary or font is loaded.
    temp.WriteFile("game\\PC_Text\\PC_SPANISH.GXT", "ESP=Espa\xF1ol\n");
    Run(startup);
    EXPECT_EQ(std::wstring(voxa::BuiltInLanguageNames[4]), L"Espa\xF1ol");
    EXPECT_TRUE(sim::Host().dictionaryLoads.empty());
    EXPECT_EQ(sim::Host().fontLoads.size(), 0u);
}

TEST_F(LifecycleTest, ShutdownFreesFontsThenDictionariesThenGoesOnIntoTheHostsRoutine) {
    voxa::LanguageRecord& record = AddPolski(false);
    Run(startup);
    Run(hostFonts);
    // The host's font block is copied before ApplyLanguage(5) replaces it with POLSKI's, index 5
    // being the first catalogue language after the five built-ins.
    const voxa::FontDataBlock hostOwn = voxa::HostFontData();
    voxa::ApplyLanguage(5);
    // After this, the log holds only what shutdown calls.
    sim::Host().log.clear();

    Run(shutdown);
    // The value in EAX is what the simulated host shutdown routine returns, passed back through
    // the hook.
    EXPECT_EQ(lastEax, 0x5EED5EEDu) << "the host's routine's result comes back to the host";
    EXPECT_EQ(sim::Host().shutdownEcx, reinterpret_cast<void*>(0xC0FFEE));
    EXPECT_EQ(sim::Host().shutdownArgs[0], 11u);
    EXPECT_EQ(sim::Host().shutdownArgs[1], 22u);
    const auto order = Calls({"HostMemFree", "HostReleaseTextureDictionary", "HostShutdown"});
    // There are ten calls in all: every free comes before the single dictionary release, which
    // comes before the host's own shutdown routine.
    ASSERT_EQ(order.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 8),
              std::vector<std::string>(8, "HostMemFree"));
    EXPECT_EQ(order[8], "HostReleaseTextureDictionary");
    EXPECT_EQ(order[9], "HostShutdown");
    // Shutdown puts the host's font block back to the copy taken before the language was applied.
    EXPECT_EQ(std::memcmp(&voxa::HostFontData(), &hostOwn, sizeof hostOwn), 0);
    EXPECT_EQ(record.fontData, nullptr);
    EXPECT_EQ(record.textureDictionary, nullptr);
    EXPECT_EQ(voxa::defaultFontData, nullptr);
}

TEST_F(LifecycleTest, RunningOutOfMemoryWhileNamesAreMadeStillLoadsFontsAndTextures) {
    AddPolski(true);
    temp.WriteFile("polski.gxt", "POLSKI=Polski\n");
    temp.WriteFile("game\\PC_Text\\PC_ENGLISH.GXT", "ENG=English\n");
    sim::StartCounting();
    // Counting from StartCounting, allocation 0 fails; FailAllocation(-1) turns failure off again
    // before the checks.
    sim::FailAllocation(0);
    Run(startup);
    sim::FailAllocation(-1);
    EXPECT_EQ(sim::Host().startupEcx, reinterpret_cast<void*>(0x1234ABCD));
    EXPECT_NE(sim::Language(0).textureDictionary, nullptr);
    EXPECT_NE(sim::Language(0).fontData, nullptr);
    // Only the name being made when memory ran out is lost, so POLSKI falls back to its key.
    EXPECT_EQ(std::wstring(sim::Language(0).displayName), L"POLSKI") << "the name never made shows the key";
    EXPECT_EQ(std::wstring(voxa::BuiltInLanguageNames[0]), L"English") << "the other names are made";
}

// Memory running out at any one allocation loses the name being made, which then shows the
// language's key, and no other name.
TEST_F(LifecycleTest, RunningOutOfMemoryAtAnyPointLosesOnlyTheNameBeingMade) {
    AddPolski(true);
    voxa::LanguageRecord& cestina = sim::AddLanguage("CESTINA");
    cestina.TextDirectory = temp.path();
    cestina.GameGXTName = "cestina.gxt";
    temp.WriteFile("polski.gxt", "POLSKI=Polski\n");
    temp.WriteFile("cestina.gxt", "CESTINA=Cestina\n");
    const char* builtIn[5][3] = {{"ENGLISH", "ENG", "English"},
                                 {"FRENCH", "FRA", "Francais"},
                                 {"ITALIAN", "ITA", "Italiano"},
                                 {"GERMAN", "GER", "Deutsch"},
                                 {"SPANISH", "ESP", "Espanol"}};
    for (const auto& [file, key, name] : builtIn)
        temp.WriteFile(std::string("game\\PC_Text\\PC_") + file + ".GXT",
                       std::string(key) + "=" + name + "\n");
    const std::wstring keys[2] = {L"POLSKI", L"CESTINA"}, names[2] = {L"Polski", L"Cestina"};

    sim::StartCounting();
    int lost = 0;
    // Each round fails a later allocation, up to 64 rounds, and the loop stops at the first round
    // in which no name falls back to its key.
    for (long after = 0; after < 64; ++after) {
        for (voxa::LanguageRecord& record : voxa::LanguageCatalogue)
            std::wmemset(record.displayName, L'?', voxa::kDisplayNameLength);
        std::memset(voxa::BuiltInLanguageNames, 0, sizeof voxa::BuiltInLanguageNames);
        sim::FailAllocation(after);
        EXPECT_NO_THROW(voxa::BuildLanguageNames()) << after;
        sim::FailAllocation(-1);
        int keptKeys = 0;
        for (std::size_t i = 0; i < 2; ++i) {
            const std::wstring shown = sim::Language(i).displayName;
            EXPECT_TRUE(shown == names[i] || shown == keys[i]) << after << ": " << sim::Narrow(shown);
            keptKeys += shown == keys[i];
        }
        EXPECT_LE(keptKeys, 1) << "one failure loses one name";
        // The built-in names must come out whole in every round, whichever allocation fails.
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(sim::Narrow(voxa::BuiltInLanguageNames[row]), builtIn[row][2]) << after;
        lost += keptKeys;
        if (keptKeys == 0)
            break; // past the last allocation: every name made
    }
    EXPECT_GE(lost, 2) << "failures hit while each extra language's name was made";
}

} // namespace
