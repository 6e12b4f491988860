#include "dialogs/clipboard.h"

#include "framework/unique_resource.h"

#include <cstring>

namespace {

// Movable global memory holding a copy of the bytes, as the clipboard takes its data.
UniqueGlobalMemory GlobalCopy(const void* bytes, size_t size)
{
    UniqueGlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, size));
    if (!memory)
        return memory;
    void* locked = GlobalLock(memory.get());
    if (!locked)
        return {};
    std::memcpy(locked, bytes, size);
    GlobalUnlock(memory.get());
    return memory;
}

// The clipboard opened for the owner window, closed again when this goes.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner)
    {
        constexpr int kTries = 10;
        constexpr DWORD kPauseMs = 50;
        for (int tried = 0; tried < kTries && !m_open; ++tried) {
            if (tried > 0)
                Sleep(kPauseMs);
            m_open = OpenClipboard(owner) != FALSE;
        }
    }
    ~OpenClipboardScope()
    {
        if (m_open)
            CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;

    [[nodiscard]] bool IsOpen() const { return m_open; }

private:
    bool m_open = false;
};

// Hands the memory to the clipboard, which owns it from then on.
[[nodiscard]] bool SetData(UINT format, UniqueGlobalMemory& memory)
{
    if (!SetClipboardData(format, memory.get()))
        return false;
    static_cast<void>(memory.release());
    return true;
}

} // namespace

bool CopyToClipboard(HWND owner, const CStringT& text, LCID locale)
{
    UniqueGlobalMemory unicode =
        GlobalCopy(static_cast<const wchar_t*>(text),
                   (static_cast<size_t>(text.GetLength()) + 1) * sizeof(wchar_t));
    UniqueGlobalMemory localeData = GlobalCopy(&locale, sizeof locale);
    if (!unicode || !localeData)
        return false;
    const OpenClipboardScope clipboard(owner);
    return clipboard.IsOpen() && EmptyClipboard() && SetData(CF_UNICODETEXT, unicode) &&
           SetData(CF_LOCALE, localeData);
}
