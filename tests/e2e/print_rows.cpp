// Prints the rows of a running KivoWebLauncherManager's status list as they stand (label, tick,
// sentence), for the run command where no display shows the dialog. "print_rows --close" then
// closes the dialog with its OK button and waits until it has gone.
#include "support/window_reader.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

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
    const bool close = argc > 1 && std::strcmp(argv[1], "--close") == 0;
    // The program may still be starting: Wine's first start in a new prefix takes a while.
    const HWND dialog = WaitForWindow(FindMainDialog, 0, 60000);
    if (!dialog) {
        static_cast<void>(
            std::fputs("print_rows: no KivoWebLauncherManager dialog appeared\n", stderr));
        return 1;
    }
    const ListViewReader list(GetDlgItem(dialog, 1001));
    for (const ListRow& row : list.Rows())
        Print(row.label + (row.checkState == 0x2000 ? L"  [x]  " : L"  [ ]  ") + row.sentence +
              L"\n");
    if (!close)
        return 0;
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    return WaitUntilGone(dialog) ? 0 : 1;
}
