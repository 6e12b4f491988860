// The application object and the framework's main routine with real windows under Wine: the
// module's application, the run, the main window's end, F1 turned into the Help command and Ctrl+C
// into the Copy command.
#include "dialog_test_support.h"
#include "support/keyboard.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

TEST(WinAppTest, ConstructedApplicationIsTheModulesUntilDestroyed)
{
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(AfxGetApp(), &app);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(WinAppTest, MainRoutineRunsTheMessageLoopOnlyWhenInitInstanceSaysSo)
{
    const struct {
        const char* name;
        BOOL initInstance;
        bool loopRan;
    } cases[] = {
        {"InitInstance returns FALSE: no loop", FALSE, false},
        {"InitInstance returns TRUE: the loop runs until the quit request", TRUE, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TestApp app;
        app.m_initInstance = [&row] {
            PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
            if (row.initInstance)
                PostQuitMessage(0);
            return row.initInstance;
        };
        EXPECT_EQ(AfxWinMain(GetModuleHandleW(nullptr)), 7);
        EXPECT_EQ(app.m_exitInstanceCalls, 1);
        EXPECT_EQ(app.m_strAppName, L"dialog_framework_test");
        MSG message;
        EXPECT_EQ(PeekMessageW(&message, nullptr, WM_APP, WM_APP, PM_REMOVE) != FALSE,
                  !row.loopRan);
    }
}

TEST(WinAppTest, MainWindowIsForgottenWithItsWindowAndTheThreadAskedToQuit)
{
    TestApp app;
    {
        TestDialog dialog;
        app.m_pMainWnd = &dialog;
        dialog.m_onInit = [](TestDialog& self) { self.EndDialog(IDOK); };
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        EXPECT_TRUE(TakeQuitMessage());
    }
    {
        // No window is ever made; the reference goes with the object.
        TestDialog dialog(IDD_NOT_IN_PROGRAM);
        app.m_pMainWnd = &dialog;
        EXPECT_EQ(dialog.DoModal(), -1);
    }
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_FALSE(TakeQuitMessage());
}

struct MessageBoxSeen {
    std::wstring caption;
    std::vector<std::wstring> texts;
};

BOOL CALLBACK CollectText(HWND child, LPARAM texts)
{
    wchar_t text[256] = {};
    if (GetWindowTextW(child, text, 256) > 0)
        reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(text);
    return TRUE;
}

// Every 100 ms until the end of the test's dialogs: records and closes the message box that a
// framework dialog of this thread's has opened.
class MessageBoxWatcher {
public:
    MessageBoxWatcher() { s_watcher = this; }
    ~MessageBoxWatcher() { s_watcher = nullptr; }
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    void Watch(HWND window) { SetTimer(window, 1, 100, Look); }

    std::vector<MessageBoxSeen> m_seen;

private:
    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD)
    {
        EnumThreadWindows(GetCurrentThreadId(), Inspect, 0);
    }

    static BOOL CALLBACK Inspect(HWND window, LPARAM)
    {
        const HWND owner = GetWindow(window, GW_OWNER);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        // A message box is a dialog of the system's class without a list of ours.
        if (!IsWindowVisible(window) || std::wstring(className) != L"#32770" ||
            GetDlgItem(window, IDC_TEST_LIST) || !owner)
            return TRUE;
        MessageBoxSeen seen;
        wchar_t caption[256] = {};
        GetWindowTextW(window, caption, 256);
        seen.caption = caption;
        EnumChildWindows(window, CollectText, reinterpret_cast<LPARAM>(&seen.texts));
        s_watcher->m_seen.push_back(seen);
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        return TRUE;
    }

    static MessageBoxWatcher* s_watcher;
};

MessageBoxWatcher* MessageBoxWatcher::s_watcher = nullptr;

// Runs the application with its main dialog and, when nested, a dialog over it; the innermost
// dialog presses the key once it is shown and ends after the wait, since keys are taken before
// timers. The key goes in as the keyboard's own input: Wine turns F1, when nothing takes it first,
// into WM_KEYF1 and then WM_HELP, as Windows does, and a posted WM_KEYDOWN would be neither that
// nor set the key state that Ctrl+C is told by, so it could not show the framework's hook taking
// the key instead. onMainInit runs first when the main dialog initialises.
void RunPressingKey(bool nested, TestDialog& mainDialog, TestDialog& inner, WORD key,
                    const std::vector<WORD>& held, UINT endAfterMs,
                    const std::function<void(TestDialog&)>& onMainInit = {})
{
    TestApp app;
    const auto pressThenEnd = [&](TestDialog& self) {
        RunFromMessageLoop([&self, key, &held, endAfterMs] {
            PressKey(key, held);
            RunFromMessageLoop([&self] { self.EndDialog(IDOK); }, endAfterMs);
        });
    };
    inner.m_onInit = pressThenEnd;
    mainDialog.m_onInit = [&](TestDialog& self) {
        if (onMainInit)
            onMainInit(self);
        if (nested)
            RunFromMessageLoop([&] {
                inner.DoModal();
                self.EndDialog(IDOK);
            });
        else
            pressThenEnd(self);
    };
    app.m_initInstance = [&] {
        app.m_pMainWnd = &mainDialog;
        mainDialog.DoModal();
        return FALSE;
    };
    AfxWinMain(GetModuleHandleW(nullptr));
    TakeQuitMessage();
}

TEST(WinAppTest, F1InAnyFrameworkDialogShowsTheHelpFailureOnce)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "F1 in a dialog over the main window" : "F1 in the main window");
        MessageBoxWatcher watcher;
        TestDialog mainDialog;
        TestDialog inner;
        // A second, for the message box to show and be seen.
        RunPressingKey(nested, mainDialog, inner, VK_F1, {}, 1000,
                       [&](TestDialog& self) { watcher.Watch(self.m_hWnd); });

        ASSERT_EQ(watcher.m_seen.size(), 1U);
        EXPECT_EQ(watcher.m_seen[0].caption, L"dialog_framework_test");
        const std::vector<std::wstring>& texts = watcher.m_seen[0].texts;
        EXPECT_NE(std::find(texts.begin(), texts.end(), L"도움말을 시작할 수 없습니다."),
                  texts.end());
    }
}

struct CopyKeys {
    const char* name;
    WORD key;
    std::vector<WORD> held;
    int copies;
};

TEST(WinAppTest, CtrlCWithoutShiftOrAltIsTheCopyCommandOfTheFrameworkDialogItIsPressedIn)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    const CopyKeys keys[] = {
        {"Ctrl+C", 'C', {VK_CONTROL}, 1},
        {"Ctrl+Shift+C", 'C', {VK_CONTROL, VK_SHIFT}, 0},
        {"Ctrl+Alt+C", 'C', {VK_CONTROL, VK_MENU}, 0},
        {"C alone", 'C', {}, 0},
    };
    for (const CopyKeys& row : keys) {
        for (const bool nested : {false, true}) {
            SCOPED_TRACE(std::string(row.name) +
                         (nested ? " in a dialog over the main window" : " in the main window"));
            TestDialog mainDialog;
            TestDialog inner;
            RunPressingKey(nested, mainDialog, inner, row.key, row.held, 500);

            EXPECT_EQ((nested ? inner : mainDialog).m_copies, row.copies);
            EXPECT_EQ(mainDialog.m_copies + inner.m_copies, row.copies);
        }
    }
}

} // namespace
