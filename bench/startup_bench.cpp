// Start-up benchmark: the time from just before CreateProcessW until the main dialog is shown
// with its five rows filled, for the real program against its floors: the same template with
// nothing in its initialisation; that floor entering the COM apartment as the firewall check
// does; that floor loading the program's DLLs; and the platform floor, which makes the program's
// platform calls without the program's own code, also stopped before the list's set-up and before
// the probes. All take turns, so that whatever else the machine does falls on all alike; each
// round gives what each step adds and the program's ratios to the floors, and their spread
// (median and quartiles) is printed with the verdicts it supports. Each process's memory is read
// at the moment its dialog shows, and the program's is set against the platform floor's. The last
// line gives the figures that compare runs, for a script to read.
#include "bench/print.h"
#include "bench/spread.h"
#include "support/processes.h"
#include "support/test_paths.h"
#include "support/test_handles.h"
#include "support/waits.h"
#include "support/window_reader.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Enough rounds that two runs on a quiet machine give the same verdict.
constexpr int kRounds = 61;
constexpr size_t kStatusRows = 5;
constexpr int kStatusListId = 1001;
constexpr DWORD kRunTimeoutMs = 30000;
// The build, as the README names it.
constexpr const char* kBuild = sizeof(void*) == 8 ? "x64" : "x86";

struct Program {
    const char* name;
    const wchar_t* fileName;
    const wchar_t* argument; // or null
    // For a floor whose list stays empty, shown is ready.
    bool fillsRows;
};
enum ProgramIndex {
    kFloor,
    kFloorWithApartment,
    kFloorWithDlls,
    kPlatformFloorDialogOnly,
    kPlatformFloorWithoutProbes,
    kPlatformFloor,
    kReal,
    kProgramCount
};
constexpr Program kPrograms[kProgramCount] = {
    {"floor", L"bench_floor.exe", nullptr, false},
    {"floor entering the apartment", L"bench_floor_apartment.exe", nullptr, false},
    {"floor loading the program's DLLs", L"bench_floor_dlls.exe", nullptr, false},
    {"platform floor, dialog only", L"bench_floor_platform.exe", L"dialog-only", false},
    {"platform floor without its probes", L"bench_floor_platform.exe", L"no-probes", true},
    {"platform floor", L"bench_floor_platform.exe", nullptr, true},
    {"program", L"KivoWebLauncherManager.exe", nullptr, true},
};

// What one program takes beyond another in the same round.
struct Step {
    const char* name;
    ProgramIndex program;
    ProgramIndex beyond;
};
constexpr Step kSteps[] = {
    {"entering the apartment", kFloorWithApartment, kFloor},
    {"loading the program's DLLs", kFloorWithDlls, kFloor},
    {"dialog set-up", kPlatformFloorDialogOnly, kFloorWithDlls},
    {"list set-up", kPlatformFloorWithoutProbes, kPlatformFloorDialogOnly},
    {"probes", kPlatformFloor, kPlatformFloorWithoutProbes},
    {"the program's own code", kReal, kPlatformFloor},
    {"program beyond the floor", kReal, kFloor},
};

// The floors whose ratio to the program in each round is printed. The goal is the program's median
// ratio to the platform floor: its own code may add at most 3% to the platform calls it makes. The
// quartiles printed with the verdict say how firm it is: a goal met even by the upper quartile, or
// missed even by the lower one, is one that another run would give alike. The ratio to the empty
// floor is information only: the platform floor alone takes longer than that floor by more than
// any goal of the program's own could allow.
constexpr ProgramIndex kRatioFloors[] = {kFloor, kPlatformFloor};
constexpr size_t kPlatformFloorRatio = 1;
static_assert(kRatioFloors[kPlatformFloorRatio] == kPlatformFloor);
constexpr double kStartupGoal = 1.03;

// What a process holds when its dialog shows. Goal: the program's median beyond the platform
// floor's in its round at most 5% of the platform floor's median or 256 KiB, whichever is larger.
enum MemoryIndex {
    kPeakWorkingSet,
    kPrivateBytes,
    kMemoryCount
};
constexpr const char* kMemoryNames[kMemoryCount] = {"peak working set", "private bytes"};
constexpr double kMemoryShare = 0.05;
constexpr double kMemoryAllowanceKib = 256;

// One run: from just before CreateProcessW until ready, and the memory when the dialog showed.
struct RunFigures {
    double milliseconds;
    double memoryKib[kMemoryCount];
};

// The dialog window of the process being timed, as the creation hook saw it. Wine 8.0 sends no
// EVENT_OBJECT_SHOW, but it does send EVENT_OBJECT_CREATE: the hook names the window, and only its
// visibility is then polled. The hook is called out of context, from this thread's message
// retrieval, so nothing here is shared between threads.
struct CreationWatch {
    DWORD processId = 0;
    HWND dialog = nullptr;
};
CreationWatch watch;

