#include "support/keyboard.h"

#include "support/waits.h"

#include <algorithm>
#include <cstdio>

namespace {

// Wine's X11 driver sets every key to the X server's state, in which none of these keys is down,
// each time the receiving thread handles the KeymapNotify event that follows a crossing or focus
// event of its window. A window's first showing brings one of each (the pointer entering it, the
// focus coming to it), and the tests press keys as soon as a window shows. SendInput queues its
// inputs one at a time, so a reset can fall between a modifier and its key, which then comes
// alone: Alt+F4 as a plain F4. Each press spoiled so is one such event handled, and a window
// brings few.
constexpr int kPresses = 5;

INPUT KeyInput(WORD key, DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    return input;
}

void Send(std::vector<INPUT>& inputs)
{
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool IsDown(WORD key)
{
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

// Presses the modifiers and the key, reads the key state, then lets them all go; whether the key
// came without its modifiers. Only these inputs put the keys down, and Wine lets go of all of them
// at once. So modifiers still down were down when the key went in, and a modifier let go of while
// the key is still down was let go of before it. Both let go of were let go of after the key went
// in, which came with its modifiers; a thread that presses keys to its own window sees that, as
// its own reading of the state handles its X events first.
bool KeyCameAlone(WORD key, const std::vector<WORD>& held)
{
    std::vector<INPUT> downs;
    downs.reserve(held.size() + 1);
    for (const WORD modifier : held)
        downs.push_back(KeyInput(modifier, 0));
    downs.push_back(KeyInput(key, 0));
    Send(downs);
    // The modifiers first: the key read down afterwards was down while they were read.
    const bool cameAlone = !std::all_of(held.begin(), held.end(), IsDown) && IsDown(key);

    std::vector<INPUT> ups;
    ups.reserve(held.size() + 1);
    ups.push_back(KeyInput(key, KEYEVENTF_KEYUP));
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
        ups.push_back(KeyInput(*modifier, KEYEVENTF_KEYUP));
    Send(ups);
    return cameAlone;
}

} // namespace

bool ComeToFront(HWND window)
{
    SetForegroundWindow(window);
    return WaitUntil([&] { return GetForegroundWindow() == window; }, 5000);
}

void PressKey(WORD key, const std::vector<WORD>& held)
{
    for (int press = 1; press <= kPresses; ++press) {
        if (!KeyCameAlone(key, held))
            return;
        std::fprintf(stderr, "keyboard: key 0x%02X came without its modifiers on press %d of %d\n",
                     key, press, kPresses);
    }
}
