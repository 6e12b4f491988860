// Locations the tests need: their own folder, where the build puts every helper program and DLL,
// and the prefix's Program Files folders as the platform reports them.
#pragma once

#include <string>

std::wstring ThisProgramFolder();
std::wstring ProgramFilesFolder();
// The folder of 64-bit programs, whichever bitness asks; on 64-bit Windows a 32-bit program's own
// Program Files folder is another one.
std::wstring NativeProgramFilesFolder();
