// The versions that a report of the checks names: the running program's file version, as its
// version block holds it, and the Windows it runs on, as Windows itself reports it.
#pragma once

#include <windows.h>

struct FileVersion {
    WORD numbers[4];
};

// Zeros where the program has no version block.
[[nodiscard]] FileVersion GetProgramFileVersion();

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
