// The console program's endings where the platform fails it, seen through its copy with the
// platform substitutes of program_seams.cpp: the process list that cannot be read, and memory
// running out at each allocation from the start of the checks to the output. Either way standard
// output holds nothing, so that a script never takes a part for the result.
#include "e2e/console_run.h"
#include "e2e/machines.h"
#include "e2e/program_run.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kSeamedProgram[] = L"KivoWebLauncherCheckSeamed.exe";

// The checks make the same allocations whichever form is asked for, so only one form's runs fail
// those too.
const struct {
    const char* name;
    const wchar_t* arguments;
    bool checksToo;
} kForms[] = {
    {"text", L"", false},
    {"JSON", L"--json", true},
};

// The log of the seamed program's runs (program_seams.cpp).
class SeamLog : public ScopedLogFile {
public:
    SeamLog() : ScopedLogFile(L"KIVO_SEAM_LOG", L"console-seam-log.txt") {}
};

bool StartsWith(const std::string& text, const char* start)
{
    return text.rfind(start, 0) == 0;
}

// Everything in place, so that every probe runs to its end and makes all its allocations.
const Machine& EverythingInPlace()
{
    const Machine& machine = kMachines.front();
    EXPECT_STREQ(machine.ticks, "xxxxx") << machine.name;
    return machine;
}

} // namespace

TEST(ConsoleProgram, EndsWithStatusOneAndSaysSoWhenTheProcessListCannotBeRead)
{
    const ArrangedMachine arranged(EverythingInPlace());
    ASSERT_TRUE(arranged.Ready());
    const ScopedVariable failing(L"KIVO_FAIL_SNAPSHOT", L"1");
    for (const auto& form : kForms) {
        SCOPED_TRACE(form.name);
        const SeamLog log;
        const ConsoleRun run = RunConsoleProgram(form.arguments, kSeamedProgram);
        ASSERT_TRUE(run.ended) << run.failure;
        const std::vector<std::string> lines = log.Lines();
        ASSERT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return StartsWith(line, "snapshot (");
        })) << "the snapshot was never asked for";
        EXPECT_EQ(run.status, 1u);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(
            run.errors,
            Utf8(L"프로세스 목록을 읽을 수 없습니다.\r\nThe process list cannot be read.\r\n"));
    }
}

TEST(ConsoleProgram, EndsWithStatusFourAndSaysSoWhereverMemoryRunsOut)
{
    const ArrangedMachine arranged(EverythingInPlace());
    ASSERT_TRUE(arranged.Ready());
    for (const auto& form : kForms) {
        SCOPED_TRACE(form.name);
        // A run where memory holds, for the allocations the checks and the output make: every
        // line of its log but the allocations is a platform call of the checks.
        std::vector<std::string> whole;
        {
            const SeamLog log;
            const ConsoleRun run = RunConsoleProgram(form.arguments, kSeamedProgram);
            ASSERT_TRUE(run.ended) << run.failure;
            ASSERT_EQ(run.status, 0u) << run.output << run.errors;
            whole = log.Lines();
        }
        const auto isAllocation = [](const std::string& line) {
            return StartsWith(line, "allocation ");
        };
        const auto lastCall = std::find_if_not(whole.rbegin(), whole.rend(), isAllocation).base();
        const auto checks =
            static_cast<size_t>(std::count_if(whole.begin(), lastCall, isAllocation));
        const auto allocations =
            static_cast<size_t>(std::count_if(whole.begin(), whole.end(), isAllocation));
        ASSERT_LT(checks, allocations) << "the output made no allocation";
        // Each allocation of the checks stops them at a step of its own. The output's texts are
        // given up together where any one could not be made, before anything is written: its
        // first and last allocations show that, and each between would show it again at the cost
        // of a run of the program.
        std::vector<size_t> failed;
        for (size_t n = 1; form.checksToo && n <= checks; ++n)
            failed.push_back(n);
        failed.push_back(checks + 1);
        if (allocations > checks + 1)
            failed.push_back(allocations);
        for (const size_t n : failed) {
            SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations) +
                         " fails");
            const ScopedVariable failing(L"KIVO_FAIL_ALLOCATION", std::to_wstring(n));
            const SeamLog log;
            const ConsoleRun run = RunConsoleProgram(form.arguments, kSeamedProgram);
            ASSERT_TRUE(run.ended) << run.failure;
            const std::vector<std::string> lines = log.Lines();
            ASSERT_NE(std::find(lines.begin(), lines.end(),
                                "allocation " + std::to_string(n) + " failed"),
                      lines.end());
            EXPECT_EQ(run.status, 4u);
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(run.errors, Utf8(L"메모리가 부족합니다.\r\nOut of memory.\r\n"));
        }
    }
}
