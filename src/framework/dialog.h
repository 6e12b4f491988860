// Modal dialogs from a template of the executable, with data exchange. A dialog class derives
// from CDialog, passes its template id to the constructor, overrides OnInitDialog and
// DoDataExchange as it needs, and may keep a message map (msgmap.h) chained to CDialog's.
// Handlers that want the dialog manager's own processing as well call Default().
#pragma once

#include "framework/wnd.h"

#include <windows.h>

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
    {
    }

    // Marks the exchange as failed; it goes on, and UpdateData reports the failure.
    void Fail() { m_failed = true; }
    [[nodiscard]] bool Failed() const { return m_failed; }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

private:
    bool m_failed = false;
};

// Attaches the wrapper to the dialog's control on the first exchange; later exchanges, the save
// direction included, leave it as it is. A missing control fails the exchange.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId) : m_templateId(templateId) {}

    // Runs the dialog modally, owned by the application's main window if there is one and it is
    // not this dialog. Returns the end code: IDOK, IDCANCEL, or -1 when the dialog could not be
    // made or its first data exchange failed.
    INT_PTR DoModal();
    // Exchanges data with the controls; FALSE when the exchange failed.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void EndDialog(int result) { ::EndDialog(m_hWnd, result); }

protected:
    // Runs the first, load-direction exchange; a failed one ends the run with -1. Returning TRUE
    // lets the dialog manager focus the first tab stop.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange*) {}
    // OK saves the controls' data, then ends the run with IDOK; Cancel ends it with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    // The message being handled goes on to the dialog manager's default processing as well.
    void Default() { m_defaultRequested = true; }

    static const MessageMapEntry messageEntries[];
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK CommandKeyFilter(int code, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_templateId;
    bool m_defaultRequested = false;
};
