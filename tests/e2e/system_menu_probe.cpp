// Hooked into the running program's main dialog thread by the end-to-end tests, because under
// Wine a window's system menu and icons can be read only inside the process that owns the window.
// The tests ask by sending the dialog a message of their own; the hook answers on the dialog's own
// thread, before the dialog sees the message, and the answer is in place when the send returns.
// Windows loads the DLL into the program itself, in that thread's own call: no thread is made
// in the program from outside. Hooked before the program runs, it also writes down where the focus
// is when the main dialog is first shown.
#include "e2e/system_menu.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kStatusList = 1001;

// Its full path tells version 6 (from the side-by-side store) from version 5 (the system folder).
std::wstring CommonControlsPath()
{
    wchar_t path[MAX_PATH] = {};
    if (const HMODULE module = GetModuleHandleW(L"comctl32.dll"))
        GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

std::wstring DescribeSystemMenu(HWND dialog)
{
    std::wstring lines;
    const HMENU menu = GetSystemMenu(dialog, FALSE);
    const int count = menu ? GetMenuItemCount(menu) : 0;
    for (int position = 0; position < count; ++position) {
        wchar_t text[256] = {};
        MENUITEMINFOW item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = 256;
        GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item);
        lines +=
            std::to_wstring(item.wID) + L'\t' + std::to_wstring(item.fType) + L'\t' + text + L'\n';
    }
    return lines;
}

// The window's large and small icons, its drag icon and the icon of group 128, as numbers. Under
// Wine these messages answer only in the window's own process.
std::wstring DescribeIcons(HWND dialog)
{
    const auto number = [](LRESULT handle) {
        return std::to_wstring(static_cast<UINT_PTR>(handle));
    };
    const HICON group = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
    return number(SendMessageW(dialog, WM_GETICON, ICON_BIG, 0)) + L' ' +
           number(SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0)) + L' ' +
           number(SendMessageW(dialog, WM_QUERYDRAGICON, 0, 0)) + L' ' +
           number(reinterpret_cast<LRESULT>(group));
}

// The text in the font, drawn black on white into a bitmap of its own extent, as its pixels.
std::vector<COLORREF> Drawn(HDC dc, const std::wstring& text)
{
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    RECT all = {0, 0, size.cx, size.cy};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TextOutW(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    }
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    return pixels;
}

// For each row's label, in the status list's own font: "1" where it is drawn otherwise than with
// its Hangul replaced by a character that no font has, which is drawn as the missing-glyph box.
std::wstring DescribeHangulGlyphs(HWND dialog)
{
    const HWND list = GetDlgItem(dialog, kStatusList);
    const HDC screen = GetDC(list);
    const HDC dc = CreateCompatibleDC(screen);
    const HGDIOBJ font =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    std::wstring glyphs;
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        wchar_t label[64] = {};
        LVITEMW item = {};
        item.pszText = label;
        item.cchTextMax = 64;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
        const std::wstring text = label;
        std::wstring boxes = text;
        // U+E000, of the Private Use Area.
        std::replace_if(
            boxes.begin(), boxes.end(), [](wchar_t unit) { return unit > 0x7F; }, L'\xE000');
        glyphs += Drawn(dc, text) != Drawn(dc, boxes) ? L'1' : L'0';
    }
    SelectObject(dc, font);
    DeleteDC(dc);
    ReleaseDC(list, screen);
    return glyphs;
}

std::wstring Answer(HWND dialog, WPARAM request, LPARAM nameAtom)
{
    if (request == kProbeHangulGlyphs)
        return DescribeHangulGlyphs(dialog);
    if (request == kProbeLoadByName) {
        wchar_t name[MAX_PATH] = {};
        GlobalGetAtomNameW(static_cast<ATOM>(nameAtom), name, MAX_PATH);
        return LoadLibraryW(name) ? L"1" : L"0";
    }
    return CommonControlsPath() + L'\n' + DescribeIcons(dialog) + L'\n' +
           DescribeSystemMenu(dialog);
}

void Publish(const std::wstring& path, const std::wstring& lines)
{
    std::ofstream(std::filesystem::path(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(lines.data()),
               static_cast<std::streamsize>(lines.size() * sizeof(wchar_t)));
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    ProbeCallWndProc(int code, WPARAM fromThisThread, LPARAM message)
{
    static const UINT request = RegisterWindowMessageW(kProbeRequestName);
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(message);
    if (code == HC_ACTION && request != 0 && call->message == request)
        Publish(ProbeReportPath(GetCurrentProcessId()),
                Answer(call->hwnd, call->wParam, call->lParam));
    // WM_SHOWWINDOW comes before the window is shown and activated: activation would move the
    // focus to the first control whatever the dialog's initialisation left.
    static bool shown = false;
    if (code == HC_ACTION && !shown && call->message == WM_SHOWWINDOW && call->wParam != FALSE &&
        GetDlgItem(call->hwnd, kStatusList) != nullptr) {
        shown = true;
        const HWND focus = GetFocus();
        Publish(ProbeFirstShowPath(GetCurrentProcessId()),
                std::to_wstring(focus ? GetDlgCtrlID(focus) : 0));
    }
    return CallNextHookEx(nullptr, code, fromThisThread, message);
}
