#include "dialogs/main_dialog.h"

#include "checks/report_text.h"
#include "checks/status_list.h"
#include "dialogs/about_dialog.h"
#include "dialogs/clipboard.h"
#include "framework/paint.h"
#include "framework/resources.h"
#include "framework/winapp.h"

#include <iterator>

// The system keeps the four low bits of a system command for itself, and its own commands
// start at 0xF000.
static_assert((IDM_ABOUTBOX & 0xFFF0) == IDM_ABOUTBOX && IDM_ABOUTBOX < 0xF000);

const MessageMapEntry CKivoWebLauncherManagerDlg::messageEntries[] = {
    OnWmSysCommand<&CKivoWebLauncherManagerDlg::OnSysCommand>(),
    OnWmPaint<&CKivoWebLauncherManagerDlg::OnPaint>(),
    OnWmQueryDragIcon<&CKivoWebLauncherManagerDlg::OnQueryDragIcon>(),
    OnCommand<BN_CLICKED, IDOK, &CKivoWebLauncherManagerDlg::OnOK>(),
    OnCommand<0, ID_EDIT_COPY, &CKivoWebLauncherManagerDlg::OnEditCopy>(),
};
const MessageMap CKivoWebLauncherManagerDlg::messageMap{&CDialog::messageMap, messageEntries,
                                                        std::size(messageEntries)};

CKivoWebLauncherManagerDlg::CKivoWebLauncherManagerDlg()
    : CDialog(IDD), m_hIcon(LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME)))
{
}

void CKivoWebLauncherManagerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATUS_LIST, m_statusList);
}

BOOL CKivoWebLauncherManagerDlg::OnInitDialog()
{
    // A failed exchange has already ended the run with -1; the steps below run all the same.
    CDialog::OnInitDialog();

    CMenu systemMenu = GetSystemMenu(FALSE);
    if (systemMenu.m_hMenu) {
        const CStringT aboutCommand = LoadResourceString(IDS_ABOUTBOX);
        if (!aboutCommand.IsEmpty()) {
            systemMenu.AppendMenu(MF_SEPARATOR);
            systemMenu.AppendMenu(MF_STRING, IDM_ABOUTBOX, aboutCommand);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    RunCheckSequence(m_statusList, m_report);
    return TRUE;
}

void CKivoWebLauncherManagerDlg::OnSysCommand(UINT id, LPARAM)
{
    if ((id & 0xFFF0) != IDM_ABOUTBOX) {
        Default();
        return;
    }
    // Owned by this dialog, the main window, which stays disabled until the box closes.
    CAboutDlg about;
    about.DoModal();
}

void CKivoWebLauncherManagerDlg::OnPaint()
{
    if (!IsIconic()) {
        Default(); // the base dialog's painting
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    CRect client;
    GetClientRect(&client);
    dc.DrawIcon(MinimizedIconOffset(client.Width(), iconWidth),
                MinimizedIconOffset(client.Height(), iconHeight), m_hIcon);
}

HCURSOR CKivoWebLauncherManagerDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

void CKivoWebLauncherManagerDlg::OnEditCopy()
{
    // Korean, so that the ANSI text Windows makes of it keeps its Hangul (code page 949).
    constexpr LCID kKorean = 0x0412;
    const CStringT text = ReportText(m_report, AfxGetApp()->m_strAppName);
    if (text.IsEmpty() || !CopyToClipboard(m_hWnd, text, kKorean))
        MessageBeep(MB_OK);
}
