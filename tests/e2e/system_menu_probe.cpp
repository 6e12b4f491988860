// Loaded into the running program by the end-to-end tests, because under Wine a window's system
// menu can be read only inside the process that owns the window. Reports the comctl32.dll the
// program has bound and the main dialog's system menu, one line per item, and unloads itself.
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

DWORD WINAPI Report(void*)
{
    Publish(CommonControlsPath() + L'\n' + DescribeSystemMenu());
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
