#include "presence_seams.h"

#include "support/link_seams.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

bool g_failFolderQueries = false;
FailedFolderQueries g_failedFolderQueries;
// Switch and content in one: null means pass calls on. Just the pointer is kept, so the text must
// outlive the arming.
const wchar_t* g_valueReadLeaves = nullptr;

BOOL WINAPI FakeSHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create)
{
    if (g_failFolderQueries) {
        g_failedFolderQueries = {g_failedFolderQueries.calls + 1, owner, csidl, create};
        return FALSE;
    }
    static const auto real = RealFunction<decltype(&::SHGetSpecialFolderPathW)>(
        L"shell32.dll", "SHGetSpecialFolderPathW");
    return real(owner, path, csidl, create);
}

LSTATUS WINAPI FakeRegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type,
                                    LPBYTE data, LPDWORD size)
{
    if (g_valueReadLeaves) {
        const DWORD needed = static_cast<DWORD>((wcslen(g_valueReadLeaves) + 1) * sizeof(wchar_t));
        std::memcpy(data, g_valueReadLeaves, std::min(needed, *size));
        *size += needed; // more than the buffer holds
        return ERROR_MORE_DATA;
    }
    static const auto real =
        RealFunction<decltype(&::RegQueryValueExW)>(L"advapi32.dll", "RegQueryValueExW");
    return real(key, name, reserved, type, data, size);
}

} // namespace

SUBSTITUTE_IMPORT(SHGetSpecialFolderPathW, 16, FakeSHGetSpecialFolderPathW)
SUBSTITUTE_IMPORT(RegQueryValueExW, 24, FakeRegQueryValueExW)

void StartFailingFolderQueries()
{
    // Cleared before arming, so the count covers this run alone.
    g_failedFolderQueries = {};
    g_failFolderQueries = true;
}

FailedFolderQueries StopFailingFolderQueries()
{
    g_failFolderQueries = false;
    return g_failedFolderQueries;
}

void FailValueReadsLeaving(const wchar_t* text)
{
    g_valueReadLeaves = text;
}
