#include "checks/versions.h"

#include <cstring>

FileVersion GetProgramFileVersion()
{
    FileVersion version = {};
    const HMODULE program = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1),
                                      MAKEINTRESOURCEW(16)); // RT_VERSION
    const HGLOBAL loaded = found ? LoadResource(program, found) : nullptr;
    const auto* block = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    // The fixed part follows the block's header and its key "VS_VERSION_INFO", 32-bit aligned.
    constexpr DWORD kFixedAt = 40;
    VS_FIXEDFILEINFO fixed;
    if (!block || SizeofResource(program, found) < kFixedAt + sizeof fixed)
        return version;
    std::memcpy(&fixed, block + kFixedAt, sizeof fixed);
    if (fixed.dwSignature == 0xFEEF04BD)
        version = {{HIWORD(fixed.dwFileVersionMS), LOWORD(fixed.dwFileVersionMS),
                    HIWORD(fixed.dwFileVersionLS), LOWORD(fixed.dwFileVersionLS)}};
    return version;
}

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
