// The program's calls seen through its copy with platform substitutes (program_seams.cpp): the
// order in which the check sequence asks its probes, where the launcher file check stops, memory
// running out at each allocation of the sequence and of a copy, a process list that cannot be
// read, a clipboard that cannot be opened at first, and where the minimised dialog draws its icon.
#include "e2e/copied_text.h"
#include "e2e/program_run.h"
#include "e2e/system_menu.h"
#include "support/clipboard_reader.h"
#include "support/prefix_fixtures.h"
#include "support/test_paths.h"
#include "support/waits.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kSeamedProgram[] = L"KivoWebLauncherManagerSeamed.exe";
constexpr int kStatusList = 1001;

// The log of the seamed program's runs (program_seams.cpp).
class SeamLog : public ScopedLogFile {
public:
    SeamLog() : ScopedLogFile(L"KIVO_SEAM_LOG", L"seam-log.txt") {}
};

bool StartsWith(const std::string& text, const char* start)
{
    return text.rfind(start, 0) == 0;
}

// The lines that tell which probe was at work: what it searched for, the firewall manager's
// creation, the process snapshot and the registry key opened, without the calls' arguments.
std::vector<std::string> ProbeCalls(const std::vector<std::string>& lines)
{
    std::vector<std::string> calls;
    for (const std::string& line : lines) {
        if (StartsWith(line, "find "))
            calls.push_back(line);
        else if (StartsWith(line, "firewall (") || StartsWith(line, "snapshot (") ||
                 StartsWith(line, "registry "))
            calls.push_back(line.substr(0, line.find(" (")));
    }
    return calls;
}

