// The dialog framework with real windows under Wine: the modal run and its end codes, message
// routing to handlers and to the dialog manager's default, data exchange, and centring.
#include "dialog_test_support.h"

#include "framework/resources.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class DialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
    }
};

// Ends the dialog with this code if it is still open after two seconds. The timer is the
// window's, so it goes with the window.
constexpr INT_PTR stillOpen = 99;

void CALLBACK EndStillOpenDialog(HWND dialog, UINT, UINT_PTR, DWORD)
{
    EndDialog(dialog, stillOpen);
}

struct EndCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool toFocusedControl; // keys go to the control with the focus, as the keyboard sends them
    bool failSaveExchange;
    INT_PTR endCode;
    std::vector<BOOL> exchanges;
};

TEST_F(DialogTest, EndsWithTheCodeOfHowItWasClosed)
{
    const EndCase cases[] = {
        {"OK button", WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), false, false, IDOK, {FALSE, TRUE}},
        {"Enter presses the default button",
         WM_KEYDOWN,
         VK_RETURN,
         true,
         false,
         IDOK,
         {FALSE, TRUE}},
        {"Cancel button",
         WM_COMMAND,
         MAKEWPARAM(IDCANCEL, BN_CLICKED),
         false,
         false,
         IDCANCEL,
         {FALSE}},
        {"Escape", WM_KEYDOWN, VK_ESCAPE, true, false, IDCANCEL, {FALSE}},
        {"close box", WM_SYSCOMMAND, SC_CLOSE, false, false, IDCANCEL, {FALSE}},
        {"OK whose save exchange fails stays open",
         WM_COMMAND,
         MAKEWPARAM(IDOK, BN_CLICKED),
         false,
         true,
         stillOpen,
         {FALSE, TRUE}},
    };
    for (const EndCase& row : cases) {
        SCOPED_TRACE(row.name);
        TestDialog dialog;
        dialog.m_failSaveExchange = row.failSaveExchange;
        dialog.m_passedOn = {SC_CLOSE};
        dialog.m_onInit = [&row](TestDialog& self) {
            SetTimer(self.m_hWnd, 1, 2000, EndStillOpenDialog);
            const HWND target = row.toFocusedControl ? GetDlgItem(self.m_hWnd, IDOK) : self.m_hWnd;
            PostMessageW(target, row.message, row.wParam, 0);
        };
        EXPECT_EQ(dialog.DoModal(), row.endCode);
        EXPECT_EQ(dialog.m_exchanges, row.exchanges);
    }
}

TEST_F(DialogTest, TemplateNotInTheProgramEndsAtOnceWithMinusOne)
{
    TestDialog dialog(IDD_NOT_IN_PROGRAM);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.m_initialised);
}

