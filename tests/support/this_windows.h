// The Windows the tests run on, as it reports itself whatever a program's manifest says: the
// version that the programs' texts must name, and its kind.
#pragma once

#include <string>

struct ThisWindows {
    // "6.1.7601"
    std::wstring version;
    // 64 or 32, by the processor kind that Windows runs its own code on.
    int bits;
};

[[nodiscard]] ThisWindows AskThisWindows();