// The machine the sequence finds: the launcher installed but not running, the companion installed
// in a folder of the test's.
class InstalledMachine {
public:
    InstalledMachine()
    {
        const std::wstring& folder = m_companionFolder.path();
        m_companionKey.WriteInstallDirectory(
            REG_SZ, folder.c_str(), static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    }

    LauncherInstalled launcher;

    [[nodiscard]] const std::wstring& CompanionFolder() const { return m_companionFolder.path(); }

private:
    ScopedCompanionKey m_companionKey;
    ScopedFolder m_companionFolder{TempPath(L"Pellum")};
};

const char kStartupShortcut[] =
    "find C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp\\KivoWebLauncher.lnk";

TEST(CheckSequence, AsksTheProbesInRowOrderAndStopsAtTheFirstMissingFile)
{
    const size_t fileCount = std::size(kLauncherFiles);
    // Each file missing in turn, then none.
    for (size_t missing = 0; missing <= fileCount; ++missing) {
        SCOPED_TRACE(missing < fileCount ? Utf8(kLauncherFiles[missing]) : "none missing");
        const InstalledMachine machine;
        if (missing < fileCount) {
            ASSERT_TRUE(DeleteFileW(
                (machine.launcher.installFolder() + L"\\" + kLauncherFiles[missing]).c_str()));
        }
        const SeamLog log;
        RunAndClose([](const ProgramRun&, HWND) {}, kSeamedProgram);

        std::vector<std::string> expected = {kStartupShortcut, "firewall"};
        for (size_t file = 0; file < fileCount && file <= missing; ++file)
            expected.push_back(
                "find " + Utf8(machine.launcher.installFolder() + L"\\" + kLauncherFiles[file]));
        expected.insert(expected.end(),
                        {"snapshot",
                         "registry SOFTWARE\\Tolvek\\Kivo Family\\Namespace\\VUSK-exe\\bin",
                         "find " + Utf8(machine.CompanionFolder())});
        EXPECT_EQ(ProbeCalls(log.Lines()), expected);
    }
}

// The row whose probe is at work at a line of the log: rows are written in order, so it is the
// number of rows written before.
int RowAt(const std::vector<std::string>& lines, size_t line)
{
    int written = 0;
    for (size_t at = 0; at < line; ++at)
        written += StartsWith(lines[at], "sentence ") ? 1 : 0;
    return written;
}

// The row a probe call belongs to, by what it asks.
int RowOfCall(const std::string& call, const std::wstring& installFolder)
{
    if (call == kStartupShortcut)
        return 0;
    if (call == "firewall")
        return 1;
    if (StartsWith(call, ("find " + Utf8(installFolder)).c_str()))
        return 2;
    if (call == "snapshot")
        return 3;
    return 4;
}

TEST(CheckSequence, StopsWhereMemoryRunsOutAndTheDialogStillWorks)
{
    const InstalledMachine machine;
    std::vector<std::string> whole;
    std::vector<ListRow> finished;
    std::vector<std::wstring> finishedLines; // each row's line as copied
    std::string probeLine;                   // flushed before the dialog shows
    {
        const SeamLog log;
        RunAndClose(
            [&](const ProgramRun& run, HWND dialog) {
                finished = ListViewReader(GetDlgItem(dialog, kStatusList)).Rows();
                probeLine = run.Output();
                ASSERT_TRUE(CopyFromDialog(dialog)) << "the dialog never copied";
                const std::vector<std::wstring> copied = LinesOf(ReadClipboard().unicode);
                ASSERT_GE(copied.size(), 3 + finished.size());
                finishedLines.assign(copied.begin() + 3, copied.begin() + 3 + 5);
            },
            kSeamedProgram);
        whole = log.Lines();
    }
    ASSERT_EQ(finishedLines.size(), 5u);
    ASSERT_EQ(finished.size(), 5u);
    // Where memory ran out while the launcher's path was built, the probe looks up the empty text.
    const std::string launcherPath =
        Utf8(machine.launcher.installFolder() + L"\\KivoWebLauncher.exe");
    const size_t pathAt = probeLine.find(launcherPath);
    ASSERT_NE(pathAt, std::string::npos) << probeLine;
    const std::string lineWithoutPath = std::string(probeLine).erase(pathAt, launcherPath.size());
    std::vector<size_t>
        allocations; // where each allocation of the start-up is in the whole run's log
    for (size_t line = 0; line < whole.size() && whole[line] != "copy"; ++line) {
        if (StartsWith(whole[line], "allocation "))
            allocations.push_back(line);
    }
    ASSERT_FALSE(allocations.empty());

    for (size_t n = 1; n <= allocations.size(); ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " +
                     std::to_string(allocations.size()) + " fails");
        const int stoppedAt = RowAt(whole, allocations[n - 1]);
        const ScopedVariable failing(L"KIVO_FAIL_ALLOCATION", std::to_wstring(n));
        const SeamLog log;
        std::string output;
        RunAndClose(
            [&](const ProgramRun& run, HWND dialog) {
                output = run.Output();
                // The rows before keep what they were given; the rest only their labels.
                std::vector<ListRow> expected = finished;
                for (size_t row = static_cast<size_t>(stoppedAt); row < expected.size(); ++row)
                    expected[row] = {finished[row].label, kUnticked, L""};
                EXPECT_EQ(ListViewReader(GetDlgItem(dialog, kStatusList)).Rows(), expected);
                // It answers: a message sent to it comes back.
                DWORD_PTR result = 0;
                EXPECT_NE(SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, Deadline(5000),
                                              &result),
                          0);
                // Copied, each row answered is as in the whole run, what its check looked at
                // included, the rows never answered are not checked, and the probe's line is there
                // where it was written.
                ASSERT_TRUE(CopyFromDialog(dialog)) << "the dialog never copied";
                std::vector<std::wstring> rowLines = finishedLines;
                for (size_t row = static_cast<size_t>(stoppedAt); row < rowLines.size(); ++row)
                    rowLines[row] = finished[row].label + L"\t미확인";
                for (const std::wstring& line : LinesOf(FromUtf8(output)))
                    rowLines.push_back(line);
                const std::vector<std::wstring> copied = LinesOf(ReadClipboard().unicode);
                ASSERT_EQ(copied.size(), 3 + rowLines.size());
                EXPECT_EQ(std::vector<std::wstring>(copied.begin() + 3, copied.end()), rowLines);
            },
            kSeamedProgram);

