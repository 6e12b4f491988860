// The status list of the real program as its user reads it, for machines arranged in the prefix
// beforehand, the one line each run writes to standard output, and both as Ctrl+C copies them.
#include "e2e/copied_text.h"
#include "e2e/machines.h"
#include "e2e/program_run.h"
#include "support/clipboard_reader.h"
#include "support/fake_netfw_registration.h"
#include "support/prefix_fixtures.h"
#include "support/processes.h"
#include "support/test_paths.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>

namespace {

constexpr int kStatusList = 1001;
constexpr UINT kTicked = 0x2000;
constexpr UINT kUnticked = 0x1000;

struct RowTexts {
    const wchar_t* label;
    const wchar_t* pass;
    const wchar_t* fail;
};
const RowTexts kRowTexts[] = {
    {L"시작프로그램", L"시작 프로그램 등록되어 있습니다..", L"시작 프로그램 등록되지 않았습니다."},
    {L"방화벽", nullptr, nullptr}, // three sentences: each machine names its own
    {L"Launcher 설치", L"KivoWebLauncher 가 설치되어 있습니다.",
     L"KivoWebLauncher 가 설치되어 있지 않습니다."},
    {L"실행유무", L"KivoWebLauncher 가 실행 중 입니다.",
     L"KivoWebLauncher 가 실행 중 이 아닙니다."},
    {L"Pellum 설치", L"Pellum 가 설치되어 있습니다.", L"Pellum 가 설치되어 있지 않습니다."},
};

std::vector<ListRow> ExpectedRows(const Machine& machine)
{
    std::vector<ListRow> rows;
    for (size_t row = 0; row < std::size(kRowTexts); ++row) {
        const RowTexts& texts = kRowTexts[row];
        const bool ticked = machine.ticks[row] == 'x';
        const wchar_t* sentence = ticked ? texts.pass : texts.fail;
        rows.push_back({texts.label, ticked ? kTicked : kUnticked,
                        row == 1 ? machine.firewallSentence : sentence});
    }
    return rows;
}

// The bytes the line becomes in the output file: standard output is in text mode, where the C
// run time writes each newline as CR LF, on Windows as under Wine.
std::string ExpectedOutput(const Machine& machine)
{
    std::string line = machine.line;
    if (const size_t at = line.find("%s"); at != std::string::npos)
        line.replace(at, 2, LauncherPath());
    line.insert(line.size() - 1, 1, '\r');
    return line;
}

void CheckMachine(const Machine& machine)
{
    const ArrangedMachine arranged(machine);
    ASSERT_TRUE(arranged.Ready());
    ProgramRun run;
    ASSERT_TRUE(run.Started());
    const HWND dialog = run.WaitForMainDialog();
    ASSERT_TRUE(dialog) << "the dialog did not show";

    const std::vector<ListRow> rows = ExpectedRows(machine);
    EXPECT_EQ(ListViewReader(GetDlgItem(dialog, kStatusList)).Rows(), rows);
    const DWORD uiThread = GetWindowThreadProcessId(dialog, nullptr);
    ASSERT_TRUE(CopyFromDialog(dialog)) << "the dialog never took the clipboard";
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(run.Ends());
    EXPECT_EQ(run.Output(), ExpectedOutput(machine));

    // After the name, the Windows and the time: a line for each row as it shows, and the probe's
    // line as it went to standard output (where text mode ends it with CR LF).
    std::vector<std::wstring> copiedRows;
    std::transform(rows.begin(), rows.end(), std::back_inserter(copiedRows), RowLine);
    copiedRows.push_back(FromUtf8(ExpectedOutput(machine)));
    const std::vector<std::wstring> copied = CopiedLines(ReadClipboard().unicode);
    ASSERT_EQ(copied.size(), 3 + copiedRows.size());
    EXPECT_EQ(std::vector<std::wstring>(copied.begin() + 3, copied.end()), copiedRows);

    if (const auto& firewall = arranged.firewall()) {
        // The manager is made by the dialog's own thread, in the single-threaded apartment that
        // the check sequence enters there (in another apartment, COM would make it on a thread
        // of its own), and the launcher is looked up only when the authorised applications were
        // obtained.
        std::vector<std::string> expected = {"create thread=" + std::to_string(uiThread) +
                                             " sta=1"};
        if (machine.obtained > kFakeApplications)
            expected.push_back("item " + LauncherPath());
        const std::vector<std::string> lines = firewall->LogLines();
        std::vector<std::string> calls;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(calls),
                     [](const std::string& line) {
                         return line.rfind("addref ", 0) != 0 && line.rfind("release ", 0) != 0;
                     });
        EXPECT_EQ(calls, expected);
        // Through the whole program, not only its probe: the check sequence's profile included.
        EXPECT_TRUE(ReleasedOnceEachInOrder(EventsOfLog(lines), machine.obtained));
    }
}

} // namespace