void CALLBACK OnObjectCreate(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                             DWORD)
{
    if (watch.dialog || object != OBJID_WINDOW || child != CHILDID_SELF ||
        GetAncestor(window, GA_ROOT) != window)
        return;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (processId == watch.processId && std::wcscmp(className, L"#32770") == 0)
        watch.dialog = window;
}

struct WinEventHookTraits {
    using Type = HWINEVENTHOOK;
    static Type Empty() { return nullptr; }
    static void Close(Type hook) { UnhookWinEvent(hook); }
};
using UniqueWinEventHook = UniqueResource<WinEventHookTraits>;

bool RowsFilled(HWND dialog)
{
    const ListViewReader list(GetDlgItem(dialog, kStatusListId));
    const std::vector<ListRow> rows = list.Rows();
    return rows.size() == kStatusRows &&
           std::none_of(rows.begin(), rows.end(),
                        [](const ListRow& row) { return row.sentence.empty(); });
}

void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE)
        DispatchMessageW(&message);
}

// The process's committed private memory, summed over its address space: its private bytes as
// Windows counts them, but for the commit it charges for writable pages of mapped images and views.
// GetProcessMemoryInfo would give them whole, but Wine gives 0 when another process asks. Nothing
// if not even the first region could be read.
std::optional<SIZE_T> PrivateBytes(HANDLE process)
{
    SIZE_T total = 0;
    bool read = false;
    MEMORY_BASIC_INFORMATION region = {};
    // The walk ends where the address space does: there the query fails.
    for (const char* address = nullptr;
         VirtualQueryEx(process, address, &region, sizeof region) == sizeof region;
         address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        read = true;
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
    }
    if (!read)
        return std::nullopt;
    return total;
}

// Starts the program, waits until its dialog is ready, closes it and waits for the process to
// end. Gives its figures, or nothing after saying on stderr what went wrong.
std::optional<RunFigures> MeasureOneRun(const Program& program, HANDLE output)
{
    const std::wstring path = ThisProgramFolder() + L"\\" + program.fileName;
    std::wstring commandLine = L"\"" + path + L"\"";
    if (program.argument)
        commandLine += std::wstring(L" ") + program.argument;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION started = {};
    watch = {};

    const Clock::time_point start = Clock::now();
    if (StartProcess(path.c_str(), commandLine.data(), TRUE, nullptr, startup, started) == FALSE) {
        Print(stderr, "%ls: CreateProcessW failed, error %lu\n", program.fileName, GetLastError());
        return std::nullopt;
    }
    CloseHandle(started.hThread);
    const UniqueKernelHandle process(started.hProcess);
    watch.processId = started.dwProcessId;

    const DWORD timeoutMs = Deadline(kRunTimeoutMs);
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    const auto failed = [&](const char* what) {
        Print(stderr, "%ls: %s\n", program.fileName, what);
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), INFINITE);
        return std::optional<RunFigures>();
    };
    // Until the dialog exists, its creation or the process's end wakes this thread; from then on
    // it looks every millisecond.
    const HANDLE handle = process.get();
    while (!watch.dialog || IsWindowVisible(watch.dialog) == FALSE) {
        const DWORD wait =
            MsgWaitForMultipleObjects(1, &handle, FALSE, watch.dialog ? 1 : timeoutMs, QS_ALLINPUT);
        if (wait == WAIT_OBJECT_0)
            return failed("ended before its dialog showed");
        PumpMessages();
        if (Clock::now() > deadline)
            return failed("no dialog showed in time");
    }
    Clock::time_point readyAt = Clock::now();
    // Read before anything here looks into the process: reading its list borrows memory there.
    PROCESS_MEMORY_COUNTERS counters = {};
    if (GetProcessMemoryInfo(process.get(), &counters, sizeof counters) == FALSE)
        return failed("its memory counters could not be read");
    const std::optional<SIZE_T> privateBytes = PrivateBytes(process.get());
    if (!privateBytes)
        return failed("its address space could not be read");
    const HWND dialog = watch.dialog;
    if (FindMainDialog(watch.processId) != dialog)
        return failed("the dialog that showed is not the main dialog");
    // The rows are written while the dialog initialises, before it shows, so the first look
    // normally finds them filled and the moment it showed is the moment it was ready. Were any
    // still empty, the moment is when they are seen filled.
    while (program.fillsRows && !RowsFilled(dialog)) {
        if (WaitForSingleObject(process.get(), 1) != WAIT_TIMEOUT)
            return failed("ended before its rows were filled");
        if (Clock::now() > deadline)
            return failed("its rows were not filled in time");
        readyAt = Clock::now();
    }

    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    if (WaitForSingleObject(process.get(), timeoutMs) != WAIT_OBJECT_0)
        return failed("did not end after OK");
    return RunFigures{std::chrono::duration<double, std::milli>(readyAt - start).count(),
                      {static_cast<double>(counters.PeakWorkingSetSize) / 1024,
                       static_cast<double>(*privateBytes) / 1024}};
}

} // namespace

