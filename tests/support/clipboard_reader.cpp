#include "support/clipboard_reader.h"

#include "support/keyboard.h"
#include "support/waits.h"

#include <cstring>

namespace {

// The data of one format, locked for as long as this lives; null when the clipboard has none.
class LockedData {
public:
    explicit LockedData(UINT format)
        : m_handle(GetClipboardData(format)), m_data(m_handle ? GlobalLock(m_handle) : nullptr)
    {
    }
    LockedData(const LockedData&) = delete;
    LockedData& operator=(const LockedData&) = delete;
    ~LockedData()
    {
        if (m_data)
            GlobalUnlock(m_handle);
    }

    [[nodiscard]] const void* get() const { return m_data; }

private:
    HANDLE m_handle;
    void* m_data;
};

} // namespace

ClipboardContents ReadClipboard()
{
    ClipboardContents contents;
    const ClipboardHold clipboard;
    if (!clipboard.IsOpen())
        return contents;
    if (const LockedData unicode(CF_UNICODETEXT); unicode.get())
        contents.unicode = static_cast<const wchar_t*>(unicode.get());
    if (const LockedData ansi(CF_TEXT); ansi.get())
        contents.ansi = static_cast<const char*>(ansi.get());
    if (const LockedData locale(CF_LOCALE); locale.get())
        std::memcpy(&contents.locale, locale.get(), sizeof contents.locale);
    return contents;
}

bool CopyFromDialog(HWND dialog)
{
    if (!ComeToFront(dialog))
        return false;
    PressKey('C', {VK_CONTROL});
    // The dialog owns the clipboard from EmptyClipboard on, while it still holds it open and puts
    // its text there; the copy is done once no window holds it open any more. The clipboard's
    // sequence number moves before the close, so it cannot tell.
    return WaitUntil(
        [&] { return GetClipboardOwner() == dialog && GetOpenClipboardWindow() == nullptr; });
}

bool PutOnClipboard(const std::wstring& text)
{
    // A writer needs a window of its own: without one, SetClipboardData fails after
    // EmptyClipboard under Wine.
    const HWND owner =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool put = false;
    if (void* locked = memory ? GlobalLock(memory) : nullptr) {
        std::memcpy(locked, text.c_str(), bytes);
        GlobalUnlock(memory);
        if (owner && OpenClipboard(owner)) {
            put = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory);
            CloseClipboard();
        }
    }
    if (!put && memory)
        GlobalFree(memory);
    if (owner)
        DestroyWindow(owner);
    return put;
}
