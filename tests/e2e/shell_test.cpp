// The shell of the real program seen from outside: the system menu and the About box, every way
// of closing, where the focus starts, the command line, the profile key that must stay untouched,
// where DLLs are found by name, F1, where the dialogs are placed, and which common controls the
// program binds.
#include "e2e/program_run.h"
#include "e2e/system_menu.h"
#include "support/prefix_fixtures.h"
#include "support/test_paths.h"
#include "support/waits.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kStatusList = 1001;
constexpr WPARAM kAboutCommand = 16;
// The static control that holds a message box's text, on Windows and under Wine.
constexpr int kMessageBoxText = 0xFFFF;

// Opens the About box from the system menu, as choosing the command does.
HWND OpenAboutBox(const ProgramRun& run, HWND dialog, WPARAM command = kAboutCommand)
{
    PostMessageW(dialog, WM_SYSCOMMAND, command, 0);
    return WaitForWindow(FindAboutBox, run.ProcessId());
}

struct SystemCommand {
    const char* name;
    WPARAM command;
    bool opensAboutBox;
};

const SystemCommand kSystemCommands[] = {
    {"16, the About command", kAboutCommand, true},
    {"31, the About command with the four low bits set", 31, true},
    {"32, the next command value", 32, false},
};

void CheckSystemCommand(const SystemCommand& command)
{
    RunAndClose([&](const ProgramRun& run, HWND dialog) {
        if (command.opensAboutBox) {
            // Twice: each choice is a modal run of its own, one after the other.
            for (int time = 1; time <= 2; ++time) {
                SCOPED_TRACE(time == 1 ? "first time" : "second time");
                const HWND about = OpenAboutBox(run, dialog, command.command);
                ASSERT_TRUE(about) << "no About box opened";
                EXPECT_EQ(GetWindow(about, GW_OWNER), dialog);
                EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(dialog) == FALSE; }))
                    << "the main dialog takes input under the About box";
                ClickButton(about, IDOK);
                ASSERT_TRUE(WaitUntilGone(about));
                EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(dialog) != FALSE; }));
            }
        } else {
            // Sent, not posted: it comes back only once the dialog has handled it, and would not
            // come back while an About box ran.
            DWORD_PTR result = 0;
            ASSERT_NE(SendMessageTimeoutW(dialog, WM_SYSCOMMAND, command.command, 0, SMTO_NORMAL,
                                          Deadline(5000), &result),
                      0)
                << "the command did not come back: a modal run began";
            EXPECT_EQ(FindAboutBox(run.ProcessId()), nullptr);
            EXPECT_TRUE(IsWindowEnabled(dialog));
        }
    });
}

struct WayToClose {
    const char* name;
    void (*close)(HWND dialog);
};

