#include "plugin/plugin_state.h"

#include "catalogue/catalogue.h"
#include "catalogue/discovery.h"
#include "catalogue/language_index.h"
#include "catalogue/load_failures.h"
#include "core/startup_log.h"
#include "fonts/font_data.h"
#include "menu/menu_state.h"
#include "text/language_names.h"

namespace voxa {

namespace {

// In this order: the font data copies are dropped while the catalogue still holds the records
// that point at them.
constexpr StatePiece kPieces[] = {
    {"defaultFontData", [] { ForgetFontData(); }, [] { return defaultFontData == nullptr; }},
    {"LanguageCatalogue", [] { LanguageCatalogue.Clear(); }, [] { return LanguageCatalogue.size() == 0; }},
    {"Discovery", [] { Discovery = {}; },
     [] {
         return Discovery.languagesPath.empty() && Discovery.shownPath.empty() && Discovery.folders.empty() &&
                !Discovery.langIniInVoxa;
     }},
    {"startingLanguageLogged", [] { startingLanguageLogged = false; },
     [] { return !startingLanguageLogged; }},
    {"BuiltInLanguageNames", [] { ResetLanguageNames(); },
     [] {
         for (const auto& name : BuiltInLanguageNames)
             if (name[0] != L'\0')
                 return false;
         return true;
     }},
    {"MenuPaging", [] { ResetMenuState(); }, [] { return MenuPaging == MenuPagingState{}; }},
    {"keptLines written logPath", [] { ResetStartupLog(); }, [] { return StartupLogIsFresh(); }},
    {"textNamed", [] { ForgetTextNotLoaded(); }, [] { return TextNotLoadedCount() == 0; }},
    // Written whole before every use, and built from constants at start-up: nothing to put back.
    {"SceneLabelBuffer kPatchTable", nullptr, [] { return true; }},
};

} // namespace

std::span<const StatePiece> PluginState() {
    return kPieces;
}

void ResetPluginState() noexcept {
    for (const StatePiece& piece : kPieces)
        if (piece.reset != nullptr)
            piece.reset();
}

} // namespace voxa
