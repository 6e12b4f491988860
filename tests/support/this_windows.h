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

// First in a case that applies to one kind of Windows only: on the other kind it is skipped, and
// says why, as Wine's own tests skip() on the wrong platform. Asked of the Windows the case runs
// in, so no filter a run gives can make it run on the wrong kind.
#define SKIP_UNLESS_WINDOWS_IS(kindBits)                                                           \
    if (const int thisBits = AskThisWindows().bits; thisBits != (kindBits))                        \
    GTEST_SKIP() << "applies to " << (kindBits) << "-bit Windows only; this one is " << thisBits   \
                 << "-bit"
