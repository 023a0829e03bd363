#pragma once
// The one build of the host game that the plug-in serves: every routine, datum and code site
// it uses, at the fixed addresses of that build (image at 0x400000), and every offset, size
// and layout of its objects that the plug-in relies on. No other file names a host address or
// a host fact; everything goes through the constants and typed accessors below.
//
// Conventions: a routine that takes a host object takes it in ECX (thiscall) and removes its
// own stack arguments; every other routine is cdecl, its caller removes the arguments.

#include <cstddef>
#include <cstdint>

namespace host {

using Address = std::uint32_t;

struct HostTextTable; // the host's text table object, used only through host routines
struct HostTexture;   // a texture object; its name lies inline (addr::HostTextureNameOffset)
using TextureDictionary = void*;

constexpr int kFontCount = 4;

// The host's data for its four fonts (the live one at addr::HostFontDataBlock): a structure
// of arrays, font 0 first in each. Fields whose meaning is not known are named by their
// offset; the plug-in copies them as they are.
struct FontDataBlock {
    std::uint32_t field0;
    std::uint32_t field4;
    void* recordTable[kFontCount]; // recordCount records of 24 bytes
    void* entryTable[kFontCount];  // entryCount entries of 4 bytes
    std::int32_t entryCount[kFontCount];
    std::uint32_t field56[kFontCount];
    std::uint32_t field72[kFontCount];
    std::int32_t recordCount[kFontCount];
    std::uint32_t field104[kFontCount];
    float field120[kFontCount];
};
static_assert(sizeof(FontDataBlock) == 136);
static_assert(offsetof(FontDataBlock, recordTable) == 8);
static_assert(offsetof(FontDataBlock, entryTable) == 24);
static_assert(offsetof(FontDataBlock, entryCount) == 40);
static_assert(offsetof(FontDataBlock, field56) == 56);
static_assert(offsetof(FontDataBlock, field72) == 72);
static_assert(offsetof(FontDataBlock, recordCount) == 88);
static_assert(offsetof(FontDataBlock, field104) == 104);
static_assert(offsetof(FontDataBlock, field120) == 120);

constexpr std::size_t kFontRecordSize = 24;
constexpr std::size_t kFontEntrySize = 4;

// The host's 8-byte narrow string object. Its first field points at its NUL-terminated text;
// the rest belongs to the host.
struct HostString {
    const char* text;
    std::uint32_t hostPrivate;
};
static_assert(sizeof(HostString) == 8);

namespace addr {
// Memory and resources.
constexpr Address HostAllocator = 0x67D000;
constexpr Address HostMemAlloc = 0x401350;
constexpr Address HostMemFree = 0x401B00;
constexpr Address HostLoadFontData = 0x5F6AA0;
constexpr Address HostLoadTextureDictionary = 0x4777D0;
constexpr Address HostReleaseTextureDictionary = 0x62F340;
constexpr Address HostFindTexture = 0x62F660;

// Text tables and strings.
constexpr Address HostTextTableLoad = 0x4933E0;
constexpr Address HostTextTableGet = 0x4937E0;
constexpr Address HostTextTableFind = 0x493830;
constexpr Address HostTextTableDestroy = 0x493900;
constexpr Address HostStringCopy = 0x4F2400;
constexpr Address HostStringFromText = 0x4F2550;
constexpr Address HostStringAppend = 0x4F2A40;
constexpr Address HostStringAppendString = 0x4F2A90;
constexpr Address HostStringDestroy = 0x4F2520;

// Start-up, shutdown and drawing.
constexpr Address HostStartupInit = 0x5F64F0;
constexpr Address HostShutdown = 0x5F6D50;
constexpr Address HostDrawString = 0x5E5980;
constexpr Address HostDrawHelper = 0x5DDC20;

// The language menu's routines.
constexpr Address HostMenuUpPressed = 0x5D8A10;
constexpr Address HostMenuDownPressed = 0x5D8AA0;
constexpr Address HostMenuCursorOverItem = 0x5DACC0;
constexpr Address HostMenuItemUnderCursor = 0x5DAD00;
constexpr Address HostMenuAuxInput = 0x5D8C60;
constexpr Address HostMenuAcceptPressed = 0x5D8B30;
constexpr Address HostPlayFrontendSound = 0x5D7A40;
constexpr Address HostSetLanguage = 0x604DA0;
constexpr Address HostMenuDrawTitle = 0x5D5740;
constexpr Address HostFontHeight = 0x5FBFC0;
constexpr Address HostTextWidth = 0x5E5670;
constexpr Address HostSetTextColour = 0x5D7AA0;
constexpr Address HostMenuDefaultTextColour = 0x5D7BC0;
constexpr Address HostDrawNarrowText = 0x5E55E0;
constexpr Address HostMenuDrawItem = 0x5D55C0;
constexpr Address HostMenuTrackItem = 0x5D5B30;
constexpr Address HostMenuDrawButtonLabels = 0x5D5BB0;

// Data.
constexpr Address HostSettings = 0x7D6AE0;
constexpr Address LanguageIndexOffset = 16;
constexpr Address MainTextTable = 0x725A38;
constexpr Address HostFontDataBlock = 0x7D2B7C;
constexpr Address FontTextureSlot0 = 0x7D38D8;
constexpr Address FontTextureSlot1 = 0x7D38DC;
constexpr Address FontTextureSlot2 = 0x7D38E0;
constexpr Address FontTextureSlot3 = 0x7D38E4;
constexpr Address HostFontDictionaryA = 0x7D366C; // serves slots 0 and 1
constexpr Address HostFontDictionaryB = 0x7D3590; // serves slot 3
constexpr Address HostFontDictionaryC = 0x7C8704; // serves slot 2
// A texture's name, as the host's texture lookups compare it, within the texture.
constexpr Address HostTextureNameOffset = 16;
// The host's text table object: its size, and the one field an empty table sets (its meaning
// is not known: named by its offset).
constexpr Address HostTextTableSize = 20;
constexpr Address HostTextTableField16 = 16;
constexpr std::uint8_t HostTextTableField16WhenEmpty = 0x65;
constexpr Address HostTextRoot = 0x7395BC;
constexpr Address HostLevelRoot = 0x7394A4;
constexpr Address HostCurrentLevel = 0x75622C;
constexpr Address HostLevelNames = 0x756034;
constexpr Address HostLevelNameSize = 20;
constexpr Address HostLanguageFileParts = 0x739664;
constexpr Address HostLanguageFilePartSize = 8;
constexpr Address HostNarrowBuffer = 0x725E64;
constexpr Address HostWideBuffer = 0x725A60;
constexpr Address HostPrintBuffer = 0x7D3038;
constexpr Address HostPrintBufferSize = 0x558; // the host's next datum lies there

// The language menu's data.
constexpr Address HostSelectedRow = 0x7C87B4;
constexpr Address HostMenuMarker = 0x7C86F8;
constexpr Address HostMenuContext = 0x7C8700;
constexpr Address HostCursor = 0x7C8F70;
constexpr Address CursorArrowsEnabledOffset = 116;
constexpr Address CursorAuxSoundOffset = 44;
constexpr Address CursorPointerXOffset = 80;
constexpr Address CursorPointerYOffset = 84;
constexpr Address HostHighlightFlag = 0x7C8E44;
constexpr Address HostMenuX = 0x7C8718;
constexpr Address HostMenuY = 0x7C871C;
constexpr Address HostMenuRowScaleX = 0x7C8720;
constexpr Address HostMenuRowScaleY = 0x7C8724;
constexpr Address HostMenuRowSpacing = 0x7C8728;
constexpr Address HostMenuArrowGap = 0x7C8734;
} // namespace addr

// The code sites that the patch table rewrites, in table order.
namespace site {
constexpr Address WideToNarrowEntry = 0x493960;
constexpr Address NarrowToWideSharedEntry = 0x4939B0;
constexpr Address NarrowToWideEntry = 0x5FC000;
constexpr Address TextLoadRangeBranch = 0x49325B;
constexpr Address GameTextLoadCall = 0x4932C8;
constexpr Address LevelTextLoadCall = 0x4933B3;
constexpr Address LanguageMenuBeginEntry = 0x5FFF81;
constexpr Address LanguageMenuCheckResetEntry = 0x5FFFA1;
constexpr Address LanguageMenuInputEntry = 0x5FFFB0;
constexpr Address LanguageMenuDrawEntry = 0x6000F0;
constexpr Address FindTextureCallA = 0x5EC3EA;
constexpr Address FindTextureCallB = 0x5EC45D;
constexpr Address FindTextureCallC = 0x5EEBEB;
constexpr Address FindTextureCallD = 0x5D7EA0;
constexpr Address FontDataLoadCall = 0x5E27D3;
constexpr Address StartupInitCall = 0x5E27A6;
constexpr Address ShutdownCall = 0x5E4F85;
constexpr Address DefaultLanguageCall = 0x604E55;
constexpr Address DefaultLanguageResultMove = 0x604E5A;
constexpr Address DefaultLanguageSkip = 0x604E5C;
constexpr Address DefaultLanguageContinue = 0x604EA2; // where the skip lands
constexpr Address FormatSceneLabelEntry = 0x608420;
constexpr Address DrawArgumentPushA = 0x5DD284;
constexpr Address DrawHelperCallA = 0x5DD289;
constexpr Address DrawArgumentPushB = 0x5DD293;
constexpr Address DrawFormattedCall1 = 0x5DD2AE;
constexpr Address DrawFramePushA = 0x5DC64B;
constexpr Address DrawHelperCallB = 0x5DC650;
constexpr Address DrawFormatOperand = 0x5DC664;
constexpr Address DrawFramePushB = 0x5DC65E;
constexpr Address DrawFormattedCall2 = 0x5DC682;
constexpr Address DrawStackPush3 = 0x5DD7BE;
constexpr Address DrawFormattedCall3 = 0x5DD7DB;
constexpr Address DrawStackPush4 = 0x5DD806;
constexpr Address DrawFormattedCall4 = 0x5DD823;
constexpr Address DrawStackPush5 = 0x5DD3BE;
constexpr Address DrawFormattedCall5 = 0x5DD3DB;
constexpr Address DrawStackPush6 = 0x5DD406;
constexpr Address DrawFormattedCall6 = 0x5DD423;
constexpr Address DrawStackPush7 = 0x5DD719;
constexpr Address DrawFormattedCall7 = 0x5DD736;
constexpr Address DrawStackPush8 = 0x5DD761;
constexpr Address DrawFormattedCall8 = 0x5DD77E;
} // namespace site

// ---- Typed access -------------------------------------------------------------------------

template <typename T> inline T& At(Address address) {
    return *reinterpret_cast<T*>(address);
}
template <typename T> inline T* Pointer(Address address) {
    return reinterpret_cast<T*>(address);
}
template <typename Fn> inline Fn Routine(Address address) {
    return reinterpret_cast<Fn>(address);
}

using HostMemAllocFn = void*(__thiscall*)(void* allocator, std::uint32_t byteCount);
using HostMemFreeFn = void(__thiscall*)(void* allocator, void* block);
using HostLoadFontDataFn = std::uint8_t(__cdecl*)(const char* path);
using HostLoadTextureDictionaryFn = TextureDictionary(__cdecl*)(const char* path);
using HostReleaseTextureDictionaryFn = void(__cdecl*)(TextureDictionary dictionary);
using HostFindTextureFn = HostTexture*(__cdecl*)(TextureDictionary dictionary, const char* name);
using HostTextTableLoadFn = std::uint8_t(__thiscall*)(HostTextTable* table, const char* path);
using HostTextTableGetFn = const wchar_t*(__thiscall*)(HostTextTable* table, const char* key);
using HostTextTableDestroyFn = void(__thiscall*)(HostTextTable* table);
using HostStringTextFn = void(__thiscall*)(HostString* string, const char* text);
using HostStringWithStringFn = void(__thiscall*)(HostString* string, const HostString* other);
using HostStringDestroyFn = void(__thiscall*)(HostString* string);
using HostStartupInitFn = void(__thiscall*)(void* hostObject);
using HostDrawStringFn = std::int32_t(__cdecl*)(const wchar_t* text, float a, float b, float c, float d,
                                                float zero, std::int32_t one);

inline void* HostMemAlloc(std::uint32_t byteCount) {
    return Routine<HostMemAllocFn>(addr::HostMemAlloc)(Pointer<void>(addr::HostAllocator), byteCount);
}
inline void HostMemFree(void* block) {
    Routine<HostMemFreeFn>(addr::HostMemFree)(Pointer<void>(addr::HostAllocator), block);
}
inline std::uint8_t HostLoadFontData(const char* path) {
    return Routine<HostLoadFontDataFn>(addr::HostLoadFontData)(path);
}
inline TextureDictionary HostLoadTextureDictionary(const char* path) {
    return Routine<HostLoadTextureDictionaryFn>(addr::HostLoadTextureDictionary)(path);
}
inline void HostReleaseTextureDictionary(TextureDictionary dictionary) {
    Routine<HostReleaseTextureDictionaryFn>(addr::HostReleaseTextureDictionary)(dictionary);
}
inline HostTexture* HostFindTexture(TextureDictionary dictionary, const char* name) {
    return Routine<HostFindTextureFn>(addr::HostFindTexture)(dictionary, name);
}
inline std::uint8_t HostTextTableLoad(HostTextTable* table, const char* path) {
    return Routine<HostTextTableLoadFn>(addr::HostTextTableLoad)(table, path);
}
inline const wchar_t* HostTextTableGet(HostTextTable* table, const char* key) {
    return Routine<HostTextTableGetFn>(addr::HostTextTableGet)(table, key);
}
inline const wchar_t* HostTextTableFind(HostTextTable* table, const char* key) {
    return Routine<HostTextTableGetFn>(addr::HostTextTableFind)(table, key);
}
inline void HostTextTableDestroy(HostTextTable* table) {
    Routine<HostTextTableDestroyFn>(addr::HostTextTableDestroy)(table);
}
inline void HostStringCopy(HostString* string, const HostString* source) {
    Routine<HostStringWithStringFn>(addr::HostStringCopy)(string, source);
}
inline void HostStringFromText(HostString* string, const char* text) {
    Routine<HostStringTextFn>(addr::HostStringFromText)(string, text);
}
inline void HostStringAppend(HostString* string, const char* text) {
    Routine<HostStringTextFn>(addr::HostStringAppend)(string, text);
}
inline void HostStringAppendString(HostString* string, const HostString* other) {
    Routine<HostStringWithStringFn>(addr::HostStringAppendString)(string, other);
}
inline void HostStringDestroy(HostString* string) {
    Routine<HostStringDestroyFn>(addr::HostStringDestroy)(string);
}
inline void HostStartupInit(void* hostObject) {
    Routine<HostStartupInitFn>(addr::HostStartupInit)(hostObject);
}
inline std::int32_t HostDrawString(const wchar_t* text, float a, float b, float c, float d, float zero,
                                   std::int32_t one) {
    return Routine<HostDrawStringFn>(addr::HostDrawString)(text, a, b, c, d, zero, one);
}

// What the game's build holds in those roots once it runs. The checker runs without the game,
// and resolves "%GAMEPATH%" with them as the game will.
constexpr char GameTextRoot[] = "DATA";
constexpr char GameLevelRoot[] = "LEVELS/";

// The language index: the host's current-language number, read afresh every time.
inline std::int32_t LanguageIndex() {
    return At<std::int32_t>(addr::HostSettings + addr::LanguageIndexOffset);
}
inline HostTextTable* MainTextTable() {
    return Pointer<HostTextTable>(addr::MainTextTable);
}
inline const HostString& TextRoot() {
    return At<HostString>(addr::HostTextRoot);
}
inline const HostString& LevelRoot() {
    return At<HostString>(addr::HostLevelRoot);
}
inline const HostString* LanguageFilePart(int languageIndex) {
    return Pointer<HostString>(addr::HostLanguageFileParts + addr::HostLanguageFilePartSize * languageIndex);
}
// The current level's name: a NUL-terminated text in a 20-byte entry of the host's table.
inline const char* CurrentLevelName() {
    return Pointer<const char>(addr::HostLevelNames +
                               addr::HostLevelNameSize * At<std::int32_t>(addr::HostCurrentLevel));
}

// The language menu's routines and data.
namespace menu {

inline std::int32_t& SelectedRow() {
    return At<std::int32_t>(addr::HostSelectedRow);
}
inline std::int32_t MenuMarker() {
    return At<std::int32_t>(addr::HostMenuMarker);
}
inline std::int32_t MenuContext() {
    return At<std::int32_t>(addr::HostMenuContext);
}
inline std::int32_t CursorInt(Address offset) {
    return At<std::int32_t>(addr::HostCursor + offset);
}
inline float CursorFloat(Address offset) {
    return At<float>(addr::HostCursor + offset);
}
inline float LayoutFloat(Address address) {
    return At<float>(address);
}

inline bool MenuUpPressed() {
    return Routine<bool(__thiscall*)(void*)>(addr::HostMenuUpPressed)(Pointer<void>(addr::HostCursor));
}
inline bool MenuDownPressed() {
    return Routine<bool(__cdecl*)()>(addr::HostMenuDownPressed)();
}
inline bool MenuCursorOverItem() {
    return Routine<bool(__cdecl*)()>(addr::HostMenuCursorOverItem)();
}
inline std::int32_t MenuItemUnderCursor() {
    return Routine<std::int32_t(__cdecl*)()>(addr::HostMenuItemUnderCursor)();
}
inline bool MenuAuxInput() {
    return Routine<bool(__cdecl*)()>(addr::HostMenuAuxInput)();
}
inline bool MenuAcceptPressed() {
    return Routine<bool(__cdecl*)()>(addr::HostMenuAcceptPressed)();
}
inline void PlayFrontendSound(std::int32_t sound) {
    Routine<void(__cdecl*)(std::int32_t)>(addr::HostPlayFrontendSound)(sound);
}
inline void SetLanguage(std::int32_t languageIndex) {
    Routine<void(__thiscall*)(void*, std::int32_t, std::int32_t)>(addr::HostSetLanguage)(
        Pointer<void>(addr::HostSettings), languageIndex, 1);
}
inline void DrawTitle(const wchar_t* text) {
    Routine<void(__cdecl*)(const wchar_t*)>(addr::HostMenuDrawTitle)(text);
}
inline float FontHeight(std::int32_t font, float scale) {
    return Routine<float(__cdecl*)(std::int32_t, float)>(addr::HostFontHeight)(font, scale);
}
inline float TextWidth(const char* text, float scale) {
    return Routine<float(__cdecl*)(const char*, float, std::int32_t)>(addr::HostTextWidth)(text, scale, 1);
}
inline void SetTextColour(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha) {
    Routine<void(__cdecl*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t)>(addr::HostSetTextColour)(
        red, green, blue, alpha);
}
inline void DefaultTextColour() {
    Routine<void(__thiscall*)(void*)>(addr::HostMenuDefaultTextColour)(Pointer<void>(addr::HostCursor));
}
inline void DrawNarrowText(const char* text, float x, float y, float scaleX, float scaleY) {
    Routine<void(__cdecl*)(const char*, float, float, float, float, float, std::int32_t)>(
        addr::HostDrawNarrowText)(text, x, y, scaleX, scaleY, 0.0f, 1);
}
inline void DrawItem(const wchar_t* text, float x, float y, float scaleX, float scaleY,
                     std::int32_t selected) {
    Routine<void(__cdecl*)(const wchar_t*, float, float, float, float, std::int32_t)>(addr::HostMenuDrawItem)(
        text, x, y, scaleX, scaleY, selected);
}
inline void TrackItem(const wchar_t* text, float x, float y, float scaleX, float scaleY) {
    Routine<void(__cdecl*)(const wchar_t*, float, float, float, float)>(addr::HostMenuTrackItem)(
        text, x, y, scaleX, scaleY);
}
inline void DrawButtonLabels(const wchar_t* a, const wchar_t* b, const wchar_t* c, const wchar_t* d) {
    Routine<void(__cdecl*)(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*)>(
        addr::HostMenuDrawButtonLabels)(a, b, c, d);
}

} // namespace menu

} // namespace host
