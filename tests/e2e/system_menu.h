// The program's system menu and the common controls it has bound, read from inside the program:
// the tests hook their small DLL (system_menu_probe) into its main dialog's thread, since under
// Wine GetSystemMenu answers only in the window's own process. And which DLLs it finds by name,
// and where the focus was when the dialog was first shown.
#pragma once

#include "framework/unique_resource.h"
#include "support/test_handles.h"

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

// What the tests ask the DLL: they send the main dialog the message registered under this name,
// its wParam saying what they ask, for a load its lParam the global atom of the DLL's bare name.
inline constexpr wchar_t kProbeRequestName[] = L"KivoWebLauncherManager.ProbeRequest";
inline constexpr WPARAM kProbeReport = 1;
inline constexpr WPARAM kProbeLoadByName = 2;
inline constexpr WPARAM kProbeHangulGlyphs = 3;

// Where the DLL hooked into a process leaves its answer, in UTF-16. The report: the full path of
// the comctl32.dll module loaded there on the first line, the icons on the second, then
// "<id>\t<type>\t<text>" lines. A load: "1" when the DLL loaded, "0" when it did not. The
// glyphs: a "1" or "0" for each row.
[[nodiscard]] inline std::wstring ProbeReportPath(DWORD processId)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp); // ends in a backslash
    return temp + (L"probe-report-" + std::to_wstring(processId) + L".txt");
}

// Where the DLL, hooked into a thread before the program ran, writes the id of the control that had
// the focus when the main dialog was first shown, in UTF-16: 0 for none.
[[nodiscard]] inline std::wstring ProbeFirstShowPath(DWORD processId)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return temp + (L"probe-first-show-" + std::to_wstring(processId) + L".txt");
}

// The DLL hooked into a thread of the program for as long as this lives; it loads there with the
// thread's first message.
class ProbeHook {
public:
    explicit ProbeHook(DWORD threadId);

    // False, with the failure reported to gtest, when the hook could not be set.
    [[nodiscard]] bool IsSet() const { return static_cast<bool>(m_hook); }

private:
    UniqueModule m_probe;
    UniqueHook m_hook;
};

// The id of the control that had the focus in the main dialog's thread when the dialog was first
// shown, before anything activated it: 0 for none, -1 (reported to gtest) when the DLL, hooked
// before the program ran, has not said within 10 s.
[[nodiscard]] int FocusWhenFirstShown(DWORD processId);

// The items of the main dialog's system menu in the given process, in menu order; empty when
// the DLL could not be loaded there or found no menu (the failure is reported to gtest).
[[nodiscard]] std::vector<MenuItem> ReadSystemMenu(DWORD processId);
// The full path of the comctl32.dll module loaded in the given process; empty when the DLL could
// not be loaded there (reported to gtest) or the process has none.
[[nodiscard]] std::wstring ReadCommonControlsPath(DWORD processId);
// The main dialog's icons as its own process sees them.
struct WindowIcons {
    UINT_PTR big = 0;    // WM_GETICON, ICON_BIG
    UINT_PTR small = 0;  // WM_GETICON, ICON_SMALL
    UINT_PTR drag = 0;   // WM_QUERYDRAGICON
    UINT_PTR group = 0;  // LoadIconW of icon group 128
    std::wstring report; // the line the four were read from, for a failure to show
};
[[nodiscard]] WindowIcons ReadWindowIcons(DWORD processId);
// For each row's label, in the status list's own font, whether the process draws it as glyphs:
// "1" where it does, "0" where it draws boxes, as without a font that has its Hangul.
[[nodiscard]] std::wstring ReadHangulGlyphs(DWORD processId);
// Whether the process loads the DLL when asked for it by its bare name.
[[nodiscard]] bool LoadsByName(DWORD processId, const wchar_t* name);
