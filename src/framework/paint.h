// Painting helpers: the rectangle with its extents, and the device context of one WM_PAINT.
#pragma once

#include "framework/wnd.h"

#include <windows.h>

struct CRect : RECT {
    CRect() : RECT{} {}

    [[nodiscard]] int Width() const { return right - left; }
    [[nodiscard]] int Height() const { return bottom - top; }
};

// Begins painting the window when constructed and ends it when destroyed, so every
// BeginPaint has its EndPaint.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* window) : m_hWnd(window->m_hWnd), m_hDC(BeginPaint(m_hWnd, &m_ps)) {}
    ~CPaintDC() { EndPaint(m_hWnd, &m_ps); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    [[nodiscard]] HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }

private:
    HWND m_hWnd;
    PAINTSTRUCT m_ps{};
    HDC m_hDC;
};
