/*
 * Makes Windows behave as though its ANSI code page were UTF-8 for as long as a Utf8CodePage
 * lives, by replacing WideCharToMultiByte and, when asked, GetACP. The replacement refuses flags
 * and default-character arguments for UTF-8 and otherwise passes the call on.
 */
#include "utf8_code_page.h"

#include <windows.h>

namespace sim {

namespace {

RoutineReplaced* conversion = nullptr;
bool reportedCodePage = false;

UINT WINAPI Utf8Acp() {
    return CP_UTF8;
}

int WINAPI WideToNarrowAsWindows(UINT codePage, DWORD flags, LPCWCH wide, int length, LPSTR narrow, int size,
                                 LPCCH defaultChar, LPBOOL usedDefault) {
    // With GetACP replaced, CP_ACP is passed on as CP_UTF8, so the real conversion writes UTF-8.
    const UINT resolved = codePage == CP_ACP && reportedCodePage ? CP_UTF8 : codePage;
    const bool utf8 = resolved == CP_UTF8 || (resolved == CP_ACP && GetACP() == CP_UTF8);
    if (utf8 && ((flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) != 0 || defaultChar != nullptr ||
                 usedDefault != nullptr)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    RoutineReplaced::Original original(*conversion);
    return WideCharToMultiByte(resolved, flags, wide, length, narrow, size, defaultChar, usedDefault);
}

} // namespace

Utf8CodePage::Utf8CodePage(bool codePageToo)
    : codePage_(codePageToo ? std::make_unique<RoutineReplaced>("GetACP", reinterpret_cast<const void*>(&Utf8Acp))
                            : nullptr),
      conversion_("WideCharToMultiByte", reinterpret_cast<const void*>(&WideToNarrowAsWindows)) {
    // These globals are what the replacement routine reads; the destructor clears them again.
    conversion = &conversion_;
    reportedCodePage = codePageToo;
}

Utf8CodePage::~Utf8CodePage() {
    conversion = nullptr;
    reportedCodePage = false;
}

} // namespace sim