        const std::vector<std::string> lines = log.Lines();
        const auto failed =
            std::find(lines.begin(), lines.end(), "allocation " + std::to_string(n) + " failed");
        ASSERT_NE(failed, lines.end());
        // No probe of a later row was asked once memory had run out.
        for (const std::string& call : ProbeCalls({failed, lines.end()}))
            EXPECT_LE(RowOfCall(call, machine.launcher.installFolder()), stoppedAt) << call;
        // Exactly one complete line wherever the firewall probe ran, and none where it did not.
        if (std::none_of(lines.begin(), lines.end(),
                         [](const std::string& line) { return StartsWith(line, "firewall ("); }))
            EXPECT_EQ(output, "");
        else
            EXPECT_EQ(output, stoppedAt == 1 ? lineWithoutPath : probeLine);
    }
}

// Rules that Windows enforces and Wine does not: Wine grants any access to any key and accepts
// flags that Windows treats otherwise, so only the arguments themselves show a break.
TEST(CheckSequence, CallsThePlatformWithTheArgumentsWindowsHoldsItTo)
{
    const SeamLog log;
    RunAndClose([](const ProgramRun&, HWND) {}, kSeamedProgram);
    const std::vector<std::string> lines = log.Lines();
    const struct {
        const char* rule;
        const char* call; // how its lines begin
        const char* line;
    } calls[] = {
        // A standard user cannot open the key for writing on Windows: asking for more than
        // KEY_QUERY_VALUE fails there, and row 4 would never tick.
        {"RegOpenKeyExW: HKEY_LOCAL_MACHINE, options 0, KEY_QUERY_VALUE alone", "registry ",
         "registry SOFTWARE\\Tolvek\\Kivo Family\\Namespace\\VUSK-exe\\bin (HKEY_LOCAL_MACHINE, "
         "options 0x0, access 0x1)"},
        {"CreateToolhelp32Snapshot: TH32CS_SNAPPROCESS, process 0", "snapshot (",
         "snapshot (flags 0x2, process 0x0)"},
        {"CoInitializeEx: no reserved pointer, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE",
         "apartment (", "apartment (reserved 0x0, flags 0x6)"},
        {"CoCreateInstance: no outer object, CLSCTX_INPROC_SERVER", "firewall (",
         "firewall (outer 0x0, context 0x1)"},
        {"SHGetSpecialFolderPathW: no owner window, CSIDL_PROGRAM_FILES, no creation", "folder (",
         "folder (owner 0x0, csidl 0x26, create 0x0)"},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.rule);
        std::vector<std::string> made;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(made),
                     [&](const std::string& line) { return StartsWith(line, call.call); });
        EXPECT_EQ(made, std::vector<std::string>{call.line});
    }
}

TEST(MainDialog, DrawsTheIconCentredWhileMinimised)
{
    if (IsWineWow64())
        GTEST_SKIP() << "Wine's wow64 mode loads no icons: the window icon is null there";
    const SeamLog log;
    RunAndClose(
        [&](const ProgramRun&, HWND dialog) {
            // Wine paints no minimised window without a window manager: the test asks for the
            // painting itself. The dialog box shows its dialog normally the first time its message
            // queue is empty, which restores a dialog minimised before then (seen with both cores
            // busy): minimised and painted again until it was minimised before the paint and
            // still is after it, so that nothing restored it in between.
            DWORD_PTR result = 0;
            ASSERT_TRUE(WaitUntil([&] {
                if (IsIconic(dialog) == FALSE)
                    ShowWindow(dialog, SW_MINIMIZE);
                return IsIconic(dialog) != FALSE &&
                       SendMessageTimeoutW(dialog, WM_PAINT, 0, 0, SMTO_NORMAL, Deadline(5000),
                                           &result) != 0 &&
                       IsIconic(dialog) != FALSE;
            })) << "the dialog was never painted while it stayed minimised";
            // The paint is done when the send returns.
            std::string drawn;
            for (const std::string& line : log.Lines()) {
                if (StartsWith(line, "icon "))
                    drawn = line;
            }
            int x = 0;
            int y = 0;
            int same = 0;
            int width = -1;
            int height = -1;
            ASSERT_EQ(
                std::sscanf(drawn.c_str(), "icon %d %d %d %d %d", &x, &y, &same, &width, &height),
                5)
                << "no icon drawn: " << drawn;
            EXPECT_EQ(same, 1) << "not the window icon";
            // Centred in the client area, in signed arithmetic with the quotient truncated toward
            // zero: Wine gives a minimised window no client area, so this is the -15 case.
            SCOPED_TRACE("client area " + std::to_string(width) + " x " + std::to_string(height));
            EXPECT_EQ(x, (width - GetSystemMetrics(SM_CXICON) + 1) / 2);
            EXPECT_EQ(y, (height - GetSystemMetrics(SM_CYICON) + 1) / 2);
            ShowWindow(dialog, SW_RESTORE);
        },
        kSeamedProgram);
}