TEST_F(DialogTest, FirstExchangeAttachesTheControlAndLaterOnesLeaveIt)
{
    TestDialog dialog;
    HWND control = nullptr;
    dialog.m_onInit = [&control](TestDialog& self) {
        control = GetDlgItem(self.m_hWnd, IDC_TEST_LIST);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(self.m_list.m_hWnd, control);
        // With the control's id changed, an exchange that attached again would find nothing.
        SetWindowLongPtrW(control, GWLP_ID, IDC_TEST_LIST + 1);
        EXPECT_TRUE(self.UpdateData(TRUE));
        EXPECT_EQ(self.m_list.m_hWnd, control);
        // The attached wrapper works the control.
        EXPECT_EQ(self.m_list.InsertItem(LVIF_TEXT, 0, L"row", 0, 0, 0, 0), 0);
        EXPECT_EQ(ListView_GetItemCount(control), 1);
        self.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The control's window went with the dialog's, and the wrapper let go of it.
    EXPECT_FALSE(IsWindow(control));
    EXPECT_EQ(dialog.m_list.m_hWnd, nullptr);
}

TEST_F(DialogTest, FailedFirstExchangeEndsWithMinusOneAfterTheWholeInitialisation)
{
    TestDialog dialog;
    dialog.m_listId = 1234;
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(dialog.m_initialised);
    EXPECT_EQ(dialog.m_list.m_hWnd, nullptr);
}

TEST_F(DialogTest, MessagesWithoutEntriesGetTheDefaultProcessing)
{
    TestDialog dialog;
    dialog.m_onInit = [](TestDialog& self) {
        EXPECT_TRUE(SendMessageW(self.m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"renamed")));
        wchar_t text[16] = {};
        GetWindowTextW(self.m_hWnd, text, 16);
        EXPECT_STREQ(text, L"renamed");
        self.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(DialogTest, DragIconIsTheHandlersResultItself)
{
    // The dialog procedure returns this result directly rather than through DWLP_MSGRESULT. Any
    // value shows that, so no icon need be loaded (which Wine's wow64 mode cannot).
    TestDialog dialog;
    dialog.m_dragIcon = reinterpret_cast<HICON>(static_cast<INT_PTR>(0x1234));
    dialog.m_onInit = [](TestDialog& self) {
        EXPECT_EQ(SendMessageW(self.m_hWnd, WM_QUERYDRAGICON, 0, 0),
                  reinterpret_cast<LRESULT>(self.m_dragIcon));
        self.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(DialogTest, HandlerDecidesWhetherTheDefaultProcessingRuns)
{
    const struct {
        const char* name;
        std::set<UINT> passedOn;
        bool nestRestore;
        bool iconic;
    } cases[] = {
        {"passed on: the default minimises", {SC_MINIMIZE}, false, true},
        {"kept: nothing minimises", {}, false, false},
        {"kept, though a nested message was passed on", {SC_RESTORE}, true, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TestDialog dialog;
        dialog.m_passedOn = row.passedOn;
        dialog.m_nestRestoreInMinimize = row.nestRestore;
        bool iconic = !row.iconic;
        dialog.m_onInit = [&iconic](TestDialog& self) {
            RunFromMessageLoop([&iconic, &self] {
                self.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
                iconic = IsIconic(self.m_hWnd) != FALSE;
                self.EndDialog(IDOK);
            });
        };
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(iconic, row.iconic);
        ASSERT_FALSE(dialog.m_sysCommands.empty());
        EXPECT_EQ(dialog.m_sysCommands.front(), static_cast<UINT>(SC_MINIMIZE));
    }
}

TEST_F(DialogTest, WithoutAnOwnerItIsCentredInItsMonitorsWorkArea)
{
    TestDialog dialog;
    RECT shown{};
    RECT work{};
    dialog.m_onInit = [&](TestDialog& self) {
        RunFromMessageLoop([&] {
            EXPECT_EQ(GetWindow(self.m_hWnd, GW_OWNER), nullptr);
            shown = WindowRect(self.m_hWnd);
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            GetMonitorInfoW(MonitorFromWindow(self.m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
            work = monitor.rcWork;
            self.EndDialog(IDOK);
        });
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_LE(std::abs(Centre(shown).x - Centre(work).x), 1);
    EXPECT_LE(std::abs(Centre(shown).y - Centre(work).y), 1);
}

TEST_F(DialogTest, OtherDialogsAreOwnedByTheMainWindowCentredOverItAndDisableIt)
{
    TestApp app;
    TestDialog mainDialog;
    app.m_pMainWnd = &mainDialog;
    TestDialog inner;
    RECT owner{};
    RECT shown{};
    bool ownerEnabledDuring = true;
    bool ownerEnabledAfter = false;
    inner.m_onInit = [&](TestDialog& self) {
        RunFromMessageLoop([&] {
            EXPECT_EQ(GetWindow(self.m_hWnd, GW_OWNER), mainDialog.m_hWnd);
            ownerEnabledDuring = IsWindowEnabled(mainDialog.m_hWnd) != FALSE;
            owner = WindowRect(mainDialog.m_hWnd);
            shown = WindowRect(self.m_hWnd);
            self.EndDialog(IDOK);
        });
    };
    mainDialog.m_onInit = [&](TestDialog& self) {
        RunFromMessageLoop([&] {
            // Away from the screen's centre, so that over the owner and in the work area differ.
            SetWindowPos(self.m_hWnd, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            EXPECT_EQ(inner.DoModal(), IDOK);
            ownerEnabledAfter = IsWindowEnabled(self.m_hWnd) != FALSE;
            self.EndDialog(IDOK);
        });
    };
    EXPECT_EQ(mainDialog.DoModal(), IDOK);
    EXPECT_TRUE(TakeQuitMessage());
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(ownerEnabledAfter);
    EXPECT_LE(std::abs(Centre(shown).x - Centre(owner).x), 1);
    EXPECT_LE(std::abs(Centre(shown).y - Centre(owner).y), 1);
}

TEST(LoadResourceStringTest, LoadsExactlyTheStringOrNothing)
{
    // Strings of one block lie side by side in the resource, without terminators.
    EXPECT_EQ(LoadResourceString(IDS_FIRST), L"first");
    EXPECT_EQ(LoadResourceString(IDS_SECOND), L"second");
    EXPECT_TRUE(LoadResourceString(IDS_NOT_IN_PROGRAM).IsEmpty());
}

} // namespace
