// Prints the rows of a running KivoWebLauncherManager's status list as they stand (label, tick,
// sentence), for the run command where no display shows the dialog. "print_rows --close [WAY]"
// then closes the dialog as its user does, WAY one of ok (the OK button, the default), cancel (the
// Cancel button), escape (the Escape key) and close-box, and waits until it has gone.
// "print_rows --copy ..." first presses Ctrl+C in the dialog and waits until it has copied.
#include "support/clipboard_reader.h"
#include "support/keyboard.h"
#include "support/waits.h"
#include "support/window_reader.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct WayToClose {
    const char* name;
    bool (*close)(HWND dialog);
};

bool Click(HWND dialog, int button)
{
    return PostMessageW(GetDlgItem(dialog, button), BM_CLICK, 0, 0) != FALSE;
}

bool PressEscape(HWND dialog)
{
    if (!ComeToFront(dialog))
        return false;
    PressKey(VK_ESCAPE);
    return true;
}

const WayToClose kWaysToClose[] = {
    {"ok", [](HWND dialog) { return Click(dialog, IDOK); }},
    {"cancel", [](HWND dialog) { return Click(dialog, IDCANCEL); }},
    {"escape", PressEscape},
    // What a click on the close box sends: under Xvfb there is no window manager to draw one.
    {"close-box",
     [](HWND dialog) { return PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE; }},
};

void Print(const std::wstring& text)
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    // A console takes UTF-16 and shows it in its own character set; a file or a pipe gets UTF-8.
    if (DWORD mode = 0; GetConsoleMode(out, &mode)) {
        WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = Utf8(text);
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    int next = 1;
    const bool copy = argc > next && std::strcmp(argv[next], "--copy") == 0;
    if (copy)
        ++next;
    const bool close = argc > next && std::strcmp(argv[next], "--close") == 0;
    const WayToClose* way = &kWaysToClose[0];
    if (close && argc > next + 1) {
        way = nullptr;
        for (const WayToClose& known : kWaysToClose) {
            if (std::strcmp(argv[next + 1], known.name) == 0)
                way = &known;
        }
        if (!way) {
            static_cast<void>(
                std::fprintf(stderr, "print_rows: no way to close named %s\n", argv[next + 1]));
            return 2;
        }
    }
    // The program may still be starting: Wine's first start in a new prefix takes a while.
    const HWND dialog = WaitForWindow(FindMainDialog, 0, 60000);
    if (!dialog) {
        static_cast<void>(
            std::fputs("print_rows: no KivoWebLauncherManager dialog appeared\n", stderr));
        return 1;
    }
    const ListViewReader list(GetDlgItem(dialog, 1001));
    for (const ListRow& row : list.Rows())
        Print(row.label + (row.checkState == kTicked ? L"  [x]  " : L"  [ ]  ") + row.sentence +
              L"\n");
    if (copy && !CopyFromDialog(dialog)) {
        static_cast<void>(std::fputs("print_rows: the dialog copied nothing\n", stderr));
        return 1;
    }
    if (!close)
        return 0;
    if (!way->close(dialog)) {
        static_cast<void>(
            std::fprintf(stderr, "print_rows: could not close it by %s\n", way->name));
        return 1;
    }
    return WaitUntilGone(dialog) ? 0 : 1;
}
