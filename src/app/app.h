// The application object: its InitInstance is the whole program, the main dialog's modal run.
#pragma once

#include "framework/winapp.h"

class CKivoWebLauncherManagerApp : public CWinAppEx {
public:
    CKivoWebLauncherManagerApp() : CWinAppEx(TRUE) {}

    BOOL InitInstance() override;

protected:
    static const MessageMapEntry messageEntries[];
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
};

extern CKivoWebLauncherManagerApp theApp;