const WayToClose kWaysToClose[] = {
    {"OK button", [](HWND dialog) { ClickButton(dialog, IDOK); }},
    {"Cancel button", [](HWND dialog) { ClickButton(dialog, IDCANCEL); }},
    {"Enter", [](HWND) { PressKey(VK_RETURN); }},
    {"Escape", [](HWND) { PressKey(VK_ESCAPE); }},
    {"Alt+F4", [](HWND) { PressKey(VK_F4, {VK_MENU}); }},
    // What a click on the close box sends. Wine leaves the caption to the window manager, and
    // the tests' X server has none, so there is no box to click.
    {"close box", [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

void CheckClosing(const WayToClose& way)
{
    ProgramRun run;
    ASSERT_TRUE(run.Started());
    const HWND dialog = run.WaitForMainDialog();
    ASSERT_TRUE(dialog) << "the dialog did not show";
    ASSERT_TRUE(BringToFront(dialog));
    way.close(dialog);
    EXPECT_TRUE(run.Ends());
}

struct Seen {
    std::vector<ListRow> rows;
    std::string output;
};

// Runs the program with these arguments, reads its list and closes it.
void RunAndRead(const std::wstring& arguments, Seen& seen)
{
    ProgramRun run(arguments);
    ASSERT_TRUE(run.Started());
    const HWND dialog = run.WaitForMainDialog();
    ASSERT_TRUE(dialog) << "the dialog did not show";
    seen.rows = ListViewReader(GetDlgItem(dialog, kStatusList)).Rows();
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(run.Ends());
    seen.output = run.Output();
}

bool ProfileKeyExists()
{
    UniqueRegKey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER,
                         L"Software\\로컬 응용 프로그램 마법사에서 생성된 응용 프로그램", 0,
                         KEY_READ, key.put()) == ERROR_SUCCESS;
}

void CheckHelp(bool inAboutBox)
{
    RunAndClose([&](const ProgramRun& run, HWND dialog) {
        const HWND about = inAboutBox ? OpenAboutBox(run, dialog) : nullptr;
        ASSERT_TRUE(!inAboutBox || about) << "no About box opened";

        ASSERT_TRUE(BringToFront(about ? about : dialog));
        PressKey(VK_F1);
        const HWND box = WaitForWindow(FindMessageBox, run.ProcessId());
        ASSERT_TRUE(box) << "F1 showed no message box captioned KivoWebLauncherManager";
        EXPECT_NE(WindowText(GetDlgItem(box, kMessageBoxText)), L"");
        ClickButton(box, IDOK);
        ASSERT_TRUE(WaitUntilGone(box));

        if (about) {
            ClickButton(about, IDOK);
            ASSERT_TRUE(WaitUntilGone(about));
        }
    });
}

double CentreX(const RECT& rect)
{
    return (rect.left + rect.right) / 2.0;
}

double CentreY(const RECT& rect)
{
    return (rect.top + rect.bottom) / 2.0;
}

struct LoadByName {
    const char* name;
    const wchar_t* dll;
    bool loads;
};

// Neither is loaded before. The test firewall server lies beside the program and in no folder of
// the system, so only a search of the program's own folder would find it.
const LoadByName kLoadsByName[] = {
    {"a DLL of the system", L"wtsapi32.dll", true},
    {"a DLL beside the program", L"fake_netfw.dll", false},
};

// Paths compare without case: Windows spells the side-by-side store WinSxS, Wine winsxs.
std::wstring Lowered(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

} // namespace

TEST(SystemMenu, EndsWithASeparatorAndTheAboutCommand)
{
    RunAndClose([&](const ProgramRun& run, HWND) {
        const std::vector<MenuItem> items = ReadSystemMenu(run.ProcessId());
        ASSERT_GE(items.size(), 2u);
        EXPECT_EQ(items[items.size() - 2], (MenuItem{0, MFT_SEPARATOR, L""}));
        EXPECT_EQ(items.back(), (MenuItem{16, MFT_STRING, L"KivoWebLauncherManager 정보(&A)..."}));
    });
}

TEST(SystemMenu, OpensTheAboutBoxForTheAboutCommandOnly)
{
    for (const SystemCommand& command : kSystemCommands) {
        SCOPED_TRACE(command.name);
        CheckSystemCommand(command);
    }
}

TEST(MainDialog, EachWayOfClosingEndsTheProgram)
{
    for (const WayToClose& way : kWaysToClose) {
        SCOPED_TRACE(way.name);
        CheckClosing(way);
    }
}

TEST(MainDialog, HasTheFocusOnOkWhenItFirstShows)
{
    // Where the initialisation left the focus, read in the dialog's own thread as the dialog is
    // first shown: once Wine has activated the window, the default dialog handling puts the focus
    // on the first control anyway, so a read from outside afterwards cannot tell.
    std::optional<ProbeHook> probe;
    ProgramRun run({}, L"KivoWebLauncherManager.exe",
                   [&](DWORD mainThread) { probe.emplace(mainThread); });
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(probe->IsSet());
    const HWND dialog = run.WaitForMainDialog();
    ASSERT_TRUE(dialog) << "the dialog did not show";
    const int first = FocusWhenFirstShown(run.ProcessId());
    EXPECT_EQ(first, IDOK) << (first == 0 ? std::string("no window had the focus")
                                          : "control " + std::to_string(first) + " had the focus");

    // And there it stays, as the dialog's thread tells another process.
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread));
    const HWND focus = thread.hwndFocus;
    EXPECT_EQ(focus, GetDlgItem(dialog, IDOK))
        << (!focus ? std::string("no window has the focus")
            : focus == dialog
                ? std::string("the dialog itself has the focus")
                : "control " + std::to_string(GetDlgCtrlID(focus)) + " has the focus");
    ClickButton(dialog, IDOK);
    EXPECT_TRUE(run.Ends());
}

TEST(MainDialog, IsCentredInItsWorkAreaAndTheAboutBoxOverIt)
{
    RunAndClose([&](const ProgramRun& run, HWND dialog) {
        RECT main = {};
        GetWindowRect(dialog, &main);
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor));
        EXPECT_NEAR(CentreX(main), CentreX(monitor.rcWork), 1.0);
        EXPECT_NEAR(CentreY(main), CentreY(monitor.rcWork), 1.0);

        const HWND about = OpenAboutBox(run, dialog);
        ASSERT_TRUE(about) << "no About box opened";
        RECT aboutRect = {};
        GetWindowRect(about, &aboutRect);
        EXPECT_NEAR(CentreX(aboutRect), CentreX(main), 1.0);
        EXPECT_NEAR(CentreY(aboutRect), CentreY(main), 1.0);
        ClickButton(about, IDOK);
        ASSERT_TRUE(WaitUntilGone(about));
    });
}

TEST(Program, IgnoresItsCommandLine)
{
    Seen without;
    RunAndRead(L"", without);
    ASSERT_FALSE(testing::Test::HasFailure());
    const wchar_t* const argumentLists[] = {
        L"/?",           L"/Embedding",         L"-Automation",
        L"/unregserver", L"--help extra words", L"\"C:\\no such folder\\file.txt\" 123",
    };
    for (const wchar_t* arguments : argumentLists) {
        SCOPED_TRACE(Utf8(arguments));
        Seen with;
        RunAndRead(arguments, with);
        EXPECT_EQ(with.rows, without.rows);
        EXPECT_EQ(with.output, without.output);
    }
}

