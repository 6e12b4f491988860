// The clipboard as another program of the same Windows sees it: what it holds, read with no window
// of the reader's own, the text Ctrl+C puts there from a dialog, a text of the test's own put there
// first, and the clipboard held open as another program holds it.
#pragma once

#include <windows.h>

#include <string>

struct ClipboardContents {
    // CF_UNICODETEXT up to its zero, and the CF_TEXT that Windows makes of it, in the code page
    // of the locale that CF_LOCALE names (0 without one).
    std::wstring unicode;
    std::string ansi;
    LCID locale = 0;
};
[[nodiscard]] ClipboardContents ReadClipboard();

// Presses Ctrl+C with the dialog in front and waits until the copy is done: the dialog owns the
// clipboard (its owner is the window that emptied it) and has closed it again; false when that
// does not come within 10 s.
[[nodiscard]] bool CopyFromDialog(HWND dialog);

// Puts the text on the clipboard as Unicode text, from a window of the caller's own that is gone
// again when this returns; false when it could not.
[[nodiscard]] bool PutOnClipboard(const std::wstring& text);

// The clipboard opened by the caller's thread and kept open for as long as this lives, so that
// every other program's OpenClipboard fails meanwhile.
class ClipboardHold {
public:
    ClipboardHold() : m_open(OpenClipboard(nullptr) != FALSE) {}
    ClipboardHold(const ClipboardHold&) = delete;
    ClipboardHold& operator=(const ClipboardHold&) = delete;
    ~ClipboardHold()
    {
        if (m_open)
            CloseClipboard();
    }

    [[nodiscard]] bool IsOpen() const { return m_open; }

private:
    bool m_open;
};
