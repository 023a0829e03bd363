#pragma once
// A Windows whose ANSI code page is UTF-8 ("Use Unicode UTF-8 for worldwide language
// support"), with Windows' documented rule for it while this lives: WideCharToMultiByte to
// UTF-8 takes no flag but WC_ERR_INVALID_CHARS and no lpUsedDefaultChar, and fails
// otherwise. Wine 8 accepts both, so the rule is applied here.

#include "protection_hook.h"

#include <memory>

namespace sim {

class Utf8CodePage {
  public:
    // codePageToo: GetACP reports 65001 as well, for a process whose Wine code page is another
    // (only the conversion calls are then as on such a Windows, not the narrow file calls).
    explicit Utf8CodePage(bool codePageToo);
    ~Utf8CodePage();
    Utf8CodePage(const Utf8CodePage&) = delete;
    Utf8CodePage& operator=(const Utf8CodePage&) = delete;

  private:
    std::unique_ptr<RoutineReplaced> codePage_;
    RoutineReplaced conversion_;
};

} // namespace sim
