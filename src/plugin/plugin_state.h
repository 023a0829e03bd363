#pragma once
// The plug-in's state, all of it, and its one reset. Each piece is plain global data kept by
// the subsystem that uses it; the table in plugin_state.cpp lists every one of them, with how
// it is put back and how a test sees that it was. The plug-in's globals are also listed from
// its object files by a test, so a global without its row fails that test.

#include <span>

namespace voxa {

struct StatePiece {
    const char* globals; // the names of its globals, as the linker lists them, blank-separated
    void (*reset)();     // puts it back as before start-up; null for a global that holds
                         // nothing from one use to the next
    bool (*isFresh)();   // whether it is as before start-up
};

std::span<const StatePiece> PluginState();

// Puts the plug-in back to how it is before start-up, piece by piece. The plug-in itself
// never calls it: it is for a host that starts over too (the simulated game of the tests), so
// font data copies are dropped without their tables going back to the host's allocator.
void ResetPluginState() noexcept;

} // namespace voxa
