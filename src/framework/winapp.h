// The application object and the framework's main routine. The program defines one global
// object of a class derived from CWinApp (or CWinAppEx); constructing it makes it the module's
// application, which the main routine (AfxWinMain, called by wWinMain) then runs:
// InitInstance, the message loop only when InitInstance returns TRUE, then ExitInstance.
#pragma once

#include "framework/cstringt.h"
#include "framework/msgmap.h"

#include <windows.h>

class CWnd;

// The standard Help command, which F1 in a framework dialog sends.
constexpr UINT ID_HELP = 0xE146;
// The standard Copy command, which Ctrl+C in a framework dialog sends.
constexpr UINT ID_EDIT_COPY = 0xE122;

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    // The process's exit status; without a meaning of its own here.
    virtual int ExitInstance() { return 0; }

    // Names the profile key under HKEY_CURRENT_USER\Software. Only recorded: the program reads
    // and writes no profile, so no key is ever opened or made.
    void SetRegistryKey(const wchar_t* registryKey) { m_strRegistryKey = registryKey; }

    // The default Help handler. No help file belongs to the program, so help cannot be started
    // and the user is told so.
    void OnHelp();

    // Set by the main routine: the executable's file name without its extension.
    CStringT m_strAppName;
    CStringT m_strRegistryKey;
    // The main window, cleared when its window is destroyed.
    CWnd* m_pMainWnd = nullptr;

private:
    friend int AfxWinMain(HINSTANCE instance);
    void Run();
};

class CWinAppEx : public CWinApp {
public:
    // The flag matters only while saved toolbar state is loaded, which a dialog-based
    // application never does, so it is not kept.
    explicit CWinAppEx(BOOL /*resourceSmartUpdate*/) {}
};

// The module's application object, or null before it is constructed and after it is destroyed.
[[nodiscard]] CWinApp* AfxGetApp();

// Neither dialog hosts an ActiveX control, so there is no container to set up; start-up still
// makes the call, as a program written against the framework does.
inline void AfxEnableControlContainer() {}

// The framework's main routine: runs the module's application and returns the exit status.
int AfxWinMain(HINSTANCE instance);
