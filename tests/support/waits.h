// How long the tests wait for what another process or the window system does. Every such wait
// polls for its condition up to a deadline, and KIVO_TIMEOUT_FACTOR (a whole number, 1 unless
// set), which whoever runs the suite on a slow machine sets, lengthens every deadline.
#pragma once

#include <windows.h>

// The time given, lengthened by the factor.
[[nodiscard]] DWORD Deadline(DWORD milliseconds);

// Asks done every 10 ms until it holds or the lengthened time is up; whether it held.
template <typename Condition>
[[nodiscard]] bool WaitUntil(Condition done, DWORD milliseconds = 10000)
{
    const ULONGLONG deadline = GetTickCount64() + Deadline(milliseconds);
    while (!done()) {
        if (GetTickCount64() > deadline)
            return done();
        Sleep(10);
    }
    return true;
}
