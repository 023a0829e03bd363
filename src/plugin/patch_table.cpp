/*
 * Holds the table of rewrites that send the host's code into the plug-in, checks that the running
 * process is the build the table was made for, and writes the table. InstallPatches runs
 * CheckHostBuild first. Every row's bytes must be readable, and each site in kExpectedHostCalls
 * must still hold a relative call to its host routine. Only then is WritePatches applied. When a
 * site instead branches into another loaded module, that module is named in the log and nothing is
 * written. FindServingCopy reads the first call row to tell whether another loaded copy of the
 * plug-in already owns the rewrites.
 */
#include "plugin/patch_table.h"

#include "catalogue/language_index.h"
#include "core/ansi_path.h"
#include "core/startup_log.h"
#include "fonts/font_data.h"
#include "fonts/texture_dictionaries.h"
#include "menu/menu_state.h"
#include "plugin/game_executable.h"
#include "plugin/lifecycle_hooks.h"
#include "text/conversion.h"
#include "text/formatted_text.h"
#include "text/text_paths.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace voxa {

// The PointerTo row at DrawFormatOperand makes host code read this string, so it must live in
// static storage; it holds '%', 's' and a terminator.
const wchar_t WideStringFormat[3] = L"%s";

namespace {

namespace s = host::site;
using enum PatchKind;

// Each builder sets only the fields its kind uses, in PatchEntry's order: site, kind, plug-in
// routine or datum, host target, raw bytes.
PatchEntry Call(host::Address site, const void* routine) {
    return {site, CallToPlugin, routine};
}
PatchEntry Jump(host::Address site, const void* routine) {
    return {site, JumpToPlugin, routine};
}
// Rows that lead to another host address carry no plug-in routine; the host target says where the
// branch goes.
PatchEntry HostCall(host::Address site, host::Address target) {
    return {site, HostInternalCall, nullptr, target};
}
PatchEntry HostJump(host::Address site, host::Address target) {
    return {site, HostInternalJump, nullptr, target};
}
// Literal bytes, two for Raw2 and five for Raw5, written over the site as given.
PatchEntry Bytes(host::Address site, std::uint8_t b0, std::uint8_t b1) {
    return {site, Raw2, nullptr, 0, {b0, b1}};
}
PatchEntry Bytes(host::Address site, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                 std::uint8_t b4) {
    return {site, Raw5, nullptr, 0, {b0, b1, b2, b3, b4}};
}
PatchEntry PointerTo(host::Address site, const void* datum) {
    return {site, Pointer, datum};
}

// Function pointers of any signature do not convert implicitly to const void*, so the table's
// untyped pointer is made with reinterpret_cast.
template <typename Fn> const void* Routine(Fn* routine) {
    return reinterpret_cast<const void*>(routine);
}

// clang-format off
static_assert(kPatchRowCount <= kMaxPatchRows);
// Rows are written in this order, and a failed row is reported by its place counting from 1. The
// first CallToPlugin row is the one FindServingCopy reads, so reordering call rows changes which
// site it inspects.
const PatchEntry kPatchTable[kPatchRowCount] = {
    Jump(s::WideToNarrowEntry,           Routine(&WideToNarrow)),
    Jump(s::NarrowToWideSharedEntry,     Routine(&NarrowToWideShared)),
    Jump(s::NarrowToWideEntry,           Routine(&NarrowToWide)),
    Bytes(s::TextLoadRangeBranch,        0x77, 0x07),                     // ja: an unsigned range test
    Call(s::GameTextLoadCall,            Routine(&GameTextLoadAdapter)),
    Call(s::LevelTextLoadCall,           Routine(&LevelTextLoadAdapter)),
    Jump(s::LanguageMenuBeginEntry,      Routine(&LanguageMenuBegin)),
    Jump(s::LanguageMenuCheckResetEntry, Routine(&LanguageMenuCheckReset)),
    Jump(s::LanguageMenuInputEntry,      Routine(&LanguageMenuInput)),
    Jump(s::LanguageMenuDrawEntry,       Routine(&LanguageMenuDraw)),
    Call(s::FindTextureCallA,            Routine(&FindTextureHook)),
    Call(s::FindTextureCallB,            Routine(&FindTextureHook)),
    Call(s::FindTextureCallC,            Routine(&FindTextureHook)),
    Call(s::FindTextureCallD,            Routine(&FindTextureHook)),
    Call(s::FontDataLoadCall,            Routine(&FontDataLoadHook)),
    Call(s::StartupInitCall,             Routine(&StartupInitHook)),
    Call(s::ShutdownCall,                Routine(&ShutdownHook)),
    Call(s::DefaultLanguageCall,         Routine(&DefaultLanguageFromSystem)),
    Bytes(s::DefaultLanguageResultMove,  0x89, 0xC3),                     // mov ebx, eax
    HostJump(s::DefaultLanguageSkip,     s::DefaultLanguageContinue),     // skip the host's own choice
    Jump(s::FormatSceneLabelEntry,       Routine(&FormatSceneLabel)),
    Bytes(s::DrawArgumentPushA,          0x8D, 0x54, 0x24, 0x08, 0x52),   // lea edx, [esp+8]; push edx
    HostCall(s::DrawHelperCallA,         host::addr::HostDrawHelper),
    Bytes(s::DrawArgumentPushB,          0x8D, 0x54, 0x24, 0x04, 0x52),   // lea edx, [esp+4]; push edx
    Call(s::DrawFormattedCall1,          Routine(&DrawFormattedText)),
    Bytes(s::DrawFramePushA,             0x90, 0x90, 0x90, 0x90, 0x55),   // nop x4; push ebp
    HostCall(s::DrawHelperCallB,         host::addr::HostDrawHelper),
    PointerTo(s::DrawFormatOperand,      WideStringFormat),
    Bytes(s::DrawFramePushB,             0x90, 0x90, 0x90, 0x90, 0x55),   // nop x4; push ebp
    Call(s::DrawFormattedCall2,          Routine(&DrawFormattedText)),
    Bytes(s::DrawStackPush3,             0x8D, 0x0C, 0x24, 0x51, 0x90),   // lea ecx, [esp]; push ecx; nop
    Call(s::DrawFormattedCall3,          Routine(&DrawFormattedText)),
    Bytes(s::DrawStackPush4,             0x8D, 0x0C, 0x24, 0x51, 0x90),
    Call(s::DrawFormattedCall4,          Routine(&DrawFormattedText)),
    Bytes(s::DrawStackPush5,             0x8D, 0x0C, 0x24, 0x51, 0x90),
    Call(s::DrawFormattedCall5,          Routine(&DrawFormattedText)),
    Bytes(s::DrawStackPush6,             0x8D, 0x0C, 0x24, 0x51, 0x90),
    Call(s::DrawFormattedCall6,          Routine(&DrawFormattedText)),
    Bytes(s::DrawStackPush7,             0x8D, 0x0C, 0x24, 0x51, 0x90),
    Call(s::DrawFormattedCall7,          Routine(&DrawFormattedText)),
    Bytes(s::DrawStackPush8,             0x8D, 0x0C, 0x24, 0x51, 0x90),
    Call(s::DrawFormattedCall8,          Routine(&DrawFormattedText)),
};

// The host calls that rows of the table stand in for: where they still call their host
// routine, the process holds the host build the table was made for.
struct ExpectedCall {
    host::Address site;
    host::Address routine;
};
// Each site here also has a Call row in kPatchTable. Once those rows are written, these sites lead
// into the plug-in and HoldsCall no longer holds for them.
const ExpectedCall kExpectedHostCalls[] = {
    {s::GameTextLoadCall,  host::addr::HostTextTableLoad},
    {s::LevelTextLoadCall, host::addr::HostTextTableLoad},
    {s::FindTextureCallA,  host::addr::HostFindTexture},
    {s::FindTextureCallB,  host::addr::HostFindTexture},
    {s::FindTextureCallC,  host::addr::HostFindTexture},
    {s::FindTextureCallD,  host::addr::HostFindTexture},
    {s::FontDataLoadCall,  host::addr::HostLoadFontData},
    {s::StartupInitCall,   host::addr::HostStartupInit},
    {s::ShutdownCall,      host::addr::HostShutdown},
};
// clang-format on

bool IsReadable(host::Address address, std::size_t length) {
    // Every readable protection. PAGE_NOACCESS and a bare PAGE_EXECUTE are left out of the mask.
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    // Walks the range region by region, because a few bytes can straddle two regions with
    // different protections. Each step jumps to the end of the region just checked.
    for (host::Address at = address; at < address + length;) {
        MEMORY_BASIC_INFORMATION region;
        if (VirtualQuery(reinterpret_cast<const void*>(at), &region, sizeof region) == 0)
            return false;
        // Uncommitted memory fails, and so does a guard page, since reading one raises an
        // exception.
        if (region.State != MEM_COMMIT || (region.Protect & kReadable) == 0 ||
            (region.Protect & PAGE_GUARD) != 0)
            return false;
        at = reinterpret_cast<host::Address>(region.BaseAddress) + region.RegionSize;
    }
    return true;
}

// Where the relative call or jump at site leads.
const void* BranchTarget(host::Address site) {
    // A relative call or jump is one opcode byte followed by a four-byte signed displacement,
    // counted from the next instruction five bytes on. Worked: at 0x401000, a displacement of
    // 0x100 leads to 0x401105. A negative displacement wraps to an earlier address in 32-bit
    // arithmetic.
    std::int32_t displacement;
    std::memcpy(&displacement, host::Pointer<const std::uint8_t>(site) + 1, 4);
    return reinterpret_cast<const void*>(site + 5 + static_cast<std::uint32_t>(displacement));
}

bool HoldsCall(const ExpectedCall& expected) {
    // 0xE8 is the x86 relative call opcode; a jump or any other byte at the site fails.
    return *host::Pointer<const std::uint8_t>(expected.site) == 0xE8 &&
           BranchTarget(expected.site) == reinterpret_cast<const void*>(expected.routine);
}

// The loaded module that holds address, or null.
HMODULE ModuleAt(const void* address) {
    HMODULE module = nullptr;
    // Looks up the module by an address inside it without adding a reference, so nothing needs
    // freeing. If no module holds the address, module stays null.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCSTR>(address), &module);
    return module;
}

} // namespace

