// The program's resources: all of them are in the executable itself.
#pragma once

#include "framework/cstringt.h"

#include <windows.h>

[[nodiscard]] inline HINSTANCE AfxGetResourceHandle()
{
    return GetModuleHandleW(nullptr);
}

// The string resource with the id; empty when it is missing.
[[nodiscard]] CStringT LoadResourceString(UINT id);
