#include "framework/winapp.h"

#include <cwchar>

namespace {

CWinApp* g_app = nullptr;

} // namespace

CWinApp::CWinApp()
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::OnHelp()
{
    MessageBoxW(GetActiveWindow(), L"도움말을 시작할 수 없습니다.", m_strAppName,
                MB_OK | MB_ICONEXCLAMATION);
}

void CWinApp::Run()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

CWinApp* AfxGetApp()
{
    return g_app;
}

int AfxWinMain(HINSTANCE instance)
{
    CWinApp* app = AfxGetApp();
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(instance, path, MAX_PATH);
    wchar_t* name = std::wcsrchr(path, L'\\');
    name = name ? name + 1 : path;
    if (wchar_t* extension = std::wcsrchr(name, L'.'))
        *extension = L'\0';
    app->m_strAppName = name;

    // A dialog-based application does its whole run inside InitInstance and returns FALSE.
    if (app->InitInstance())
        app->Run();
    return app->ExitInstance();
}
