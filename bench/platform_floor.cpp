// The platform floor of the start-up benchmark: the real program's template, resources and
// imports, making the platform calls the program makes before its dialog shows, in the same order
// and with the same arguments, written plainly: no framework, no row table, no owners, no heap
// strings. What the program takes beyond this is the cost of its own code. Started with
// "dialog-only" it stops before the list's set-up, and with "no-probes" before the probes, every
// row then getting its answer no: the differences are what the list and the probes cost.
#include "bench/floor_dialog.h"
#include "dialogs/resource.h"

#include <windows.h>
#include <commctrl.h>
#include <netfw.h>
#include <objbase.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <initializer_list>

// <netfw.h> declares these, but MinGW-w64's import libraries do not define them.
extern "C" const CLSID CLSID_NetFwMgr = {
    0x304ce942, 0x6e39, 0x40d8, {0x94, 0x3a, 0xb9, 0x13, 0xc4, 0x0c, 0x9c, 0xd4}};
extern "C" const IID IID_INetFwMgr = {
    0xf7898af5, 0xcac4, 0x4632, {0xa2, 0xec, 0xda, 0x06, 0xe5, 0x11, 0x1a, 0xf2}};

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

// Asked once, when the firewall row or the launcher row first needs it.
const wchar_t* ProgramFilesFolder()
{
    static wchar_t folder[MAX_PATH];
    static bool asked = false;
    if (!asked && !SHGetSpecialFolderPathW(nullptr, folder, CSIDL_PROGRAM_FILES, FALSE))
        folder[0] = L'\0';
    asked = true;
    return folder;
}

bool Found(const wchar_t* path)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

void WriteLine(const wchar_t* format, ...)
{
    wchar_t line[1024];
    va_list args;
    va_start(args, format);
    _vsnwprintf(line, 1023, format, args);
    va_end(args);
    line[1023] = L'\0';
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

// The launcher's path in the Program Files folder, or the empty text without that folder.
void LauncherPath(wchar_t (&path)[MAX_PATH], const wchar_t* file)
{
    path[0] = L'\0';
    if (ProgramFilesFolder()[0] != L'\0')
        _snwprintf(path, MAX_PATH - 1, L"%ls\\Tolvek\\KivoWebLauncher\\%ls", ProgramFilesFolder(),
                   file);
    path[MAX_PATH - 1] = L'\0';
}

// Whether the launcher is an enabled authorised application of the profile; one line says so.
bool LauncherAuthorized(INetFwProfile* profile)
{
    wchar_t launcher[MAX_PATH];
    LauncherPath(launcher, L"KivoWebLauncher.exe");
    INetFwAuthorizedApplications* applications = nullptr;
    HRESULT result = profile->get_AuthorizedApplications(&applications);
    if (FAILED(result)) {
        WriteLine(L"get_AuthorizedApplications failed: 0x%08lx\n", result);
        return false;
    }
    const BSTR path = SysAllocString(launcher);
    INetFwAuthorizedApplication* application = nullptr;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    if (!path) {
        WriteLine(L"SysAllocString failed: 0x%08lx\n", E_OUTOFMEMORY);
    } else if (FAILED(applications->Item(path, &application))) {
        WriteLine(L"Authorized application %ls is disabled in the firewall.\n", launcher);
    } else {
        result = application->get_Enabled(&enabled);
        if (FAILED(result))
            WriteLine(L"get_Enabled failed: 0x%08lx\n", result);
        else
            WriteLine(L"Authorized application %ls is %ls in the firewall.\n", launcher,
                      enabled ? L"enabled" : L"disabled");
    }
    SysFreeString(path);
    if (application)
        application->Release();
    applications->Release();
    return SUCCEEDED(result) && enabled;
}

void CheckFirewall(HWND list)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INetFwMgr* manager = nullptr;
    INetFwPolicy* policy = nullptr;
    INetFwProfile* profile = nullptr;
    const wchar_t* step = L"CoCreateInstance";
    HRESULT result = CoCreateInstance(CLSID_NetFwMgr, nullptr, CLSCTX_INPROC_SERVER, IID_INetFwMgr,
                                      reinterpret_cast<void**>(&manager));
    if (SUCCEEDED(result)) {
        step = L"get_LocalPolicy";
        result = manager->get_LocalPolicy(&policy);
    }
    if (SUCCEEDED(result)) {
        step = L"get_CurrentProfile";
        result = policy->get_CurrentProfile(&profile);
    }
    if (policy)
        policy->Release();
    if (manager)
        manager->Release();
    if (FAILED(result)) {
        WriteLine(L"%ls failed: 0x%08lx\n", step, result);
        WriteSentence(list, 1, L"방화벽 정보를 얻어오지 못했습니다.");
        return;
    }
    Report(list, 1, LauncherAuthorized(profile), L"방화벽 에 허용되어 있습니다.",
           L"방화벽 에 허용되어 있지 않습니다.");
    profile->Release();
}

bool LauncherFilesFound()
{
    for (const wchar_t* file : {L"KivoWebLauncher.exe", L"tolvekcert.pfx", L"ContentMap.config",
                                L"JsonBridge.dll", L"SocketChannel.dll", L"PacketRelay.dll"}) {
        wchar_t path[MAX_PATH];
        LauncherPath(path, file);
        if (path[0] == L'\0' || !Found(path))
            return false;
    }
    return true;
}

bool LauncherRunning()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        std::exit(1);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    if (!Process32FirstW(snapshot, &entry)) {
        CloseHandle(snapshot);
        std::exit(1);
    }
    bool running = false;
    do
        running = std::wcscmp(entry.szExeFile, L"KivoWebLauncher.exe") == 0;
    while (!running && Process32NextW(snapshot, &entry));
    CloseHandle(snapshot);
    return running;
}

bool CompanionFound()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      L"SOFTWARE\\Tolvek\\Kivo Family\\Namespace\\VUSK-exe\\bin", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    wchar_t directory[512] = {};
    DWORD size = sizeof directory;
    const LSTATUS read = RegQueryValueExW(key, L"InstallDirectory", nullptr, nullptr,
                                          reinterpret_cast<BYTE*>(directory), &size);
    RegCloseKey(key);
    directory[511] = L'\0';
    return read == ERROR_SUCCESS && directory[0] != L'\0' && Found(directory);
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
    Report(list, 0,
           askProbes && Found(L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\"
                              L"StartUp\\KivoWebLauncher.lnk"),
           L"시작 프로그램 등록되어 있습니다..", L"시작 프로그램 등록되지 않았습니다.");
    if (askProbes)
        CheckFirewall(list);
    else
        WriteSentence(list, 1, L"방화벽 에 허용되어 있지 않습니다.");
    Report(list, 2, askProbes && LauncherFilesFound(), L"KivoWebLauncher 가 설치되어 있습니다.",
           L"KivoWebLauncher 가 설치되어 있지 않습니다.");
    Report(list, 3, askProbes && LauncherRunning(), L"KivoWebLauncher 가 실행 중 입니다.",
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
