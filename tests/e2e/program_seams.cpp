// Link-time substitutes built into a second copy of each program (KivoWebLauncherManagerSeamed,
// KivoWebLauncherCheckSeamed): the product's code is linked as it ships, and its calls to these
// platform functions come here. Each passes the call on and, when KIVO_SEAM_LOG names a file,
// appends one UTF-8 line to it. The arguments in brackets are those that Windows holds the program
// to and Wine does not (numbers in hexadecimal):
//   sequence                        the check sequence began: the dialog's list's extended style
//                                   is set, or, in the console program, which has no list, the
//                                   sequence reads its clock
//   find <path>                     FindFirstFileW
//   folder (owner <window>, csidl <folder>, create <flag>)
//                                   SHGetSpecialFolderPathW
//   apartment (reserved <pointer>, flags <flags>)
//                                   CoInitializeEx
//   firewall (outer <object>, context <context>)
//                                   the firewall manager is created (CoCreateInstance)
//   snapshot (flags <flags>, process <id>)
//                                   CreateToolhelp32Snapshot
//   registry <subkey> (<root>, options <options>, access <access>)
//                                   RegOpenKeyExW; the root by name when it is HKEY_LOCAL_MACHINE
//   sentence <row>                  column 1 of a row is written
//   allocation <n>[ failed]         the n-th allocation (HeapAlloc, GlobalAlloc) since the
//                                   sequence began
//   icon <x> <y> <same> <w> <h>     DrawIcon's position, 1 when the icon is group 128's, and the
//                                   client size of the window painted, as the program sees it
//   copy                            the Copy command is sent to the dialog (Ctrl+C)
//   clipboard open (owner <window>)[ failed]
//                                   OpenClipboard
//   pause <ms>                      Sleep
//   beep (type <type>)              MessageBeep
// KIVO_FAIL_ALLOCATION=<n> makes the n-th allocation since the sequence began fail,
// KIVO_FAIL_COPY_ALLOCATION=<n> the n-th since the latest Copy command.
// KIVO_FAIL_CLIPBOARD_OPENS=<n> makes the first n OpenClipboard calls fail, as while another
// program holds the clipboard, and KIVO_FAIL_SNAPSHOT=1 the process snapshot, as where the process
// list cannot be read.
#include "framework/winapp.h"
#include "support/link_seams.h"
#include "support/test_handles.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <string>