TEST(Program, LeavesNoProfileKey)
{
    ASSERT_FALSE(ProfileKeyExists()) << "something else has made the key in this prefix";
    ProgramRun run;
    ASSERT_TRUE(run.Started());
    const HWND dialog = run.WaitForMainDialog();
    ASSERT_TRUE(dialog) << "the dialog did not show";
    const HWND about = OpenAboutBox(run, dialog);
    ASSERT_TRUE(about) << "no About box opened";
    ClickButton(about, IDOK);
    ASSERT_TRUE(WaitUntilGone(about));
    // OK, whose exchange saves, rather than Cancel.
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(run.Ends());
    EXPECT_FALSE(ProfileKeyExists());
}

TEST(Program, FindsDllsByNameInTheSystemFolderOnly)
{
    RunAndClose([&](const ProgramRun& run, HWND) {
        for (const LoadByName& load : kLoadsByName) {
            SCOPED_TRACE(load.name);
            EXPECT_EQ(LoadsByName(run.ProcessId(), load.dll), load.loads);
        }
    });
}

TEST(Help, F1ShowsThatHelpCannotStart)
{
    for (const bool inAboutBox : {false, true}) {
        SCOPED_TRACE(inAboutBox ? "F1 in the About box" : "F1 in the main dialog");
        CheckHelp(inAboutBox);
    }
}

TEST(CommonControls, AreVersionSixFromTheSideBySideStore)
{
    RunAndClose([&](const ProgramRun& run, HWND) {
        // Version 6 is loaded from its assembly's folder in the store, version 5 from the system
        // folder.
        wchar_t windows[MAX_PATH] = {};
        ASSERT_NE(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
        const std::wstring path = Lowered(ReadCommonControlsPath(run.ProcessId()));
        const std::wstring store = Lowered(windows) + L"\\winsxs\\";
        const std::wstring assembly = L"_microsoft.windows.common-controls_6595b64144ccf1df_6.0.";
        EXPECT_EQ(path.rfind(store, 0), 0u) << Utf8(path);
        EXPECT_NE(path.find(assembly, store.size()), std::wstring::npos) << Utf8(path);
    });
}

TEST(MainDialog, ShowsTheIconOfGroup128AsWindowAndDragIcon)
{
    if (IsWineWow64())
        GTEST_SKIP() << "Wine's wow64 mode loads no icons: LoadIconW gives null for every one";
    RunAndClose([](const ProgramRun& run, HWND) {
        const WindowIcons icons = ReadWindowIcons(run.ProcessId());
        EXPECT_NE(icons.group, 0u)
            << "no icon group 128; the probe reported \"" << Utf8(icons.report) << '"';
        EXPECT_EQ(icons.big, icons.group);
        EXPECT_EQ(icons.small, icons.group);
        EXPECT_EQ(icons.drag, icons.group);
    });
}

// The Hangul of the dialog is drawn as glyphs, not as the boxes of a font without it: Korean
// Windows draws it through the font that the dialog's font links to for Hangul.
TEST(MainDialog, DrawsItsHangulAsGlyphs)
{
    if (IsWineWow64())
        GTEST_SKIP() << "Wine's wow64 mode draws nothing from 32-bit code";
    RunAndClose([&](const ProgramRun& run, HWND) {
        EXPECT_EQ(ReadHangulGlyphs(run.ProcessId()), L"11111");
    });
}

// Each Windows the cases run in is set as its tree says: Korean in Korea's time, as the programs'
// users' Windows is, but the x86 tree's 64-bit one, English in UTC, so that the shipped file is
// seen in both. Korean Windows has Korean for its language and code page 949, and runs 9 hours
// ahead of UTC all year.
TEST(ThisWindows, IsKoreanInKoreasTimeButInTheX86TreesSixtyFourBitWindows)
{
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    const bool korean = sizeof(void*) == 8 || wow64 == FALSE;
    TIME_ZONE_INFORMATION zone = {};
    ASSERT_NE(GetTimeZoneInformation(&zone), TIME_ZONE_ID_INVALID);
    EXPECT_EQ(zone.Bias, korean ? -540 : 0);
    EXPECT_EQ(GetUserDefaultUILanguage(), korean ? 0x0412 : 0x0409);
    EXPECT_EQ(GetACP(), korean ? 949u : 1252u);
    // And a name outside ASCII reaches Unix as UTF-8, as Wine names the folder on the Unix side.
    const ScopedFolder folder(TempPath(L"시험 폴더"));
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    ASSERT_NE(unixFileName, nullptr) << "not Wine";
    char* const unixName = unixFileName(folder.path().c_str());
    ASSERT_NE(unixName, nullptr);
    const std::string name = unixName;
    HeapFree(GetProcessHeap(), 0, unixName);
    EXPECT_EQ(name.substr(name.find_last_of('/') + 1), Utf8(L"시험 폴더"));
}
