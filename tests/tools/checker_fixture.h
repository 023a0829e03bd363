#pragma once
// The checker's tests' fixture: a VOXA folder in a fresh temporary folder, with languages
// written into it, checked as by double-click.

#include "catalogue/catalogue.h"
#include "catalogue/discovery.h"
#include "catalogue/language_record.h"
#include "check.h"
#include "core/ansi_path.h"
#include "core/startup_log.h"
#include "simhost/plugin_state.h"
#include "simhost/short_names.h"
#include "simhost/test_folders.h"
#include "windows_reading.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// The checker's tests lay out folders by narrow paths.
voxa_check::Report CheckVoxaFolder(const std::string& folder, const voxa_check::Options& options) {
    return voxa_check::CheckVoxaFolder(sim::Widened(folder), options);
}
using Messages = std::vector<std::string>;

Messages MessagesOf(const std::vector<voxa_check::Finding>& findings) {
    Messages messages;
    for (const auto& finding : findings)
        messages.push_back(finding.message);
    return messages;
}

class CheckerTest : public ::testing::Test {
  protected:
    sim::TempFolder temp;
    std::string voxa = temp.MakeFolder("VOXA");
    voxa_check::Options withRoot{}; // as by double-click: the game's own text root

    void Language(const std::string& folder, const std::string& keys) {
        temp.WriteFile("VOXA\\" + folder + "\\lang.ini", "[LANG]\r\n" + keys);
    }
    // A language that loads: its text file, fonts and textures are all there.
    void GoodLanguage(const std::string& folder, const std::string& extra = "") {
        Language(
            folder,
            "NameKey=" + folder +
                "\r\nTextDirectory=%GAMEPATH%\r\nGameGXTName=good.gxt\r\nDataFile=fonts.dat\r\nTextureFile=fonts.txd\r\n" +
                extra);
        temp.WriteFile("VOXA\\" + folder + "\\DATA\\PC_Text\\good.gxt", "x");
        temp.WriteFile("VOXA\\" + folder + "\\fonts.dat", "x");
        temp.WriteFile("VOXA\\" + folder + "\\fonts.txd", "x");
    }
    std::string Output() { return voxa_check::Format(CheckVoxaFolder(voxa, withRoot)); }
    void ExpectWarning(const std::string& warning) {
        const std::string output = Output();
        EXPECT_NE(output.find("warning: " + warning), std::string::npos) << output;
    }
};

} // namespace
