// The list-view wrapper: attached to a dialog's list control by DDX_Control, it sends each
// operation to the control as one message, with exactly the fields the caller gives.
#pragma once

#include "framework/wnd.h"

#include <windows.h>

class CListCtrl : public CWnd {
public:
    // With mask 0 the style replaces the whole extended style. Returns the previous one.
    DWORD SetExtendedStyle(DWORD style);
    // Inserts a column at the position given by its index, with format, width, text and
    // sub-item number. Returns the new column's index, or -1.
    int InsertColumn(int column, const wchar_t* heading, int format, int width, int subItem);
    // Returns the new row's index, or -1.
    int InsertItem(UINT mask, int item, const wchar_t* text, UINT state, UINT stateMask, int image,
                   LPARAM data);
    BOOL SetItem(int item, int subItem, UINT mask, const wchar_t* text, int image, UINT state,
                 UINT stateMask, LPARAM data);
    // Sets the row's check-box state image: 2 ticked, 1 unticked.
    BOOL SetCheck(int item, BOOL check);
};
