// The console program's benchmark: the time of its whole run, from just before CreateProcessW
// until the process has ended, against its platform floor, which makes the same platform calls
// without the program's code (bench/console_floor.cpp). The two take turns, so that whatever else
// the machine does falls on both alike; each round gives the program's ratio to the floor, and
// their spread (median and quartiles) is printed with the verdict it supports. Both write their
// text to a file, NUL. The last line gives the figures that compare runs, for a script to read.
#include "bench/print.h"
#include "bench/spread.h"
#include "support/processes.h"
#include "support/test_handles.h"
#include "support/test_paths.h"
#include "support/waits.h"

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Enough rounds that two runs on a quiet machine give the same verdict; a run is short.
constexpr int kRounds = 101;
constexpr DWORD kRunTimeoutMs = 30000;
// The build, as the README names it.
constexpr const char* kBuild = sizeof(void*) == 8 ? "x64" : "x86";

struct Program {
    const char* name;
    const wchar_t* fileName;
};
enum ProgramIndex {
    kPlatformFloor,
    kReal,
    kProgramCount
};
constexpr Program kPrograms[kProgramCount] = {
    {"platform floor", L"bench_console_floor.exe"},
    {"program", L"KivoWebLauncherCheck.exe"},
};
// The program's own code may add at most 3% to the platform calls it makes.
constexpr double kRunGoal = 1.03;

// Starts the program with its output to the given file and waits for its end. Gives the time in
// ms, or nothing after saying on stderr what went wrong: a run that answers ends with status 0
// (every row ticked) or 2.
std::optional<double> MeasureOneRun(const Program& program, HANDLE output)
{
    const std::wstring path = ThisProgramFolder() + L"\\" + program.fileName;
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION started = {};

    const Clock::time_point start = Clock::now();
    if (StartProcess(path.c_str(), commandLine.data(), TRUE, nullptr, startup, started) == FALSE) {
        Print(stderr, "%ls: CreateProcessW failed, error %lu\n", program.fileName, GetLastError());
        return std::nullopt;
    }
    CloseHandle(started.hThread);
    const UniqueKernelHandle process(started.hProcess);
    if (WaitForSingleObject(process.get(), Deadline(kRunTimeoutMs)) != WAIT_OBJECT_0) {
        Print(stderr, "%ls: did not end in time\n", program.fileName);
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), INFINITE);
        return std::nullopt;
    }
    const Clock::time_point end = Clock::now();
    DWORD status = 0;
    GetExitCodeProcess(process.get(), &status);
    if (status != 0 && status != 2) {
        Print(stderr, "%ls: ended with status %lu\n", program.fileName, status);
        return std::nullopt;
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main()
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    // The text is not a figure: both programs write it to nowhere.
    const UniqueFileHandle nowhere(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE,
                                               &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!nowhere) {
        Print(stderr, "console_bench: cannot open NUL, error %lu\n", GetLastError());
        return 1;
    }

    // One untimed run of each first: the first start after a build reads the files from disk.
    for (const Program& program : kPrograms) {
        if (!MeasureOneRun(program, nowhere.get()))
            return 1;
    }
    std::vector<double> times[kProgramCount];
    std::vector<double> ratios;
    for (int round = 1; round <= kRounds; ++round) {
        double run[kProgramCount] = {};
        for (size_t index = 0; index < kProgramCount; ++index) {
            const std::optional<double> milliseconds =
                MeasureOneRun(kPrograms[index], nowhere.get());
            if (!milliseconds)
                return 1;
            run[index] = *milliseconds;
            times[index].push_back(*milliseconds);
        }
        ratios.push_back(run[kReal] / run[kPlatformFloor]);
    }

    Print(stdout, "Console program's whole run (%d rounds, the %d programs in turn)\n", kRounds,
          static_cast<int>(kProgramCount));
    Print(stdout, "  %-52s %9s  %9s  %9s\n", "", "quartile1", "median", "quartile3");
    for (size_t index = 0; index < kProgramCount; ++index)
        PrintSpread(std::string(kPrograms[index].name) + ", ms", times[index], 1);
    PrintSpread("program/platform floor: round's ratio", ratios, 3);
    const double median = Quantile(ratios, 0.5);
    Print(stdout,
          "Goal: console program's whole run, median ratio program/platform floor at most %.2f: "
          "%s (%.3f; quartiles %.3f and %.3f)\n",
          kRunGoal, median <= kRunGoal ? "met" : "missed", median, Quantile(ratios, 0.25),
          Quantile(ratios, 0.75));
    Print(stdout,
          "kivo-bench %s console_run_ratio=%.3f console_run_ratio_q1=%.3f "
          "console_run_ratio_q3=%.3f\n",
          kBuild, median, Quantile(ratios, 0.25), Quantile(ratios, 0.75));
    return 0;
}