// As where the process list cannot be read: the program ends before its dialog shows, after rows 0
// to 2 and the firewall line, and row 4 is never asked.
TEST(CheckSequence, EndsWithStatusOneBeforeTheDialogShowsWhereTheProcessListCannotBeRead)
{
    const InstalledMachine machine;
    const ScopedVariable failing(L"KIVO_FAIL_SNAPSHOT", L"1");
    const SeamLog log;
    // The probe, hooked into the program before it runs, notes the dialog's first showing.
    std::optional<ProbeHook> probe;
    ProgramRun run({}, kSeamedProgram, [&](DWORD mainThread) { probe.emplace(mainThread); });
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(probe->IsSet());
    EXPECT_TRUE(run.EndsWithStatus(1));
    EXPECT_EQ(GetFileAttributesW(ProbeFirstShowPath(run.ProcessId()).c_str()),
              INVALID_FILE_ATTRIBUTES)
        << "the dialog was shown";
    EXPECT_EQ(run.Output(), "Authorized application " +
                                Utf8(machine.launcher.installFolder() + L"\\KivoWebLauncher.exe") +
                                " is disabled in the firewall.\r\n");
    const std::vector<std::string> lines = log.Lines();
    const std::vector<std::string> calls = ProbeCalls(lines);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "snapshot") << "a probe was asked after the process list";
    std::vector<std::string> sentences;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(sentences),
                 [](const std::string& line) { return StartsWith(line, "sentence "); });
    EXPECT_EQ(sentences, (std::vector<std::string>{"sentence 0", "sentence 1", "sentence 2"}));
}

const wchar_t kTestText[] = L"시험 글 test text";

// The log's lines from the latest Copy command on.
std::vector<std::string> SinceCopy(const std::vector<std::string>& lines)
{
    const auto copy = std::find(lines.rbegin(), lines.rend(), "copy");
    return {copy.base(), lines.end()};
}