TEST(StatusList, ShowsEachMachineAsItIs)
{
    for (const Machine& machine : kMachines) {
        SCOPED_TRACE(machine.name);
        CheckMachine(machine);
    }
}

TEST(StatusList, HasTwoColumnsAndCheckBoxes)
{
    RunAndClose([&](const ProgramRun&, HWND dialog) {
        const ListViewReader list(GetDlgItem(dialog, kStatusList));
        ASSERT_TRUE(list.IsOpen());
        EXPECT_EQ(list.Columns(), (std::vector<ListColumn>{{L"상태", 150}, {L"설명", 350}}));
        // LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT and nothing else.
        EXPECT_EQ(list.ExtendedStyle(), 0x24u);
    });
}

#ifndef _WIN64
namespace {

// The launcher and the companion installed where the placement says, with its companion folder.
struct Installed {
    Installed(const std::wstring& programFiles, REGSAM registryView)
        : launcher(programFiles), companionKey(registryView)
    {
        const std::wstring& folder = companionFolder.path();
        companionKey.WriteInstallDirectory(
            REG_SZ, folder.c_str(), static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    }

    LauncherInstalled launcher;
    ScopedFolder companionFolder{TempPath(L"Pellum")};
    ScopedCompanionKey companionKey;
};

} // namespace

// The shipped program is 32-bit: on 64-bit Windows it sees the Program Files folder and registry
// view of 32-bit programs, and nothing of a launcher and companion installed in the 64-bit ones.
TEST(StatusListOn64BitWindows, SeesTheLauncherAndCompanionOnlyWhereThirtyTwoBitProgramsAre)
{
    const std::wstring programFiles32 = ProgramFilesFolder();
    const std::wstring programFiles64 = NativeProgramFilesFolder();
    ASSERT_FALSE(programFiles64.empty()) << "not a 64-bit Windows";
    ASSERT_NE(programFiles32, programFiles64);
    const struct {
        const char* name;
        const std::wstring& programFiles;
        REGSAM registryView;
        bool installed;
    } placements[] = {
        {"in the 64-bit places", programFiles64, KEY_WOW64_64KEY, false},
        {"in the 32-bit places", programFiles32, KEY_WOW64_32KEY, true},
    };
    for (const auto& placement : placements) {
        SCOPED_TRACE(placement.name);
        const Installed installed(placement.programFiles, placement.registryView);
        const ReadRun read = RunAndRead();
        ASSERT_EQ(read.rows.size(), std::size(kRowTexts));
        const UINT expected = placement.installed ? kTicked : kUnticked;
        EXPECT_EQ(read.rows[2].checkState, expected) << "launcher files";
        EXPECT_EQ(read.rows[4].checkState, expected) << "companion";
        // Wine's own firewall objects list no path; the line names the launcher where a 32-bit
        // program looks for it.
        EXPECT_EQ(read.output,
                  "Authorized application " + LauncherPath() + " is disabled in the firewall.\r\n");
    }
}

// On 32-bit Windows there is one Program Files folder and one registry view, with no
// WOW6432Node: the launcher and the companion installed there are found.
TEST(StatusListOn32BitWindows, FindsTheLauncherAndCompanionInTheOnlyProgramFilesAndRegistryView)
{
    BOOL wow64 = TRUE;
    ASSERT_NE(IsWow64Process(GetCurrentProcess(), &wow64), FALSE);
    ASSERT_EQ(wow64, FALSE) << "not a 32-bit Windows";
    ASSERT_TRUE(NativeProgramFilesFolder().empty());
    ASSERT_EQ(Utf8(ProgramFilesFolder()), "C:\\Program Files");

    const Installed installed(ProgramFilesFolder(), 0);
    UniqueRegKey redirected;
    EXPECT_NE(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node", 0, KEY_READ, redirected.put()),
        ERROR_SUCCESS)
        << "a WOW6432Node key on 32-bit Windows";
    const ReadRun read = RunAndRead();
    ASSERT_EQ(read.rows.size(), std::size(kRowTexts));
    EXPECT_EQ(read.rows[2].checkState, kTicked) << "launcher files";
    EXPECT_EQ(read.rows[4].checkState, kTicked) << "companion";
    EXPECT_EQ(read.output, "Authorized application C:\\Program Files\\Tolvek\\KivoWebLauncher\\"
                           "KivoWebLauncher.exe is disabled in the firewall.\r\n");
}
#endif
