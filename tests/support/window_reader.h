// Reading the program's windows from another process, as its user sees them: its dialogs and
// message boxes among the top-level windows, and the status list's columns, rows and ticks,
// read through a buffer lent in the program's own address space.
#pragma once

#include "support/test_handles.h"

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

// Memory lent in another process, for messages and calls that take a pointer there; released
// when its owner goes. Null when the process gave none.
class RemoteBuffer {
public:
    RemoteBuffer(HANDLE process, SIZE_T bytes);
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    RemoteBuffer(RemoteBuffer&&) = delete;
    RemoteBuffer& operator=(RemoteBuffer&&) = delete;
    ~RemoteBuffer();

    [[nodiscard]] void* get() const { return m_address; }

private:
    HANDLE m_process;
    void* m_address;
};

// The program's windows, each a visible top-level dialog of the given process; a process id of
// 0 takes any process. Null when there is none.
[[nodiscard]] HWND FindMainDialog(DWORD processId);
[[nodiscard]] HWND FindAboutBox(DWORD processId);
// The framework's message box: captioned with the application name like the main dialog, but
// without its list.
[[nodiscard]] HWND FindMessageBox(DWORD processId);

// Asks find every 10 ms until it gives a window or the time (lengthened as support/waits.h says)
// is up; null if it gave none.
[[nodiscard]] HWND WaitForWindow(HWND (*find)(DWORD), DWORD processId, DWORD timeoutMs = 10000);

// Whether the window is destroyed within the time, lengthened likewise.
[[nodiscard]] bool WaitUntilGone(HWND window, DWORD timeoutMs = 10000);

[[nodiscard]] std::wstring WindowText(HWND window);

// A row's state image, as the list-view state bits (LVIS_STATEIMAGEMASK) give its check box; 0
// without one.
inline constexpr UINT kTicked = 0x2000;
inline constexpr UINT kUnticked = 0x1000;

// What a row shows: its two texts and its state image.
struct ListRow {
    std::wstring label;
    UINT checkState = 0;
    std::wstring sentence;
};
bool operator==(const ListRow& left, const ListRow& right);
void PrintTo(const ListRow& row, std::ostream* out);

struct ListColumn {
    std::wstring header;
    int width = 0;
};
bool operator==(const ListColumn& left, const ListColumn& right);
void PrintTo(const ListColumn& column, std::ostream* out);

// A list view of another process. The texts need memory in that process, which the reader
// borrows for its lifetime; the other answers are plain messages.
class ListViewReader {
public:
    explicit ListViewReader(HWND list);

    // False when the process could not be opened or lent no buffer; nothing can be read then.
    [[nodiscard]] bool IsOpen() const { return m_buffer.get() != nullptr; }

    [[nodiscard]] std::vector<ListRow> Rows() const;
    [[nodiscard]] std::vector<ListColumn> Columns() const;
    [[nodiscard]] DWORD ExtendedStyle() const;

private:
    [[nodiscard]] std::wstring ItemText(int row, int column) const;
    // Puts the structure at the start of the buffer and its text area right after it, sends the
    // message and reads the text back; empty when the buffer cannot be written or read.
    template <typename Structure>
    [[nodiscard]] std::wstring SendForText(UINT message, WPARAM index, Structure structure) const;

    HWND m_list;
    UniqueKernelHandle m_process;
    RemoteBuffer m_buffer;
};

// UTF-8 for gtest messages and the console; a narrow text of the programs is UTF-8 already.
[[nodiscard]] std::string Utf8(const std::wstring& text);
[[nodiscard]] inline std::string Utf8(const std::string& text)
{
    return text;
}
