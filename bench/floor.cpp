// The floor of the start-up benchmark: the real program's template and resources, run by a
// program built the same way but with nothing in its initialisation. What the real program takes
// beyond this is the cost of its DLLs, its dialog set-up, its checks and its own code. Built a
// second time with FLOOR_ENTERS_APARTMENT, its initialisation enters the COM apartment as the
// firewall check does, and nothing else: what that costs alone. Built with
// FLOOR_LOADS_PROGRAM_DLLS, it imports the DLLs the program imports and calls nothing of them: what
// loading them costs.
#include "bench/floor_dialog.h"
#include "dialogs/resource.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

namespace {

#ifdef FLOOR_LOADS_PROGRAM_DLLS
// One function of each DLL the program imports beyond the floor's own, named so that the loader
// loads the DLL at start, as it does for the program.
[[gnu::used]] void* const programDlls[] = {reinterpret_cast<void*>(&CoCreateInstance),
                                           reinterpret_cast<void*>(&SysAllocString),
                                           reinterpret_cast<void*>(&SHGetSpecialFolderPathW)};
#endif

void InitDialog(HWND)
{
#ifdef FLOOR_ENTERS_APARTMENT
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
#endif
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
                    FloorDialogProc<InitDialog>, 0);
    return 0;
}
