#include "dialog_test_support.h"

#include <iterator>
#include <map>

namespace {

std::map<UINT_PTR, std::function<void()>>& PendingActions()
{
    static std::map<UINT_PTR, std::function<void()>> actions;
    return actions;
}

void CALLBACK RunPendingAction(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    auto found = PendingActions().find(timer);
    if (found == PendingActions().end())
        return;
    const std::function<void()> action = std::move(found->second);
    PendingActions().erase(found);
    action();
}

} // namespace

void RunFromMessageLoop(std::function<void()> action, UINT delayMs)
{
    const UINT_PTR timer = SetTimer(nullptr, 0, delayMs, RunPendingAction);
    PendingActions()[timer] = std::move(action);
}

const MessageMapEntry TestDialog::messageEntries[] = {
    OnWmSysCommand<&TestDialog::OnSysCommand>(),
    OnWmQueryDragIcon<&TestDialog::OnQueryDragIcon>(),
    OnCommand<0, ID_EDIT_COPY, &TestDialog::OnEditCopy>(),
};
const MessageMap TestDialog::messageMap{&CDialog::messageMap, messageEntries,
                                        std::size(messageEntries)};

const MessageMapEntry TestApp::messageEntries[] = {
    OnCommand<0, ID_HELP, &TestApp::OnHelp>(),
};
const MessageMap TestApp::messageMap{&CWinApp::messageMap, messageEntries,
                                     std::size(messageEntries)};

BOOL TestDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_initialised = true;
    if (m_onInit)
        m_onInit(*this);
    return TRUE;
}

void TestDialog::DoDataExchange(CDataExchange* pDX)
{
    m_exchanges.push_back(pDX->m_bSaveAndValidate);
    DDX_Control(pDX, m_listId, m_list);
    if (pDX->m_bSaveAndValidate && m_failSaveExchange)
        pDX->Fail();
}

void TestDialog::OnSysCommand(UINT id, LPARAM)
{
    m_sysCommands.push_back(id);
    if (id == SC_MINIMIZE && m_nestRestoreInMinimize)
        SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    if (m_passedOn.count(id))
        Default();
}

RECT WindowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

POINT Centre(const RECT& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

bool TakeQuitMessage()
{
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}
