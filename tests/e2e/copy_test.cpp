// Ctrl+C in the real program, pressed as its user presses it, and the clipboard as another program
// of the same Windows reads it afterwards: the whole text, as Unicode and as the ANSI text that
// Windows makes of it; the clipboard left alone where nothing asks for a copy, and a clipboard that
// another program holds.
#include "e2e/copied_text.h"
#include "e2e/program_run.h"
#include "support/clipboard_reader.h"
#include "support/prefix_fixtures.h"
#include "support/this_windows.h"
#include "support/waits.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr int kStatusList = 1001;
constexpr WPARAM kAboutCommand = 16;
constexpr LCID kKorean = 0x0412;
constexpr UINT kKoreanCodePage = 949;
const wchar_t kTestText[] = L"시험 글 test text";

// The machine of these runs: the launcher installed but not running, no companion, Wine's own
// firewall objects. So rows 0 and 2 pass and the others do not, and a copy shows both marks. Each
// row's line begins so; what its check looked at, after another TAB, is the machine table's
// (machine_table_test.cpp).
const wchar_t* const kExpectedRows[] = {
    L"시작프로그램\tO\t시작 프로그램 등록되어 있습니다..\t",
    L"방화벽\tX\t방화벽 에 허용되어 있지 않습니다.\t",
    L"Launcher 설치\tO\tKivoWebLauncher 가 설치되어 있습니다.\t",
    L"실행유무\tX\tKivoWebLauncher 가 실행 중 이 아닙니다.\t",
    L"Pellum 설치\tX\tPellum 가 설치되어 있지 않습니다.\t",
};

std::string InCodePage(const std::wstring& text, UINT codePage)
{
    const int length = static_cast<int>(text.size());
    const int bytes =
        WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, converted.data(), bytes, nullptr,
                        nullptr);
    return converted;
}

// "KivoWebLauncherManager 1.0.0.1": the program's name and the file version its version block
// holds, read here from the file itself.
std::wstring NameAndVersionLine()
{
    const std::wstring program = ThisProgramFolder() + L"\\KivoWebLauncherManager.exe";
    std::vector<char> block(GetFileVersionInfoSizeW(program.c_str(), nullptr));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    if (block.empty() ||
        !GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(block.size()), block.data()) ||
        !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size)) {
        ADD_FAILURE() << "the program's version block cannot be read";
        return {};
    }
    wchar_t line[128];
    std::swprintf(line, std::size(line), L"KivoWebLauncherManager %u.%u.%u.%u",
                  HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                  HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    return line;
}

// "Windows 6.1.7601 64비트": the version this Windows gives of itself, and its kind.
std::wstring WindowsLine()
{
    const ThisWindows windows = AskThisWindows();
    return L"Windows " + windows.version + L' ' + std::to_wstring(windows.bits) + L"비트";
}

ULONGLONG Ticks(const SYSTEMTIME& time)
{
    FILETIME file = {};
    SystemTimeToFileTime(&time, &file);
    return static_cast<ULONGLONG>(file.dwHighDateTime) << 32 | file.dwLowDateTime;
}

SYSTEMTIME LocalNow()
{
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    return now;
}

// Checks that the line is a local time "yyyy-mm-dd hh:mm:ss", from the second of started to the
// moment shown, as the checks ran in between.
void ExpectTimeLine(const std::wstring& line, const SYSTEMTIME& started, const SYSTEMTIME& shown)
{
    SYSTEMTIME at = {};
    unsigned parts[6] = {};
    ASSERT_EQ(std::swscanf(line.c_str(), L"%4u-%2u-%2u %2u:%2u:%2u", &parts[0], &parts[1],
                           &parts[2], &parts[3], &parts[4], &parts[5]),
              6)
        << Utf8(line);
    wchar_t formed[32];
    std::swprintf(formed, std::size(formed), L"%04u-%02u-%02u %02u:%02u:%02u", parts[0], parts[1],
                  parts[2], parts[3], parts[4], parts[5]);
    EXPECT_EQ(line, formed);
    WORD* fields[] = {&at.wYear, &at.wMonth, &at.wDay, &at.wHour, &at.wMinute, &at.wSecond};
    for (size_t part = 0; part < std::size(fields); ++part)
        *fields[part] = static_cast<WORD>(parts[part]);
    SYSTEMTIME startSecond = started;
    startSecond.wMilliseconds = 0;
    EXPECT_LE(Ticks(startSecond), Ticks(at)) << Utf8(line) << " before the run began";
    EXPECT_LE(Ticks(at), Ticks(shown)) << Utf8(line) << " after the dialog showed";
}

struct Focus {
    const char* name;
    // Tab presses from OK, where the focus starts: OK, Cancel and the list, in that order.
    int tabs;
    int control;
    // Rows whose box is flipped by hand before the copy, from the first (Home, then Space, and
    // Down and Space for each next one).
    int flippedRows;
};

const Focus kFocuses[] = {
    {"focus on OK", 0, IDOK, 0},
    {"focus on Cancel", 1, IDCANCEL, 0},
    {"focus on the list, the first two boxes flipped by hand", 2, kStatusList, 2},
};

HWND FocusOf(HWND dialog)
{
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread);
    return thread.hwndFocus;
}

