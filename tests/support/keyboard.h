// Keys pressed from another process as the user presses them: as input of the keyboard, which
// reaches the foreground window's focused control and sets the key state that the program's
// thread reads (GetKeyState); posted key messages would do neither.
#pragma once

#include <windows.h>

#include <vector>

// Makes the window the foreground window, as the user's click on it would; false when it is not
// there within 5 s (lengthened as support/waits.h says).
[[nodiscard]] bool ComeToFront(HWND window);

// A key press and release, with the modifiers held down around it; pressed again, a few times at
// most, while the key state shows that Wine let go of a modifier before the key went in.
void PressKey(WORD key, const std::vector<WORD>& held = {});
