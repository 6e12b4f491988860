// Both programs across the table of machine states, one run of each per machine: the dialog's
// status list as its user reads it and the line it writes to standard output, the text Ctrl+C
// copies from it, and the console program's text and JSON, all against what the machine was set
// up to hold. The table is cut into parts, each a case of its own, so that its runs spread over
// the workers.
#include "e2e/console_expect.h"
#include "e2e/copied_text.h"
#include "e2e/machine_expectations.h"
#include "e2e/machines.h"
#include "support/clipboard_reader.h"
#include "support/fake_netfw_registration.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kStatusList = 1001;

// The fake firewall's log, but for its reference counting: what the program asked of it.
std::vector<std::string> CallsOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> calls;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(calls),
                 [](const std::string& line) {
                     return line.rfind("addref ", 0) != 0 && line.rfind("release ", 0) != 0;
                 });
    return calls;
}

void CheckDialog(const Machine& machine, const ArrangedMachine& arranged,
                 const MachineExpectations& expected)
{
    ProgramRun run;
    ASSERT_TRUE(run.Started());
    const HWND dialog = run.WaitForMainDialog();
    ASSERT_TRUE(dialog) << "the dialog did not show";
    EXPECT_EQ(ListViewReader(GetDlgItem(dialog, kStatusList)).Rows(), expected.rows);
    const DWORD uiThread = GetWindowThreadProcessId(dialog, nullptr);
    ASSERT_TRUE(CopyFromDialog(dialog)) << "the dialog never copied";
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(run.Ends());
    EXPECT_EQ(run.Output(), expected.output);

    // After the name, the Windows and the time: a line for each row, and the probe's line as it
    // went to standard output.
    std::vector<std::wstring> rowLines;
    for (const std::wstring& line : expected.rowLines)
        rowLines.push_back(line + L"\r\n");
    rowLines.push_back(FromUtf8(expected.output));
    const std::vector<std::wstring> copied = CopiedLines(ReadClipboard().unicode);
    ASSERT_EQ(copied.size(), 3 + rowLines.size());
    EXPECT_EQ(std::vector<std::wstring>(copied.begin() + 3, copied.end()), rowLines);

    if (const auto& firewall = arranged.firewall()) {
        // The manager is made by the dialog's own thread, in the single-threaded apartment that
        // the check sequence enters there (in another apartment, COM would make it on a thread
        // of its own), and the launcher is looked up only when the authorised applications were
        // obtained.
        std::vector<std::string> calls = {"create thread=" + std::to_string(uiThread) + " sta=1"};
        if (machine.obtained > kFakeApplications)
            calls.push_back("item " + LauncherPath());
        const std::vector<std::string> lines = firewall->LogLines();
        EXPECT_EQ(CallsOf(lines), calls);
        // Through the whole program, not only its probe: the check sequence's profile included.
        EXPECT_TRUE(ReleasedOnceEachInOrder(EventsOfLog(lines), machine.obtained));
    }
}

void CheckConsoleProgram(const MachineExpectations& expected)
{
    ConsoleExpectations console;
    for (const std::wstring& line : expected.rowLines)
        console.rowLines.push_back(Utf8(line));
    console.rowObjects = expected.rowObjects;
    console.firewallLine = expected.firewallLine;
    console.allTicked = std::all_of(expected.rows.begin(), expected.rows.end(),
                                    [](const ListRow& row) { return row.checkState == 0x2000; });
    const struct {
        const char* name;
        const wchar_t* arguments;
        void (*expect)(const TimedRun& timed, const ConsoleExpectations& expected);
    } forms[] = {
        {"text", L"", ExpectText},
        {"JSON", L"--json", ExpectJson},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const TimedRun timed = RunTimed(form.arguments);
        ExpectRowsStatus(timed.run, console.allTicked);
        form.expect(timed, console);
    }
}

void CheckMachine(const Machine& machine)
{
    const ArrangedMachine arranged(machine);
    ASSERT_TRUE(arranged.Ready());
    const MachineExpectations expected = ExpectationsOf(machine, arranged);
    {
        SCOPED_TRACE("the dialog");
        CheckDialog(machine, arranged, expected);
    }
    SCOPED_TRACE("the console program");
    CheckConsoleProgram(expected);
}

// A part of a table: its machines from first, count of them.
struct TablePart {
    const std::vector<Machine>* table;
    size_t first;
    size_t count;
};

// Three machines a case: each machine is seconds of runs in the emulated machine, and the cases are
// dealt among the program's parts, which CTest spreads over the workers (tests/CMakeLists.txt).
std::vector<TablePart> PartsOf(const std::vector<Machine>& table)
{
    constexpr size_t kPerPart = 3;
    std::vector<TablePart> parts;
    for (size_t first = 0; first < table.size(); first += kPerPart)
        parts.push_back({&table, first, std::min(kPerPart, table.size() - first)});
    return parts;
}

// As GoogleTest names the case's parameter, where it lists the case or reports it failed.
void PrintTo(const TablePart& part, std::ostream* out)
{
    *out << (*part.table)[part.first].name << " and on";
}

std::string PartName(const testing::TestParamInfo<TablePart>& info)
{
    return "machines_" + std::to_string(info.param.first + 1) + "_to_" +
           std::to_string(info.param.first + info.param.count);
}

void CheckPart(const TablePart& part)
{
    for (size_t at = part.first; at < part.first + part.count; ++at) {
        const Machine& machine = (*part.table)[at];
        SCOPED_TRACE(machine.name);
        CheckMachine(machine);
    }
}

class Machines : public testing::TestWithParam<TablePart> {};
class MachinesOn64BitWindows : public testing::TestWithParam<TablePart> {};

} // namespace

TEST_P(Machines, BothProgramsAnswerEachAsItIs)
{
    CheckPart(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Table, Machines, testing::ValuesIn(PartsOf(kMachines)), PartName);

TEST_P(MachinesOn64BitWindows, BothProgramsSayWhatEachCheckLookedAt)
{
    CheckPart(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Evidence, MachinesOn64BitWindows,
                         testing::ValuesIn(PartsOf(kEvidenceMachines)), PartName);
