// The platform floor of the console program's benchmark: the console program's resources and
// imports, making the platform calls its run makes, in the same order and with the same
// arguments, written plainly: no check sequence, no report, no heap strings. It prints the same
// text, the way the program prints it to a file. What the program takes beyond this is the cost of
// its own code.
#include "bench/floor_probes.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>

namespace {

wchar_t g_firewallLine[512];
wchar_t g_text[4096];
size_t g_length = 0;

// The firewall's line is kept for the text, which is written once whole, as the program does.
void KeepLine(const wchar_t* line)
{
    std::wcsncat(g_firewallLine, line, std::size(g_firewallLine) - std::wcslen(g_firewallLine) - 1);
}

void Append(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written =
        _vsnwprintf(g_text + g_length, std::size(g_text) - g_length - 1, format, args);
    va_end(args);
    if (written > 0)
        g_length += static_cast<size_t>(written);
}

void AppendRow(const wchar_t* label, bool passed, const wchar_t* pass, const wchar_t* fail)
{
    Append(L"%ls\t%ls\t%ls\r\n", label, passed ? L"O" : L"X", passed ? pass : fail);
}

// The file version from the fixed part of the program's version block.
void AppendVersions()
{
    const HMODULE program = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
    const HGLOBAL loaded = found ? LoadResource(program, found) : nullptr;
    const auto* block = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    VS_FIXEDFILEINFO fixed = {};
    if (block && SizeofResource(program, found) >= 40 + sizeof fixed)
        std::memcpy(&fixed, block + 40, sizeof fixed);

    int bits = 64;
#ifndef _WIN64
    BOOL emulated = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &emulated) || !emulated)
        bits = 32;
#endif
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW windows = {};
    windows.dwOSVersionInfoSize = sizeof windows;
    if (rtlGetVersion)
        rtlGetVersion(&windows);
    Append(L"KivoWebLauncherCheck %u.%u.%u.%u\r\nWindows %lu.%lu.%lu %d비트\r\n",
           HIWORD(fixed.dwFileVersionMS), LOWORD(fixed.dwFileVersionMS),
           HIWORD(fixed.dwFileVersionLS), LOWORD(fixed.dwFileVersionLS), windows.dwMajorVersion,
           windows.dwMinorVersion, windows.dwBuildNumber, bits);
}

void WriteBytes(HANDLE output, const char* bytes, int size)
{
    DWORD written = 0;
    WriteFile(output, bytes, static_cast<DWORD>(size), &written, nullptr);
}

// To a console as UTF-16; elsewhere UTF-8 after a byte order mark, converted in pieces of the
// program's size.
void WriteText()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(output, &mode)) {
        DWORD written = 0;
        WriteConsoleW(output, g_text, static_cast<DWORD>(g_length), &written, nullptr);
        return;
    }
    WriteBytes(output, "\xEF\xBB\xBF", 3);
    constexpr size_t kPieceUnits = 256;
    char bytes[kPieceUnits * 3];
    for (size_t at = 0; at < g_length; at += kPieceUnits) {
        const size_t piece = g_length - at < kPieceUnits ? g_length - at : kPieceUnits;
        WriteBytes(output, bytes,
                   WideCharToMultiByte(CP_UTF8, 0, g_text + at, static_cast<int>(piece), bytes,
                                       sizeof bytes, nullptr, nullptr));
    }
}

} // namespace

int wmain(int, wchar_t**)
{
    using SetDirectories = decltype(&SetDefaultDllDirectories);
    if (const auto setDirectories = reinterpret_cast<SetDirectories>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"))))
        setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

    FILETIME utc;
    GetSystemTimeAsFileTime(&utc);
    FILETIME local;
    FileTimeToLocalFileTime(&utc, &local);
    SYSTEMTIME at;
    FileTimeToSystemTime(&local, &at);

    const bool shortcut = StartupShortcutFound();
    const wchar_t* firewall = L"방화벽 정보를 얻어오지 못했습니다.";
    bool authorized = false;
    if (INetFwProfile* const profile = FirewallProfile(KeepLine)) {
        authorized = LauncherAuthorized(profile, KeepLine);
        firewall =
            authorized ? L"방화벽 에 허용되어 있습니다." : L"방화벽 에 허용되어 있지 않습니다.";
        profile->Release();
    }
    const bool files = LauncherFilesFound();
    const LauncherProcess process = LauncherRunning();
    if (process == LauncherProcess::ListUnreadable)
        return 1;
    const bool companion = CompanionFound();

    AppendVersions();
    Append(L"%04u-%02u-%02u %02u:%02u:%02u\r\n", at.wYear, at.wMonth, at.wDay, at.wHour, at.wMinute,
           at.wSecond);
    AppendRow(L"시작프로그램", shortcut, L"시작 프로그램 등록되어 있습니다..",
              L"시작 프로그램 등록되지 않았습니다.");
    Append(L"%ls\t%ls\t%ls\r\n", L"방화벽", authorized ? L"O" : L"X", firewall);
    AppendRow(L"Launcher 설치", files, L"KivoWebLauncher 가 설치되어 있습니다.",
              L"KivoWebLauncher 가 설치되어 있지 않습니다.");
    AppendRow(L"실행유무", process == LauncherProcess::Running,
              L"KivoWebLauncher 가 실행 중 입니다.", L"KivoWebLauncher 가 실행 중 이 아닙니다.");
    AppendRow(L"Pellum 설치", companion, L"Pellum 가 설치되어 있습니다.",
              L"Pellum 가 설치되어 있지 않습니다.");
    // The program's line ends with \n as the probe writes it; the text ends it with CR LF.
    const size_t lineLength = std::wcslen(g_firewallLine);
    if (lineLength > 0) {
        g_firewallLine[lineLength - 1] = L'\0';
        Append(L"%ls\r\n", g_firewallLine);
    }
    WriteText();
    return shortcut && authorized && files && process == LauncherProcess::Running && companion ? 0
                                                                                               : 2;
}
