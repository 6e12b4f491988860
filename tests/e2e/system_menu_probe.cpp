// Loaded into the running program by the end-to-end tests, because under Wine a window's system
// menu can be read only inside the process that owns the window. Reports the comctl32.dll the
// program has bound, the main dialog's icons, and its system menu, one line per item, and unloads
// itself.
#include "e2e/system_menu.h"
#include "support/window_reader.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

HMODULE g_module = nullptr;

// Its full path tells version 6 (from the side-by-side store) from version 5 (the system folder).
std::wstring CommonControlsPath()
{
    wchar_t path[MAX_PATH] = {};
    if (const HMODULE module = GetModuleHandleW(L"comctl32.dll"))
        GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

std::wstring DescribeSystemMenu()
{
    std::wstring lines;
    const HWND dialog = FindMainDialog(GetCurrentProcessId());
    const HMENU menu = dialog ? GetSystemMenu(dialog, FALSE) : nullptr;
    const int count = menu ? GetMenuItemCount(menu) : 0;
    for (int position = 0; position < count; ++position) {
        wchar_t text[256] = {};
        MENUITEMINFOW item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = 256;
        GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item);
        lines +=
            std::to_wstring(item.wID) + L'\t' + std::to_wstring(item.fType) + L'\t' + text + L'\n';
    }
    return lines;
}

void Publish(const std::wstring& lines)
{
    const std::wstring path = ProbeReportPath(GetCurrentProcessId());
    // Written aside and renamed, so the test never reads half a report.
    const std::wstring draft = path + L".part";
    std::ofstream(std::filesystem::path(draft), std::ios::binary)
        .write(reinterpret_cast<const char*>(lines.data()),
               static_cast<std::streamsize>(lines.size() * sizeof(wchar_t)));
    MoveFileExW(draft.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// The window's large and small icons, its drag icon and the icon of group 128, as numbers. Under
// Wine these messages answer only in the window's own process.
std::wstring DescribeIcons()
{
    const HWND dialog = FindMainDialog(GetCurrentProcessId());
    const auto number = [](LRESULT handle) {
        return std::to_wstring(static_cast<UINT_PTR>(handle));
    };
    const HICON group = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
    return number(SendMessageW(dialog, WM_GETICON, ICON_BIG, 0)) + L' ' +
           number(SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0)) + L' ' +
           number(SendMessageW(dialog, WM_QUERYDRAGICON, 0, 0)) + L' ' +
           number(reinterpret_cast<LRESULT>(group));
}

DWORD WINAPI Report(void*)
{
    Publish(CommonControlsPath() + L'\n' + DescribeIcons() + L'\n' + DescribeSystemMenu());
    FreeLibraryAndExitThread(g_module, 0);
}

} // namespace

// The work is done on a thread of its own: DllMain runs under the loader lock.
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = module;
        DisableThreadLibraryCalls(module);
        const UniqueKernelHandle thread(CreateThread(nullptr, 0, Report, nullptr, 0, nullptr));
    }
    return TRUE;
}