// Presses Ctrl+C and waits until the program has beeped that it copied nothing.
testing::AssertionResult CopyFailsWithABeep(HWND dialog, const SeamLog& log)
{
    if (!BringToFront(dialog))
        return testing::AssertionFailure() << "the dialog did not come to the front";
    PressKey('C', {VK_CONTROL});
    if (WaitUntil([&] {
            const std::vector<std::string> lines = log.Lines();
            return std::find(lines.begin(), lines.end(), "beep (type 0x0)") != lines.end();
        }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no beep";
}

// Where an allocation made for the copy fails, in turn for each: the text, the clipboard's data,
// the locale.
TEST(Copy, CopiesNothingWhereMemoryRunsOutWhileTheTextIsBuilt)
{
    const InstalledMachine machine;
    size_t allocations = 0;
    {
        const SeamLog log;
        RunAndClose([](const ProgramRun&, HWND dialog) { ASSERT_TRUE(CopyFromDialog(dialog)); },
                    kSeamedProgram);
        const std::vector<std::string> copying = SinceCopy(log.Lines());
        allocations = static_cast<size_t>(
            std::count_if(copying.begin(), copying.end(),
                          [](const std::string& line) { return StartsWith(line, "allocation "); }));
    }
    ASSERT_GT(allocations, 0u);
    for (size_t n = 1; n <= allocations; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of the copy's " +
                     std::to_string(allocations) + " fails");
        ASSERT_TRUE(PutOnClipboard(kTestText));
        const DWORD sequence = GetClipboardSequenceNumber();
        const ScopedVariable failing(L"KIVO_FAIL_COPY_ALLOCATION", std::to_wstring(n));
        const SeamLog log;
        RunAndClose(
            [&](const ProgramRun&, HWND dialog) {
                const ListViewReader list(GetDlgItem(dialog, kStatusList));
                const std::vector<ListRow> rows = list.Rows();
                ASSERT_TRUE(CopyFailsWithABeep(dialog, log));
                EXPECT_EQ(list.Rows(), rows);
                DWORD_PTR result = 0;
                EXPECT_NE(SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, Deadline(5000),
                                              &result),
                          0);
            },
            kSeamedProgram);
        const std::vector<std::string> copying = SinceCopy(log.Lines());
        EXPECT_NE(std::find_if(copying.begin(), copying.end(),
                               [](const std::string& line) {
                                   return StartsWith(line, "allocation ") &&
                                          line.find(" failed") != std::string::npos;
                               }),
                  copying.end());
        EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "the clipboard was written";
        EXPECT_EQ(ReadClipboard().unicode, kTestText);
    }
}

// A window as the log names it, in hexadecimal.
std::string AsLogged(HWND window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    return text;
}

struct ClipboardOpening {
    const char* name;
    // How many of the program's tries to open the clipboard fail.
    int failing;
    bool copied;
};

const ClipboardOpening kOpenings[] = {
    {"nine tries fail: the tenth copies", 9, true},
    {"ten tries fail: nothing copied", 10, false},
};

void CheckOpening(const ClipboardOpening& opening)
{
    const ScopedVariable failing(L"KIVO_FAIL_CLIPBOARD_OPENS", std::to_wstring(opening.failing));
    ASSERT_TRUE(PutOnClipboard(kTestText));
    const DWORD sequence = GetClipboardSequenceNumber();
    const SeamLog log;
    std::string owner;
    RunAndClose(
        [&](const ProgramRun&, HWND dialog) {
            owner = AsLogged(dialog);
            if (opening.copied)
                ASSERT_TRUE(CopyFromDialog(dialog)) << "the dialog never took the clipboard";
            else
                ASSERT_TRUE(CopyFailsWithABeep(dialog, log));
        },
        kSeamedProgram);

    // Tried with the dialog's window, 50 ms apart, everything allocated before the first try.
    const std::string open = "clipboard open (owner " + owner + ")";
    std::vector<std::string> expected;
    for (int tried = 1; tried <= 10 && tried <= opening.failing + 1; ++tried) {
        if (tried > 1)
            expected.push_back("pause 50");
        expected.push_back(open + (tried <= opening.failing ? " failed" : ""));
    }
    if (!opening.copied)
        expected.push_back("beep (type 0x0)");
    std::vector<std::string> copying = SinceCopy(log.Lines());
    const auto firstOpen =
        std::find_if(copying.begin(), copying.end(),
                     [](const std::string& line) { return StartsWith(line, "clipboard open "); });
    EXPECT_EQ(std::vector<std::string>(firstOpen, copying.end()), expected);
    if (opening.copied) {
        EXPECT_EQ(LinesOf(ReadClipboard().unicode).size(), 9u);
    } else {
        EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "the clipboard was written";
        EXPECT_EQ(ReadClipboard().unicode, kTestText);
    }
}

TEST(Copy, TriesToOpenTheClipboardTenTimesFiftyMillisecondsApart)
{
    for (const ClipboardOpening& opening : kOpenings) {
        SCOPED_TRACE(opening.name);
        CheckOpening(opening);
    }
}

} // namespace