int main()
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    // The diagnostic lines are not figures: every program writes to nowhere.
    const UniqueFileHandle nowhere(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE,
                                               &inheritable, OPEN_EXISTING, 0, nullptr));
    const UniqueWinEventHook hook(SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr,
                                                  OnObjectCreate, 0, 0, WINEVENT_OUTOFCONTEXT));
    if (!nowhere || !hook) {
        Print(stderr, "startup_bench: cannot set up, error %lu\n", GetLastError());
        return 1;
    }

    // One untimed run of each first: the first start after a build reads the files from disk.
    for (const Program& program : kPrograms) {
        if (!MeasureOneRun(program, nowhere.get()))
            return 1;
    }
    std::vector<double> times[kProgramCount];
    std::vector<double> steps[std::size(kSteps)];
    std::vector<double> ratios[std::size(kRatioFloors)];
    std::vector<double> memory[kMemoryCount][kProgramCount];
    std::vector<double> memoryBeyond[kMemoryCount];
    for (int round = 1; round <= kRounds; ++round) {
        RunFigures run[kProgramCount] = {};
        for (size_t index = 0; index < kProgramCount; ++index) {
            const std::optional<RunFigures> figures =
                MeasureOneRun(kPrograms[index], nowhere.get());
            if (!figures)
                return 1;
            run[index] = *figures;
            times[index].push_back(figures->milliseconds);
            for (size_t kind = 0; kind < kMemoryCount; ++kind)
                memory[kind][index].push_back(figures->memoryKib[kind]);
        }
        for (size_t index = 0; index < std::size(kSteps); ++index)
            steps[index].push_back(run[kSteps[index].program].milliseconds -
                                   run[kSteps[index].beyond].milliseconds);
        for (size_t index = 0; index < std::size(kRatioFloors); ++index)
            ratios[index].push_back(run[kReal].milliseconds /
                                    run[kRatioFloors[index]].milliseconds);
        for (size_t kind = 0; kind < kMemoryCount; ++kind)
            memoryBeyond[kind].push_back(run[kReal].memoryKib[kind] -
                                         run[kPlatformFloor].memoryKib[kind]);
    }

    Print(stdout, "Start-up until the dialog shows, filled (%d rounds, the %d programs in turn)\n",
          kRounds, static_cast<int>(kProgramCount));
    Print(stdout, "  %-52s %9s  %9s  %9s\n", "", "quartile1", "median", "quartile3");
    for (size_t index = 0; index < kProgramCount; ++index)
        PrintSpread(std::string(kPrograms[index].name) + ", ms", times[index], 1);
    for (size_t index = 0; index < std::size(kSteps); ++index)
        PrintSpread(std::string(kSteps[index].name) + ": round's difference, ms", steps[index], 1);
    for (size_t index = 0; index < std::size(kRatioFloors); ++index)
        PrintSpread(std::string("program/") + kPrograms[kRatioFloors[index]].name +
                        ": round's ratio",
                    ratios[index], 3);
    const std::vector<double>& ratio = ratios[kPlatformFloorRatio];
    const double median = Quantile(ratio, 0.5);
    Print(stdout,
          "Goal: median ratio program/platform floor at most %.2f: %s (%.3f; quartiles %.3f and "
          "%.3f)\n",
          kStartupGoal, median <= kStartupGoal ? "met" : "missed", median, Quantile(ratio, 0.25),
          Quantile(ratio, 0.75));

    Print(stdout, "Memory when the dialog shows, KiB (the program beyond the platform floor: each "
                  "round's difference)\n");
    Print(stdout, "  %-52s %9s  %9s  %9s\n", "", "quartile1", "median", "quartile3");
    for (size_t kind = 0; kind < kMemoryCount; ++kind) {
        for (size_t index = 0; index < kProgramCount; ++index)
            PrintSpread(std::string(kPrograms[index].name) + ", " + kMemoryNames[kind],
                        memory[kind][index], 0);
        PrintSpread(std::string("program beyond the platform floor, ") + kMemoryNames[kind],
                    memoryBeyond[kind], 0);
    }
    double beyondKib[kMemoryCount] = {};
    for (size_t kind = 0; kind < kMemoryCount; ++kind) {
        beyondKib[kind] = Quantile(memoryBeyond[kind], 0.5);
        const double limit = std::max(kMemoryShare * Quantile(memory[kind][kPlatformFloor], 0.5),
                                      kMemoryAllowanceKib);
        Print(stdout,
              "Goal: %s beyond the platform floor's at most 5%% of it or 256 KiB, whichever is "
              "larger (%.0f KiB): %s (%+.0f KiB)\n",
              kMemoryNames[kind], limit, beyondKib[kind] <= limit ? "met" : "missed",
              beyondKib[kind]);
    }

    Print(stdout,
          "kivo-bench %s startup_ratio=%.3f startup_ratio_q1=%.3f startup_ratio_q3=%.3f "
          "peak_working_set_beyond_kib=%.0f private_bytes_beyond_kib=%.0f\n",
          kBuild, median, Quantile(ratio, 0.25), Quantile(ratio, 0.75), beyondKib[kPeakWorkingSet],
          beyondKib[kPrivateBytes]);
    return 0;
}