void CheckCopy(const Focus& focus)
{
    ASSERT_TRUE(PutOnClipboard(kTestText));
    const SYSTEMTIME started = LocalNow();
    ProgramRun run;
    ASSERT_TRUE(run.Started());
    const HWND dialog = run.WaitForMainDialog();
    ASSERT_TRUE(dialog) << "the dialog did not show";
    const SYSTEMTIME shown = LocalNow();
    ASSERT_TRUE(BringToFront(dialog));
    for (int tab = 0; tab < focus.tabs; ++tab)
        PressKey(VK_TAB);
    const HWND control = GetDlgItem(dialog, focus.control);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(dialog) == control; }));
    const ListViewReader list(GetDlgItem(dialog, kStatusList));
    std::vector<ListRow> rows = list.Rows();
    ASSERT_EQ(rows.size(), std::size(kExpectedRows));
    for (int row = 0; row < focus.flippedRows; ++row) {
        PressKey(row == 0 ? VK_HOME : VK_DOWN);
        PressKey(VK_SPACE);
        rows[static_cast<size_t>(row)].checkState ^= kTicked | kUnticked;
    }
    ASSERT_TRUE(WaitUntil([&] { return list.Rows() == rows; })) << "the boxes did not flip";

    ASSERT_TRUE(CopyFromDialog(dialog)) << "the dialog never took the clipboard";
    // Nothing else: the rows, the boxes and the focus as they were, no other window.
    EXPECT_EQ(list.Rows(), rows);
    EXPECT_EQ(FocusOf(dialog), control);
    EXPECT_EQ(FindAboutBox(run.ProcessId()), nullptr);
    EXPECT_EQ(FindMessageBox(run.ProcessId()), nullptr);
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(run.Ends());

    // Read once the program has ended: the text stays.
    const ClipboardContents copied = ReadClipboard();
    const std::vector<std::wstring> lines = LinesOf(copied.unicode);
    ASSERT_EQ(lines.size(), 9u) << Utf8(copied.unicode);
    EXPECT_EQ(lines[0], NameAndVersionLine());
    EXPECT_EQ(lines[1], WindowsLine());
    ExpectTimeLine(lines[2], started, shown);
    // The marks as the checks found them, whatever was done to the boxes since.
    for (size_t row = 0; row < std::size(kExpectedRows); ++row) {
        const std::wstring begins = kExpectedRows[row];
        EXPECT_EQ(lines[3 + row].substr(0, begins.size()), begins);
    }
    // The probe's line as it went to standard output, where text mode wrote its newline as CR LF.
    EXPECT_EQ(lines[8] + L"\r\n", FromUtf8(run.Output()));
    // The ANSI text Windows makes of it for older programs: Korean, so Hangul is kept.
    EXPECT_EQ(copied.locale, kKorean);
    EXPECT_EQ(copied.ansi, InCodePage(copied.unicode, kKoreanCodePage));
    EXPECT_EQ(copied.ansi.find('?'), std::string::npos) << copied.ansi;
}

struct Untouched {
    const char* name;
    // What is done in the dialog before it is closed; null for nothing.
    void (*act)(const ProgramRun& run, HWND dialog);
};

const Untouched kUntouched[] = {
    {"a run without Ctrl+C", nullptr},
    {"Ctrl+C in the About box",
     [](const ProgramRun& run, HWND dialog) {
         PostMessageW(dialog, WM_SYSCOMMAND, kAboutCommand, 0);
         const HWND about = WaitForWindow(FindAboutBox, run.ProcessId());
         ASSERT_TRUE(about) << "no About box opened";
         ASSERT_TRUE(BringToFront(about));
         PressKey('C', {VK_CONTROL});
         // Keys are taken in the order pressed: once Escape has closed the box, Ctrl+C was
         // handled there.
         PressKey(VK_ESCAPE);
         ASSERT_TRUE(WaitUntilGone(about));
         EXPECT_EQ(FindMessageBox(run.ProcessId()), nullptr);
     }},
};

void CheckUntouched(const Untouched& run)
{
    ASSERT_TRUE(PutOnClipboard(kTestText));
    const DWORD sequence = GetClipboardSequenceNumber();
    RunAndClose([&](const ProgramRun& program, HWND dialog) {
        if (run.act)
            run.act(program, dialog);
    });
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "the clipboard was written";
    EXPECT_EQ(ReadClipboard().unicode, kTestText);
}

// The launcher installed, for as long as the runs last.
class Copy : public testing::Test {
protected:
    LauncherInstalled m_launcher;
    ScopedCompanionKey m_noCompanion;
};

} // namespace

TEST_F(Copy, CtrlCPutsTheResultOnTheClipboardWhereverTheFocusIs)
{
    for (const Focus& focus : kFocuses) {
        SCOPED_TRACE(focus.name);
        CheckCopy(focus);
    }
}

TEST_F(Copy, NothingElseWritesTheClipboard)
{
    for (const Untouched& run : kUntouched) {
        SCOPED_TRACE(run.name);
        CheckUntouched(run);
    }
}

// Another program holds the clipboard throughout: the program tries for about half a second, then
// gives up, and still answers and closes.
TEST_F(Copy, GivesUpWhileAnotherProgramHoldsTheClipboard)
{
    ASSERT_TRUE(PutOnClipboard(kTestText));
    const DWORD sequence = GetClipboardSequenceNumber();
    {
        const ClipboardHold held;
        ASSERT_TRUE(held.IsOpen());
        ProgramRun run;
        ASSERT_TRUE(run.Started());
        const HWND dialog = run.WaitForMainDialog();
        ASSERT_TRUE(dialog) << "the dialog did not show";
        ASSERT_TRUE(BringToFront(dialog));
        const ULONGLONG pressed = GetTickCount64();
        PressKey('C', {VK_CONTROL});
        // Taken after Ctrl+C, in the order pressed: the dialog closes once the copy gave up.
        PressKey(VK_RETURN);
        ASSERT_TRUE(run.Ends());
        // Ten tries, 50 ms apart.
        EXPECT_GE(GetTickCount64() - pressed, 400u) << "it did not try again";
    }
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "the clipboard was written";
    EXPECT_EQ(ReadClipboard().unicode, kTestText);
}
