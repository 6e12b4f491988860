// Both programs across the table of machine states, one run of each per machine: the dialog's
// status list as its user reads it and the line it writes to standard output, the text Ctrl+C
// copies from it, and the console program's text and JSON, all against what the machine was set
// up to hold. Each machine is a case of its own.
#include "e2e/console_expect.h"
#include "e2e/copied_text.h"
#include "e2e/machine_expectations.h"
#include "e2e/machines.h"
#include "support/clipboard_reader.h"
#include "support/fake_netfw_registration.h"
#include "support/this_windows.h"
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
    std::vector<std::wstring> rowLines = expected.rowLines;
    rowLines.push_back(FromUtf8(expected.firewallLine));
    const std::vector<std::wstring> copied = LinesOf(ReadClipboard().unicode);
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
                                    [](const ListRow& row) { return row.checkState == kTicked; });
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

// A case a machine, named by an identifier made of its name (letters, digits and _ alone, as
// GoogleTest asks), so that a failure and a GTEST_FILTER name one machine; the program's parts
// spread the cases over the workers (PARTS, tests/e2e/CMakeLists.txt).
std::string CaseName(const testing::TestParamInfo<Machine>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        const bool letterOrDigit =
            (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (letterOrDigit)
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    if (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

class Machines : public testing::TestWithParam<Machine> {};
class MachinesOn64BitWindows : public testing::TestWithParam<Machine> {};

} // namespace

// As GoogleTest names the case's parameter where it reports the case failed.
void PrintTo(const Machine& machine, std::ostream* out)
{
    *out << machine.name;
}

TEST_P(Machines, BothProgramsAnswerEachAsItIs)
{
    CheckMachine(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Table, Machines, testing::ValuesIn(kMachines), CaseName);

TEST_P(MachinesOn64BitWindows, BothProgramsSayWhatEachCheckLookedAt)
{
    SKIP_UNLESS_WINDOWS_IS(64);
    CheckMachine(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Evidence, MachinesOn64BitWindows, testing::ValuesIn(kEvidenceMachines),
                         CaseName);