namespace {

std::wstring Variable(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

void Log(const std::wstring& line)
{
    static const std::wstring path = Variable(L"KIVO_SEAM_LOG");
    if (path.empty())
        return;
    const UniqueFileHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    const std::wstring text = line + L'\n';
    char bytes[4 * MAX_PATH];
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         bytes, sizeof bytes, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(file.get(), bytes, static_cast<DWORD>(size), &written, nullptr);
}

std::wstring Hex(ULONG_PTR value)
{
    wchar_t text[2 + 2 * sizeof value + 1];
    std::swprintf(text, std::size(text), L"0x%llx", static_cast<unsigned long long>(value));
    return text;
}

std::wstring Hex(const void* pointer)
{
    return Hex(reinterpret_cast<ULONG_PTR>(pointer));
}

unsigned Number(const wchar_t* variable)
{
    return static_cast<unsigned>(std::wcstoul(Variable(variable).c_str(), nullptr, 10));
}

bool g_inSequence = false;
unsigned g_allocations = 0;
bool g_copying = false;
unsigned g_copyAllocations = 0;

// Whether the allocation the program asks for now is to fail; logs it.
bool AllocationFails()
{
    if (!g_inSequence)
        return false;
    static const unsigned failing = Number(L"KIVO_FAIL_ALLOCATION");
    static const unsigned failingInCopy = Number(L"KIVO_FAIL_COPY_ALLOCATION");
    const unsigned allocation = ++g_allocations;
    const bool fails = allocation == failing || (g_copying && ++g_copyAllocations == failingInCopy);
    Log(L"allocation " + std::to_wstring(allocation) + (fails ? L" failed" : L""));
    return fails;
}

LPVOID WINAPI SeamHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes)
{
    static const auto real = RealFunction<decltype(&::HeapAlloc)>(L"kernel32.dll", "HeapAlloc");
    return AllocationFails() ? nullptr : real(heap, flags, bytes);
}

HGLOBAL WINAPI SeamGlobalAlloc(UINT flags, SIZE_T bytes)
{
    static const auto real = RealFunction<decltype(&::GlobalAlloc)>(L"kernel32.dll", "GlobalAlloc");
    if (AllocationFails()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return real(flags, bytes);
}

BOOL WINAPI SeamOpenClipboard(HWND owner)
{
    static const auto real =
        RealFunction<decltype(&::OpenClipboard)>(L"user32.dll", "OpenClipboard");
    static unsigned opens = 0;
    static const unsigned failing = Number(L"KIVO_FAIL_CLIPBOARD_OPENS");
    const BOOL opened = ++opens > failing && real(owner);
    Log(L"clipboard open (owner " + Hex(owner) + L")" + (opened ? L"" : L" failed"));
    return opened;
}

VOID WINAPI SeamSleep(DWORD milliseconds)
{
    static const auto real = RealFunction<decltype(&::Sleep)>(L"kernel32.dll", "Sleep");
    Log(L"pause " + std::to_wstring(milliseconds));
    real(milliseconds);
}

BOOL WINAPI SeamMessageBeep(UINT type)
{
    static const auto real = RealFunction<decltype(&::MessageBeep)>(L"user32.dll", "MessageBeep");
    Log(L"beep (type " + Hex(type) + L")");
    return real(type);
}

LRESULT WINAPI SeamSendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const auto real = RealFunction<decltype(&::SendMessageW)>(L"user32.dll", "SendMessageW");
    if (message == LVM_SETEXTENDEDLISTVIEWSTYLE) {
        g_inSequence = true;
        Log(L"sequence");
    } else if (message == WM_COMMAND && wParam == ID_EDIT_COPY) {
        g_copying = true;
        g_copyAllocations = 0;
        Log(L"copy");
    } else if (message == LVM_SETITEMW && reinterpret_cast<const LVITEMW*>(lParam)->iSubItem == 1) {
        Log(L"sentence " + std::to_wstring(reinterpret_cast<const LVITEMW*>(lParam)->iItem));
    }
    return real(window, message, wParam, lParam);
}

// The check sequence's first call, where it takes the time the checks ran; the dialog's sequence
// has begun before, with its list.
BOOL WINAPI SeamFileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local)
{
    static const auto real = RealFunction<decltype(&::FileTimeToLocalFileTime)>(
        L"kernel32.dll", "FileTimeToLocalFileTime");
    if (!g_inSequence) {
        g_inSequence = true;
        Log(L"sequence");
    }
    return real(utc, local);
}

HANDLE WINAPI SeamFindFirstFileW(LPCWSTR name, LPWIN32_FIND_DATAW found)
{
    static const auto real =
        RealFunction<decltype(&::FindFirstFileW)>(L"kernel32.dll", "FindFirstFileW");
    Log(L"find " + std::wstring(name));
    return real(name, found);
}

HRESULT WINAPI SeamCoCreateInstance(REFCLSID type, LPUNKNOWN outer, DWORD context, REFIID iid,
                                    LPVOID* object)
{
    static const auto real =
        RealFunction<decltype(&::CoCreateInstance)>(L"ole32.dll", "CoCreateInstance");
    Log(L"firewall (outer " + Hex(outer) + L", context " + Hex(context) + L")");
    return real(type, outer, context, iid, object);
}

