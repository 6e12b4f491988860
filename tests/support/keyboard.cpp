#include "support/keyboard.h"

#include "support/waits.h"

namespace {

INPUT KeyInput(WORD key, DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    return input;
}

} // namespace

bool ComeToFront(HWND window)
{
    SetForegroundWindow(window);
    return WaitUntil([&] { return GetForegroundWindow() == window; }, 5000);
}

void PressKey(WORD key, WORD modifier)
{
    INPUT inputs[4] = {};
    UINT count = 0;
    if (modifier != 0)
        inputs[count++] = KeyInput(modifier, 0);
    inputs[count++] = KeyInput(key, 0);
    inputs[count++] = KeyInput(key, KEYEVENTF_KEYUP);
    if (modifier != 0)
        inputs[count++] = KeyInput(modifier, KEYEVENTF_KEYUP);
    SendInput(count, inputs, sizeof(INPUT));
}
