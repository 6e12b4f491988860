#include "presence_seams.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

template <typename Function>
Function Real(const wchar_t* dll, const char* name)
{
    // Through the generic function pointer type, which converts to any other without a warning.
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(LoadLibraryW(dll), name)));
}

bool g_failFolderQueries = false;
FailedFolderQueries g_failedFolderQueries;
const wchar_t* g_valueReadLeaves = nullptr;

BOOL WINAPI FakeSHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create)
{
    if (g_failFolderQueries) {
        g_failedFolderQueries = {g_failedFolderQueries.calls + 1, owner, csidl, create};
        return FALSE;
    }
    static const auto real =
        Real<decltype(&::SHGetSpecialFolderPathW)>(L"shell32.dll", "SHGetSpecialFolderPathW");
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
        Real<decltype(&::RegQueryValueExW)>(L"advapi32.dll", "RegQueryValueExW");
    return real(key, name, reserved, type, data, size);
}

} // namespace

// The import pointers the product's calls go through; the linker takes these instead of the
// import libraries' own.
// NOLINTBEGIN(bugprone-reserved-identifier): the names are the imports' own.
extern "C" {
decltype(&::SHGetSpecialFolderPathW) __imp_SHGetSpecialFolderPathW = &FakeSHGetSpecialFolderPathW;
decltype(&::RegQueryValueExW) __imp_RegQueryValueExW = &FakeRegQueryValueExW;
}
// NOLINTEND(bugprone-reserved-identifier)

void StartFailingFolderQueries()
{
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
