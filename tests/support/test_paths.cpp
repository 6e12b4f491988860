#include "support/test_paths.h"

#include <windows.h>
#include <shlobj.h>

std::wstring ThisProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // Cut before the last backslash, so C:\\t\\a.exe gives C:\\t and callers add their own
    // separator.
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring ProgramFilesFolder()
{
    // As the programs take it: none where the call fails, whatever it left in the buffer.
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES, FALSE))
        return {};
    return path;
}

std::wstring NativeProgramFilesFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetEnvironmentVariableW(L"ProgramW6432", path, MAX_PATH);
    return path;
}

bool IsWineWow64()
{
    BOOL wow64 = FALSE;
    // wine_get_version is an export only Wine's ntdll has.
    return IsWow64Process(GetCurrentProcess(), &wow64) != FALSE && wow64 != FALSE &&
           GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr &&
           LoadIconW(nullptr, IDI_APPLICATION) == nullptr;
}
