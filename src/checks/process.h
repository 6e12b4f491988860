// Running-process probe over one Tool Help snapshot of the process list.
#pragma once

#include "framework/cstringt.h"

enum class ProcessAnswer {
    Running,
    NotRunning,
    // The snapshot could not be taken or its first entry read: the caller ends the program.
    ListUnreadable,
};

// Running when a process's executable file name equals exeName code unit for code unit.
[[nodiscard]] ProcessAnswer IsProcessRunning(CStringT exeName);