HRESULT WINAPI SeamCoInitializeEx(LPVOID reserved, DWORD flags)
{
    static const auto real =
        RealFunction<decltype(&::CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    Log(L"apartment (reserved " + Hex(reserved) + L", flags " + Hex(flags) + L")");
    return real(reserved, flags);
}

BOOL WINAPI SeamSHGetSpecialFolderPathW(HWND owner, LPWSTR path, int folder, BOOL create)
{
    static const auto real = RealFunction<decltype(&::SHGetSpecialFolderPathW)>(
        L"shell32.dll", "SHGetSpecialFolderPathW");
    Log(L"folder (owner " + Hex(owner) + L", csidl " + Hex(static_cast<ULONG_PTR>(folder)) +
        L", create " + Hex(static_cast<ULONG_PTR>(create)) + L")");
    return real(owner, path, folder, create);
}

LSTATUS WINAPI SeamRegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access,
                                 PHKEY opened)
{
    static const auto real =
        RealFunction<decltype(&::RegOpenKeyExW)>(L"advapi32.dll", "RegOpenKeyExW");
    Log(L"registry " + std::wstring(subKey) + L" (" +
        (key == HKEY_LOCAL_MACHINE ? std::wstring(L"HKEY_LOCAL_MACHINE") : Hex(key)) +
        L", options " + Hex(options) + L", access " + Hex(access) + L")");
    return real(key, subKey, options, access, opened);
}

BOOL WINAPI SeamDrawIcon(HDC dc, int x, int y, HICON icon)
{
    static const auto real = RealFunction<decltype(&::DrawIcon)>(L"user32.dll", "DrawIcon");
    const HICON group = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
    RECT client = {};
    GetClientRect(WindowFromDC(dc), &client);
    Log(L"icon " + std::to_wstring(x) + L' ' + std::to_wstring(y) + L' ' +
        (icon == group ? L'1' : L'0') + L' ' + std::to_wstring(client.right) + L' ' +
        std::to_wstring(client.bottom));
    return real(dc, x, y, icon);
}

} // namespace

SUBSTITUTE_IMPORT(HeapAlloc, 12, SeamHeapAlloc)
SUBSTITUTE_IMPORT(GlobalAlloc, 8, SeamGlobalAlloc)
SUBSTITUTE_IMPORT(OpenClipboard, 4, SeamOpenClipboard)
SUBSTITUTE_IMPORT(Sleep, 4, SeamSleep)
SUBSTITUTE_IMPORT(MessageBeep, 4, SeamMessageBeep)
SUBSTITUTE_IMPORT(SendMessageW, 16, SeamSendMessageW)
SUBSTITUTE_IMPORT(FindFirstFileW, 8, SeamFindFirstFileW)
SUBSTITUTE_IMPORT(CoCreateInstance, 20, SeamCoCreateInstance)
SUBSTITUTE_IMPORT(CoInitializeEx, 8, SeamCoInitializeEx)
SUBSTITUTE_IMPORT(SHGetSpecialFolderPathW, 16, SeamSHGetSpecialFolderPathW)
SUBSTITUTE_IMPORT(RegOpenKeyExW, 20, SeamRegOpenKeyExW)
SUBSTITUTE_IMPORT(DrawIcon, 16, SeamDrawIcon)
SUBSTITUTE_IMPORT(FileTimeToLocalFileTime, 8, SeamFileTimeToLocalFileTime)

extern "C" {
// Tool Help is declared without dllimport: the callers reach the function's own name.
HANDLE WINAPI CreateToolhelp32Snapshot(DWORD flags, DWORD processId)
{
    static const auto real = RealFunction<decltype(&::CreateToolhelp32Snapshot)>(
        L"kernel32.dll", "CreateToolhelp32Snapshot");
    Log(L"snapshot (flags " + Hex(flags) + L", process " + Hex(processId) + L")");
    static const bool fails = Number(L"KIVO_FAIL_SNAPSHOT") == 1;
    if (fails) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return real(flags, processId);
}
}
