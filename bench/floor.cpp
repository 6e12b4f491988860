// The floor of the start-up benchmark: the real program's template and resources, run by a
// program built the same way but with nothing in its initialisation. What the real program takes
// beyond this is the cost of its framework, its dialog set-up and its checks. Built a second time
// with FLOOR_ENTERS_APARTMENT, its initialisation enters the COM apartment as the firewall check
// does, and nothing else: what that costs alone.
#include "dialogs/resource.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

namespace {

INT_PTR CALLBACK FloorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
#ifdef FLOOR_ENTERS_APARTMENT
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
#endif
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // The template's list view needs its window class registered, as in the real program.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_KIVOWEBLAUNCHERMANAGER_DIALOG), nullptr,
                    FloorDialogProc, 0);
    return 0;
}