std::span<const PatchEntry> PatchTable() {
    return kPatchTable;
}

namespace {

// OtherBuild means the bytes differ and no other module explains it. ChangedByOtherModule means a
// listed site calls or jumps into a loaded module other than the game's program.
enum class BuildCheck { Matches, OtherBuild, ChangedByOtherModule };

// Says why the process is not the expected build, when asked to.
BuildCheck CheckHostBuild(bool say) {
    // Every expected site is also a row's site, so this pass makes the byte reads in HoldsCall and
    // in the log below land on readable memory.
    for (const PatchEntry& entry : kPatchTable) {
        if (!IsReadable(entry.site, PatchLength(entry.kind))) {
            if (say)
                LogLine("build check failed: the game's code at 0x%06X is not there to read", entry.site);
            return BuildCheck::OtherBuild;
        }
    }
    for (const ExpectedCall& expected : kExpectedHostCalls) {
        if (HoldsCall(expected))
            continue;
        // Without logging, the first mismatch ends the check and no other module is looked for.
        // HostBuildMatches therefore treats both failure kinds as false.
        if (!say)
            return BuildCheck::OtherBuild;
        const auto* found = host::Pointer<const std::uint8_t>(expected.site);
        const std::int32_t displacement = RelativeDisplacement(expected.site, expected.routine);
        // The bytes a matching site would hold: the call opcode followed by the little-endian
        // displacement to the host routine.
        std::uint8_t wanted[5] = {0xE8};
        std::memcpy(wanted + 1, &displacement, 4);
        LogLine(
            "build check failed at 0x%06X: found %02X %02X %02X %02X %02X, expected %02X %02X %02X %02X %02X (a call of 0x%06X)",
            expected.site, found[0], found[1], found[2], found[3], found[4], wanted[0], wanted[1], wanted[2],
            wanted[3], wanted[4], expected.routine);
        // A plug-in or patch that hooks the game writes a call or a jump into its own module:
        // then the game's build may well be the right one.
        const HMODULE changer =
            found[0] == 0xE8 || found[0] == 0xE9 ? ModuleAt(BranchTarget(expected.site)) : nullptr;
        wchar_t changerPath[MAX_PATH];
        // The game's own program is never blamed, so a branch into it still counts as another
        // build. A call's return value of 0 means no path.
        const DWORD pathLength = changer != nullptr && changer != GetModuleHandleW(nullptr)
                                     ? GetModuleFileNameW(changer, changerPath, MAX_PATH)
                                     : 0;
        // An empty path, or one cut off at MAX_PATH, leaves the change unexplained, and the check
        // falls through to OtherBuild.
        if (pathLength > 0 && pathLength < MAX_PATH) {
            try {
                LogLine("the game's code there %s into %s, which changed it before voxa was loaded",
                        found[0] == 0xE8 ? "calls" : "jumps", Utf8(changerPath).c_str());
            } catch (...) {
                // Out of memory: the module goes unnamed, and still takes the blame.
            }
            return BuildCheck::ChangedByOtherModule;
        }
        // Only the first mismatching site is examined; the check ends here either way.
        return BuildCheck::OtherBuild;
    }
    return BuildCheck::Matches;
}

} // namespace

