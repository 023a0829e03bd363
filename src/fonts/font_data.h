#pragma once
// Each extra language's own font data, and the host's own as the default.

#include "core/host.h"

#include <cstddef>
#include <cstdint>

namespace voxa {

// The host's font data block and its tables, as the host lays them out.
using host::FontDataBlock;
using host::kFontCount;
using host::kFontEntrySize;
using host::kFontRecordSize;

struct FontDataCopy {
    FontDataBlock block{};
    bool ownsTables = false; // the tables were allocated here (deep copy) and are freed here

    // A shallow copy shares the source's tables; a deep one gets its own from the host's
    // allocator. A deep copy whose allocation fails frees what it had and returns false:
    // such a copy must not be used.
    bool CopyFrom(const FontDataBlock& source, bool deep);
    void ReleaseTables();
};

FontDataBlock& HostFontData();

extern FontDataCopy* defaultFontData;

// Stands in for the host's call of its font data loader: loads the host's own font file and
// keeps its data as the default.
std::uint8_t __cdecl FontDataLoadHook(const char* path);
void LoadLanguageFontData();
void ReleaseLanguageFontData();

// Drops every copy without giving its tables back to the host's allocator: only for a host
// that starts over too, whose allocator's memory is gone.
void ForgetFontData();

} // namespace voxa
