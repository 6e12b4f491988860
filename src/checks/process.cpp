// Running-process probe: one Tool Help snapshot, walked until the first entry whose executable
// file name is the given one.
#include "checks/process.h"

#include "framework/unique_resource.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <cwchar>

#ifndef _WIN64
static_assert(sizeof(PROCESSENTRY32W) == 556, "nine 32-bit fields and 260 wide characters");
#endif

// NOLINTNEXTLINE(performance-unnecessary-value-param): the probe owns its copy of the name
bool IsProcessRunning(CStringT exeName)
{
    UniqueSnapshotHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        std::exit(1);

    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    if (Process32FirstW(snapshot.get(), &entry) == FALSE) {
        // exit() does not unwind, so the owner would never close the handle.
        snapshot.reset();
        std::exit(1);
    }
    do {
        if (std::wcscmp(entry.szExeFile, exeName) == 0)
            return true;
    } while (Process32NextW(snapshot.get(), &entry) != FALSE);
    return false;
}
