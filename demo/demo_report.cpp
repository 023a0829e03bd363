// The plug-in at work: the simulated game loads the real voxa.asi from a game folder with the
// example languages and shows, in plain words, what a player and a translator would see.

#include "simhost/fake_host.h"
#include "simhost/host_sites.h"
#include "simhost/plugin_loader.h"
#include "simhost/test_folders.h"

#include "demo_report.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace {

using namespace host::addr;
using sim::Address;

// Wide text as UTF-8 for the console.
std::string Printable(const std::wstring& text) {
    // Each UTF-16 unit is encoded on its own. Below 0x80 it takes one byte, below 0x800 two bytes,
    // and from there up three bytes. For example, 0xF3 becomes 0xC0|(0xF3>>6)=C3 and then
    // 0x80|(0xF3&0x3F)=B3.
    std::string out;
    for (wchar_t wide : text) {
        const auto unit = static_cast<unsigned>(wide);
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // The lead byte holds the top four bits, and each continuation byte carries six bits
            // with 10 in front.
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

// Pads UTF-8 text to a width in characters.
std::string Padded(const std::string& utf8, std::size_t width) {
    // Only bytes that are not continuation bytes (10xxxxxx) are counted. So "Español" in 8 bytes
    // counts as 7 characters and gets 5 spaces for width 12. Text already at or past the width is
    // returned unpadded and never cut.
    std::size_t characters = 0;
    for (unsigned char byte : utf8)
        characters += (byte & 0xC0) != 0x80;
    return utf8 + std::string(characters < width ? width - characters : 0, ' ');
}

// ASCII bytes are kept as they are, and each byte from 0x80 up is written as <XX> in hex. For
// example, byte 0xB3 shows as <B3>, so narrowed bytes can be read on any console.
std::string Shown(const std::string& narrow) {
    std::string out;
    for (unsigned char byte : narrow) {
        if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", byte);
            out += hex;
        }
    }
    return out;
}

// Both paths must end in a backslash, because names are appended to them directly. The target
// folder is created without checking the result, so a folder that already exists is fine. Files
// already in the target are overwritten (FALSE for fail-if-exists). Subfolders are copied
// recursively, and the "." and ".." entries are skipped.
void CopyTree(const std::string& from, const std::string& to) {
    CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((from + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        throw std::runtime_error("no example languages at " + from);
    do {
        const std::string name = entry.cFileName;
        if (name == "." || name == "..")
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + name + "\\", to + name + "\\");
        else
            CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

// Reads a key from the [LANG] section. A missing file or key gives an empty string, and values
// longer than 259 characters are cut by the API.
std::string IniText(const std::string& ini, const char* key) {
    char value[260];
    GetPrivateProfileStringA("LANG", key, "", value, sizeof value, ini.c_str());
    return value;
}

// Holds one simulated game for the whole report. Its methods depend on each other in RunDemo's
// order. names is filled by HostStartsUp, the two path buffers come from StartHost, and the menu
// state is left behind by earlier steps.
struct Demo {
    std::string& out;
    explicit Demo(std::string& sink) : out(sink) {}
    sim::TempFolder temp;
    // temp is declared before game, so it is constructed first and MakeFolder can be called during
    // member initialisation. Moving game above temp would read an unconstructed folder.
    std::string game = temp.MakeFolder("Game");
    sim::HostSites sites{};
    sim::LoadedPlugin plugin;
    std::vector<std::string> names; // by menu row
    char* hostGameText = nullptr;   // the paths the game itself would load, per language
    char* hostLevelText = nullptr;

    // Appends formatted text to the caller's string, and lines longer than 1023 bytes are cut.
    // Format index 2 counts the implicit this as argument 1.
    [[gnu::format(gnu_printf, 2, 3)]] void Say(const char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        char line[1024];
        std::vsnprintf(line, sizeof line, format, arguments);
        va_end(arguments);
        out += line;
    }

    // The example folders get stand-ins for the files a translator provides: the game text
    // (one KEY=value line per text, as the simulated game reads it), fonts and textures.
    void PrepareGame() {
        // Each language subfolder then gets a text file named by its GameGXTName. The file holds
        // one line, NameKey=folder name, so a language's text carries its folder's name under its
        // own key.
        CopyTree(sim::ProgramFolder() + "examples\\VOXA\\", game + "VOXA\\");
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA((game + "VOXA\\*").c_str(), &entry);
        do {
            const std::string folder = entry.cFileName;
            // Plain files are skipped, and so are entries starting with a dot ("." and "..").
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || folder[0] == '.')
                continue;
            const std::string ini = game + "VOXA\\" + folder + "\\lang.ini";
            const std::string key = IniText(ini, "NameKey");
            temp.WriteFile("Game\\VOXA\\" + folder + "\\DATA\\PC_Text\\" + IniText(ini, "GameGXTName"),
                           key + "=" + folder + "\n");
            // The fake font loader reads these eight counts as (entries, records) pairs for four
            // fonts. fonts.txd lists one texture name per line.
            temp.WriteFile("Game\\VOXA\\" + folder + "\\fonts.dat", "4 2 4 2 4 2 4 2");
            temp.WriteFile("Game\\VOXA\\" + folder + "\\fonts.txd", "font1\n");
        } while (FindNextFileA(search, &entry));
        FindClose(search);
        // The built-in files hold one line each. "\xE7" and "\xF1" are single bytes, which the
        // fake loader widens to the same code point. "Fran\xE7" and "ais" are split because the
        // escape would otherwise take in the hex digit a.
        const char* builtIn[5][2] = {{"ENGLISH", "ENG=English"},
                                     {"GERMAN", "GER=Deutsch"},
                                     {"FRENCH", "FRA=Fran\xE7"
                                                "ais"},
                                     {"ITALIAN", "ITA=Italiano"},
                                     {"SPANISH", "ESP=Espa\xF1ol"}};
        for (const auto& [file, line] : builtIn)
            temp.WriteFile(std::string("Game\\DATA\\PC_Text\\PC_") + file + ".GXT", std::string(line) + "\n");
    }

    void StartHost() {
        // A game runs in its own folder; its text roots are relative to it.
        SetCurrentDirectoryA(game.c_str());
        // Text root "DATA" and level root "LEVELS/" are what the host's path building starts from.
        sim::InstallFakeHost("DATA", "LEVELS/");
        // The game's own font dictionary holds one texture, font1, and font texture slot 0 points
        // at that texture.
        sim::FakeDictionary* hostFonts = sim::MakeDictionary(1, {"font1"});
        sim::Data<void*>(HostFontDictionaryA) = hostFonts;
        sim::Data<sim::FakeTexture*>(FontTextureSlot0) = hostFonts->textures["font1"].get();
        sim::HostSiteData data;
        // The game's own font counts (3 3 ...) differ from the languages' counts (4 2 ...). As a
        // result, the tables the fake loader builds differ with the file it read.
        data.hostFontFile = sim::ScratchText(temp.WriteFile("Game\\fonts.dat", "3 3 3 3 3 3 3 3").c_str());
        // These are 64-byte scratch buffers, and SetHostPaths writes into them with a 64-byte
        // limit.
        hostGameText = reinterpret_cast<char*>(sim::ScratchAlloc(64));
        hostLevelText = reinterpret_cast<char*>(sim::ScratchAlloc(64));
        data.hostGameText = hostGameText;
        data.hostLevelText = hostLevelText;
        sites = sim::EmitHostSites(data);
        // Menu rows start at (100, 80) at scale 1, and each row sits 24 units below the one
        // before.
        sim::Data<float>(HostMenuX) = 100.0f;
        sim::Data<float>(HostMenuY) = 80.0f;
        sim::Data<float>(HostMenuRowScaleX) = 1.0f;
        sim::Data<float>(HostMenuRowScaleY) = 1.0f;
        sim::Data<float>(HostMenuRowSpacing) = 24.0f;
        // The main text table only needs the menu's title and back labels here.
        sim::Host().tables[host::MainTextTable()] = {{"LANGUA", L"Language"}, {"IBACK", L"Back"}};
    }

    void Load() {
        plugin = sim::LoadPlugin(sim::InstallPluginInto(game));
        Say("The game loaded voxa.asi (at 0x%08X). These calls of the game now reach the plug-in:\n",
            plugin.base);
        namespace s = host::site;
        // Each group lists the host code sites that one part of the plug-in takes over.
        const std::pair<const char*, std::vector<Address>> groups[] = {
            {"text conversion", {s::WideToNarrowEntry, s::NarrowToWideSharedEntry, s::NarrowToWideEntry}},
            {"game and level text loading", {s::GameTextLoadCall, s::LevelTextLoadCall}},
            {"the language menu",
             {s::LanguageMenuBeginEntry, s::LanguageMenuCheckResetEntry, s::LanguageMenuInputEntry,
              s::LanguageMenuDrawEntry}},
            {"texture lookups",
             {s::FindTextureCallA, s::FindTextureCallB, s::FindTextureCallC, s::FindTextureCallD}},
            {"start-up, font loading, shutdown", {s::StartupInitCall, s::FontDataLoadCall, s::ShutdownCall}},
            {"the starting language", {s::DefaultLanguageCall}},
            {"the scene label", {s::FormatSceneLabelEntry}},
            {"formatted text drawing",
             {s::DrawFormattedCall1, s::DrawFormattedCall2, s::DrawFormattedCall3, s::DrawFormattedCall4,
              s::DrawFormattedCall5, s::DrawFormattedCall6, s::DrawFormattedCall7, s::DrawFormattedCall8}},
        };
        for (const auto& [what, group] : groups) {
            int reached = 0;
            // A site counts as reached when the branch written at it leads into the loaded
            // plug-in's image.
            for (Address site : group)
                reached += plugin.Contains(sim::BranchTarget(site));
            Say("  %-34s %d of %zu %s\n", what, reached, group.size(),
                group.size() == 1 ? "place" : "places");
        }
        Say("\n");
    }

    // The log a player finds beside voxa.asi, with the game's folder written as <game>\.
    void ShowLog() {
        Say("voxa.log, beside voxa.asi (the game's folder written as <game>\\):\n");
        std::string log;
        if (!sim::ReadLog(game + "voxa.log", log))
            throw std::runtime_error("voxa.log was not written");
        // game ends in a backslash, so every occurrence of the full path becomes "<game>\"
        // followed by the rest of the path. Carriage returns are removed next, so lines split on
        // '\n' alone.
        for (std::size_t at; (at = log.find(game)) != std::string::npos;)
            log.replace(at, game.size(), "<game>\\");
        for (std::size_t at; (at = log.find('\r')) != std::string::npos;)
            log.erase(at, 1);
        // When no '\n' remains, end is npos and substr clamps to the end of the string. A log
        // ending in '\n' prints no empty last line, because start then equals the size.
        for (std::size_t start = 0; start < log.size();) {
            const std::size_t end = log.find('\n', start);
            Say("  %s\n", log.substr(start, end - start).c_str());
            start = end == std::string::npos ? log.size() : end + 1;
        }
        Say("\n");
    }

    void HostStartsUp() {
        // Start-up and the game's font load must have run before the menu is begun.
        sim::RunChecked(sites.startup);
        sim::RunChecked(sites.hostFontLoad);
        Say("Languages found: the five built-in ones, then one per folder in VOXA\n(the number is the game's language index; names from each language's own text):\n");
        sim::RunChecked(sites.menuBegin);
        const int pages = voxa_pages();
        // Each page is drawn without printing, and its items are collected in draw order, so
        // names[i] is the text of menu row i. The pages are turned with the down arrow.
        for (int page = 0; page < pages; ++page) {
            DrawPage(false);
            for (const auto& item : sim::Host().drawnItems)
                names.push_back(Printable(item.text));
            TurnPage();
        }
        // Later steps expect the menu back on its first page.
        GoToFirstPage();
        // The menu lists built-ins as English, French, Italian, German, Spanish, while the game
        // indexes them as English, German, French, Italian, Spanish. So row 1 (French) is index 2,
        // and row 3 (German) is index 1. Rows from 5 up use the row as the index.
        const int languageOfRow[5] = {0, 2, 3, 1, 4};
        for (std::size_t row = 0; row < names.size(); ++row)
            Say("  %2d  %s %s\n", row < 5 ? languageOfRow[row] : static_cast<int>(row),
                Padded(names[row], 12).c_str(), row < 5 ? "(built in)" : "(from VOXA)");
        Say("\n");
    }

    // Running the menu's begin entry again returns the page count in EAX.
    int voxa_pages() { return static_cast<int>(sim::RunChecked(sites.menuBegin).eax); }

    std::string NameOfIndex(int index) {
        // This is the inverse of languageOfRow: index 1 (German) gives row 3. An index with no row
        // gives "?".
        const int rowOfBuiltIn[5] = {0, 3, 1, 2, 4};
        const std::size_t row = index < 5 ? rowOfBuiltIn[index] : index;
        return row < names.size() ? names[row] : "?";
    }

    void DefaultLanguage() {
        const LANGID id = GetUserDefaultLangID();
        // The plug-in's default-language site chooses an index from the Windows user language. The
        // primary language is the low 10 bits of the LANGID.
        const int chosen = static_cast<int>(sim::RunChecked(sites.defaultLanguage).eax);
        Say("Starting language: Windows says the user language is 0x%04X (primary language %d),\nso the game starts in %s (index %d). Run with another LC_ALL to see this change.\n\n",
            id, id & 0x3FF, NameOfIndex(chosen).c_str(), chosen);
        // The choice is written into the host settings as the game's language, and it is kept for
        // DrawPage's marker.
        sim::SetLanguageIndex(chosen);
        startingLanguage = chosen;
    }
    int startingLanguage = 0;

    void DrawPage(bool print) {
        // Both capture lists are cleared first, so afterwards they hold only this page's items and
        // the "~up~"/"~down~" arrows. The arrows are drawn as narrow text, and TurnPage reads
        // their positions.
        sim::Host().drawnItems.clear();
        sim::Host().narrowTexts.clear();
        sim::RunChecked(sites.menuDraw);
        if (!print)
            return;
        for (const auto& arrow : sim::Host().narrowTexts)
            if (arrow.text == L"~up~")
                Say("      ^ (more above)\n");
        for (const auto& item : sim::Host().drawnItems)
            Say("    %s %s%s\n", item.selected ? ">" : " ", Printable(item.text).c_str(),
                Printable(item.text) == NameOfIndex(startingLanguage) ? "   (the game's language now)" : "");
        for (const auto& arrow : sim::Host().narrowTexts)
            if (arrow.text == L"~down~")
                Say("      v (more below)\n");
    }

    // The player clicks the down arrow: the pointer over it while the menu is drawn, then the
    // menu's input.
    bool TurnPage() {
        // Only the down arrow from the last draw is used, and false means the page has none. The
        // pointer is put one unit inside the arrow and the page is drawn again, so the draw sees
        // the pointer over it. The input then runs with no key pressed.
        for (const auto& arrow : sim::Host().narrowTexts) {
            if (arrow.text != L"~down~")
                continue;
            sim::Data<float>(HostCursor + CursorPointerXOffset) = arrow.x + 1;
            sim::Data<float>(HostCursor + CursorPointerYOffset) = arrow.y + 1;
            sim::Data<std::int32_t>(HostCursor + CursorArrowsEnabledOffset) = 1;
            DrawPage(false);
            sim::Host().menu = {};
            sim::RunChecked(sites.menuInput);
            // Moving the pointer off to -1 keeps later draws from finding it over the arrow.
            sim::Data<float>(HostCursor + CursorPointerXOffset) = -1;
            return true;
        }
        return false;
    }

    void GoToFirstPage() {
        // The host's menu marker is changed before the check-reset entry runs, and then the menu
        // is begun again from page one.
        sim::Data<std::int32_t>(HostMenuMarker) += 1;
        sim::RunChecked(sites.menuCheckReset);
        sim::RunChecked(sites.menuBegin);
    }

    void Menu() {
        Say("The language menu as the player opens it, ten rows to a page (> marks the highlighted\nrow, which is the first one whenever the menu opens; Enter chooses it):\n");
        const int pages = voxa_pages();
        for (int page = 0; page < pages; ++page) {
            Say("  Page %d of %d:\n", page + 1, pages);
            DrawPage(true);
            TurnPage();
        }
        Say("\n");
    }

    void ChooseInMenu(int row) {
        GoToFirstPage();
        // Each page holds ten rows, so row 23 turns two pages and then accepts item 3 under the
        // pointer. The input state is cleared afterwards, so later input runs see nothing pressed.
        for (int page = 0; page < row / 10; ++page) {
            DrawPage(false);
            TurnPage();
        }
        sim::Host().menu = {.overItem = true, .accept = true, .itemUnderCursor = row % 10};
        sim::RunChecked(sites.menuInput);
        sim::Host().menu = {};
    }

    void TextFiles() {
        Say("The files each language's text comes from (game text, then the text of the level\nDOCKS), relative to the game folder:\n");
        for (std::size_t row = 0; row < names.size(); ++row) {
            // The language is chosen first, and then the game's own paths for that row are set.
            // The two loads that follow are recorded in order: textLoads[0] is the game text and
            // textLoads[1] is the DOCKS text.
            ChooseInMenu(static_cast<int>(row));
            SetHostPaths(static_cast<int>(row));
            sim::Host().textLoads.clear();
            sim::RunChecked(sites.gameTextLoad);
            sim::RunChecked(sites.levelTextLoad);
            Say("  %s %s\n  %s %s\n", Padded(names[row], 12).c_str(),
                Relative(sim::Host().textLoads[0]).c_str(), Padded("", 12).c_str(),
                Relative(sim::Host().textLoads[1]).c_str());
        }
        Say("\n");
    }

    // The files the game itself loads for a built-in language.
    void SetHostPaths(int row) {
        // The names are in menu-row order. Rows from 5 up fall back to the English paths. %.3s
        // keeps three letters, so FRENCH gives PC_DOCKS_FRE.GXT.
        const char* parts[5] = {"ENGLISH", "FRENCH", "ITALIAN", "GERMAN", "SPANISH"};
        const char* part = row < 5 ? parts[row] : parts[0];
        std::snprintf(hostGameText, 64, "DATA\\PC_Text\\PC_%s.GXT", part);
        std::snprintf(hostLevelText, 64, "DATA\\LEVELS\\DOCKS\\PC_DOCKS_%.3s.GXT", part);
    }

    std::string Relative(const std::string& path) const {
        // rfind at position 0 matches only a prefix, so only paths that start with the game folder
        // are shortened.
        return path.rfind(game, 0) == 0 ? path.substr(game.size()) : path;
    }

    // The game narrows text to bytes for drawing, and only 128 to 255 survive it (with
    // UseWholeAsciiTable=1): a language puts each letter of its own at one of those places, in
    // its text and in its font alike. Polski puts them where Windows-1250 has them.
    void Narrowing() {
        const std::wstring letters = L"Za\x17C\xF3\x142\x107 g\x119\x15Bl\x105 ja\x17A\x144";
        std::wstring mapped(letters.size(), L'\0');
        // Each letter is stored as a wide unit equal to its byte in code page 1250. place stays
        // '?' if nothing is written. The cast through unsigned char keeps bytes above 127 from
        // turning into negative units.
        for (std::size_t i = 0; i < letters.size(); ++i) {
            char place = '?';
            WideCharToMultiByte(1250, 0, &letters[i], 1, &place, 1, nullptr, nullptr);
            mapped[i] = static_cast<wchar_t>(static_cast<unsigned char>(place));
        }
        Say("Letters beyond 255: the game narrows text to bytes to draw it, and only 128 to 255\nsurvive (with UseWholeAsciiTable=1), so a language puts each of its letters at one of\nthose places, in its text and its font alike. Polski uses the places Windows-1250 gives\nthem (\xC5\xBC at BF, \xC3\xB3 at F3, \xC5\x82 at B3, ...). The line \"%s\":\n",
            Printable(letters).c_str());
        // If there is no "Polski" row, RowOf gives 0 and the lines show English instead.
        const int polski = RowOf("Polski");
        ChooseInMenu(polski);
        // The game text is loaded again after each choice, before the host narrows text.
        sim::RunChecked(sites.gameTextLoad);
        Say("  written with the letters themselves, for Polski:  %s\n    (most Polish letters lie above 255 and become #)\n",
            Shown(sim::HostNarrows(letters)).c_str());
        const std::string narrowed = sim::HostNarrows(mapped);
        wchar_t drawn[64] = {};
        // The narrowed bytes are read back through code page 1250 into at most 64 units,
        // terminator included.
        MultiByteToWideChar(1250, 0, narrowed.c_str(), -1, drawn, 64);
        Say("  written at Polski's places, for Polski:  %s\n    which Polski's font draws as \"%s\"\n",
            Shown(narrowed).c_str(), Printable(drawn).c_str());
        ChooseInMenu(0);
        sim::RunChecked(sites.gameTextLoad);
        Say("  the same text for English:  %s   (English keeps no letter from 128 up)\n",
            Shown(sim::HostNarrows(mapped)).c_str());
        // The game is left in Polski for the shutdown that follows.
        ChooseInMenu(polski);
        Say("\n");
    }

    int RowOf(const std::string& name) const {
        // The first exact match wins, and a missing name gives row 0.
        const auto row = std::find(names.begin(), names.end(), name);
        return row == names.end() ? 0 : static_cast<int>(row - names.begin());
    }

    void ShutDown() {
        // The log is cleared first, so only the calls made during shutdown are counted. Lines are
        // matched by the names the fake host logs.
        sim::Host().log.clear();
        sim::RunChecked(sites.shutdown);
        int freed = 0, released = 0;
        for (const std::string& line : sim::Host().log) {
            freed += line == "HostMemFree";
            released += line.rfind("HostReleaseTextureDictionary", 0) == 0;
        }
        Say("Shutdown: %d font tables and %d texture dictionaries of the languages were freed\nbefore the game's own shutdown ran.\n",
            freed, released);
        // The plug-in is unloaded only after the game's shutdown has run.
        sim::UnloadPlugin(plugin);
    }
};

} // namespace

void RunDemo(std::string& out) {
    // The game's life changes the working folder, as a game's start does; the caller's is
    // given back afterwards.
    char caller[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof caller, caller);
    // demo lives until the end of the function, so the caller's working folder is restored before
    // demo's members are destroyed. This holds on both the normal path and the rethrow path.
    Demo demo{out};
    try {
        // Each step relies on the ones before it: the folders, then the host, the plug-in, the
        // names, and the chosen language.
        demo.PrepareGame();
        demo.StartHost();
        demo.Load();
        demo.HostStartsUp();
        demo.DefaultLanguage();
        demo.ShowLog();
        demo.Menu();
        demo.TextFiles();
        demo.Narrowing();
        demo.ShutDown();
    } catch (...) {
        SetCurrentDirectoryA(caller);
        throw;
    }
    SetCurrentDirectoryA(caller);
}
