// The framework's menu wrapper: a menu handle it does not own, here the window's system menu.
#pragma once

#include <windows.h>

class CMenu {
public:
    explicit CMenu(HMENU menu) : m_hMenu(menu) {}

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const wchar_t* text = nullptr)
    {
        return ::AppendMenuW(m_hMenu, flags, id, text);
    }

    HMENU m_hMenu;
};
