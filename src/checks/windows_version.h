// The Windows a program runs on, as Windows itself reports it.
#pragma once

#include <windows.h>

struct WindowsVersion {
    DWORD major;
    DWORD minor;
    DWORD build;
    // 32 or 64: the Windows, not the program.
    int bits;
};

// The version that the system reports of itself, not the older one that the version calls give a
// program whose manifest names no Windows version. Zeros where even that cannot be read.
[[nodiscard]] WindowsVersion GetWindowsVersion();
