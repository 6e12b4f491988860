#include "support/this_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

ThisWindows AskThisWindows()
{
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    EXPECT_TRUE(rtlGetVersion && rtlGetVersion(&info) == 0) << "RtlGetVersion gave no version";
    SYSTEM_INFO system = {};
    GetNativeSystemInfo(&system);
    return {std::to_wstring(info.dwMajorVersion) + L'.' + std::to_wstring(info.dwMinorVersion) +
                L'.' + std::to_wstring(info.dwBuildNumber),
            system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ? 64 : 32};
}
