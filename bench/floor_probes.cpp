#include "bench/floor_probes.h"

#include <objbase.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <initializer_list>

// <netfw.h> declares these, but MinGW-w64's import libraries do not define them.
extern "C" const CLSID CLSID_NetFwMgr = {
    0x304ce942, 0x6e39, 0x40d8, {0x94, 0x3a, 0xb9, 0x13, 0xc4, 0x0c, 0x9c, 0xd4}};
extern "C" const IID IID_INetFwMgr = {
    0xf7898af5, 0xcac4, 0x4632, {0xa2, 0xec, 0xda, 0x06, 0xe5, 0x11, 0x1a, 0xf2}};

namespace {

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

void WriteLine(LineSink writeLine, const wchar_t* format, ...)
{
    wchar_t line[1024];
    va_list args;
    va_start(args, format);
    _vsnwprintf(line, 1023, format, args);
    va_end(args);
    line[1023] = L'\0';
    writeLine(line);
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

} // namespace

bool StartupShortcutFound()
{
    return Found(L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp\\"
                 L"KivoWebLauncher.lnk");
}

INetFwProfile* FirewallProfile(LineSink writeLine)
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
        WriteLine(writeLine, L"%ls failed: 0x%08lx\n", step, result);
        return nullptr;
    }
    return profile;
}

bool LauncherAuthorized(INetFwProfile* profile, LineSink writeLine)
{
    wchar_t launcher[MAX_PATH];
    LauncherPath(launcher, L"KivoWebLauncher.exe");
    INetFwAuthorizedApplications* applications = nullptr;
    HRESULT result = profile->get_AuthorizedApplications(&applications);
    if (FAILED(result)) {
        WriteLine(writeLine, L"get_AuthorizedApplications failed: 0x%08lx\n", result);
        return false;
    }
    const BSTR path = SysAllocString(launcher);
    INetFwAuthorizedApplication* application = nullptr;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    if (!path) {
        WriteLine(writeLine, L"SysAllocString failed: 0x%08lx\n", E_OUTOFMEMORY);
    } else if (FAILED(applications->Item(path, &application))) {
        WriteLine(writeLine, L"Authorized application %ls is disabled in the firewall.\n",
                  launcher);
    } else {
        result = application->get_Enabled(&enabled);
        if (FAILED(result))
            WriteLine(writeLine, L"get_Enabled failed: 0x%08lx\n", result);
        else
            WriteLine(writeLine, L"Authorized application %ls is %ls in the firewall.\n", launcher,
                      enabled ? L"enabled" : L"disabled");
    }
    SysFreeString(path);
    if (application)
        application->Release();
    applications->Release();
    return SUCCEEDED(result) && enabled;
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

LauncherProcess LauncherRunning()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return LauncherProcess::ListUnreadable;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    if (!Process32FirstW(snapshot, &entry)) {
        CloseHandle(snapshot);
        return LauncherProcess::ListUnreadable;
    }
    bool running = false;
    do
        running = std::wcscmp(entry.szExeFile, L"KivoWebLauncher.exe") == 0;
    while (!running && Process32NextW(snapshot, &entry));
    CloseHandle(snapshot);
    return running ? LauncherProcess::Running : LauncherProcess::NotRunning;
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