namespace {

// Our own version resource names the plug-in; a module whose resource holds the same
// description is a copy of voxa, whichever version.
bool IsVoxa(HMODULE module) {
    // Compared as raw UTF-16 bytes including the terminating zero, stepping two bytes at a time so
    // only character-aligned matches count.
    static constexpr wchar_t kDescription[] = L"voxa language plug-in";
    const std::span<const std::uint8_t> resource = VersionResourceOf(module);
    for (std::size_t at = 0; at + sizeof kDescription <= resource.size(); at += 2)
        if (std::memcmp(resource.data() + at, kDescription, sizeof kDescription) == 0)
            return true;
    return false;
}

} // namespace

bool FindServingCopy(wchar_t* path, std::size_t size) {
    // The first call row: in a process served by another copy it calls into that copy.
    const PatchEntry* first =
        std::find_if(std::begin(kPatchTable), std::end(kPatchTable),
                     [](const PatchEntry& entry) { return entry.kind == PatchKind::CallToPlugin; });
    // A table without a call row leaves nothing to read, so no serving copy can be found.
    if (first == std::end(kPatchTable))
        return false;
    const PatchEntry& row = *first;
    if (!IsReadable(row.site, PatchLength(row.kind)))
        return false;
    // Only a relative call counts. The module it leads into must differ from this one and must
    // carry the plug-in's description.
    const HMODULE serving =
        *host::Pointer<const std::uint8_t>(row.site) == 0xE8 ? ModuleAt(BranchTarget(row.site)) : nullptr;
    if (serving == nullptr || serving == ModuleAt(reinterpret_cast<const void*>(&FindServingCopy)) ||
        !IsVoxa(serving))
        return false;
    // Wide: a narrow module path gives a letter beyond the code page as '?', which opens nothing.
    const DWORD length = GetModuleFileNameW(serving, path, static_cast<DWORD>(size));
    if (length == 0)
        return false;
    // A path cut off at size may lack its terminator, so the last slot is forced to zero. A
    // cut-off path still returns true.
    path[size - 1] = L'\0';
    return true;
}

