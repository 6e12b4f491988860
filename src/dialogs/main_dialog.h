// The main dialog: the status list of the installation checks, above OK and Cancel, with the
// About command in its system menu.
#pragma once

#include "checks/check_sequence.h"
#include "dialogs/resource.h"
#include "framework/dialog.h"
#include "framework/listctrl.h"

#include <windows.h>

// Where an icon starts so that it sits centred in a client extent, as the minimised dialog draws
// it. Signed, with the quotient truncated toward zero: a 0-pixel width and a 32-pixel icon give
// -15, not -16.
[[nodiscard]] constexpr int MinimizedIconOffset(int clientExtent, int iconExtent)
{
    return (clientExtent - iconExtent + 1) / 2;
}

class CKivoWebLauncherManagerDlg : public CDialog {
public:
    enum {
        IDD = IDD_KIVOWEBLAUNCHERMANAGER_DIALOG
    };

    CKivoWebLauncherManagerDlg();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    // Ctrl+C: the result, as text, on the clipboard.
    void OnEditCopy();

    static const MessageMapEntry messageEntries[];
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }

private:
    // A shared resource icon: the system owns it, so the dialog never destroys it.
    HICON m_hIcon;
    CListCtrl m_statusList;
    // What the checks found, for the text that Ctrl+C copies; the rows are in the list as well.
    CheckReport m_report{LineEcho::ToStandardOutput};
};
