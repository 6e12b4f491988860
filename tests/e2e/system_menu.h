// The program's system menu, read from inside the program: the tests load their small DLL
// (system_menu_probe) into it, since under Wine GetSystemMenu answers only in the window's own
// process.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

struct MenuItem {
    UINT id = 0;
    UINT type = 0; // MENUITEMINFOW's fType: MFT_SEPARATOR, MFT_STRING (0), ...
    std::wstring text;
};
bool operator==(const MenuItem& left, const MenuItem& right);
void PrintTo(const MenuItem& item, std::ostream* out);

// Where the DLL loaded into a process leaves its report: "<id>\t<type>\t<text>" lines in UTF-16.
[[nodiscard]] inline std::wstring SystemMenuReportPath(DWORD processId)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp); // ends in a backslash
    return temp + (L"system-menu-" + std::to_wstring(processId) + L".txt");
}

// The items of the main dialog's system menu in the given process, in menu order; empty when
// the DLL could not be loaded there or found no menu (the failure is reported to gtest).
[[nodiscard]] std::vector<MenuItem> ReadSystemMenu(DWORD processId);
