// Waits until it is ended; the tests copy it under the names whose processes they need.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    for (;;)
        Sleep(INFINITE);
}
