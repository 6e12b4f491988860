// The program's entry point. It is linked into the program as an object of its own: the run
// time asks for wWinMain only after the libraries have been searched, so from a library it would
// never be found.
#include "framework/dll_search.h"
#include "framework/winapp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    SearchDllsInTheSystemFolderOnly();
    return AfxWinMain(instance);
}
