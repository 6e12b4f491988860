// Locations the tests need: their own folder, where the build puts every helper program and DLL,
// and the prefix's Program Files folder as the platform reports it.
#pragma once

#include <string>

std::wstring ThisProgramFolder();
std::wstring ProgramFilesFolder();
