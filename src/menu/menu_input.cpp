/*
 * Handles the language menu's setup, reset and per-frame input. LanguageMenuBegin records the
 * host's menu marker and computes the page count. LanguageMenuCheckReset goes back to page one
 * with row 0 selected when that marker has changed. Each frame, LanguageMenuInput first spends any
 * arrow flag the drawing raised, then moves the selection with the up and down keys, takes the row
 * under the pointer, and on accept sets the chosen language. Each keyboard move also sets
 * CurrentPage to the page of the new selection.
 */
#include "catalogue/language_index.h"
#include "core/host.h"
#include "menu/menu_state.h"

#include <algorithm>
#include <cmath>

namespace voxa {

namespace {

constexpr std::int32_t kChosenSound = 2;
constexpr std::int32_t kMenuSound = 10;
// When the host's menu context equals this value, accepting plays kMenuSound instead of
// kChosenSound.
constexpr std::int32_t kMenuContextWithMenuSound = 10;

struct PageRows {
    std::int32_t first;
    std::int32_t last;
};

PageRows RowsOfCurrentPage() {
    const std::int32_t first = MenuPaging.CurrentPage * kRowsPerPage;
    // last is inclusive: on page 2 of 23 rows, first is 20 and last is 22.
    return {first, std::min(first + kRowsPerPage, MenuRowCount()) - 1};
}

// A hot arrow turns the page only while the host lets the pointer act; it is spent either way.
void TurnPageByArrows() {
    const bool arrowsEnabled = host::menu::CursorInt(host::addr::CursorArrowsEnabledOffset) != 0;
    if (MenuPaging.DownArrowHot) {
        // The && keeps the increment from happening when arrows are disabled. Past the last page,
        // CurrentPage is clamped back to PageCount − 1.
        if (arrowsEnabled && ++MenuPaging.CurrentPage >= MenuPaging.PageCount)
            MenuPaging.CurrentPage = MenuPaging.PageCount - 1;
        MenuPaging.DownArrowHot = false;
    }
    if (MenuPaging.UpArrowHot) {
        // Same pattern going back; below page 0 it is clamped to 0.
        if (arrowsEnabled && --MenuPaging.CurrentPage < 0)
            MenuPaging.CurrentPage = 0;
        MenuPaging.UpArrowHot = false;
    }
}

// A selection off the page shown comes back onto it at the edge it is entered from.
void MoveSelectionUp() {
    std::int32_t& selected = host::menu::SelectedRow();
    const PageRows rows = RowsOfCurrentPage();
    // Worked: on page 1 (rows 10–19) with row 3 selected, selected becomes 20, and the decrement
    // below gives 19, the page's bottom row.
    if (selected < rows.first || selected > rows.last)
        selected = rows.last + 1;
    if (--selected < 0)
        selected = 0;
    // Moving up from row 10 gives 9, so the page follows the selection back one page.
    MenuPaging.CurrentPage = PageOfRow(selected);
}

void MoveSelectionDown() {
    std::int32_t& selected = host::menu::SelectedRow();
    const PageRows rows = RowsOfCurrentPage();
    // Worked: on page 1 with row 25 selected, selected becomes 9, and the increment gives 10, the
    // page's top row.
    if (selected < rows.first || selected > rows.last)
        selected = rows.first - 1;
    // The selection stops at the last row instead of running past it.
    if (++selected >= MenuRowCount())
        selected = MenuRowCount() - 1;
    MenuPaging.CurrentPage = PageOfRow(selected);
}

} // namespace

std::int32_t __cdecl LanguageMenuBegin() {
    MenuPaging.RecordedMenuMarker = host::menu::MenuMarker();
    // Worked: 23 rows give ceil(2.3) = 3 pages; zero rows give 0.
    MenuPaging.PageCount =
        static_cast<std::int32_t>(std::ceil(static_cast<double>(MenuRowCount()) / kRowsPerPage));
    return MenuPaging.PageCount;
}

std::int32_t __cdecl LanguageMenuCheckReset() {
    // A different marker means the menu was entered afresh since LanguageMenuBegin, so paging and
    // selection start over.
    if (MenuPaging.RecordedMenuMarker != host::menu::MenuMarker()) {
        MenuPaging.CurrentPage = 0;
        host::menu::SelectedRow() = 0;
    }
    return MenuPaging.RecordedMenuMarker;
}

bool __cdecl LanguageMenuInput() {
    TurnPageByArrows();
    if (host::menu::MenuUpPressed())
        MoveSelectionUp();
    if (host::menu::MenuDownPressed())
        MoveSelectionDown();
    if (host::menu::MenuCursorOverItem())
        host::menu::SelectedRow() = MenuPaging.CurrentPage * kRowsPerPage + host::menu::MenuItemUnderCursor();
    if (host::menu::MenuAuxInput() || host::menu::CursorInt(host::addr::CursorAuxSoundOffset) != 0)
        host::menu::PlayFrontendSound(kMenuSound);
    if (host::menu::MenuAcceptPressed()) {
        const std::int32_t selected = host::menu::SelectedRow();
        // An out-of-range selection never reaches MenuRowToLanguage, and then no sound plays.
        if (selected >= 0 && selected < MenuRowCount()) {
            host::menu::SetLanguage(MenuRowToLanguage(selected));
            host::menu::PlayFrontendSound(
                host::menu::MenuContext() == kMenuContextWithMenuSound ? kMenuSound : kChosenSound);
        }
    }
    // Always reports true to the host, whatever happened this frame.
    return true;
}

} // namespace voxa
