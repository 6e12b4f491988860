#include "checks/windows_version.h"

WindowsVersion GetWindowsVersion()
{
    WindowsVersion version = {0, 0, 0, 64};
#ifndef _WIN64
    BOOL emulated = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &emulated) || !emulated)
        version.bits = 32;
#endif
    // Looked up rather than imported: ntdll is in every process, and the program's imports stay
    // those it had.
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    if (rtlGetVersion && rtlGetVersion(&info) == 0) {
        version.major = info.dwMajorVersion;
        version.minor = info.dwMinorVersion;
        version.build = info.dwBuildNumber;
    }
    return version;
}
