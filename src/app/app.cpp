#include "app/app.h"

#include "dialogs/main_dialog.h"

#include <commctrl.h>

#include <iterator>

const MessageMapEntry CKivoWebLauncherManagerApp::messageEntries[] = {
    OnCommand<0, ID_HELP, &CKivoWebLauncherManagerApp::OnHelp>(),
};
// Neither CWinAppEx nor CWinApp keeps a map of its own: the chain goes on to the root's.
const MessageMap CKivoWebLauncherManagerApp::messageMap{&CCmdTarget::messageMap, messageEntries,
                                                        std::size(messageEntries)};

CKivoWebLauncherManagerApp theApp;

BOOL CKivoWebLauncherManagerApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinAppEx::InitInstance();
    AfxEnableControlContainer();
    SetRegistryKey(L"로컬 응용 프로그램 마법사에서 생성된 응용 프로그램");

    CKivoWebLauncherManagerDlg dialog;
    m_pMainWnd = &dialog;
    // Every way of closing the dialog ends the program alike, so the end code is not looked at.
    dialog.DoModal();
    // The run is over: skip the message loop and end the program.
    return FALSE;
}
