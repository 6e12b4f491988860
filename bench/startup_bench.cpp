// Start-up benchmark: the time from just before CreateProcessW until the main dialog is shown
// with its five rows filled, for the real program against its floor (the same template with
// nothing in its initialisation), and against the floor entering the COM apartment as the
// firewall check does. The three take turns, so that whatever else the machine does falls on all
// alike; each round gives the program's ratio and differences to the floor, and their spread
// (median and quartiles) is printed with the verdict it supports.
#include "bench/print.h"
#include "support/test_paths.h"
#include "support/test_handles.h"
#include "support/window_reader.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Enough rounds that two runs on a quiet machine give the same verdict.
constexpr int kRounds = 61;
constexpr double kGoalRatio = 1.10;
constexpr size_t kStatusRows = 5;
constexpr int kStatusListId = 1001;
constexpr DWORD kRunTimeoutMs = 30000;

struct Program {
    const wchar_t* fileName;
    // The floor's list stays empty: for it, shown is ready.
    bool fillsRows;
};
constexpr Program kFloor{L"bench_floor.exe", false};
constexpr Program kFloorWithApartment{L"bench_floor_apartment.exe", false};
constexpr Program kReal{L"KivoWebLauncherManager.exe", true};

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

// Starts the program, waits until its dialog is ready, closes it and waits for the process to
// end. Gives the milliseconds from just before CreateProcessW until ready, or a negative number
// after saying on stderr what went wrong.
double TimeOneRun(const Program& program, HANDLE output)
{
    const std::wstring path = ThisProgramFolder() + L"\\" + program.fileName;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION started = {};
    watch = {};

    const Clock::time_point start = Clock::now();
    if (CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &started) == FALSE) {
        Print(stderr, "%ls: CreateProcessW failed, error %lu\n", program.fileName, GetLastError());
        return -1;
    }
    CloseHandle(started.hThread);
    const UniqueKernelHandle process(started.hProcess);
    watch.processId = started.dwProcessId;

    const Clock::time_point deadline = start + std::chrono::milliseconds(kRunTimeoutMs);
    const auto failed = [&](const char* what) {
        Print(stderr, "%ls: %s\n", program.fileName, what);
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), INFINITE);
        return -1.0;
    };
    // Until the dialog exists, its creation or the process's end wakes this thread; from then on
    // it looks every millisecond.
    const HANDLE handle = process.get();
    while (!watch.dialog || IsWindowVisible(watch.dialog) == FALSE) {
        const DWORD wait = MsgWaitForMultipleObjects(1, &handle, FALSE,
                                                     watch.dialog ? 1 : kRunTimeoutMs, QS_ALLINPUT);
        if (wait == WAIT_OBJECT_0)
            return failed("ended before its dialog showed");
        PumpMessages();
        if (Clock::now() > deadline)
            return failed("no dialog showed in time");
    }
    Clock::time_point readyAt = Clock::now();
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
    if (WaitForSingleObject(process.get(), kRunTimeoutMs) != WAIT_OBJECT_0)
        return failed("did not end after OK");
    return std::chrono::duration<double, std::milli>(readyAt - start).count();
}

// The value below which the given fraction of the values lies, interpolated between neighbours.
double Quantile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const double at = fraction * static_cast<double>(values.size() - 1);
    const auto below = static_cast<size_t>(at);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - static_cast<double>(below)) * (values[above] - values[below]);
}

void PrintSpread(const char* name, const std::vector<double>& values, int decimals)
{
    Print(stdout, "  %-34s %9.*f  %9.*f  %9.*f\n", name, decimals, Quantile(values, 0.25), decimals,
          Quantile(values, 0.5), decimals, Quantile(values, 0.75));
}

} // namespace

int main()
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    // The real program's diagnostic line is not a figure: both programs write to nowhere.
    const UniqueFileHandle nowhere(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE,
                                               &inheritable, OPEN_EXISTING, 0, nullptr));
    const UniqueWinEventHook hook(SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr,
                                                  OnObjectCreate, 0, 0, WINEVENT_OUTOFCONTEXT));
    if (!nowhere || !hook) {
        Print(stderr, "startup_bench: cannot set up, error %lu\n", GetLastError());
        return 1;
    }

    // One untimed run of each first: the first start after a build reads the files from disk.
    const Program* const programs[] = {&kFloor, &kFloorWithApartment, &kReal};
    for (const Program* program : programs) {
        if (TimeOneRun(*program, nowhere.get()) < 0)
            return 1;
    }
    std::vector<double> times[std::size(programs)];
    std::vector<double> apartmentDifferences;
    std::vector<double> realDifferences;
    std::vector<double> realRatios;
    for (int round = 1; round <= kRounds; ++round) {
        double time[std::size(programs)] = {};
        for (size_t index = 0; index < std::size(programs); ++index) {
            time[index] = TimeOneRun(*programs[index], nowhere.get());
            if (time[index] < 0)
                return 1;
            times[index].push_back(time[index]);
        }
        apartmentDifferences.push_back(time[1] - time[0]);
        realDifferences.push_back(time[2] - time[0]);
        realRatios.push_back(time[2] / time[0]);
    }

    Print(stdout,
          "Start-up until the dialog shows, filled (%d rounds, the three programs in turn)\n",
          kRounds);
    Print(stdout, "  %-34s %9s  %9s  %9s\n", "", "quartile1", "median", "quartile3");
    PrintSpread("floor, ms", times[0], 1);
    PrintSpread("floor entering the apartment, ms", times[1], 1);
    PrintSpread("program, ms", times[2], 1);
    PrintSpread("apartment: round's difference, ms", apartmentDifferences, 1);
    PrintSpread("program: round's difference, ms", realDifferences, 1);
    PrintSpread("program: round's ratio", realRatios, 3);
    const double medianRatio = Quantile(realRatios, 0.5);
    Print(stdout, "Goal: median ratio program/floor at most %.2f: %s (%.3f)\n", kGoalRatio,
          medianRatio <= kGoalRatio ? "met" : "missed", medianRatio);
    return 0;
}
