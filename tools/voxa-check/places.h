#pragma once
// Where the checker looks when it is given no folder, and whether it waits for Enter: both
// decided from what Windows reports, so that each can be tried on folders and facts a test
// lays out.

#include "rules.h"

#include <string>
#include <vector>

namespace voxa_check {

// The VOXA folder the game will read, found from the checker's own folder.
struct VoxaPlace {
    std::string folder;            // narrow, as it opens; empty when there is none to check
    std::vector<Finding> findings; // a VOXA that does not lie where voxa looks, or none at all (UTF-8)
};

// The checker lies in the game folder or in a folder inside it (the release's
// voxa-translators). voxa.asi lies in the game folder or in its scripts or plugins folder, and
// looks for VOXA beside itself; where copies lie in several, the loader's first serves.
// Without voxa.asi anywhere: VOXA beside the checker, then one folder up. programFolder ends
// in a backslash.
VoxaPlace FindVoxaFolder(const std::string& programFolder);

// What Windows says of the checker's console.
struct ConsoleFacts {
    unsigned processesOnConsole = 0; // GetConsoleProcessList: 1 when it is the console's only one
    bool inputIsConsole = false;
    bool outputIsConsole = false;
};

// Started from Explorer, or by dropping a folder on it, the console is its own and closes with
// it: then it waits for Enter and leaves a report file. Started from a console that others
// share, or with input or output redirected, nobody waits for a key.
bool OwnsItsConsole(const ConsoleFacts& facts);

} // namespace voxa_check