bool HostBuildMatches() {
    // Logs nothing; only an exact match counts as true.
    return CheckHostBuild(false) == BuildCheck::Matches;
}

void InstallPatches() {
    // Run with logging, so a failure has already said why before the summary line below.
    switch (CheckHostBuild(true)) {
    case BuildCheck::Matches:
        break;
    case BuildCheck::OtherBuild:
        LogLine(
            "this is not the game build voxa was made for: the game was left untouched, and its own languages work as before");
        // The game's program is described so that the build the player has can be identified.
        LogGameExecutable();
        return;
    case BuildCheck::ChangedByOtherModule:
        LogLine(
            "another plug-in or patch has already changed the game's code that voxa rewrites: the game was left untouched, and its own languages work as before. Take that one out of the game to play with voxa");
        LogGameExecutable();
        return;
    }
    // WritePatches reports how many rows it wrote and, on a failure, which row failed and whether
    // the earlier rows were put back.
    const PatchesWritten written = WritePatches(kPatchTable);
    if (written.rows == std::size(kPatchTable)) {
        LogLine("build check passed: %u rows written into the game's code",
                static_cast<unsigned>(written.rows));
        return;
    }
    const PatchEntry& failed = kPatchTable[written.failedRow];
    // failedRow counts from zero; the log shows it counting from 1 to match the table's order.
    LogLine("build check passed, but row %u (at 0x%06X) could not be made writable: %s",
            static_cast<unsigned>(written.failedRow + 1), failed.site,
            written.putBack ? "the rows written before it were put back, and the game was left as it was"
                            : "some rows written before it could not be put back, and the game may not run");
}

} // namespace voxa
