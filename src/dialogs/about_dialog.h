// The About box, opened from the main dialog's system menu.
#pragma once

#include "dialogs/resource.h"
#include "framework/dialog.h"

class CAboutDlg : public CDialog {
public:
    enum {
        IDD = IDD_ABOUTBOX
    };

    CAboutDlg() : CDialog(IDD) {}

protected:
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
};
