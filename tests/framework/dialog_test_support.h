// What the dialog framework's window tests share: a dialog that records what the framework does
// with it, and a way to act from inside a modal run once the dialog is on screen.
#pragma once

#include "dialog_test_resource.h"
#include "framework/dialog.h"
#include "framework/listctrl.h"
#include "framework/winapp.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

// Runs the action once, after the delay, from whichever message loop the thread is in then (a
// dialog's modal loop, a message box's).
void RunFromMessageLoop(std::function<void()> action, UINT delayMs = 100);

// The test dialog: OK, Cancel and list control 1001 from template 200.
class TestDialog : public CDialog {
public:
    explicit TestDialog(UINT templateId = IDD_TEST_DIALOG) : CDialog(templateId) {}

    // Runs at the end of OnInitDialog, after the base initialisation.
    std::function<void(TestDialog&)> m_onInit;
    // The control DDX_Control binds the list to.
    int m_listId = IDC_TEST_LIST;
    bool m_failSaveExchange = false;
    // System commands the handler leaves to the default processing.
    std::set<UINT> m_passedOn;
    // SC_MINIMIZE first sends the dialog SC_RESTORE, a nested message of the same kind.
    bool m_nestRestoreInMinimize = false;
    HICON m_dragIcon = nullptr;
    // How often the Copy command reached the dialog's map.
    int m_copies = 0;

    bool m_initialised = false;
    std::vector<BOOL> m_exchanges; // the direction of each exchange
    std::vector<UINT> m_sysCommands;
    CListCtrl m_list;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSysCommand(UINT id, LPARAM lParam);
    HCURSOR OnQueryDragIcon() { return m_dragIcon; }
    void OnEditCopy() { ++m_copies; }

    static const MessageMapEntry messageEntries[];
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
};

// An application object for one test; its main routine runs the given start-up. Like the
// program's, its map binds the Help command to the default handler.
class TestApp : public CWinApp {
public:
    std::function<BOOL()> m_initInstance = [] { return FALSE; };
    int m_exitInstanceCalls = 0;

    BOOL InitInstance() override { return m_initInstance(); }
    int ExitInstance() override
    {
        ++m_exitInstanceCalls;
        return 7;
    }

protected:
    static const MessageMapEntry messageEntries[];
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
};

// A window's rectangle and its centre, for comparisons within a pixel.
[[nodiscard]] RECT WindowRect(HWND window);
[[nodiscard]] POINT Centre(const RECT& rect);

// Removes the quit request that destroying a main window posts; true when there was one.
bool TakeQuitMessage();
