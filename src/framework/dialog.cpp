#include "framework/dialog.h"

#include "framework/resources.h"
#include "framework/unique_resource.h"
#include "framework/winapp.h"

#include <iterator>
#include <utility>

namespace {

// One message-filter hook for the thread while any modal run lasts: the outermost run installs it
// and nested runs (the About box over the main dialog) share it. Windows chains any number of
// hooks, but under Wine's wow64 mode a second one on the thread breaks CallNextHookEx.
class ThreadCommandKeyHook {
public:
    explicit ThreadCommandKeyHook(HOOKPROC filter)
    {
        if (s_runs++ == 0)
            s_hook.reset(SetWindowsHookExW(WH_MSGFILTER, filter, nullptr, GetCurrentThreadId()));
    }
    ~ThreadCommandKeyHook()
    {
        if (--s_runs == 0)
            s_hook.reset();
    }
    ThreadCommandKeyHook(const ThreadCommandKeyHook&) = delete;
    ThreadCommandKeyHook& operator=(const ThreadCommandKeyHook&) = delete;

private:
    static inline UniqueHook s_hook;
    static inline int s_runs = 0;
};

// The command a key pressed in a framework dialog stands for, or 0: F1 is Help, and Ctrl+C, with
// neither Shift nor Alt, is Copy.
UINT CommandOfKey(WPARAM key)
{
    if (key == VK_F1)
        return ID_HELP;
    const auto down = [](int modifier) { return GetKeyState(modifier) < 0; };
    if (key == 'C' && down(VK_CONTROL) && !down(VK_SHIFT) && !down(VK_MENU))
        return ID_EDIT_COPY;
    return 0;
}

} // namespace

const MessageMapEntry CDialog::messageEntries[] = {
    OnCommand<BN_CLICKED, IDOK, &CDialog::OnOK>(),
    OnCommand<BN_CLICKED, IDCANCEL, &CDialog::OnCancel>(),
};
const MessageMap CDialog::messageMap{&CCmdTarget::messageMap, messageEntries,
                                     std::size(messageEntries)};

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    if (control.m_hWnd)
        return;
    if (!control.SubclassDlgItem(static_cast<UINT>(id), pDX->m_pDlgWnd))
        pDX->Fail();
}

INT_PTR CDialog::DoModal()
{
    HWND owner = nullptr;
    if (const CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd != this)
        owner = app->m_pMainWnd->m_hWnd;
    const ThreadCommandKeyHook commandKeys(CommandKeyFilter);
    return DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_templateId), owner,
                           DialogProc, reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return exchange.Failed() ? FALSE : TRUE;
}

BOOL CDialog::OnInitDialog()
{
    if (!UpdateData(FALSE))
        EndDialog(-1);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        dialog->m_hWnd = window;
        const BOOL focusFirstTabStop = dialog->OnInitDialog();
        // The templates place their dialogs at 0, 0 and no dialog moves itself: the framework
        // centres each one before it is first shown.
        dialog->CenterWindow();
        return focusFirstTabStop;
    }
    // Messages that come before WM_INITDIALOG (WM_SETFONT among them) find no dialog yet.
    auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!dialog)
        return FALSE;
    if (message == WM_NCDESTROY) {
        dialog->OnNcDestroyed();
        return FALSE;
    }
    return dialog->HandleMessage(message, wParam, lParam);
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler may run a nested modal loop, whose messages come back here: keep the outer
    // message's request for default processing apart from theirs.
    const bool outerDefault = std::exchange(m_defaultRequested, false);
    LRESULT result = 0;
    bool handled = OnWndMsg(message, wParam, lParam, result);
    // Commands the dialog does not take go on to the application: Help is the application's.
    if (!handled && message == WM_COMMAND)
        if (CWinApp* app = AfxGetApp())
            handled = app->OnWndMsg(message, wParam, lParam, result);
    if (std::exchange(m_defaultRequested, outerDefault) || !handled)
        return FALSE;
    // The few messages whose result is the dialog procedure's own return value.
    if (message == WM_QUERYDRAGICON)
        return result;
    SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}

LRESULT CALLBACK CDialog::CommandKeyFilter(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && message->message == WM_KEYDOWN) {
        // The key becomes its command in whichever control has the focus, before the control or
        // the default window procedure (which makes WM_HELP of F1) sees it. A dialog without a
        // handler for the command gets nothing else; other dialogs (a message box, say) keep
        // their keys.
        const HWND dialog = GetAncestor(message->hwnd, GA_ROOT);
        const UINT command = CommandOfKey(message->wParam);
        if (command != 0 &&
            GetWindowLongPtrW(dialog, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(&DialogProc)) {
            ::SendMessageW(dialog, WM_COMMAND, command, 0);
            return TRUE;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
