/*
 * Draws the paged language menu each frame. It draws the title, an up arrow when an earlier page
 * exists and a down arrow when a later one does. Then it draws the current page's rows, each in
 * its own language's fonts, and the back-button label. Positions come from host layout floats,
 * read once per call into a Layout. While drawing an arrow, it raises that arrow's hot flag in
 * MenuPaging if the pointer is inside the arrow's box; the input side acts on those flags.
 */
#include "catalogue/language_index.h"
#include "core/host.h"
#include "fonts/language_switch.h"
#include "menu/menu_state.h"
#include "text/language_names.h"

#include <algorithm>

namespace voxa {

namespace {

// Drawn with the host's narrow text routine, and measured with TextWidth at the same scale, so the
// pointer box matches the drawn glyph.
constexpr char kUpArrow[] = "~up~";
constexpr char kDownArrow[] = "~down~";
// Both arrows are drawn and measured at this one scale.
constexpr float kArrowScale = 1.25f;
// Font used to measure arrow height; the rows use kRowFont.
constexpr std::int32_t kArrowFont = 1;
constexpr std::int32_t kRowFont = 2;

// The arrows' placement, tuned to the host's fonts. Each is a single-precision number held
// in double precision, and the arithmetic is done in double.
constexpr double kUpArrowRise = 0.7229999899864197;     // the float nearest 0.723
constexpr double kArrowNudge = 0.011249999515712261;    // one float step below 0.01125
constexpr double kArrowGapTrim = 0.0020000000949949026; // the float nearest 0.002
constexpr double kDownArrowRise = 0.3840000033378601;   // the float nearest 0.384
// Rows sit at layout.y + i·rowSpacing for i from 0 to 9, so nine spacings put the down arrow level
// with a full page's last row before the gap is added.
constexpr double kRowsAboveDownArrow = 9.0;

// Host layout read once per draw: left edge, first row's y, row text scale and distance between
// rows. The arrows share the rows' x.
struct Layout {
    float x, y, scaleX, scaleY, rowSpacing;
};

// An arrow's pointer-sensitive rectangle; its left edge is always layout.x.
struct ArrowBox {
    float y, width, height;
};

// Half-open test in double: a pointer exactly on the right or bottom edge is outside the box.
bool PointerOver(const Layout& layout, const ArrowBox& box) {
    const double px = host::menu::CursorFloat(host::addr::CursorPointerXOffset);
    const double py = host::menu::CursorFloat(host::addr::CursorPointerYOffset);
    return layout.x <= px && px < static_cast<double>(layout.x) + box.width && box.y <= py &&
           py < static_cast<double>(box.y) + box.height;
}

// A hot arrow is white when the host's highlight flag is set and light grey otherwise. A cold
// arrow takes the host's default text colour. The colour stays in force for the text drawn right
// after.
void ArrowColour(bool hot) {
    if (!hot)
        host::menu::DefaultTextColour();
    else if (host::At<std::int32_t>(host::addr::HostHighlightFlag) != 0)
        host::menu::SetTextColour(255, 255, 255, 255);
    else
        host::menu::SetTextColour(200, 200, 200, 255);
}

void DrawUpArrow(const Layout& layout) {
    const float height = host::menu::FontHeight(kArrowFont, kArrowScale);
    const float width = host::menu::TextWidth(kUpArrow, kArrowScale);
    // Worked: with layout.y 100 and height 20, y = 100 − 14.46 − 0.01125 ≈ 85.53, just above the
    // first row.
    const auto y = static_cast<float>(static_cast<double>(layout.y) - kUpArrowRise * height - kArrowNudge);
    // Only ever raised here, never lowered. An arrow stays hot until LanguageMenuInput spends the
    // flag, even if the pointer has left it.
    if (PointerOver(layout, {y, width, height}))
        MenuPaging.UpArrowHot = true;
    ArrowColour(MenuPaging.UpArrowHot);
    host::menu::DrawNarrowText(kUpArrow, layout.x, y, kArrowScale, kArrowScale);
}

void DrawDownArrow(const Layout& layout) {
    // Height of one row at the rows' own scale; it widens the gap below the last row.
    const float rowHeight = host::menu::FontHeight(kRowFont, layout.scaleY);
    const auto gap =
        static_cast<float>(static_cast<double>(host::menu::LayoutFloat(host::addr::HostMenuArrowGap)) +
                           rowHeight - kArrowGapTrim);
    const float height = host::menu::FontHeight(kArrowFont, kArrowScale);
    const float width = host::menu::TextWidth(kDownArrow, kArrowScale);
    // Worked: rowSpacing 20, layout.y 100, gap 8, height 20 give 180 + 100 + 8 − 7.68 + 0.01125 ≈
    // 280.33.
    const auto y = static_cast<float>(kRowsAboveDownArrow * layout.rowSpacing + layout.y + gap -
                                      kDownArrowRise * height + kArrowNudge);
    if (PointerOver(layout, {y, width, height}))
        MenuPaging.DownArrowHot = true;
    ArrowColour(MenuPaging.DownArrowHot);
    host::menu::DrawNarrowText(kDownArrow, layout.x, y, kArrowScale, kArrowScale);
}

// Rows below kBuiltInLanguageCount index the built-in name table directly. Later rows go through
// the catalogue, and a row without a record gets a fixed placeholder, so DrawItem never receives
// null.
const wchar_t* RowName(std::int32_t row) {
    if (row < kBuiltInLanguageCount)
        return BuiltInLanguageNames[row];
    if (const LanguageRecord* record = CatalogueEntryForIndex(row))
        return record->displayName;
    return L"UNKNOWNLANG";
}

} // namespace

void __cdecl LanguageMenuDraw() {
    host::menu::DrawTitle(host::HostTextTableGet(host::MainTextTable(), "LANGUA"));
    const Layout layout{host::menu::LayoutFloat(host::addr::HostMenuX),
                        host::menu::LayoutFloat(host::addr::HostMenuY),
                        host::menu::LayoutFloat(host::addr::HostMenuRowScaleX),
                        host::menu::LayoutFloat(host::addr::HostMenuRowScaleY),
                        host::menu::LayoutFloat(host::addr::HostMenuRowSpacing)};
    if (MenuPaging.CurrentPage > 0)
        DrawUpArrow(layout);
    // With a single page, or on the last page, no down arrow is drawn, so DownArrowHot cannot be
    // raised there.
    if (MenuPaging.PageCount > 1 && MenuPaging.CurrentPage < MenuPaging.PageCount - 1)
        DrawDownArrow(layout);

    // Worked: 23 rows on page 2 give first 20 and end min(30, 23) = 23, so three rows are drawn.
    const std::int32_t first = MenuPaging.CurrentPage * kRowsPerPage;
    const std::int32_t end = std::min(first + kRowsPerPage, MenuRowCount());
    float y = layout.y;
    for (std::int32_t row = first; row < end; ++row) {
        // Each name in its own language's fonts.
        ApplyLanguage(row);
        const wchar_t* name = RowName(row);
        host::menu::DrawItem(name, layout.x, y, layout.scaleX, layout.scaleY,
                             host::menu::SelectedRow() == row ? 1 : 0);
        host::menu::TrackItem(name, layout.x, y, layout.scaleX, layout.scaleY);
        y = y + layout.rowSpacing;
    }
    // The loop leaves the last drawn row's fonts applied. This restores the chosen language's
    // fonts before the button labels are drawn.
    ApplyCurrentLanguage();
    host::menu::DrawButtonLabels(L"", L"", host::HostTextTableGet(host::MainTextTable(), "IBACK"), L"");
}

} // namespace voxa
