#include "framework/wnd.h"

#include "framework/winapp.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// True when the window was the application's main window, which it no longer is.
bool StopBeingMainWindow(const CWnd* window)
{
    CWinApp* app = AfxGetApp();
    if (!app || app->m_pMainWnd != window)
        return false;
    app->m_pMainWnd = nullptr;
    return true;
}

} // namespace

CWnd::~CWnd()
{
    // A main window whose window was never made (its dialog could not be created) is forgotten
    // here, so the application's reference never outlives the object.
    StopBeingMainWindow(this);
}

void CWnd::OnNcDestroyed()
{
    m_hWnd = nullptr;
    if (StopBeingMainWindow(this))
        PostQuitMessage(0);
}

void CWnd::CenterWindow()
{
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : m_hWnd, MONITOR_DEFAULTTONEAREST),
                      &monitor);
    const RECT& area = monitor.rcWork;
    RECT centre = area;
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &centre);

    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    LONG x = (centre.left + centre.right) / 2 - width / 2;
    LONG y = (centre.top + centre.bottom) / 2 - height / 2;
    // Within the work area; a window larger than the area keeps its top left corner in it.
    x = std::max(std::min(x, area.right - width), area.left);
    y = std::max(std::min(y, area.bottom - height), area.top);
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    const HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    if (!control || !SetWindowSubclass(control, DetachOnDestroy, reinterpret_cast<UINT_PTR>(this),
                                       reinterpret_cast<DWORD_PTR>(this)))
        return FALSE;
    m_hWnd = control;
    return TRUE;
}

LRESULT CALLBACK CWnd::DetachOnDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR wrapper)
{
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, DetachOnDestroy, id);
        reinterpret_cast<CWnd*>(wrapper)->OnNcDestroyed();
    }
    return DefSubclassProc(window, message, wParam, lParam);
}
