#include "checks/check_sequence.h"

#include "checks/presence.h"
#include "checks/process.h"
#include "framework/cstringt.h"

#include <objbase.h>
#include <wrl/client.h>

const RowTexts rowTexts[kRowCount] = {
    {L"시작프로그램", L"시작 프로그램 등록되어 있습니다..", L"시작 프로그램 등록되지 않았습니다."},
    {L"방화벽", L"방화벽 에 허용되어 있습니다.", L"방화벽 에 허용되어 있지 않습니다."},
    {L"Launcher 설치", L"KivoWebLauncher 가 설치되어 있습니다.",
     L"KivoWebLauncher 가 설치되어 있지 않습니다."},
    {L"실행유무", L"KivoWebLauncher 가 실행 중 입니다.",
     L"KivoWebLauncher 가 실행 중 이 아닙니다."},
    {L"Pellum 설치", L"Pellum 가 설치되어 있습니다.", L"Pellum 가 설치되어 있지 않습니다."},
};

const wchar_t kLauncherProcessName[] = L"KivoWebLauncher.exe";

bool Passed(const CheckReport& report, StatusRow row)
{
    return report.sentences[row] == rowTexts[row].passed;
}

const wchar_t kNoFirewallInformation[] = L"방화벽 정보를 얻어오지 못했습니다.";

namespace {

// Whether memory ran out, since the sequence began, while a probe built its texts (a path, the
// registry key). Such a text came out empty, so the probe's answer cannot be trusted: the sequence
// stops before recording it.
class MemoryWatch {
public:
    [[nodiscard]] bool RanOut() const { return CStringT::AllocationFailures() != m_failures; }

private:
    unsigned m_failures = CStringT::AllocationFailures();
};

class Sequence {
public:
    Sequence(CheckReport& report, AnswerDisplay* display) : m_report(report), m_display(display)
    {
        FILETIME utc;
        GetSystemTimeAsFileTime(&utc);
        FILETIME local;
        FileTimeToLocalFileTime(&utc, &local);
        FileTimeToSystemTime(&local, &m_report.checkedAt);
        const auto ticks = [](const FILETIME& time) {
            return static_cast<long long>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
        };
        constexpr long long kTicksPerMinute = 60LL * 10'000'000;
        m_report.utcOffsetMinutes = static_cast<int>((ticks(local) - ticks(utc)) / kTicksPerMinute);
    }

    // False, with nothing recorded, when memory ran out while the answer was found.
    [[nodiscard]] bool Answer(StatusRow row, bool passed)
    {
        return Record(row, passed, passed ? rowTexts[row].passed : rowTexts[row].failed);
    }

    // As Answer, keeping what the check found beside the sentence.
    template <typename Found>
    [[nodiscard]] bool Answer(StatusRow row, bool passed, Found& kept, const Found& found)
    {
        if (!Answer(row, passed))
            return false;
        kept = found;
        return true;
    }

    [[nodiscard]] bool CheckFirewall()
    {
        // The apartment stays entered for the rest of the run. A failure to enter it shows as a
        // failure to get the profile.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        Microsoft::WRL::ComPtr<INetFwProfile> profile;
        if (FAILED(GetFirewallProfile(profile.ReleaseAndGetAddressOf(), m_report.firewallLine)))
            return Record(FirewallRow, false, kNoFirewallInformation);
        BOOL authorized = 0;
        const CStringT launcher = GetLauncherExePath();
        // Its result is not looked at: the flag alone decides.
        IsAppAuthorizedInFirewall(profile.Get(), launcher, &authorized, m_report.firewallLine);
        KeptText asked;
        asked.Assign(launcher, launcher.GetLength());
        return Answer(FirewallRow, authorized == 1, m_report.launcherPath, asked);
    } // the profile is released here, after the authorisation step

private:
    [[nodiscard]] bool Record(StatusRow row, bool passed, const wchar_t* sentence)
    {
        if (m_memory.RanOut())
            return false;
        m_report.sentences[row] = sentence;
        if (m_display)
            m_display->Show(row, passed, sentence);
        return true;
    }

    CheckReport& m_report;
    AnswerDisplay* m_display;
    const MemoryWatch m_memory;
};

} // namespace

ChecksEnd RunChecks(CheckReport& report, AnswerDisplay* display)
{
    Sequence sequence(report, display);
    LauncherFilesLookup files;
    CompanionLookup companion;
    // In this order: the process probe may end the program, after rows 0 to 2 and before row 4.
    // Each step runs only while memory has held for the ones before.
    if (!sequence.Answer(StartupRow, IsStartupShortcutPresent()) || !sequence.CheckFirewall() ||
        !sequence.Answer(LauncherFilesRow, AreLauncherFilesPresent(files), report.launcherFiles,
                         files))
        return ChecksEnd::OutOfMemory;
    const ProcessAnswer process = IsProcessRunning(kLauncherProcessName);
    if (process == ProcessAnswer::ListUnreadable)
        return ChecksEnd::ProcessListUnreadable;
    if (!sequence.Answer(LauncherProcessRow, process == ProcessAnswer::Running) ||
        !sequence.Answer(CompanionRow, IsCompanionInstalled(companion), report.companion,
                         companion))
        return ChecksEnd::OutOfMemory;
    return ChecksEnd::Answered;
}
