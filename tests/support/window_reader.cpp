/*
 * Finds dialogs of a process by enumerating the top-level windows and testing each with a matching
 * function, and reads a list view that belongs to another process. Numbers such as counts, widths
 * and states come back as message results. Texts take a round trip through SendForText: the
 * request is written into a RemoteBuffer in the list's process, the message is sent with that
 * address, and the text is copied back. Utf8 turns what was read into text for failure messages.
 */
#include "support/window_reader.h"

#include "support/waits.h"

#include <commctrl.h>

#include <cwchar>

namespace {

const wchar_t kApplicationName[] = L"KivoWebLauncherManager";
const wchar_t kAboutCaption[] = L"KivoWebLauncherManager 정보";
constexpr int kStatusListId = 1001;
constexpr int kTextUnits = 512;
constexpr SIZE_T kBufferBytes = 4096;
// SendForText places a structure and then 512 units, 1024 bytes, of text in one buffer; these two
// checks keep both kinds of request within it.
static_assert(sizeof(LVITEMW) + kTextUnits * sizeof(wchar_t) <= kBufferBytes);
static_assert(sizeof(LVCOLUMNW) + kTextUnits * sizeof(wchar_t) <= kBufferBytes);

bool IsMainDialog(HWND window)
{
    return WindowText(window) == kApplicationName && GetDlgItem(window, kStatusListId) != nullptr;
}

bool IsAboutBox(HWND window)
{
    return WindowText(window) == kAboutCaption;
}

bool IsMessageBox(HWND window)
{
    return WindowText(window) == kApplicationName && GetDlgItem(window, kStatusListId) == nullptr;
}

struct Search {
    DWORD processId;
    bool (*matches)(HWND);
    HWND found;
};

// Returning TRUE goes on to the next window and FALSE ends the enumeration, so the first match is
// the one kept.
BOOL CALLBACK TestWindow(HWND window, LPARAM parameter)
{
    // The enumeration's context comes back as a number.
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (search->processId != 0 && processId != search->processId)
        return TRUE;
    // #32770 is the system's class for dialogs. A longer class name is cut to 15 units here, which
    // still cannot equal those six.
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (IsWindowVisible(window) == FALSE || std::wcscmp(className, L"#32770") != 0 ||
        !search->matches(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND FindDialog(DWORD processId, bool (*matches)(HWND))
{
    Search search{processId, matches, nullptr};
    EnumWindows(TestWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HANDLE OpenWindowProcess(HWND window, DWORD access)
{
    // Stays 0 if the window no longer exists; OpenProcess then fails, and the null handle leaves
    // the reader without a buffer.
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return OpenProcess(access, FALSE, processId);
}

std::string Quoted(const std::wstring& text)
{
    return '"' + Utf8(text) + '"';
}

} // namespace

HWND FindMainDialog(DWORD processId)
{
    return FindDialog(processId, IsMainDialog);
}

HWND FindAboutBox(DWORD processId)
{
    return FindDialog(processId, IsAboutBox);
}

HWND FindMessageBox(DWORD processId)
{
    return FindDialog(processId, IsMessageBox);
}

HWND WaitForWindow(HWND (*find)(DWORD), DWORD processId, DWORD timeoutMs)
{
    // Holds the answer of the latest call to find, so it is null when the wait runs out.
    HWND window = nullptr;
    (void)WaitUntil([&] { return (window = find(processId)) != nullptr; }, timeoutMs);
    return window;
}

bool WaitUntilGone(HWND window, DWORD timeoutMs)
{
    return WaitUntil([&] { return IsWindow(window) == FALSE; }, timeoutMs);
}

std::wstring WindowText(HWND window)
{
    // A longer caption is cut to 511 units and the terminating zero.
    wchar_t text[kTextUnits] = {};
    GetWindowTextW(window, text, kTextUnits);
    return text;
}

bool operator==(const ListRow& left, const ListRow& right)
{
    return left.label == right.label && left.checkState == right.checkState &&
           left.sentence == right.sentence;
}

// gtest calls this by its name and signature to show rows in failure messages. The stream is set
// back to decimal because std::hex would otherwise stay in force for later numbers.
void PrintTo(const ListRow& row, std::ostream* out)
{
    *out << '{' << Quoted(row.label) << ", 0x" << std::hex << row.checkState << std::dec << ", "
         << Quoted(row.sentence) << '}';
}

bool operator==(const ListColumn& left, const ListColumn& right)
{
    return left.header == right.header && left.width == right.width;
}

void PrintTo(const ListColumn& column, std::ostream* out)
{
    *out << '{' << Quoted(column.header) << ", " << column.width << '}';
}

RemoteBuffer::RemoteBuffer(HANDLE process, SIZE_T bytes)
    : m_process(process),
      m_address(process ? VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE,
                                         PAGE_READWRITE)
                        : nullptr)
{
}

RemoteBuffer::~RemoteBuffer()
{
    // MEM_RELEASE requires a size of 0 and frees the whole allocation.
    if (m_address)
        VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
}

// The buffer is made with the process handle and freed through it, so m_process must stay declared
// before m_buffer: members are destroyed in reverse order, and the handle is then still open.
ListViewReader::ListViewReader(HWND list)
    : m_list(list),
      m_process(OpenWindowProcess(list, PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE)),
      m_buffer(m_process.get(), kBufferBytes)
{
}

template <typename Structure>
std::wstring ListViewReader::SendForText(UINT message, WPARAM index, Structure structure) const
{
    if (!IsOpen())
        return {};
    // An address in the list's process, to be used here only with WriteProcessMemory and
    // ReadProcessMemory. The structure is sent in this program's own layout, so both processes
    // need the same bitness.
    void* remoteText = static_cast<char*>(m_buffer.get()) + sizeof structure;
    structure.pszText = static_cast<wchar_t*>(remoteText);
    structure.cchTextMax = kTextUnits;
    wchar_t text[kTextUnits] = {};
    // The text area is cleared first, so a message that writes nothing reads back as empty.
    if (!WriteProcessMemory(m_process.get(), remoteText, text, sizeof text, nullptr) ||
        !WriteProcessMemory(m_process.get(), m_buffer.get(), &structure, sizeof structure, nullptr))
        return {};
    // SendMessageW returns only after the list has handled the message, so the text can be read
    // straight away.
    SendMessageW(m_list, message, index, reinterpret_cast<LPARAM>(m_buffer.get()));
    if (!ReadProcessMemory(m_process.get(), remoteText, text, sizeof text, nullptr))
        return {};
    // Ends the text even if the other process filled the area without a terminating zero.
    text[kTextUnits - 1] = L'\0';
    return text;
}

std::vector<ListRow> ListViewReader::Rows() const
{
    std::vector<ListRow> rows;
    // The count and the states need no buffer, so if IsOpen() is false rows may still come back,
    // with empty texts.
    const auto count = static_cast<int>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        const auto state = static_cast<UINT>(
            SendMessageW(m_list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
        rows.push_back({ItemText(row, 0), state, ItemText(row, 1)});
    }
    return rows;
}

std::vector<ListColumn> ListViewReader::Columns() const
{
    std::vector<ListColumn> columns;
    // The header's handle comes back as the result.
    const auto header = reinterpret_cast<HWND>(SendMessageW(m_list, LVM_GETHEADER, 0, 0));
    const auto count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < count; ++column) {
        LVCOLUMNW query = {};
        // The mask tells the list which members to fill; without LVCF_TEXT it would ignore the
        // text pointer.
        query.mask = LVCF_TEXT;
        const auto index = static_cast<WPARAM>(column);
        columns.push_back({SendForText(LVM_GETCOLUMNW, index, query),
                           static_cast<int>(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, index, 0))});
    }
    return columns;
}

DWORD ListViewReader::ExtendedStyle() const
{
    return static_cast<DWORD>(SendMessageW(m_list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

std::wstring ListViewReader::ItemText(int row, int column) const
{
    LVITEMW query = {};
    // The row travels as the message's index and only the column in the structure: ItemText(3, 1)
    // asks for the sentence of the fourth row.
    query.iSubItem = column;
    return SendForText(LVM_GETITEMTEXTW, static_cast<WPARAM>(row), query);
}

std::string Utf8(const std::wstring& text)
{
    // With the length given, no terminating zero is counted or written. The first call only
    // measures: two Hangul syllables, two units, need six bytes. For empty text it returns 0, and
    // the result is empty.
    const int length = static_cast<int>(text.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, converted.data(), bytes, nullptr, nullptr);
    return converted;
}
