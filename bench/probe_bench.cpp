// Each probe's own cost, measured in this process with a steady clock, and the process probe over
// process lists of growing size: with no match it walks the whole list, with the list's first
// entry it stops there. The firewall probe's diagnostic lines go to NUL; the figures go to the
// standard output this program was given.
#include "bench/print.h"
#include "checks/firewall.h"
#include "checks/presence.h"
#include "checks/process.h"
#include "support/processes.h"

#include <windows.h>
#include <io.h>
#include <objbase.h>
#include <tlhelp32.h>
#include <wrl/client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Each figure is the median of this many batches; a batch lasts about kBatchTime.
constexpr int kBatches = 9;
constexpr std::chrono::milliseconds kBatchTime{20};
constexpr int kExtraProcessCounts[] = {0, 16, 32, 64};

FILE* figures = nullptr;

struct Cost {
    // The first call pays for what the process loads and sets up on first use, as the program's
    // one call does; later calls show the probe's own steady cost.
    double firstCall;
    double perCall;
};

// In microseconds; the steady cost is the median over the batches of a batch's mean.
template <typename Call>
Cost Measure(Call call)
{
    const Clock::time_point first = Clock::now();
    call();
    const Clock::duration once = std::max(Clock::now() - first, Clock::duration(1));
    const auto perBatch = static_cast<int>(std::clamp<Clock::rep>(kBatchTime / once, 1, 100000));
    std::vector<double> batches;
    for (int batch = 0; batch < kBatches; ++batch) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < perBatch; ++i)
            call();
        batches.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                          perBatch);
    }
    std::sort(batches.begin(), batches.end());
    return {std::chrono::duration<double, std::micro>(once).count(), batches[kBatches / 2]};
}

const char* YesNo(bool answer)
{
    return answer ? "yes" : "no";
}

bool AskFirewall()
{
    Microsoft::WRL::ComPtr<INetFwProfile> profile;
    DiagnosticLine line(LineEcho::ToStandardOutput);
    if (FAILED(GetFirewallProfile(profile.ReleaseAndGetAddressOf(), line)))
        return false;
    BOOL authorized = 0;
    IsAppAuthorizedInFirewall(profile.Get(), GetLauncherExePath(), &authorized, line);
    return authorized == 1;
}

template <typename Probe>
void PrintProbeCost(const char* name, Probe probe)
{
    bool answer = false;
    const Cost cost = Measure([&] { answer = probe(); });
    Print(figures, "  %-40s %10.1f %10.1f  %s\n", name, cost.firstCall, cost.perCall,
          YesNo(answer));
}

struct ProcessList {
    int entries = 0;
    std::wstring firstName;
};

ProcessList ReadProcessList()
{
    ProcessList list;
    const UniqueSnapshotHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more != FALSE;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (list.entries++ == 0)
            list.firstName = entry.szExeFile;
    }
    return list;
}

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y)
{
    const auto n = static_cast<double>(x.size());
    double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sumX += x[i];
        sumY += y[i];
        sumXX += x[i] * x[i];
        sumXY += x[i] * y[i];
    }
    return (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
}

int PrintProcessProbeScaling()
{
    Print(figures, "\nIsProcessRunning over growing process lists, us per call\n");
    Print(figures, "  %9s  %9s  %9s  %12s\n", "processes", "snapshot", "no match", "first entry");
    std::vector<std::unique_ptr<IdleProcess>> extras;
    std::vector<double> sizes, snapshots, noMatch, firstMatch;
    for (const int extraCount : kExtraProcessCounts) {
        while (static_cast<int>(extras.size()) < extraCount) {
            extras.push_back(std::make_unique<IdleProcess>(L"bench_idle.exe"));
            if (!extras.back()->Started()) {
                Print(stderr, "%s\n", extras.back()->Started().message());
                return 1;
            }
        }
        const ProcessList list = ReadProcessList();
        const CStringT firstName = list.firstName.c_str();
        bool answer = false;
        sizes.push_back(list.entries);
        // The snapshot alone, which every call takes whatever it then finds.
        snapshots.push_back(Measure([] {
                                const UniqueSnapshotHandle snapshot(
                                    CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
                            }).perCall);
        noMatch.push_back(Measure([&] {
                              answer = IsProcessRunning(L"KivoWebLauncher.exe") ==
                                       ProcessAnswer::Running;
                          }).perCall);
        if (answer) {
            Print(stderr, "KivoWebLauncher.exe is running; the no-match figure needs none\n");
            return 1;
        }
        firstMatch.push_back(Measure([&] {
                                 answer = IsProcessRunning(firstName) == ProcessAnswer::Running;
                             }).perCall);
        Print(figures, "  %9d  %9.1f  %9.1f  %12.1f\n", list.entries, snapshots.back(),
              noMatch.back(), firstMatch.back());
    }
    Print(figures, "  first entry: %ls\n", ReadProcessList().firstName.c_str());

    std::vector<double> walk;
    for (size_t i = 0; i < sizes.size(); ++i)
        walk.push_back(noMatch[i] - firstMatch[i]);
    Print(figures,
          "  per listed process: snapshot %.2f us, no match %.2f us, first entry %.2f us,"
          " walk (no match - first entry) %.2f us\n",
          Slope(sizes, snapshots), Slope(sizes, noMatch), Slope(sizes, firstMatch),
          Slope(sizes, walk));
    return 0;
}

} // namespace

int main()
{
    // The figures keep this program's standard output; the C run time's stdout, which the
    // firewall probe writes its lines to, goes to NUL from here on.
    const int figuresDescriptor = _dup(_fileno(stdout));
    figures = _fdopen(figuresDescriptor, "w");
    if (!figures || !std::freopen("NUL", "w", stdout)) {
        Print(stderr, "probe_bench: cannot set its output aside\n");
        return 1;
    }
    Print(figures,
          "Probe costs in process, us: the first call, then per call (median of %d"
          " batches)\n",
          kBatches);
    Print(figures, "  %-40s %10s %10s  %s\n", "probe", "first", "per call", "answer");
    PrintProbeCost("IsStartupShortcutPresent", IsStartupShortcutPresent);
    // As in the check sequence, the firewall probe runs in an apartment entered once before it.
    const Clock::time_point enter = Clock::now();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    Print(figures, "  %-40s %10.1f %10s\n", "CoInitializeEx, once",
          std::chrono::duration<double, std::micro>(Clock::now() - enter).count(), "-");
    PrintProbeCost("GetFirewallProfile + IsAppAuthorized...", AskFirewall);
    PrintProbeCost("AreLauncherFilesPresent", [] {
        LauncherFilesLookup lookup;
        return AreLauncherFilesPresent(lookup);
    });
    PrintProbeCost("IsProcessRunning(KivoWebLauncher.exe)", [] {
        return IsProcessRunning(L"KivoWebLauncher.exe") == ProcessAnswer::Running;
    });
    PrintProbeCost("IsCompanionInstalled", [] {
        CompanionLookup lookup;
        return IsCompanionInstalled(lookup);
    });
    const int status = PrintProcessProbeScaling();
    static_cast<void>(std::fflush(figures));
    return status;
}
