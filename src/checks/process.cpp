// Running-process probe: one Tool Help snapshot, walked until the first entry whose executable
// file name is the given one.
#include "checks/process.h"

#include "framework/unique_resource.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cwchar>

#ifndef _WIN64
static_assert(sizeof(PROCESSENTRY32W) == 556, "nine 32-bit fields and 260 wide characters");
#endif

// NOLINTNEXTLINE(performance-unnecessary-value-param): the probe owns its copy of the name
ProcessAnswer IsProcessRunning(CStringT exeName)
{
    const UniqueSnapshotHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return ProcessAnswer::ListUnreadable;

    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    if (Process32FirstW(snapshot.get(), &entry) == FALSE)
        return ProcessAnswer::ListUnreadable;
    do {
        if (std::wcscmp(entry.szExeFile, exeName) == 0)
            return ProcessAnswer::Running;
    } while (Process32NextW(snapshot.get(), &entry) != FALSE);
    return ProcessAnswer::NotRunning;
}
