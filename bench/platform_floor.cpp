// The platform floor of the start-up benchmark: the real program's template, resources and
// imports, making the platform calls the program makes before its dialog shows, in the same order
// and with the same arguments, written plainly: no framework, no row table, no owners, no heap
// strings. What the program takes beyond this is the cost of its own code. Started with
// "dialog-only" it stops before the list's set-up, and with "no-probes" before the probes, every
// row then getting its answer no: the differences are what the list and the probes cost.
#include "bench/floor_dialog.h"
#include "bench/floor_probes.h"
#include "dialogs/resource.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

// How far the floor goes, in the order the program goes.
enum class Stage {
    DialogOnly,
    NoProbes,
    Everything
};
Stage g_stage = Stage::Everything;
HICON g_icon = nullptr;

// The program's F1 filter passes every other key on; before the dialog shows there is no F1.
LRESULT CALLBACK HelpKeyFilter(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ListSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                              DWORD_PTR)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, ListSubclass, id);
    return DefSubclassProc(window, message, wParam, lParam);
}

// The firewall's line goes to standard output as it is made, as the program writes it.
void WriteLine(const wchar_t* line)
{
    char bytes[3 * 1024];
    const int size = WideCharToMultiByte(CP_UTF8, 0, line, static_cast<int>(wcslen(line)), bytes,
                                         sizeof bytes, nullptr, nullptr);
    fwrite(bytes, 1, static_cast<size_t>(size), stdout);
    fflush(stdout);
}

void WriteSentence(HWND list, int row, const wchar_t* sentence)
{
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = 1;
    item.pszText = const_cast<wchar_t*>(sentence);
    SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void Report(HWND list, int row, bool passed, const wchar_t* pass, const wchar_t* fail)
{
    if (passed) {
        LVITEMW item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(2U);
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
    }
    WriteSentence(list, row, passed ? pass : fail);
}

void InsertColumn(HWND list, int column, const wchar_t* heading, int width)
{
    LVCOLUMNW header{};
    header.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    header.fmt = LVCFMT_LEFT;
    header.cx = width;
    header.pszText = const_cast<wchar_t*>(heading);
    header.iSubItem = column;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&header));
}

void InsertRow(HWND list, int row, const wchar_t* label)
{
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(label);
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void CheckFirewall(HWND list)
{
    INetFwProfile* const profile = FirewallProfile(WriteLine);
    if (!profile) {
        WriteSentence(list, 1, L"방화벽 정보를 얻어오지 못했습니다.");
        return;
    }
    Report(list, 1, LauncherAuthorized(profile, WriteLine), L"방화벽 에 허용되어 있습니다.",
           L"방화벽 에 허용되어 있지 않습니다.");
    profile->Release();
}

// In the middle of the work area, where the program puts its dialog.
void Centre(HWND dialog)
{
    RECT window;
    GetWindowRect(dialog, &window);
    GetWindow(dialog, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    const LONG x = (area.left + area.right) / 2 - (window.right - window.left) / 2;
    const LONG y = (area.top + area.bottom) / 2 - (window.bottom - window.top) / 2;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The list's columns and rows, then each row's answer, asked in row order.
void FillList(HWND list)
{
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    InsertColumn(list, 0, L"상태", 150);
    InsertColumn(list, 1, L"설명", 350);
    InsertRow(list, 0, L"시작프로그램");
    InsertRow(list, 1, L"방화벽");
    InsertRow(list, 2, L"Launcher 설치");
    InsertRow(list, 3, L"실행유무");
    InsertRow(list, 4, L"Pellum 설치");

    const bool askProbes = g_stage == Stage::Everything;
    Report(list, 0, askProbes && StartupShortcutFound(), L"시작 프로그램 등록되어 있습니다..",
           L"시작 프로그램 등록되지 않았습니다.");
    if (askProbes)
        CheckFirewall(list);
    else
        WriteSentence(list, 1, L"방화벽 에 허용되어 있지 않습니다.");
    Report(list, 2, askProbes && LauncherFilesFound(), L"KivoWebLauncher 가 설치되어 있습니다.",
           L"KivoWebLauncher 가 설치되어 있지 않습니다.");
    // The program ends with status 1 when the process list cannot be read.
    const LauncherProcess process = askProbes ? LauncherRunning() : LauncherProcess::NotRunning;
    if (process == LauncherProcess::ListUnreadable)
        std::exit(1);
    Report(list, 3, process == LauncherProcess::Running, L"KivoWebLauncher 가 실행 중 입니다.",
           L"KivoWebLauncher 가 실행 중 이 아닙니다.");
    Report(list, 4, askProbes && CompanionFound(), L"Pellum 가 설치되어 있습니다.",
           L"Pellum 가 설치되어 있지 않습니다.");
}

void InitDialog(HWND dialog)
{
    const HWND list = GetDlgItem(dialog, IDC_STATUS_LIST);
    SetWindowSubclass(list, ListSubclass, 1, 0);

    if (const HMENU menu = GetSystemMenu(dialog, FALSE)) {
        const wchar_t* resource = nullptr;
        const int length = LoadStringW(GetModuleHandleW(nullptr), IDS_ABOUTBOX,
                                       reinterpret_cast<wchar_t*>(&resource), 0);
        if (length > 0) {
            wchar_t command[64] = {};
            wmemcpy(command, resource, static_cast<size_t>(length < 63 ? length : 63));
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, command);
        }
    }
    SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(g_icon));
    SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(g_icon));
    if (g_stage != Stage::DialogOnly)
        FillList(list);
    Centre(dialog);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    if (std::wcscmp(commandLine, L"dialog-only") == 0)
        g_stage = Stage::DialogOnly;
    else if (std::wcscmp(commandLine, L"no-probes") == 0)
        g_stage = Stage::NoProbes;
    using SetDirectories = decltype(&SetDefaultDllDirectories);
    if (const auto setDirectories = reinterpret_cast<SetDirectories>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"))))
        setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(instance, path, MAX_PATH);

    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    g_icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    const HHOOK hook =
        SetWindowsHookExW(WH_MSGFILTER, HelpKeyFilter, nullptr, GetCurrentThreadId());
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_KIVOWEBLAUNCHERMANAGER_DIALOG),
                    nullptr, FloorDialogProc<InitDialog>, 0);
    UnhookWindowsHookEx(hook);
    return 0;
}
