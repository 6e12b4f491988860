#include "framework/dll_search.h"

#include <windows.h>

void SearchDllsInTheSystemFolderOnly()
{
    using SetDirectories = decltype(&SetDefaultDllDirectories);
    if (const auto setDirectories = reinterpret_cast<SetDirectories>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"))))
        setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}
