// Where the tests run: their own folder, where the build puts every helper program and DLL, the
// prefix's Program Files folders as the platform reports them, and whether Wine runs them in its
// wow64 mode.
#pragma once

#include <string>

std::wstring ThisProgramFolder();
std::wstring ProgramFilesFolder();
// The folder of 64-bit programs, whichever bitness asks; on 64-bit Windows a 32-bit program's own
// Program Files folder is another one.
std::wstring NativeProgramFilesFolder();

// Whether this is a 32-bit program under Wine 8's wow64 mode, which loads no icon (LoadIconW gives
// null, even for IDI_APPLICATION) and draws nothing (GetPixel gives CLR_INVALID). Windows does
// both, in 32-bit programs as in 64-bit ones, and so does Wine's 32-bit loader, whose programs
// are WOW64 processes of a 64-bit prefix too: only the missing icon tells the two apart.
[[nodiscard]] bool IsWineWow64();
