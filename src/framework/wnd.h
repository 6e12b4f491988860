// The framework's window wrapper: an HWND it does not own, with the few window operations the
// dialogs use. A wrapper attached to a control (SubclassDlgItem) lets go of it when the control
// is destroyed, so it never holds a dead handle.
#pragma once

#include "framework/menu.h"
#include "framework/msgmap.h"

#include <windows.h>

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    [[nodiscard]] BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    HICON SetIcon(HICON icon, BOOL bigIcon)
    {
        return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL,
                                                   reinterpret_cast<LPARAM>(icon)));
    }
    // The window's own copy of the system menu, or a CMenu without a handle when it has none.
    [[nodiscard]] CMenu GetSystemMenu(BOOL revert) const
    {
        return CMenu(::GetSystemMenu(m_hWnd, revert));
    }

    // Centres the window over its owner or, without a visible owner, in the work area of its
    // monitor, and keeps it inside that work area.
    void CenterWindow();

    // Attaches this wrapper to the parent's control with the id; false when there is none.
    [[nodiscard]] BOOL SubclassDlgItem(UINT id, CWnd* parent);

    HWND m_hWnd = nullptr;

protected:
    // The window is gone: the wrapper lets go of it and, when it was the application's main
    // window, the application forgets it and the thread is asked to quit.
    void OnNcDestroyed();

private:
    static LRESULT CALLBACK DetachOnDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR id, DWORD_PTR wrapper);
};
