#include "core/ansi_path.h"

#include <windows.h>

namespace voxa {

AnsiConversion ToAnsi(const wchar_t* wide, char* buffer, std::size_t size) {
    if (size > 0)
        buffer[0] = '\0';
    // Where the ANSI code page is UTF-8 (a Windows setting some players turn on), it writes every
    // letter, and Windows refuses both the no-best-fit flag and the used-default report for it:
    // asking anyway would fail for every name, as if each had lost its letters. Only a lone
    // surrogate is lost there, which WC_ERR_INVALID_CHARS refuses.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL lost = FALSE;
    const int needed =
        WideCharToMultiByte(CP_ACP, flags, wide, -1, nullptr, 0, nullptr, utf8 ? nullptr : &lost);
    if (needed == 0 || lost)
        return AnsiConversion::LettersLost;
    if (static_cast<std::size_t>(needed) > size)
        return AnsiConversion::TooLong;
    WideCharToMultiByte(CP_ACP, flags, wide, -1, buffer, needed, nullptr, nullptr);
    return AnsiConversion::Exact;
}

namespace {

// Where the part of a path before its last name ends (the separator kept), a separator that
// ends the path aside; 0 when there is no earlier part.
std::size_t ParentLength(const wchar_t* path, std::size_t length) {
    for (std::size_t at = length > 1 ? length - 1 : 0; at > 0; --at)
        if (path[at - 1] == L'\\' || path[at - 1] == L'/')
            return at;
    return 0;
}

// The longest beginning of path (whole names only) that `form` can turn into another form
// of itself, turned, followed by the rest as it is; false when no beginning exists.
template <typename Form> bool WithExistingPartAs(const wchar_t* path, Form form, std::wstring& result) {
    const std::size_t whole = std::wcslen(path);
    for (std::size_t length = whole; length > 0; length = ParentLength(path, length)) {
        const std::wstring head(path, length);
        wchar_t formed[MAX_PATH];
        const DWORD formedLength = form(head.c_str(), formed, MAX_PATH);
        if (formedLength > 0 && formedLength < MAX_PATH) {
            result = std::wstring(formed) + (path + length);
            return true;
        }
    }
    return false;
}

} // namespace

bool AnsiPathOf(const wchar_t* wide, char* buffer, std::size_t size) {
    switch (ToAnsi(wide, buffer, size)) {
    case AnsiConversion::Exact:
        return true;
    case AnsiConversion::TooLong:
        return false;
    case AnsiConversion::LettersLost:
        break;
    }
    std::wstring shortPath;
    return WithExistingPartAs(wide, GetShortPathNameW, shortPath) &&
           ToAnsi(shortPath.c_str(), buffer, size) == AnsiConversion::Exact;
}

std::string Utf8(const wchar_t* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.pop_back();
    return text;
}

std::wstring WideFromAnsi(const char* ansi) {
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), length);
    wide.pop_back();
    return wide;
}

std::string Utf8FromAnsi(const char* ansi) {
    return Utf8(WideFromAnsi(ansi).c_str());
}

std::string ShownPath(const wchar_t* path) {
    // Only a whole path: a relative one would be looked up in whatever folder is current.
    const bool whole = (path[0] != L'\0' && path[1] == L':') || (path[0] == L'\\' && path[1] == L'\\');
    std::wstring shown;
    return Utf8(whole && WithExistingPartAs(path, GetLongPathNameW, shown) ? shown.c_str() : path);
}

std::string ShownPath(const char* ansiPath) {
    return ShownPath(WideFromAnsi(ansiPath).c_str());
}

} // namespace voxa
