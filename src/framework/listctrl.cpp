#include "framework/listctrl.h"

#include <commctrl.h>

DWORD CListCtrl::SetExtendedStyle(DWORD style)
{
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style));
}

int CListCtrl::InsertColumn(int column, const wchar_t* heading, int format, int width, int subItem)
{
    LVCOLUMNW header{};
    header.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    header.fmt = format;
    header.cx = width;
    header.pszText = const_cast<wchar_t*>(heading); // the control copies it
    header.iSubItem = subItem;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                                        reinterpret_cast<LPARAM>(&header)));
}

namespace {

LVITEMW Item(UINT mask, int item, int subItem, const wchar_t* text, UINT state, UINT stateMask,
             int image, LPARAM data)
{
    LVITEMW fields{};
    fields.mask = mask;
    fields.iItem = item;
    fields.iSubItem = subItem;
    fields.state = state;
    fields.stateMask = stateMask;
    fields.pszText = const_cast<wchar_t*>(text); // the control copies it
    fields.iImage = image;
    fields.lParam = data;
    return fields;
}

} // namespace

int CListCtrl::InsertItem(UINT mask, int item, const wchar_t* text, UINT state, UINT stateMask,
                          int image, LPARAM data)
{
    LVITEMW row = Item(mask, item, 0, text, state, stateMask, image, data);
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
}

BOOL CListCtrl::SetItem(int item, int subItem, UINT mask, const wchar_t* text, int image,
                        UINT state, UINT stateMask, LPARAM data)
{
    LVITEMW cell = Item(mask, item, subItem, text, state, stateMask, image, data);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&cell)));
}

BOOL CListCtrl::SetCheck(int item, BOOL check)
{
    LVITEMW state{};
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = INDEXTOSTATEIMAGEMASK(check ? 2U : 1U);
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state)));
}
