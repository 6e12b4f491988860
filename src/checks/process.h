// Running-process probe over one Tool Help snapshot of the process list.
#pragma once

#include "framework/cstringt.h"

// True when a running process's executable file name equals exeName code unit for code unit.
// Ends the program with exit status 1 when the process list cannot be read.
[[nodiscard]] bool IsProcessRunning(CStringT exeName);
