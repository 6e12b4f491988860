// The dialog procedure of the start-up benchmark's floors: WM_INITDIALOG runs the floor's own
// initialisation, and OK and Cancel end the run, as in the program.
#pragma once

#include <windows.h>

template <void (*InitDialog)(HWND dialog)>
INT_PTR CALLBACK FloorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        InitDialog(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}
