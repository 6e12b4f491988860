// The program's entry point. It is linked into the program as an object of its own: the run
// time asks for wWinMain only after the libraries have been searched, so from a library it would
// never be found.
#include "framework/winapp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // Later loads by name, by system DLLs and COM, would otherwise also search the program's
    // folder, typically the user's Downloads folder. Windows 7 before KB2533623 lacks the call.
    using SetDirectories = decltype(&SetDefaultDllDirectories);
    if (const auto setDirectories = reinterpret_cast<SetDirectories>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"))))
        setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    return AfxWinMain(instance);
}
